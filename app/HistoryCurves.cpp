/*
 * Turns history rows, oldest first, into chart curves. pollBreaks marks where the spacing between
 * polls is a gap. piecesOf cuts each value's series there and at unknown values, and historyCurves
 * applies that to each quantity after converting units. Last-hour rain instead becomes one bar per
 * local clock hour. thinned cuts a piece down to each bucket's extremes for drawing, and
 * nearestRow binary-searches the rows, so rows must be sorted by time.
 */
#include "app/HistoryCurves.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <iterator>

#include "core/Units.h"

namespace ventrex {
namespace {

// How much longer than the usual spacing a spacing may be before it counts as a missing poll.
constexpr double kGapFactor = 1.5;
// Spacings on each side of one that make up its neighbourhood.
constexpr std::size_t kNeighbours = 4;

using Member = std::optional<double> HistoryRow::*;

// The curve of one value: breaks where polls are missing and where the value is unknown.
CurvePieces piecesOf(const std::vector<HistoryRow>& rows, const std::vector<bool>& breaks,
                     const std::function<std::optional<double>(const HistoryRow&)>& value) {
    CurvePieces pieces;
    bool open = false;
    // A new piece starts after an unknown value or at a marked break; breaks is read by row index,
    // so it needs one entry per row, as pollBreaks gives.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::optional<double> v = value(rows[i]);
        if (!v) {
            open = false;
            continue;
        }
        if (!open || breaks[i])
            pieces.emplace_back();
        pieces.back().push_back({rows[i].time, *v});
        open = true;
    }
    return pieces;
}

} // namespace

std::vector<bool> pollBreaks(const std::vector<HistoryRow>& rows) {
    std::vector<bool> breaks(rows.size(), false);
    if (rows.size() < 3)
        return breaks; // nothing to tell the usual spacing by
    std::vector<std::int64_t> spacings;
    spacings.reserve(rows.size() - 1);
    for (std::size_t i = 1; i < rows.size(); ++i)
        spacings.push_back(rows[i].time - rows[i - 1].time);
    std::vector<std::int64_t> around;
    for (std::size_t i = 0; i < spacings.size(); ++i) {
        // The window takes up to four spacings on each side, clipped at the ends: spacing 0 uses
        // spacings 0 to 4, spacing 10 uses 6 to 14.
        const std::size_t from = i > kNeighbours ? i - kNeighbours : 0;
        const std::size_t to = std::min(spacings.size(), i + kNeighbours + 1);
        around.assign(spacings.begin() + static_cast<std::ptrdiff_t>(from),
                      spacings.begin() + static_cast<std::ptrdiff_t>(to));
        // For an even count this takes the upper of the two middle values. Window 60,60,300,60,60
        // has median 60, so the 300 s spacing exceeds 90 and counts as a break.
        const auto middle = around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2);
        std::nth_element(around.begin(), middle, around.end());
        const double usual = static_cast<double>(*middle);
        // Spacing i lies between rows i and i + 1, so the mark goes on the later row; breaks[0]
        // stays false.
        breaks[i + 1] = static_cast<double>(spacings[i]) > kGapFactor * usual;
    }
    return breaks;
}

std::optional<double> temperatureIn(const HistoryRow& row, HistoryUnits units) {
    if (!row.temperatureF || !units.metric)
        return row.temperatureF;
    return units::celsiusOfFahrenheit(*row.temperatureF);
}

std::optional<double> pressureIn(const HistoryRow& row, HistoryUnits units) {
    if (!row.pressureHpa || units.metric)
        return row.pressureHpa;
    return units::inchesHgOfMillibars(*row.pressureHpa);
}

std::optional<double> rainIn(const std::optional<double>& inches, HistoryUnits units) {
    if (!inches || !units.metric)
        return inches;
    return units::millimetresOfInches(*inches);
}

const char* temperatureUnit(HistoryUnits units) {
    return units.metric ? "°C" : "°F";
}
const char* pressureUnit(HistoryUnits units) {
    return units.metric ? "hPa" : "inHg";
}
const char* rainUnit(HistoryUnits units) {
    return units.metric ? "mm" : "in";
}
int temperatureDecimals(HistoryUnits) {
    return 1;
}
int pressureDecimals(HistoryUnits units) {
    return units.metric ? 1 : 2;
}
int rainDecimals(HistoryUnits units) {
    return units.metric ? 1 : 2;
}

std::int64_t localHourStart(std::int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr)
        return time - time % 3600;
    // Subtracting local minutes and seconds also suits zones offset by half hours: local 13:05:20
    // subtracts 320 s.
    return time - local.tm_min * 60 - local.tm_sec;
}

HistoryCurves historyCurves(const std::vector<HistoryRow>& rows, HistoryUnits units) {
    const std::vector<bool> breaks = pollBreaks(rows);
    // Makes a value reader for a field that needs no unit conversion.
    const auto plain = [](Member member) {
        return [member](const HistoryRow& row) { return row.*member; };
    };
    HistoryCurves curves;
    curves.temperature =
        piecesOf(rows, breaks, [units](const HistoryRow& r) { return temperatureIn(r, units); });
    curves.humidity = piecesOf(rows, breaks, plain(&HistoryRow::humidity));
    curves.wind = piecesOf(rows, breaks, plain(&HistoryRow::windMph));
    curves.gust = piecesOf(rows, breaks, plain(&HistoryRow::gustMph));
    curves.pressure =
        piecesOf(rows, breaks, [units](const HistoryRow& r) { return pressureIn(r, units); });
    curves.dayRain = piecesOf(rows, breaks, [units](const HistoryRow& r) {
        return rainIn(r.rainOfDayInches, units);
    });

    // Each clock hour takes the last-hour rain of its newest poll that knows it: with polls a
    // few minutes apart that hour is nearly the hour of the bar.
    for (const HistoryRow& row : rows) {
        const std::optional<double> rain = rainIn(row.rainLastHourInches, units);
        if (!rain)
            continue;
        const std::int64_t start = localHourStart(row.time);
        // Rows come oldest first, so a clock hour's rows are consecutive and the later one
        // overwrites the bar's value.
        if (!curves.hourlyRain.empty() && curves.hourlyRain.back().start == start)
            curves.hourlyRain.back().value = *rain;
        else
            curves.hourlyRain.push_back({start, start + 3600, *rain});
    }
    return curves;
}

std::vector<CurvePoint> thinned(const std::vector<CurvePoint>& piece, std::int64_t bucket) {
    if (bucket <= 0 || piece.size() <= 2)
        return piece;
    std::vector<std::size_t> kept{0};
    const auto keep = [&kept](std::size_t index) {
        if (kept.back() != index)
            kept.push_back(index);
    };
    const std::int64_t from = piece.front().time;
    for (std::size_t first = 0; first < piece.size();) {
        // Buckets count from the piece's first point: with bucket 600 and a first time of 1000, a
        // point at 1650 is in group 1.
        const std::int64_t group = (piece[first].time - from) / bucket;
        std::size_t low = first;
        std::size_t high = first;
        std::size_t end = first;
        // Relies on ascending times: the group ends at the first point of a later bucket.
        for (; end < piece.size() && (piece[end].time - from) / bucket == group; ++end) {
            if (piece[end].value < piece[low].value)
                low = end;
            if (piece[end].value > piece[high].value)
                high = end;
        }
        // The lower index goes first so the two extremes stay in time order; keep skips an index
        // equal to the last one kept, so a point that is both low and high appears once.
        keep(std::min(low, high));
        keep(std::max(low, high));
        first = end;
    }
    keep(piece.size() - 1);
    std::vector<CurvePoint> out;
    out.reserve(kept.size());
    for (std::size_t index : kept)
        out.push_back(piece[index]);
    return out;
}

std::optional<std::size_t> nearestRow(const std::vector<HistoryRow>& rows, std::int64_t time) {
    if (rows.empty())
        return std::nullopt;
    // lower_bound gives the first row not earlier than time.
    const auto after = std::lower_bound(rows.begin(), rows.end(), time,
                                        [](const HistoryRow& row, std::int64_t t) {
                                            return row.time < t;
                                        });
    if (after == rows.begin())
        return 0;
    if (after == rows.end())
        return rows.size() - 1;
    const auto before = std::prev(after);
    // The <= sends a tie to the earlier row.
    const auto index = time - before->time <= after->time - time ? before : after;
    return static_cast<std::size_t>(index - rows.begin());
}

} // namespace ventrex
