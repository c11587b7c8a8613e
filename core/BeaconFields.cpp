/*
 * Turns readings into the weather line's fixed-width field texts. Each numeric field is rounded to
 * a whole number by whole, clamped to the field's range and zero-padded by digits. A value that is
 * not finite becomes the field's dots, as does a direction outside 0..360 or a humidity not above
 * zero. The pressure, and a humidity given as text, are checked as digit strings instead.
 */
#include "core/BeaconFields.h"

#include <algorithm>
#include <cmath>

#include "core/ValueText.h"

namespace ventrex {
namespace {

// Pads on the left to at least width and never shortens, so callers clamp first and pass only
// non-negative values.
std::string digits(long long value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

long long whole(double value) {
    return static_cast<long long>(roundEven(value, 0));
}

} // namespace

std::string directionField(double degrees) {
    if (!std::isfinite(degrees) || degrees < 0 || degrees > 360)
        return std::string(kUnknownDirection);
    return digits(whole(degrees), 3);
}

std::string speedField(double mph) {
    if (!std::isfinite(mph))
        return "...";
    return digits(std::clamp(whole(mph), 0LL, 999LL), 3);
}

std::string temperatureField(double fahrenheit) {
    if (!std::isfinite(fahrenheit))
        return "...";
    // -99 is the floor because a negative field keeps only two digits after its sign: -5 gives
    // "-05", 72 gives "072", -150 gives "-99".
    const long long t = std::clamp(whole(fahrenheit), -99LL, 999LL);
    if (t < 0)
        return "-" + digits(-t, 2);
    return digits(t, 3);
}

std::string rainField(double hundredths) {
    if (!std::isfinite(hundredths))
        return "...";
    return digits(std::clamp(whole(hundredths), 0LL, 999LL), 3);
}

std::string humidityField(double percent) {
    if (!std::isfinite(percent))
        return std::string(kUnknownHumidity);
    const long long h = whole(percent);
    // "00" means 100 %, so no reading (0 % cannot be measured outdoors) goes out as unknown.
    if (h <= 0)
        return std::string(kUnknownHumidity);
    if (h >= 100)
        return "00";
    return digits(h, 2);
}

std::string humidityFieldOfText(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::string(kUnknownHumidity);
    const auto last = text.find_last_not_of(" \t");
    const std::string_view trimmed = text.substr(first, last - first + 1);
    if (!std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::string(kUnknownHumidity);
    // Checked before the number, since humidityField would take 0 as no reading and send "..".
    if (trimmed == "00")
        return "00"; // the last two digits of 100
    return humidityField(prefixNumber(trimmed));
}

std::string pressureField(std::string digits) {
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return ".....";
    if (digits.size() > 5)
        return ".....";
    // Example: "9987" becomes "09987"; "123456" was already refused above.
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), '0');
    return digits;
}

} // namespace ventrex
