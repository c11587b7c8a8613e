#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sources/WeatherHistory.h"

namespace ventrex {

// The units the history window draws in: temperature and air pressure as the manual input
// window shows them (UnitsMetric 1: Celsius and hPa, otherwise Fahrenheit and inches of
// mercury), rain to match (mm or inches), wind always in mph.
struct HistoryUnits {
    bool metric = false;
};

struct CurvePoint {
    std::int64_t time = 0; // seconds since the epoch
    double value = 0;
};
// A curve as pieces to be drawn each on its own: between two pieces lies a missing poll or a
// value the station did not have, which no line may cross.
using CurvePieces = std::vector<std::vector<CurvePoint>>;

// One hour of the clock (local time) with the rain of the last hour at its newest poll.
struct RainBar {
    std::int64_t start = 0;
    std::int64_t end = 0;
    double value = 0;
};

struct HistoryCurves {
    CurvePieces temperature;
    CurvePieces humidity;
    CurvePieces wind;
    CurvePieces gust;
    CurvePieces pressure;
    CurvePieces dayRain;
    std::vector<RainBar> hourlyRain;
};

// The spacings between neighbouring rows that are missing polls: more than one and a half times
// the usual spacing there (the median of the nine spacings around it), so that a change of the
// poll interval or an extra poll after a reset is no gap, while a poll that did not come is.
// breaks[i] is true when the line from rows[i - 1] to rows[i] must not be drawn.
std::vector<bool> pollBreaks(const std::vector<HistoryRow>& rows);

// The rows, oldest first, as curves in the units given.
HistoryCurves historyCurves(const std::vector<HistoryRow>& rows, HistoryUnits units);

// The value of each curve in the units given; nullopt where the row has none.
std::optional<double> temperatureIn(const HistoryRow& row, HistoryUnits units);
std::optional<double> pressureIn(const HistoryRow& row, HistoryUnits units);
std::optional<double> rainIn(const std::optional<double>& inches, HistoryUnits units);

const char* temperatureUnit(HistoryUnits units);
const char* pressureUnit(HistoryUnits units);
const char* rainUnit(HistoryUnits units);
// Decimals that show each quantity as precisely as the beacon carries it.
int temperatureDecimals(HistoryUnits units);
int pressureDecimals(HistoryUnits units);
int rainDecimals(HistoryUnits units);

// The piece with at most two points in each `bucket` seconds (counted from its first point):
// the lowest and the highest, in their order, and always its first and last. A week of
// one-minute polls then draws the same outline on a chart's width with a fraction of the points.
// A bucket of 0 or less keeps every point.
std::vector<CurvePoint> thinned(const std::vector<CurvePoint>& piece, std::int64_t bucket);

// The row nearest in time to `time` (the earlier one of two as near); nullopt for no rows.
std::optional<std::size_t> nearestRow(const std::vector<HistoryRow>& rows, std::int64_t time);

// The start of the local hour that holds `time`.
std::int64_t localHourStart(std::int64_t time);

} // namespace ventrex
