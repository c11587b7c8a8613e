#include "sources/CounterRain.h"

#include <algorithm>

namespace ventrex {
namespace {

struct Sample {
    std::int64_t time;
    double total;
    std::optional<double> cleared;
};

// The rain that fell from one sample to the next.
double rainBetween(const Sample& before, const Sample& after) {
    // Ventrex cleared the counter in between, and the counter shows it: what came before the
    // clear and what came after it. A clear that did not take (the counter went on) is no clear.
    if (after.cleared && after.total < *after.cleared)
        return std::max(0.0, *after.cleared - before.total) + after.total;
    return std::max(0.0, after.total - before.total);
}

} // namespace

std::optional<double> rainWithin(const std::vector<HistoryRow>& rows, std::string_view source,
                                 std::int64_t now, std::int64_t seconds, std::int64_t maxGap) {
    const std::int64_t start = now - seconds;
    std::optional<Sample> previous;
    double rain = 0;
    for (const HistoryRow& row : rows) {
        if (row.source != source || !row.rainTotalInches || row.time > now)
            continue;
        const Sample sample{row.time, *row.rainTotalInches, row.rainClearedInches};
        if (sample.time <= start) {
            previous = sample; // the newest at or before the start is the baseline
            continue;
        }
        if (!previous || sample.time - previous->time > maxGap)
            return std::nullopt;
        rain += rainBetween(*previous, sample);
        previous = sample;
    }
    if (!previous || now - previous->time > maxGap)
        return std::nullopt;
    return rain;
}

CounterRain counterRain(const std::vector<HistoryRow>& rows, std::string_view source,
                        std::int64_t now, std::int64_t pollSeconds) {
    const std::int64_t maxGap = 2 * pollSeconds;
    return {rainWithin(rows, source, now, kHourSeconds, maxGap),
            rainWithin(rows, source, now, kDaySeconds, maxGap)};
}

std::int64_t counterRainStart(std::int64_t now, std::int64_t pollSeconds) {
    return now - kDaySeconds - 2 * pollSeconds;
}

CounterRain counterRainFrom(const WeatherHistory& history, const HistoryRow& current,
                            std::int64_t pollSeconds) {
    auto rows = history.since(counterRainStart(current.time, pollSeconds));
    rows.push_back(current);
    return counterRain(rows, current.source, current.time, pollSeconds);
}

} // namespace ventrex
