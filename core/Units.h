#pragma once

// Every unit factor and conversion of the program, each defined once. Header-only and free of
// the rest of core/, so that the station library and the simulators can use it too.
//
// The order of the operations is part of each function: the beacon's digits come from these
// results, and (x * 25.4 / 750 * 1000) is not always the same double as (x * 33.8666...).
namespace ventrex::units {

// Kilometres per hour in one knot, as the station sources have always used it.
inline constexpr double kKmhPerKnot = 1.853;
// Knots in one mile per hour.
inline constexpr double kKnotsPerMph = 0.868976;
// Millimetres in one inch.
inline constexpr double kMillimetresPerInch = 25.4;
// Millimetres of mercury in one bar.
inline constexpr double kMmHgPerBar = 750.0;
// Metres that the metric speeds count to the knot's hour (1.853 km, as kKmhPerKnot).
inline constexpr double kMetresPerKnotHour = 1853.0;
// Seconds in one hour.
inline constexpr double kSecondsPerHour = 3600.0;
// Kilometres per hour in one mile per hour (the international mile).
inline constexpr double kKmhPerMph = 1.609344;
// Millimetres of mercury in one millibar.
inline constexpr double kMmHgPerMillibar = 0.75;

constexpr double knotsOfKmh(double kmh) {
    return kmh / kKmhPerKnot;
}
constexpr double kmhOfKnots(double knots) {
    return knots * kKmhPerKnot;
}
constexpr double knotsOfMph(double mph) {
    return mph * kKnotsPerMph;
}
constexpr double knotsOfMetresPerSecond(double metresPerSecond) {
    return metresPerSecond * kSecondsPerHour / kMetresPerKnotHour;
}
constexpr double metresPerSecondOfKnots(double knots) {
    return knots * (kMetresPerKnotHour / kSecondsPerHour);
}

constexpr double celsiusOfFahrenheit(double fahrenheit) {
    return (fahrenheit - 32) * 5 / 9;
}
constexpr double fahrenheitOfCelsius(double celsius) {
    return celsius * 9 / 5 + 32;
}

constexpr double millibarsOfInchesHg(double inches) {
    return inches * kMillimetresPerInch / kMmHgPerBar * 1000;
}
constexpr double millibarsOfMmHg(double millimetres) {
    return millimetres / kMmHgPerMillibar;
}
constexpr double inchesHgOfMillibars(double millibars) {
    return millibars / 1000 * kMmHgPerBar / kMillimetresPerInch;
}
// The beacon's air pressure is in tenths of a millibar.
constexpr double tenthsOfMillibars(double millibars) {
    return millibars * 10;
}

constexpr double millimetresOfInches(double inches) {
    return inches * kMillimetresPerInch;
}
constexpr double inchesOfMillimetres(double millimetres) {
    return millimetres / kMillimetresPerInch;
}
// The beacon's rain is in hundredths of an inch.
constexpr double hundredthsOfInches(double inches) {
    return inches * 100;
}
// The download file poll's rule for the same: four hundredths of an inch for each millimetre,
// as that poll has always written its rain (exactly it would be 3.937).
inline constexpr double kRoughHundredthsPerMillimetre = 4.0;
constexpr double roughHundredthsOfMillimetres(double millimetres) {
    return kRoughHundredthsPerMillimetre * millimetres;
}

// What weather can be at all, on the ground anywhere: a reading outside these limits comes from
// a wrong unit setting or a misread column, never from the sky.
inline constexpr double kLowestCelsius = -80.0;
inline constexpr double kHighestCelsius = 65.0;
inline constexpr double kLowestMillibars = 850.0;
inline constexpr double kHighestMillibars = 1100.0;
inline constexpr double kHighestKnots = 200.0;
inline constexpr double kHighestHumidity = 100.0;

constexpr bool isPossibleCelsius(double celsius) {
    return celsius >= kLowestCelsius && celsius <= kHighestCelsius;
}
constexpr bool isPossibleMillibars(double millibars) {
    return millibars >= kLowestMillibars && millibars <= kHighestMillibars;
}
constexpr bool isPossibleKnots(double knots) {
    return knots >= 0 && knots <= kHighestKnots;
}
constexpr bool isPossibleHumidity(double percent) {
    return percent >= 0 && percent <= kHighestHumidity;
}

} // namespace ventrex::units
