#pragma once

#include <cstdint>

#include "sources/WeatherHistory.h"

namespace ventrex::test {

// A poll of a Vantage console with every value of the history known, at the given time.
inline HistoryRow fullVantageRow(std::int64_t time) {
    HistoryRow row;
    row.time = time;
    row.source = "vantage";
    row.windDirection = 225;
    row.windMph = 6;
    row.gustMph = 12;
    row.temperatureF = -3.5;
    row.rainLastHourInches = 0.02;
    row.rainLast24HoursInches = 0.35;
    row.rainOfDayInches = 0.12;
    row.humidity = 85;
    row.pressureHpa = 1013.2;
    return row;
}

} // namespace ventrex::test
