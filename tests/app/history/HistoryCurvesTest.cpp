/*
 * Checks the chart helpers over polled rows: where a line breaks, how rows become unbroken pieces
 * per quantity in the chosen units, how rain becomes local-hour bars, how a piece is thinned and
 * which row lies nearest a time. Rows come from second offsets after kStart, so each case reads as
 * a pattern of spacings. The rain-bar case pins the time zone so local hours fall at known
 * instants.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "app/HistoryCurves.h"
#include "tests/support/ScopedTimeZone.h"

namespace ventrex {
namespace {

constexpr std::int64_t kStart = 1768478400; // 2026-01-15 12:00 UTC

// Only time, source, temperature and humidity are set, so every other quantity stays unknown and
// gets no curve.
std::vector<HistoryRow> rowsAt(const std::vector<std::int64_t>& offsets) {
    std::vector<HistoryRow> rows;
    for (std::int64_t offset : offsets) {
        HistoryRow row;
        row.time = kStart + offset;
        row.source = "monitor2";
        row.temperatureF = 50;
        row.humidity = 80;
        rows.push_back(row);
    }
    return rows;
}

// The offsets of polls `spacing` apart, from `from` on, `count` of them.
std::vector<std::int64_t> every(std::int64_t spacing, int count, std::int64_t from = 0) {
    std::vector<std::int64_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(from + i * spacing);
    return out;
}

// Appends b after a: every(300, 6) then every(300, 6, 2100) runs 0 to 1500, then 2100 to 3600.
// That is one step of 600 where the usual step is 300.
std::vector<std::int64_t> joined(std::vector<std::int64_t> a, const std::vector<std::int64_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The rows (by position) before which the line breaks.
std::vector<std::size_t> breaksOf(const std::vector<HistoryRow>& rows) {
    const auto breaks = pollBreaks(rows);
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < breaks.size(); ++i)
        if (breaks[i])
            at.push_back(i);
    return at;
}

TEST(HistoryCurves, AMissingPollBreaksTheLineAnIrregularOneDoesNot) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> offsets;
        std::vector<std::size_t> breaks;
    };
    // A break sits before the first row after an overlong step: 1500 to 2100 is twice the usual
    // 300, so row 6 starts a new piece. A switch from 60 to a steady 300 is not a gap. The lone
    // poll at 3600 is cut off on both sides.
    const Case cases[] = {
        {"steady", every(300, 12), {}},
        {"one poll missing", joined(every(300, 6), every(300, 6, 2100)), {6}},
        {"an hour missing", joined(every(60, 10), every(60, 10, 4200)), {10}},
        // A reset polls at once; the schedule goes on from the minute tick.
        {"extra poll after a reset", {0, 300, 600, 720, 900, 1200, 1500, 1800}, {}},
        // Jitter of a second or two around the minute.
        {"jitter", {0, 61, 119, 180, 241, 299, 360}, {}},
        {"interval changed from 1 to 5 minutes", joined(every(60, 10), every(300, 10, 840)), {}},
        {"a lone poll between two gaps",
         joined(joined(every(60, 8), {3600}), every(60, 8, 7200)),
         {8, 9}},
        {"two rows tell no usual spacing", {0, 36000}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(breaksOf(rowsAt(c.offsets)), c.breaks);
    }
}

TEST(HistoryCurves, AnUnknownValueIsLeftOutAndBreaksOnlyItsOwnCurve) {
    // The step from 1200 to 2400 breaks every curve before row 5. Row 3, at 900, gets its own
    // temperature so its place in the piece can be checked.
    auto rows = rowsAt(joined(every(300, 5), every(300, 5, 2400)));
    rows[2].humidity.reset();
    rows[3].temperatureF = 55;
    const HistoryCurves curves = historyCurves(rows, HistoryUnits{false});
    ASSERT_EQ(curves.temperature.size(), 2u); // the gap
    EXPECT_EQ(curves.temperature[0].size(), 5u);
    EXPECT_EQ(curves.temperature[0][3].time, kStart + 900);
    EXPECT_EQ(curves.temperature[0][3].value, 55);
    ASSERT_EQ(curves.humidity.size(), 3u); // the gap and the unknown value
    // Humidity splits around row 2: rows 0 and 1, then rows 3 and 4, then the five rows after the
    // gap.
    EXPECT_EQ(curves.humidity[0].size(), 2u);
    EXPECT_EQ(curves.humidity[1].size(), 2u);
    EXPECT_EQ(curves.humidity[1][0].time, kStart + 900);
    EXPECT_TRUE(curves.wind.empty()); // never known
}

TEST(HistoryCurves, UnitsOfTheManualInputWindowMphForWind) {
    HistoryRow row;
    row.time = kStart;
    row.temperatureF = 50;
    row.pressureHpa = 1013.25;
    row.windMph = 12;
    row.rainOfDayInches = 0.5;
    // 50 °F is (50 - 32) × 5/9 = 10 °C, and 0.5 in is 0.5 × 25.4 = 12.7 mm.
    const HistoryCurves metric = historyCurves({row}, HistoryUnits{true});
    EXPECT_DOUBLE_EQ(metric.temperature[0][0].value, 10);
    EXPECT_DOUBLE_EQ(metric.pressure[0][0].value, 1013.25);
    EXPECT_DOUBLE_EQ(metric.dayRain[0][0].value, 12.7);
    EXPECT_DOUBLE_EQ(metric.wind[0][0].value, 12);
    const HistoryCurves english = historyCurves({row}, HistoryUnits{false});
    EXPECT_DOUBLE_EQ(english.temperature[0][0].value, 50);
    // 1013.25 hPa ÷ 33.8639 ≈ 29.92 inHg.
    EXPECT_NEAR(english.pressure[0][0].value, 29.92, 0.005);
    EXPECT_DOUBLE_EQ(english.dayRain[0][0].value, 0.5);
    EXPECT_STREQ(temperatureUnit(HistoryUnits{true}), "°C");
    EXPECT_STREQ(pressureUnit(HistoryUnits{false}), "inHg");
}

TEST(HistoryCurves, EachLocalHourBarTakesTheLastHourRainOfItsNewestPoll) {
    // Kolkata is 5:30 ahead of UTC: its hours begin at half past the UTC hour.
    const test::ScopedTimeZone zone("Asia/Kolkata");
    // Local hours begin at offsets -1800, 1800, 5400 and 9000, so the polls fall three, two, one
    // and one into them.
    auto rows = rowsAt({0, 900, 1500, 1800, 2700, 5400, 9000});
    const double rain[] = {0.01, 0.03, 0.04, 0.05, 0.07, -1, 0.0};
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rain[i] >= 0)
            rows[i].rainLastHourInches = rain[i];
    const HistoryCurves curves = historyCurves(rows, HistoryUnits{false});
    // 12:00 UTC is 17:30 there: its hour ran from 11:30 to 12:30 UTC.
    ASSERT_EQ(curves.hourlyRain.size(), 3u);
    // The first bar takes 0.04 from its newest poll, at 1500; the poll at 1800 already opens the
    // next hour.
    EXPECT_EQ(curves.hourlyRain[0].start, kStart - 1800);
    EXPECT_EQ(curves.hourlyRain[0].end, kStart + 1800);
    EXPECT_DOUBLE_EQ(curves.hourlyRain[0].value, 0.04);
    EXPECT_EQ(curves.hourlyRain[1].start, kStart + 1800);
    EXPECT_DOUBLE_EQ(curves.hourlyRain[1].value, 0.07);
    EXPECT_EQ(curves.hourlyRain[2].start, kStart + 9000); // the hour at 5400 knew no rain
    EXPECT_DOUBLE_EQ(curves.hourlyRain[2].value, 0.0);
}

TEST(HistoryCurves, ThinningKeepsTheOutlineOfEachBucket) {
    // A poll a minute; buckets of four minutes hold minutes 0-3, 4-7 and 8.
    const double values[] = {5, 9, 1, 4, 3, 3, 3, 7, 2};
    std::vector<CurvePoint> piece;
    for (std::size_t i = 0; i < std::size(values); ++i)
        piece.push_back({kStart + static_cast<std::int64_t>(i) * 60, values[i]});
    std::vector<std::pair<std::int64_t, double>> kept;
    for (const CurvePoint& p : thinned(piece, 240))
        kept.emplace_back((p.time - kStart) / 60, p.value);
    // The kept points are each bucket's first, lowest and highest, each once. From 5, 9, 1, 4 only
    // the 4 goes, and from 3, 3, 3, 7 only minutes 4 and 7 stay.
    EXPECT_EQ(kept, (std::vector<std::pair<std::int64_t, double>>{
                        {0, 5}, {1, 9}, {2, 1}, {4, 3}, {7, 7}, {8, 2}}));
    EXPECT_EQ(thinned(piece, 60).size(), piece.size()); // a point a bucket: all stay
    EXPECT_EQ(thinned(piece, 0).size(), piece.size());
}

TEST(HistoryCurves, NearestRow) {
    const auto rows = rowsAt({0, 300, 600});
    // Rows sit at 0, 300 and 600. The midway time 150 goes to the earlier row, and times outside
    // the rows go to the nearest end row.
    const std::pair<std::int64_t, std::size_t> cases[] = {
        {-1000, 0}, {0, 0}, {149, 0}, {150, 0}, {151, 1}, {590, 2}, {9999, 2},
    };
    for (const auto& [offset, index] : cases) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(nearestRow(rows, kStart + offset), index);
    }
    EXPECT_FALSE(nearestRow({}, kStart));
}

} // namespace
} // namespace ventrex
