#pragma once

// Every unit factor and conversion of the program, each defined once. Header-only and free of
// the rest of core/, so that the station library and the simulators can use it too.
//
// The order of the operations is part of each function: the beacon's digits come from these
// results, and (x * 25.4 / 750 * 1000) is not always the same double as (x * 33.8666...).
namespace ventrex::units {

// Knots in one mile per hour, to the six decimals of the station library's knots, so that
// its knots turn back into the console's whole miles per hour.
inline constexpr double kKnotsPerMph = 0.868976;
// Millimetres in one inch.
inline constexpr double kMillimetresPerInch = 25.4;
// Millimetres of mercury in one bar.
inline constexpr double kMmHgPerBar = 750.0;
// Seconds in one hour.
inline constexpr double kSecondsPerHour = 3600.0;
// Metres in one (international) mile.
inline constexpr double kMetresPerMile = 1609.344;
// Kilometres per hour in one mile per hour.
inline constexpr double kKmhPerMph = kMetresPerMile / 1000;
// Millimetres of mercury in one millibar.
inline constexpr double kMmHgPerMillibar = 0.75;

// The beacon's wind speed and gust are in miles per hour, as every receiver reads them.
constexpr double mphOfKnots(double knots) {
    return knots / kKnotsPerMph;
}
constexpr double knotsOfMph(double mph) {
    return mph * kKnotsPerMph;
}
constexpr double mphOfKmh(double kmh) {
    return kmh / kKmhPerMph;
}
constexpr double kmhOfMph(double mph) {
    return mph * kKmhPerMph;
}
constexpr double mphOfMetresPerSecond(double metresPerSecond) {
    return metresPerSecond * kSecondsPerHour / kMetresPerMile;
}
constexpr double metresPerSecondOfMph(double mph) {
    return mph * (kMetresPerMile / kSecondsPerHour);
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
// The beacon's rain is in hundredths of an inch, exactly: 25.4 mm is 100, not 102.
constexpr double hundredthsOfInches(double inches) {
    return inches * 100;
}
constexpr double hundredthsOfMillimetres(double millimetres) {
    return hundredthsOfInches(inchesOfMillimetres(millimetres));
}
constexpr double millimetresOfHundredths(double hundredths) {
    return millimetresOfInches(hundredths / 100);
}

// What weather can be at all, on the ground anywhere: a reading outside these limits comes from
// a wrong unit setting or a misread column, never from the sky.
inline constexpr double kLowestCelsius = -80.0;
inline constexpr double kHighestCelsius = 65.0;
inline constexpr double kLowestMillibars = 850.0;
inline constexpr double kHighestMillibars = 1100.0;
// 200 knots, above any wind measured on the ground but for a few tornado gusts.
inline constexpr double kHighestMph = 200.0 / kKnotsPerMph;
inline constexpr double kHighestHumidity = 100.0;

constexpr bool isPossibleCelsius(double celsius) {
    return celsius >= kLowestCelsius && celsius <= kHighestCelsius;
}
constexpr bool isPossibleMillibars(double millibars) {
    return millibars >= kLowestMillibars && millibars <= kHighestMillibars;
}
constexpr bool isPossibleMph(double mph) {
    return mph >= 0 && mph <= kHighestMph;
}
constexpr bool isPossibleHumidity(double percent) {
    return percent >= 0 && percent <= kHighestHumidity;
}

} // namespace ventrex::units
