/*
 * Turns the settings text into SerialSettings, and those into termios flags. Parsing checks each
 * key=value word and fills defaults for what is absent. applySerialSettings then maps the fields
 * through speedOf and sizeFlag. A B0 from speedOf means the rate has no termios constant, for both
 * hasTermiosSpeed and applySerialSettings.
 */
#include "platform/serial/SerialSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace ventrex {

namespace {

// Each char goes through unsigned char first, because std::tolower is undefined for negative
// values other than EOF.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A whole text of decimal digits, nothing else.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // At most nine digits, so any text that passes fits in an int, since 999999999 is below its
    // maximum.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 0)
        return std::nullopt;
    return value;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// B0 stands for every rate not listed, 14400 and 0 included, and callers read it as having no
// termios speed.
speed_t speedOf(int baud) {
    switch (baud) {
    case 50:
        return B50;
    case 75:
        return B75;
    case 110:
        return B110;
    case 134:
        return B134;
    case 150:
        return B150;
    case 200:
        return B200;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 1800:
        return B1800;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        return B0;
    }
}

tcflag_t sizeFlag(int dataBits) {
    switch (dataBits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

} // namespace

std::optional<SerialSettings> parseSerialSettings(std::string_view text) {
    SerialSettings settings;
    bool seenBaud = false, seenParity = false, seenData = false, seenStop = false;
    std::size_t pos = 0;
    // Example: "BAUD=2400 parity=e" yields baud 2400, parity 'E' and the defaults 8 and 1.
    // "baud=2400 baud=2400", "baud=2400=1" and a word without '=' each yield nullopt.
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

        const std::size_t eq = word.find('=');
        if (eq == std::string_view::npos)
            return std::nullopt;
        // Only the key is lowered, and the value keeps everything after the first '='.
        const std::string key = lower(word.substr(0, eq));
        const std::string_view value = word.substr(eq + 1);

        if (key == "baud") {
            const auto rate = wholeNumber(value);
            if (seenBaud || !rate || !serialRateSupported(*rate))
                return std::nullopt;
            settings.baud = *rate;
            seenBaud = true;
        } else if (key == "parity") {
            if (seenParity || value.size() != 1)
                return std::nullopt;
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
    // An empty or all-blank text ends here, since no baud was seen.
    if (!seenBaud)
        return std::nullopt;
    return settings;
}

bool hasTermiosSpeed(int baud) {
    return speedOf(baud) != B0;
}

bool serialRateSupported(int baud) {
    // 14400 passes here although applySerialSettings refuses it, so a port at that rate must get
    // its speed some other way.
    return hasTermiosSpeed(baud) || baud == 14400;
}

std::optional<int> parsePortName(std::string_view name) {
    // "COM12" gives 12, while "com", "com0" and "com-1" give nullopt.
    if (name.size() < 4 || lower(name.substr(0, 3)) != "com")
        return std::nullopt;
    const auto number = wholeNumber(name.substr(3));
    if (!number || *number < 1)
        return std::nullopt;
    return number;
}

bool applySerialSettings(termios& tio, const SerialSettings& settings) {
    const speed_t speed = speedOf(settings.baud);
    // Returns before cfmakeraw, so a refused rate leaves tio as it was.
    if (speed == B0)
        return false;
    ::cfmakeraw(&tio);
    // Clearing these first lets the settings alone decide size, parity and stop bits, and turns
    // off hardware flow control. Example: parity 'O', 7 data bits and 2 stop bits give
    // CS7|PARENB|PARODD|CSTOPB.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD | sizeFlag(settings.dataBits);
    if (settings.parity != 'N')
        tio.c_cflag |= PARENB;
    if (settings.parity == 'O')
        tio.c_cflag |= PARODD;
    if (settings.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    // Software flow control goes off too, so XON and XOFF bytes in the data reach the reader.
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return ::cfsetispeed(&tio, speed) == 0 && ::cfsetospeed(&tio, speed) == 0;
}

} // namespace ventrex
