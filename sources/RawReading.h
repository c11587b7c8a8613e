#pragma once

#include <optional>
#include <string>

namespace ventrex {

// What a station branch hands to the common normalisation: the texts as the station gave them.
// A value the station did not send (a missing sensor) is nullopt and becomes dots in the beacon.
struct RawReading {
    std::optional<std::string> temperature;   // degrees Fahrenheit, locale text
    std::optional<std::string> barometer;     // inches of mercury, locale text
    std::optional<std::string> windSpeed;     // mph, read by its prefix number
    std::optional<std::string> gust;          // mph, read by its prefix number
    std::optional<std::string> windDirection; // degrees
    std::optional<std::string> humidity;      // percent
    std::optional<std::string> dailyRain;     // the box text RAv before the rain conversion
    double rainCalibration = 100;             // divisor of the rain conversion
    // The console's own rain of the last hour and of the last 24 hours, in the measure of
    // dailyRain; nullopt where the console keeps no such figure.
    std::optional<std::string> rainLastHour;
    std::optional<std::string> rainLast24Hours;
    // The station's rain counter for the history, in inches: the daily rain where that is all
    // the station tells, its long-term total where it has one (the Ultimeter).
    std::optional<double> rainTotalInches;
};

} // namespace ventrex
