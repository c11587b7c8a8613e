/*
 * Generates a synthetic weather history with one row per step from `from` to `to`, both included.
 * The rows follow the local hour and day, a seeded normal noise source and a few running states:
 * wind drift, wind direction and rain tips. With the same seed, range, time zone and standard
 * library, the rows come out the same. Rain is counted in 0.01-inch tips, so the day, hour and
 * 24-hour totals are whole tips.
 */
#include "tools/sim/weather/SimulatedWeather.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <deque>
#include <numbers>
#include <random>
#include <utility>

namespace ventrex::sim {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Rounds to a multiple of step; for example, round(1013.46, 0.1) gives 1013.5.
double round(double value, double step) {
    return std::round(value / step) * step;
}

struct LocalMoment {
    double hour = 0; // 0 to 24
    long day = 0;    // days since the epoch, local
};

LocalMoment localMoment(std::int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&t, &local);
    // Adding the UTC offset before dividing by 86400 makes the day number change at local
    // midnight.
    const std::int64_t localSeconds = time + local.tm_gmtoff;
    return {local.tm_hour + local.tm_min / 60.0 + local.tm_sec / 3600.0,
            static_cast<long>(localSeconds / 86400)};
}

// Rain per hour in inches at this moment: a shower from 13:00 to 16:00 every other day, at its
// heaviest half way through.
double rainRate(const LocalMoment& m) {
    // Rain falls only on even local days. Over the three hours the sine rises from 0 to its peak
    // at 14:30, where the rate is 0.18 in/h.
    if (m.day % 2 != 0 || m.hour < 13 || m.hour >= 16)
        return 0;
    return 0.18 * std::sin(std::numbers::pi * (m.hour - 13) / 3);
}

} // namespace

std::vector<HistoryRow> simulatedWeather(std::int64_t from, std::int64_t to, std::int64_t step,
                                         unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 1);
    std::vector<HistoryRow> rows;
    // A non-positive step or a reversed range gives no rows.
    if (step <= 0 || to < from)
        return rows;
    // For example, from 0 to 86400 with a step of 3600 reserves 25 rows.
    rows.reserve(static_cast<std::size_t>((to - from) / step + 1));

    double fallen = 0;       // inches not yet a whole tip
    double windWalk = 0;     // slow changes of the wind beyond the day's rhythm
    double direction = 230;  // degrees
    long rainDay = -1;
    double dayRain = 0;
    std::deque<std::pair<std::int64_t, double>> tips; // the tips of the last 24 hours
    for (std::int64_t t = from; t <= to; t += step) {
        const LocalMoment m = localMoment(t);
        // This is -1 at 03:00 and 0 at 09:00 and 21:00.
        const double afternoon = std::sin(kTwoPi * (m.hour - 9) / 24); // 1 at 15:00
        const double days = static_cast<double>(t - from) / 86400.0;
        const double shower = rainRate(m);

        HistoryRow row;
        row.time = t;
        row.source = "file";
        // Starts from a base of 52 °F, adds ±9 over the day and ±4 over a 5-day cycle, and
        // subtracts up to 6 °F at the shower's peak.
        const double temperature = 52 + 9 * afternoon + 4 * std::sin(kTwoPi * days / 5) -
                                   (shower > 0 ? 6 * shower / 0.18 : 0) + 0.4 * noise(random);
        row.temperatureF = std::round(temperature);
        row.humidity = std::clamp(std::round(78 - 20 * afternoon + (shower > 0 ? 15 : 0) +
                                             1.5 * noise(random)),
                                  20.0, 100.0);
        // Lowest at the shower of every other day, highest a day later.
        const double hours = static_cast<double>(m.day) * 24 + m.hour;
        // The cosine has a 48-hour period. Its low point, 1009 hPa before the other terms, falls
        // where hours - 14.5 is a multiple of 48, which is 14:30 on even days, the shower's peak.
        row.pressureHpa = round(1014 - 5 * std::cos(std::numbers::pi * (hours - 14.5) / 24) +
                                    2 * std::sin(kTwoPi * days / 6) + 0.1 * noise(random),
                                0.1);
        // A random walk held within ±3 mph.
        windWalk = std::clamp(windWalk + 0.3 * noise(random), -3.0, 3.0);
        const double wind = std::max(0.0, 5 + 5 * std::max(0.0, afternoon) + windWalk +
                                              (shower > 0 ? 6 : 0) + noise(random));
        row.windMph = std::round(wind);
        row.gustMph = std::round(wind * 1.5 + 2 + std::abs(2 * noise(random)));
        // Adding 360 before fmod keeps the direction in [0, 360) when a step takes it below zero.
        direction = std::fmod(direction + 4 * noise(random) + 360, 360);
        row.windDirection = std::round(direction);

        // The day's rain starts again at each local day change.
        if (m.day != rainDay) {
            rainDay = m.day;
            dayRain = 0;
        }
        // Rain accumulates in inches. For example, a 300 s step at the 0.18 in/h peak adds 0.015
        // in, which makes one tip and carries 0.005 in forward.
        fallen += shower * static_cast<double>(step) / 3600;
        while (fallen >= 0.01) {
            fallen -= 0.01;
            dayRain += 0.01;
            tips.emplace_back(t, 0.01);
        }
        // Tips exactly 86400 s old are dropped; the last hour counts only tips strictly newer than
        // t - 3600.
        while (!tips.empty() && tips.front().first <= t - 86400)
            tips.pop_front();
        double lastHour = 0;
        double lastDay = 0;
        for (const auto& [when, inches] : tips) {
            lastDay += inches;
            if (when > t - 3600)
                lastHour += inches;
        }
        row.rainOfDayInches = round(dayRain, 0.01);
        row.rainLastHourInches = round(lastHour, 0.01);
        row.rainLast24HoursInches = round(lastDay, 0.01);
        // The total is set equal to the current day's rain.
        row.rainTotalInches = row.rainOfDayInches;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace ventrex::sim
