/*
 * Parses the settings text given to open and the "Com<N>" port name. Settings are key=value words
 * separated by blanks or tabs, and keys are case-insensitive. Each of baud, parity, data and stop
 * may appear only once, and baud is required and must be one of the listed rates. Any other key, a
 * word without "=", or a bad value rejects the whole text, and fields not given keep
 * SerialSettings' defaults.
 */
#include "platform/SerialSettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>

namespace ventrex {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // Casting through unsigned char keeps bytes above 127 within the range tolower accepts.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A whole text of decimal digits, nothing else.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // At most nine digits keeps every accepted value within int, so from_chars cannot overflow;
    // empty text has no number.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts a leading minus but not a plus, so the sign check rejects "-5" and the
    // end check rejects "8x".
    if (ec != std::errc() || ptr != end || value < 0)
        return std::nullopt;
    return value;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

constexpr std::array kRates{50,   75,   110,  134,  150,   200,   300,   600,    1200,
                            1800, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};

} // namespace

std::optional<SerialSettings> parseSerialSettings(std::string_view text) {
    SerialSettings settings;
    bool seenBaud = false, seenParity = false, seenData = false, seenStop = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (isBlank(text[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < text.size() && !isBlank(text[end]))
            ++end;
        const std::string_view word = text.substr(pos, end - pos);
        pos = end;

        // A word without "=" cannot be a setting, so the whole text fails.
        const std::size_t eq = word.find('=');
        if (eq == std::string_view::npos)
            return std::nullopt;
        const std::string key = lower(word.substr(0, eq));
        const std::string_view value = word.substr(eq + 1);

        if (key == "baud") {
            const auto rate = wholeNumber(value);
            if (seenBaud || !rate || std::find(kRates.begin(), kRates.end(), *rate) == kRates.end())
                return std::nullopt;
            settings.baud = *rate;
            seenBaud = true;
        } else if (key == "parity") {
            if (seenParity || value.size() != 1)
                return std::nullopt;
            // Parity letters are case-insensitive and stored in upper case: "parity=e" gives 'E'.
            const char letter =
                static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
            if (letter != 'N' && letter != 'E' && letter != 'O')
                return std::nullopt;
            settings.parity = letter;
            seenParity = true;
        } else if (key == "data") {
            const auto bits = wholeNumber(value);
            if (seenData || !bits || *bits < 5 || *bits > 8)
                return std::nullopt;
            settings.dataBits = *bits;
            seenData = true;
        } else if (key == "stop") {
            const auto bits = wholeNumber(value);
            if (seenStop || !bits || (*bits != 1 && *bits != 2))
                return std::nullopt;
            settings.stopBits = *bits;
            seenStop = true;
        } else {
            return std::nullopt;
        }
    }
    if (!seenBaud)
        return std::nullopt;
    return settings;
}

std::optional<int> parsePortName(std::string_view name) {
    // At least four characters are needed so that a number follows the prefix. "COM3" and "com3"
    // give 3, while "com", "com0" and "com-1" fail.
    if (name.size() < 4 || lower(name.substr(0, 3)) != "com")
        return std::nullopt;
    const auto number = wholeNumber(name.substr(3));
    if (!number || *number < 1)
        return std::nullopt;
    return number;
}

} // namespace ventrex
