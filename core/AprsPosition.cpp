/*
 * Turns typed latitudes and longitudes into whole hundredths of a minute, and turns those back
 * into fixed-width APRS text. Parsing strips a sign or hemisphere letter, reads degrees^minutes or
 * decimal degrees, checks the range and rounds once. All formatting then works on exact integers.
 */
#include "core/AprsPosition.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace ventrex {
namespace {

// 60 minutes of 100 hundredths each, which is 6000 per degree.
constexpr long long kHundredthsPerDegree = 60 * 100;

// A non-negative decimal number made only of digits and at most one point.
std::optional<double> unsignedNumber(std::string_view text) {
    // Signs, blanks, exponents, a lone point and a second point are all refused, so strtod reads
    // the whole text.
    if (text.empty() || text == "." || text.find_first_not_of("0123456789.") != text.npos ||
        text.find('.') != text.rfind('.'))
        return std::nullopt;
    return std::strtod(std::string(text).c_str(), nullptr);
}

std::string padded(long long value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

// Degrees and minutes with two decimals and the hemisphere letter.
std::string aprsCoordinate(Coordinate c, std::size_t degreeDigits, char positive, char negative) {
    // Works on the magnitude so the division and remainder stay non-negative; for example, 255714
    // gives 42 degrees and 3714, printed as "4237.14N".
    const long long magnitude = std::llabs(c.hundredthsOfMinute);
    const long long degrees = magnitude / kHundredthsPerDegree;
    const long long hundredths = magnitude % kHundredthsPerDegree;
    return padded(degrees, degreeDigits) + padded(hundredths / 100, 2) + "." +
           padded(hundredths % 100, 2) + (c.hundredthsOfMinute < 0 ? negative : positive);
}

} // namespace

std::optional<Coordinate> parseCoordinate(std::string_view text, Axis axis) {
    const bool latitude = axis == Axis::Latitude;
    int sign = 1;
    bool signed_ = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        sign = text.front() == '-' ? -1 : 1;
        signed_ = true;
        text.remove_prefix(1);
    }
    if (!text.empty() && std::isalpha(static_cast<unsigned char>(text.back()))) {
        const char letter =
            static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
        const char positive = latitude ? 'N' : 'E';
        const char negative = latitude ? 'S' : 'W';
        // A letter after a sign is refused, and so is a letter of the other axis, such as E on a
        // latitude.
        if (signed_ || (letter != positive && letter != negative))
            return std::nullopt;
        sign = letter == negative ? -1 : 1;
        text.remove_suffix(1);
    }

    double degrees = 0;
    const auto caret = text.find('^');
    if (caret != std::string_view::npos) {
        const auto whole = unsignedNumber(text.substr(0, caret));
        const auto minutes = unsignedNumber(text.substr(caret + 1));
        // The degrees before the caret must be whole; for example, "42^37.14" gives 42 + 37.14/60
        // = 42.619.
        if (!whole || !minutes || text.substr(0, caret).find('.') != std::string_view::npos ||
            *minutes >= 60)
            return std::nullopt;
        degrees = *whole + *minutes / 60;
    } else {
        const auto number = unsignedNumber(text);
        if (!number)
            return std::nullopt;
        degrees = *number;
    }
    // The sign is applied afterwards, so this bound covers both hemispheres; exactly 90 or 180
    // passes.
    if (degrees > (latitude ? 90 : 180))
        return std::nullopt;
    // Rounds once to the nearest hundredth of a minute: 42.619 × 6000 = 255714.
    const auto hundredths = std::llround(degrees * static_cast<double>(kHundredthsPerDegree));
    return Coordinate{sign * hundredths};
}

std::string aprsLatitude(Coordinate latitude) {
    return aprsCoordinate(latitude, 2, 'N', 'S');
}

std::string aprsLongitude(Coordinate longitude) {
    return aprsCoordinate(longitude, 3, 'E', 'W');
}

std::string positionWithTime(std::time_t when, Coordinate latitude, Coordinate longitude,
                             char dataType) {
    std::tm utc{};
    // The stamp is in UTC, whatever the machine's time zone.
    gmtime_r(&when, &utc);
    return std::string(1, dataType) + padded(utc.tm_mday, 2) + padded(utc.tm_hour, 2) +
           padded(utc.tm_min, 2) + "z" + aprsLatitude(latitude) + "/" + aprsLongitude(longitude) +
           "_";
}

} // namespace ventrex
