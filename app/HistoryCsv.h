#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sources/WeatherHistory.h"

namespace ventrex {

// The first line of the history as CSV; the columns are those of the store.
inline constexpr std::string_view kHistoryCsvHeader =
    "time,source,wind_dir,wind_mph,gust_mph,temp_f,rain_1h_in,rain_24h_in,rain_day_in,humidity,"
    "pressure_hpa";

// The rows as CSV for spreadsheets and scripts: the header, then one line per row, each ended by
// "\n". Time in ISO 8601 local time with its UTC offset (2026-03-10T13:05:00+01:00); numbers with
// a "." whatever the locale, as short as they read back exactly; an empty cell for unknown.
std::string historyCsv(const std::vector<HistoryRow>& rows);

// The moment as ISO 8601 in the local time zone (TZ), with its offset from UTC.
std::string isoLocalTime(std::int64_t time);

// A duration such as "24h", "7d", "90m" or "3600s" in seconds: a whole number above 0 and one of
// the units s, m, h, d, w. nullopt for anything else.
std::optional<std::int64_t> parseDuration(std::string_view text);

} // namespace ventrex
