#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "sources/WeatherHistory.h"

namespace ventrex {

inline constexpr std::int64_t kHourSeconds = 3600;
inline constexpr std::int64_t kDaySeconds = 24 * kHourSeconds;

// The rain of the last hour and of the last 24 hours, in inches; nullopt when unknown.
struct CounterRain {
    std::optional<double> lastHour;
    std::optional<double> last24Hours;
};

// The rain of the window (now - seconds, now] worked out from the station's rain counter in the
// history rows of `source` (oldest first; rows of other sources, rows after `now` and rows
// without a counter are no samples).
//
// The window is known when it is covered: a sample at or before its start, and no two
// neighbouring samples from that one up to `now` more than `maxGap` seconds apart (the poll of
// `now` itself is normally the last sample). The rain between two samples counts whole in the
// window in which the later one lies, as a download file's record counts in the window its stamp
// lies in. A counter that drops (the console cleared, a wrap, a new station) restarts the count
// there and never counts as rain. A row that says Ventrex cleared the counter just before it
// (rainClearedInches) keeps the rain up to the clear and counts on from zero after it.
std::optional<double> rainWithin(const std::vector<HistoryRow>& rows, std::string_view source,
                                 std::int64_t now, std::int64_t seconds, std::int64_t maxGap);

// Both windows, with gaps of up to two poll intervals.
CounterRain counterRain(const std::vector<HistoryRow>& rows, std::string_view source,
                        std::int64_t now, std::int64_t pollSeconds);

// How far back the history must be read for both windows at `now`.
std::int64_t counterRainStart(std::int64_t now, std::int64_t pollSeconds);

// Both windows at the poll `current`, which is not in the history yet, from what the history
// holds of its source. Throws HistoryError.
CounterRain counterRainFrom(const WeatherHistory& history, const HistoryRow& current,
                            std::int64_t pollSeconds);

} // namespace ventrex
