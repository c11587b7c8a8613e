/*
 * Checks that a beacon file's contents have exactly the form the program writes. checkBeacon
 * splits them at CR LF into a date line and a weather line, isDateLine matches the date line from
 * its end backwards, and weatherLineProblem walks the weather line through kParts, where each part
 * is its leading letters followed by a fixed-width field. Each field must be all dots or digits
 * accepted by its own test, and only the program's trailer may follow the last field. Each failure
 * is described in words, for the weather line with a 1-based column.
 */
#include "beacon/WeatherBeacon.h"

#include <algorithm>
#include <optional>

namespace ventrex {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Empty text is not digits, so a cut of zero width fails.
bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

bool allDots(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '.'; });
}

// No overflow check; every caller passes at most three digits.
int numberOf(std::string_view digits) {
    int n = 0;
    for (const char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// A field of the weather line: how to call it, its width and which digit texts it allows
// besides dots of its width.
struct Field {
    std::string_view name;
    std::size_t width;
    bool (*digitsAllowed)(std::string_view);
};

// Accepts "000" to "360".
bool direction(std::string_view text) {
    return allDigits(text) && numberOf(text) <= 360;
}

// "072", or "-05" down to "-99"; there is no "-00".
bool temperature(std::string_view text) {
    if (allDigits(text))
        return true;
    return text[0] == '-' && allDigits(text.substr(1)) && numberOf(text.substr(1)) > 0;
}

// The weather line from its first column: each field with the letters in front of it.
struct Part {
    std::string_view letters;
    Field field;
};

// The order fixes the offsets: "225/006g012t056r000p000P003h85b10132" has the wind direction in
// columns 1 to 3 and the pressure in 32 to 36, 36 characters in all.
constexpr Part kParts[] = {
    {"", {"wind direction", 3, direction}},
    {"/", {"wind speed", 3, allDigits}},
    {"g", {"gust", 3, allDigits}},
    {"t", {"temperature", 3, temperature}},
    {"r", {"rain of the last hour", 3, allDigits}},
    {"p", {"rain of the last 24 hours", 3, allDigits}},
    {"P", {"day's rain", 3, allDigits}},
    {"h", {"humidity", 2, allDigits}},
    {"b", {"air pressure", 5, allDigits}},
};

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// "/Ventrex-2.71": the trailer of any version, so that a file written just before an update
// still goes out.
bool isTrailer(std::string_view text) {
    // A version such as "2." or "2.71.1" is refused, since both sides of the first point must be
    // digits only.
    constexpr std::string_view kStart = "/Ventrex-";
    if (text.substr(0, kStart.size()) != kStart)
        return false;
    const std::string_view version = text.substr(kStart.size());
    const auto point = version.find('.');
    return point != std::string_view::npos && allDigits(version.substr(0, point)) &&
           allDigits(version.substr(point + 1));
}

std::optional<std::string> weatherLineProblem(std::string_view line) {
    std::size_t at = 0;
    for (const Part& part : kParts) {
        // The 1-based column of the field's first character, used only in the message.
        const std::size_t column = at + part.letters.size() + 1;
        // at never passes the line's end, because each accepted field had its full width, so
        // substr does not throw and a short line fails at this compare or at the width test.
        if (line.substr(at, part.letters.size()) != part.letters)
            return "the weather line does not have " + quoted(part.letters) + " before the " +
                   std::string(part.field.name) + " (column " + std::to_string(at + 1) + ")";
        at += part.letters.size();
        const std::string_view text = line.substr(at, part.field.width);
        // The width is tested first, so the field's own test always gets full-width text and
        // temperature may read text[0].
        const bool known = text.size() == part.field.width && part.field.digitsAllowed(text);
        const bool unknown = text.size() == part.field.width && allDots(text);
        if (!known && !unknown)
            return "the " + std::string(part.field.name) + " " + quoted(text) +
                   " is not a field of the weather line (column " + std::to_string(column) + ")";
        at += part.field.width;
    }
    const std::string_view rest = line.substr(at);
    if (!rest.empty() && !isTrailer(rest))
        return "the weather line ends in " + quoted(rest) + " (column " + std::to_string(at + 1) +
               ")";
    return std::nullopt;
}

// "Oct 21 2001 15:13": the month as the locale abbreviates it, the day without a leading zero,
// the year, the hour, the locale's time separator and the minute.
bool isDateLine(std::string_view line) {
    if (std::any_of(line.begin(), line.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return false;
    if (line.size() < 2 || !allDigits(line.substr(line.size() - 2)) ||
        numberOf(line.substr(line.size() - 2)) > 59)
        return false;
    // The separator: what lies between the hour's digits and the minute's.
    const std::string_view front = line.substr(0, line.size() - 2);
    const auto separatorStart = front.find_last_of("0123456789");
    if (separatorStart == std::string_view::npos || separatorStart + 1 == front.size() ||
        front.size() - separatorStart - 1 > 8)
        return false;
    const std::string_view hourEnd = front.substr(0, separatorStart + 1);
    if (hourEnd.size() < 2 || !allDigits(hourEnd.substr(hourEnd.size() - 2)) ||
        numberOf(hourEnd.substr(hourEnd.size() - 2)) > 23)
        return false;
    // " d yyyy " in front of the hour, and a month in front of that.
    std::string_view head = hourEnd.substr(0, hourEnd.size() - 2);
    // head must end in " yyyy ", six characters, for example " 2001 ".
    if (head.size() < 6 || head.back() != ' ' || !allDigits(head.substr(head.size() - 5, 4)) ||
        head[head.size() - 6] != ' ')
        return false;
    head = head.substr(0, head.size() - 6);
    const auto dayStart = head.find_last_of(' ');
    // dayStart of 0 would leave no month before the day.
    if (dayStart == std::string_view::npos || dayStart == 0)
        return false;
    const std::string_view day = head.substr(dayStart + 1);
    return day.size() <= 2 && allDigits(day) && day[0] != '0' && numberOf(day) <= 31;
}

} // namespace

std::variant<ValidBeacon, BeaconProblem> checkBeacon(std::string_view contents) {
    if (contents.empty())
        return BeaconProblem{"it is empty"};
    // The size is tested before any line is searched, matching the buffer readBeaconFile fills.
    if (contents.size() > kLargestBeacon)
        return BeaconProblem{"it is larger than a beacon"};
    const auto firstEnd = contents.find("\r\n");
    if (firstEnd == std::string_view::npos)
        return BeaconProblem{"its first line does not end in CR LF"};
    const std::string_view dateLine = contents.substr(0, firstEnd);
    const std::string_view rest = contents.substr(firstEnd + 2);
    if (rest.empty())
        return BeaconProblem{"it holds only the date line"};
    if (!isDateLine(dateLine))
        return BeaconProblem{"the first line " + quoted(dateLine) + " is not a date line"};
    const auto secondEnd = rest.find("\r\n");
    if (secondEnd == std::string_view::npos)
        return BeaconProblem{"the weather line does not end in CR LF"};
    // Anything after the second CR LF, even another empty line, is refused.
    if (secondEnd + 2 != rest.size())
        return BeaconProblem{"it has more than two lines"};
    const std::string_view weatherLine = rest.substr(0, secondEnd);
    // Catches a lone CR or LF inside the weather line; a lone one in the date line is refused by
    // isDateLine as a control character.
    if (weatherLine.find_first_of("\r\n") != std::string_view::npos)
        return BeaconProblem{"the weather line holds a line break"};
    if (const auto problem = weatherLineProblem(weatherLine))
        return BeaconProblem{*problem};
    return ValidBeacon{std::string(weatherLine)};
}

} // namespace ventrex
