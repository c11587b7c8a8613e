#pragma once

#include <cstdint>
#include <optional>

#include "core/MainReading.h"
#include "core/Settings.h"
#include "sources/WeatherHistory.h"

namespace ventrex {

// The history's row of a finished poll: what the beacon fields of the reading carry, in the
// columns' units (a field of dots is NULL). Time, source and the rain counter are the caller's.
HistoryRow historyRowOf(const MainReading& reading);

// The seconds from one poll to the next on the minute timer: Interval minutes, at least one.
std::int64_t pollSeconds(const Settings& settings);

// The station's daily rain as the library gives it (clicks / 10) in inches; nullopt when the
// rain calibration says the reading failed.
std::optional<double> dailyRainInches(float dailyRain, std::int16_t rainCalibration);

} // namespace ventrex
