#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ventrex {

// One poll as the history keeps it: what the beacon of that poll carried, in the units of the
// columns, and the station's own rain counter. A value the poll did not have is nullopt.
struct HistoryRow {
    std::int64_t time = 0; // seconds since the epoch, UTC
    std::string source;    // "file", "monitor2", "vantage", "ultimeter"
    std::optional<double> windDirection; // degrees
    std::optional<double> windMph;
    std::optional<double> gustMph;
    std::optional<double> temperatureF;
    std::optional<double> rainLastHourInches;
    std::optional<double> rainLast24HoursInches;
    std::optional<double> rainOfDayInches;
    std::optional<double> humidity;    // percent
    std::optional<double> pressureHpa;
    // The station's rain counter as read (its daily rain or long-term total, in inches), from
    // which the rain of the last hour and day are worked out where the station has no figure.
    std::optional<double> rainTotalInches;
    // On the row of the poll that follows Ventrex clearing the station's daily rain: the counter
    // as read just before the clear, so the rain up to the clear stays in the windows.
    std::optional<double> rainClearedInches;
};

// The store could not be opened, read or written; what() says which file and why.
class HistoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The weather history: one row per poll, kept for eight days. Throws HistoryError.
class WeatherHistory {
public:
    virtual ~WeatherHistory() = default;
    virtual void record(const HistoryRow& row) = 0;
    // The rows stamped at or after `time`, oldest first.
    virtual std::vector<HistoryRow> since(std::int64_t time) const = 0;
};

} // namespace ventrex
