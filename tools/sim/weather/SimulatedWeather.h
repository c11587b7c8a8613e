#pragma once

#include <cstdint>
#include <vector>

#include "sources/WeatherHistory.h"

namespace ventrex::sim {

// Made-up weather with the look of a real station's, for a history without a station (the
// tests, the benches, the manual's picture): a poll every `step` seconds from `from` up to
// `to`, with warm afternoons and humid nights, wind that picks up by day with its gusts, the
// pressure falling before an afternoon shower every other day and rising after it. Values are
// rounded as the beacon carries them (whole °F and mph, tenths of hPa, hundredths of an inch)
// and the rain counts in tips of 0.01 in. The same arguments give the same rows.
std::vector<HistoryRow> simulatedWeather(std::int64_t from, std::int64_t to, std::int64_t step,
                                         unsigned seed = 1);

} // namespace ventrex::sim
