#pragma once

#include <optional>
#include <string>

namespace ventrex::sim {

// What an Ultimeter 2000 reports, in the station's own units. An empty value is a missing
// sensor, sent as "----".
struct UltimeterValues {
    std::optional<int> windTenthsKmh = 81;                // field 1, 0.1 km/h
    std::optional<int> directionByte = 190;               // field 2, 0-255 for the full circle
    std::optional<int> temperatureTenthsF = 747;          // field 3, 0.1 deg F, signed
    std::optional<int> longTermRainHundredthsIn = 0;      // field 4, 0.01 in
    std::optional<int> pressureTenthsMbar = 10096;        // field 5, 0.1 mbar
    std::optional<int> indoorTemperatureTenthsF = 700;    // field 6, 0.1 deg F, signed
    std::optional<int> humidityTenthsPercent = 570;       // field 7, 0.1 %
    std::optional<int> indoorHumidityTenthsPercent = 450; // field 8, 0.1 %
    std::optional<int> dayOfYear = 293;                   // field 9, 0 = 1 January
    std::optional<int> minuteOfDay = 913;                 // field 10, 0 = midnight
    std::optional<int> rainTodayHundredthsIn = 0;         // field 11, 0.01 in
    std::optional<int> averageWindTenthsKmh = 75;         // field 12, 0.1 km/h
};

// One field as four upper-case hex digits (16-bit two's complement), or "----".
std::string ultimeterField(const std::optional<int>& value);

// "!!", the first `fields` fields (10, 11 or 12) and CR LF.
std::string ultimeterRecord(const UltimeterValues& values, int fields = 12);

} // namespace ventrex::sim
