#include "sources/HistoryRecord.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ValueText.h"

namespace ventrex {
namespace {

// A beacon field's number; dots (or nothing) are no value.
std::optional<double> fieldNumber(const std::string& field) {
    if (field.empty() || field.find('.') != std::string::npos)
        return std::nullopt;
    return prefixNumber(field);
}

std::optional<double> scaled(const std::string& field, double divisor) {
    const auto number = fieldNumber(field);
    return number ? std::optional<double>(*number / divisor) : std::nullopt;
}

} // namespace

HistoryRow historyRowOf(const MainReading& reading) {
    HistoryRow row;
    row.windDirection = fieldNumber(reading.WDt);
    row.windMph = fieldNumber(reading.WSt);
    row.gustMph = fieldNumber(reading.WGt);
    row.temperatureF = fieldNumber(reading.OTt);
    row.rainLastHourInches = scaled(reading.rainHour, 100);
    row.rainLast24HoursInches = scaled(reading.rain24h, 100);
    row.rainOfDayInches = scaled(reading.RAv, 100);
    // "00" is what the field leaves of 100 %.
    row.humidity = reading.OHt == "00" ? std::optional<double>(100) : fieldNumber(reading.OHt);
    row.pressureHpa = scaled(reading.BRt, 10);
    return row;
}

std::int64_t pollSeconds(const Settings& settings) {
    // The minute timer polls when its count reaches Interval, so a fraction waits a whole
    // minute more; a week caps what no one sets, so the sum below cannot overflow.
    const double interval = settings.number(Setting::Interval);
    const double minutes =
        std::isfinite(interval) ? std::clamp(std::ceil(interval), 1.0, 7.0 * 24 * 60) : 1.0;
    return static_cast<std::int64_t>(minutes) * 60;
}

std::optional<double> dailyRainInches(float dailyRain, std::int16_t rainCalibration) {
    if (rainCalibration <= 0 || !(dailyRain >= 0))
        return std::nullopt;
    // Whole clicks: the float of clicks / 10 is not exact.
    return std::round(static_cast<double>(dailyRain) * 10) / rainCalibration;
}

} // namespace ventrex
