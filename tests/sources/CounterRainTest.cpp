/*
 * Tests rain over a trailing window worked out from the history of a rain counter. It also tests
 * the history row built from a reading, the poll interval setting and the library's daily rain in
 * inches. Samples are written as minutes before a fixed now, and rowsOf turns them into history
 * rows of a given source. rainWithin takes those rows, the source whose counter counts, now, the
 * window length and the longest gap it bridges. counterRain applies the same to the last hour and
 * the last 24 hours for a given poll interval.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/MainReading.h"
#include "core/Settings.h"
#include "sources/CounterRain.h"
#include "sources/HistoryRecord.h"

namespace ventrex {
namespace {

constexpr std::int64_t kNow = 1'700'000'000;
constexpr std::int64_t kMinute = 60;

// One sample of the table: minutes before now, the counter (nullopt: none read), what Ventrex
// cleared just before it, and its source.
struct Sample {
    int minutesAgo;
    std::optional<double> total;
    // cleared is the counter value recorded just before a clear, and rainWithin uses it to keep
    // the rain that fell before the clear.
    std::optional<double> cleared = std::nullopt;
    const char* source = "monitor2";
};

std::vector<HistoryRow> rowsOf(const std::vector<Sample>& samples) {
    std::vector<HistoryRow> rows;
    for (const Sample& s : samples) {
        HistoryRow row;
        row.time = kNow - s.minutesAgo * kMinute;
        row.source = s.source;
        row.rainTotalInches = s.total;
        row.rainClearedInches = s.cleared;
        rows.push_back(row);
    }
    return rows;
}

// The hour's window with a poll every 30 minutes: gaps of up to an hour are covered.
TEST(RainWithin, TheLastHourFromTheCounter) {
    // Worked examples: in "a drop", 1.00 to 1.20 adds 0.20, the drop to 0.05 adds nothing and 0.05
    // to 0.10 adds 0.05, for 0.25 in all. In "cleared the day's rain", 0.50 to 0.60 adds 0.10, the
    // clear at 0.70 adds 0.10 more, and 0.00 after the clear adds nothing, for 0.20.
    const struct {
        const char* name;
        std::vector<Sample> samples;
        std::optional<double> rain;
    } cases[] = {
        {"the first poll has nothing to count from", {{0, 1.00}}, std::nullopt},
        {"a sample at the window's start is its baseline",
         {{60, 1.00}, {30, 1.10}, {0, 1.25}},
         0.25},
        {"no sample at or before the start", {{30, 1.10}, {0, 1.25}}, std::nullopt},
        {"the step over the start counts whole, as a download record does",
         {{90, 1.00}, {30, 1.10}, {0, 1.25}},
         0.25},
        {"a gap of two poll intervals is still covered", {{60, 1.00}, {0, 1.25}}, 0.25},
        {"a gap of more than two poll intervals",
         {{100, 1.00}, {30, 1.10}, {0, 1.25}},
         std::nullopt},
        {"the newest sample may be up to two intervals old", {{60, 1.00}, {30, 1.10}}, 0.10},
        {"but no older", {{120, 1.00}, {61, 1.10}}, std::nullopt},
        {"no rain", {{60, 0.40}, {30, 0.40}, {0, 0.40}}, 0.0},
        {"a drop restarts the count and never counts",
         {{60, 1.00}, {30, 1.20}, {15, 0.05}, {0, 0.10}},
         0.25},
        {"the long-term counter wraps", {{60, 655.30}, {30, 655.35}, {0, 0.02}}, 0.05},
        {"Ventrex cleared the day's rain: the rain before the clear stays",
         {{60, 0.50}, {30, 0.60}, {0, 0.00, 0.70}},
         0.20},
        {"and the rain after it counts from zero", {{60, 0.50}, {0, 0.03, 0.55}}, 0.08},
        {"a clear that did not take is no clear", {{60, 0.50}, {0, 0.62, 0.60}}, 0.12},
        {"a day that ended before the clear", {{60, 0.50}, {0, 0.01, 0.30}}, 0.01},
        {"a clear on the baseline sample plays no part", {{60, 0.00, 0.70}, {0, 0.05}}, 0.05},
        {"other sources are no samples",
         {{60, 1.00}, {30, 5.00, std::nullopt, "file"}, {0, 1.10}},
         0.10},
        {"and do not bridge a gap",
         {{90, 1.00}, {45, 5.00, std::nullopt, "ultimeter"}, {0, 1.10}},
         std::nullopt},
        {"a poll without a counter is no sample",
         {{60, 1.00}, {30, std::nullopt}, {0, 1.20}},
         0.20},
        {"and bridges no gap", {{90, 1.00}, {45, std::nullopt}, {0, 1.20}}, std::nullopt},
        {"rows after now (a clock set back) are left out",
         {{60, 1.00}, {0, 1.10}, {-30, 9.00}},
         0.10},
        {"a restart within two poll intervals keeps the window",
         {{75, 1.00}, {15, 1.30}, {0, 1.40}},
         0.40},
        {"a longer stop loses it until the window is covered again",
         {{200, 1.00}, {30, 1.30}, {0, 1.40}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the longest gap between samples that still counts as covered: 60
        // minutes, two polls of 30. So samples 70 minutes apart break the window.
        const auto rain =
            rainWithin(rowsOf(c.samples), "monitor2", kNow, kHourSeconds, 60 * kMinute);
        ASSERT_EQ(rain.has_value(), c.rain.has_value()) << rain.value_or(-1);
        if (c.rain) {
            EXPECT_NEAR(*rain, *c.rain, 1e-9);
        }
    }
}

// A day of polls every 30 minutes with 0.01 in each: the day's window needs the whole day.
TEST(CounterRain, TheDayNeedsSamplesCoveringIt) {
    auto day = [](int polls) {
        std::vector<Sample> samples;
        // Polls run every 30 minutes from i * 30 minutes ago to now, and the counter rises 0.01 at
        // each one. day(49) therefore starts exactly 24 hours back and adds 48 steps, 0.48 in all.
        for (int i = polls - 1; i >= 0; --i)
            samples.push_back({i * 30, 2.00 + (polls - 1 - i) * 0.01});
        return samples;
    };
    const struct {
        const char* name;
        std::vector<Sample> samples;
        std::optional<double> hour;
        std::optional<double> day;
    } cases[] = {
        {"24 hours and the baseline", day(49), 0.02, 0.48},
        {"23.5 hours", day(48), 0.02, std::nullopt},
        {"a day with a gap in its morning",
         [&] {
             auto s = day(49);
             // This removes the polls 1140, 1110 and 1080 minutes ago, so the samples at 1170 and
             // 1050 minutes are 120 minutes apart, more than two intervals.
             s.erase(s.begin() + 10, s.begin() + 13); // three polls missed: two hours apart
             return s;
         }(),
         0.02, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a poll interval of 30 minutes, counterRain bridges gaps of up to 60 minutes, as in
        // the hour test.
        const CounterRain windows = counterRain(rowsOf(c.samples), "monitor2", kNow, 30 * kMinute);
        ASSERT_EQ(windows.lastHour.has_value(), c.hour.has_value());
        ASSERT_EQ(windows.last24Hours.has_value(), c.day.has_value());
        if (c.hour) {
            EXPECT_NEAR(*windows.lastHour, *c.hour, 1e-9);
        }
        if (c.day) {
            EXPECT_NEAR(*windows.last24Hours, *c.day, 1e-9);
        }
    }
    // What must be read for them: the day, and the baseline up to two intervals before it.
    EXPECT_EQ(counterRainStart(kNow, 30 * kMinute), kNow - kDaySeconds - 60 * kMinute);
}

TEST(HistoryRecord, TheRowHoldsWhatTheBeaconFieldsCarry) {
    MainReading reading;
    reading.WDt = "225";
    reading.WSt = "012";
    reading.WGt = "...";
    reading.OTt = "-05";
    reading.rainHour = "003";
    reading.rain24h = "...";
    reading.RAv = "102";
    reading.OHt = "00";
    reading.BRt = "10132";
    reading.Ottc = "-21"; // display only: not kept
    // Dots mark a field with no value and give an empty optional. Rain is in hundredths of an inch
    // and pressure in tenths of a hectopascal, so "003" is 0.03 and "10132" is 1013.2, and a
    // humidity of "00" stands for 100.
    const HistoryRow row = historyRowOf(reading);
    EXPECT_EQ(row.windDirection, 225.0);
    EXPECT_EQ(row.windMph, 12.0);
    EXPECT_FALSE(row.gustMph);
    EXPECT_EQ(row.temperatureF, -5.0);
    EXPECT_EQ(row.rainLastHourInches, 0.03);
    EXPECT_FALSE(row.rainLast24HoursInches);
    EXPECT_EQ(row.rainOfDayInches, 1.02);
    EXPECT_EQ(row.humidity, 100.0);
    EXPECT_EQ(row.pressureHpa, 1013.2);
    EXPECT_FALSE(row.rainTotalInches);

    reading.OHt = "..";
    reading.BRt = ".....";
    EXPECT_FALSE(historyRowOf(reading).humidity);
    EXPECT_FALSE(historyRowOf(reading).pressureHpa);
}

TEST(HistoryRecord, ThePollIntervalIsWholeMinutesOfInterval) {
    const struct {
        const char* interval;
        std::int64_t seconds;
    } cases[] = {{"5", 300}, {"", 60}, {"0", 60}, {"-3", 60}, {"2.5", 180}, {"1e999", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        Settings settings;
        settings.set(Setting::Interval, c.interval);
        EXPECT_EQ(pollSeconds(settings), c.seconds);
    }
}

TEST(HistoryRecord, TheLibrarysDailyRainInInches) {
    // The library's daily rain is clicks divided by ten, so inches are that value times ten over
    // rainCal. For example, 3.7 at 100 clicks per inch is 37 / 100 = 0.37.
    EXPECT_NEAR(dailyRainInches(3.7f, 100).value_or(-1), 0.37, 1e-12);
    EXPECT_NEAR(dailyRainInches(12.3f, 127).value_or(-1), 123.0 / 127, 1e-12);
    // A rainCal of 0 or a NaN reading gives no figure rather than a division by zero or a NaN.
    EXPECT_FALSE(dailyRainInches(3.7f, 0)); // what the library gives after a failure
    EXPECT_FALSE(dailyRainInches(std::nanf(""), 100));
}

} // namespace
} // namespace ventrex
