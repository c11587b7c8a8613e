/*
 * Turns history rows into CSV text and parses duration strings. historyCsv writes the header, then
 * for each row the local time from isoLocalTime, the source as a text cell, and the nine number
 * columns through a table of member pointers; an unknown value leaves its cell empty.
 * parseDuration stands apart: it reads a whole count followed by a one-letter unit.
 */
#include "app/HistoryCsv.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <limits>

namespace ventrex {
namespace {

void appendNumber(std::string& out, const std::optional<double>& value) {
    if (!value)
        return;
    // to_chars ignores the C library's locale: a "," locale still gets a ".".
    std::array<char, 400> buffer{};
    // With no precision given, to_chars writes the shortest fixed form that reads back exactly;
    // 400 chars hold even the largest double in fixed form (about 309 digits), and on any error
    // the cell stays empty.
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), *value, std::chars_format::fixed);
    if (error == std::errc())
        out.append(buffer.data(), end);
}

// A text cell, quoted when it holds a separator, a quote or a line break (a hand-edited store).
void appendText(std::string& out, const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    // Each quote is doubled inside the quoted cell: a"b becomes "a""b".
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

std::string isoLocalTime(std::int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    // If the local time cannot be worked out, the cell holds the raw seconds instead.
    if (localtime_r(&t, &local) == nullptr)
        return std::to_string(time);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &local);
    // strftime's %z gives +0100; ISO 8601's extended form wants +01:00.
    const long offset = local.tm_gmtoff;
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    std::array<char, 40> zone{};
    std::snprintf(zone.data(), zone.size(), "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return std::string(text.data()) + zone.data();
}

std::string historyCsv(const std::vector<HistoryRow>& rows) {
    std::string out(kHistoryCsvHeader);
    out += '\n';
    // The order must match kHistoryCsvHeader after time and source, since each cell is written in
    // this order.
    constexpr std::array kColumns = {
        &HistoryRow::windDirection,      &HistoryRow::windMph,
        &HistoryRow::gustMph,            &HistoryRow::temperatureF,
        &HistoryRow::rainLastHourInches, &HistoryRow::rainLast24HoursInches,
        &HistoryRow::rainOfDayInches,    &HistoryRow::humidity,
        &HistoryRow::pressureHpa,
    };
    for (const HistoryRow& row : rows) {
        out += isoLocalTime(row.time);
        out += ',';
        appendText(out, row.source);
        for (auto column : kColumns) {
            out += ',';
            appendNumber(out, row.*column);
        }
        out += '\n';
    }
    return out;
}

std::optional<std::int64_t> parseDuration(std::string_view text) {
    if (text.size() < 2)
        return std::nullopt;
    std::int64_t unit = 0;
    switch (text.back()) {
    case 's':
        unit = 1;
        break;
    case 'm':
        unit = 60;
        break;
    case 'h':
        unit = 3600;
        break;
    case 'd':
        unit = 24 * 3600;
        break;
    case 'w':
        unit = 7 * 24 * 3600;
        break;
    default:
        return std::nullopt;
    }
    const std::string_view digits = text.substr(0, text.size() - 1);
    std::int64_t count = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    // The whole text before the unit must be digits, so "1.5h" stops at "." and fails. "-3m" fails
    // as a count of 0 or less. The max/unit test keeps count * unit from overflowing.
    if (error != std::errc() || end != digits.data() + digits.size() || count <= 0 ||
        count > std::numeric_limits<std::int64_t>::max() / unit)
        return std::nullopt;
    return count * unit;
}

} // namespace ventrex
