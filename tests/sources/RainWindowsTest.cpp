#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "sources/DownloadRecord.h"
#include "sources/RainWindows.h"

namespace ventrex {
namespace {

TEST(RecordDate, ReadsBothOrdersAndTheirSeparators) {
    const struct {
        const char* text;
        std::optional<std::array<int, 3>> date; // first, second, year
    } cases[] = {
        {"21/10/26", std::array{21, 10, 2026}},
        {" 3/11/26", std::array{3, 11, 2026}},
        {"10/21/2026", std::array{10, 21, 2026}},
        {"21.10.26", std::array{21, 10, 2026}},
        {"21-10-99", std::array{21, 10, 1999}},
        {"1/1/70", std::array{1, 1, 1970}},
        {"1/1/69", std::array{1, 1, 2069}},
        {"21/10-26", std::nullopt},
        {"2026-10-21", std::nullopt},
        {"21/10/126", std::nullopt},
        {"21/10", std::nullopt},
        {"", std::nullopt},
        {"---", std::nullopt},
        {"21/10/26x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = recordDate(c.text);
        ASSERT_EQ(date.has_value(), c.date.has_value());
        if (date) {
            EXPECT_EQ(date->first, (*c.date)[0]);
            EXPECT_EQ(date->second, (*c.date)[1]);
            EXPECT_EQ(date->year, (*c.date)[2]);
        }
    }
}

// One record as a download file writes it; the rain in hundredths of the file's unit, or
// nullopt for dashes.
struct Row {
    const char* date;
    const char* time;
    std::optional<int> rain;
    std::optional<double> interval = 30;
};

struct WindowCase {
    const char* name;
    std::vector<Row> rows;         // oldest first, as in the file
    std::optional<long long> hour; // hundredths of the file's unit
    std::optional<long long> day;
};

// Two days of half-hourly records, each with one hundredth of rain.
std::vector<Row> halfHours(const char* firstDate, const char* secondDate) {
    std::vector<Row> rows;
    static const std::vector<std::string> times = [] {
        std::vector<std::string> t;
        for (int m = 0; m < 24 * 60; m += 30)
            t.push_back(std::to_string(m / 60) + ":" + (m % 60 == 0 ? "00" : "30"));
        return t;
    }();
    for (const auto& t : times)
        rows.push_back({firstDate, t.c_str(), 1});
    for (const auto& t : times)
        rows.push_back({secondDate, t.c_str(), 1});
    return rows;
}

RainWindowSums sumsOf(const std::vector<Row>& rows) {
    RainWindows windows;
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
        DatedRain record;
        record.date = r->date;
        record.minutes = minutesOfDay(r->time).value_or(-1);
        if (r->rain)
            record.rain = *r->rain * 10'000LL; // hundredths in millionths
        record.interval = r->interval;
        if (!windows.add(record))
            break;
    }
    return windows.sums();
}

std::vector<Row> with(std::vector<Row> rows, std::size_t fromEnd, std::optional<int> rain) {
    rows[rows.size() - 1 - fromEnd].rain = rain;
    return rows;
}

std::vector<Row> without(std::vector<Row> rows, std::size_t fromEnd, std::size_t count) {
    const auto last = rows.end() - static_cast<std::ptrdiff_t>(fromEnd);
    rows.erase(last - static_cast<std::ptrdiff_t>(count), last);
    return rows;
}

TEST(RainWindows, SumTheRecordsOfTheLastHourAndDayOrSayTheyCannot) {
    // 96 half-hour records over 4/03/26 and 5/03/26, each with 0.01: the last hour holds the
    // 23:00 and 23:30 records, the last 24 hours the 48 after 23:30 of the first day.
    const std::vector<Row> twoDays = halfHours("4/03/26", "5/03/26");
    const std::vector<Row> lastDay(twoDays.begin() + 48, twoDays.end());
    const WindowCase cases[] = {
        {"two whole days", twoDays, 2, 48},
        {"rain in the last hour", with(twoDays, 0, 250), 251, 297},
        {"the record at the window's start is not in it", with(twoDays, 2, 90), 2, 137},
        {"the record at the day's start is not in it", with(twoDays, 48, 90), 2, 48},
        {"dashes in the last hour", with(twoDays, 1, std::nullopt), std::nullopt, std::nullopt},
        {"dashes earlier in the day", with(twoDays, 30, std::nullopt), 2, std::nullopt},
        {"dashes before the day", with(twoDays, 48, std::nullopt), 2, 48},
        {"a gap of two hours in the day", without(twoDays, 10, 3), 2, std::nullopt},
        {"a gap at the hour's start", without(twoDays, 2, 2), std::nullopt, std::nullopt},
        {"one missing record is no gap", without(twoDays, 10, 1), 2, 47},
        {"a file shorter than a day", lastDay, 2, std::nullopt},
        {"a file of one record", {{"5/03/26", "14:00", 5}}, std::nullopt, std::nullopt},
        {"records out of time order",
         {{"5/03/26", "13:00", 1}, {"5/03/26", "12:30", 1}, {"5/03/26", "14:00", 1}},
         std::nullopt,
         std::nullopt},
        {"no dates",
         {{"", "13:00", 1}, {"", "13:30", 1}, {"", "14:00", 1}},
         std::nullopt,
         std::nullopt},
        // Day first, told by a first number above 12 (31/01 cannot be month first).
        {"over the end of January, day first",
         {{"31/01/26", "23:00", 1}, {"31/01/26", "23:30", 2}, {"1/02/26", "0:00", 4}},
         6,
         std::nullopt},
        // Month first, told by a second number above 12.
        {"over the end of March, month first",
         {{"3/31/26", "11:00p", 1}, {"3/31/26", "11:30p", 2}, {"4/01/26", "12:00a", 4}},
         6,
         std::nullopt},
        // Both orders are possible dates; only day first puts 5/03 half an hour after 4/03
        // (month first it would be a month later).
        {"over midnight, both orders possible",
         {{"4/03/26", "23:00", 1}, {"4/03/26", "23:30", 2}, {"5/03/26", "0:00", 4}},
         6,
         std::nullopt},
        {"over midnight, month first, both orders possible",
         {{"3/04/26", "23:00", 1}, {"3/04/26", "23:30", 2}, {"3/05/26", "0:00", 4}},
         6,
         std::nullopt},
        {"the leap day",
         {{"2/28/24", "23:30", 1}, {"2/29/24", "0:00", 2}, {"2/29/24", "0:30", 4}},
         6,
         std::nullopt},
        // The interval grew shorter: each record's own interval decides.
        {"five-minute records after half-hour ones",
         {{"5/03/26", "12:30", 1, 30},
          {"5/03/26", "13:00", 1, 30},
          {"5/03/26", "13:05", 1, 5},
          {"5/03/26", "13:10", 1, 5},
          {"5/03/26", "13:15", 1, 5},
          {"5/03/26", "13:20", 1, 5},
          {"5/03/26", "13:25", 1, 5},
          {"5/03/26", "13:30", 1, 5}},
         7,
         std::nullopt},
        // No interval in the file: the records' spacing stands for it.
        {"no archive interval, no gap",
         {{"5/03/26", "12:30", 1, std::nullopt},
          {"5/03/26", "13:00", 1, std::nullopt},
          {"5/03/26", "13:30", 1, std::nullopt}},
         2,
         std::nullopt},
        {"no archive interval, a gap",
         {{"5/03/26", "11:00", 1, std::nullopt},
          {"5/03/26", "13:00", 1, std::nullopt},
          {"5/03/26", "13:30", 1, std::nullopt}},
         std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RainWindowSums sums = sumsOf(c.rows);
        const auto hundredths = [](std::optional<long long> millionths) {
            return millionths ? std::optional<long long>(*millionths / 10'000) : std::nullopt;
        };
        EXPECT_EQ(hundredths(sums.lastHour), c.hour);
        EXPECT_EQ(hundredths(sums.last24Hours), c.day);
    }
}

// The records of a year every five minutes: the windows stop reading a day and a record back.
TEST(RainWindows, ReadNoFurtherBackThanTheDay) {
    RainWindows windows;
    int added = 0;
    for (int back = 0; back < 365 * 288; ++back) {
        const int minutes = 24 * 60 - 5 - (back % 288) * 5;
        const int day = 31 - back / 288;
        if (day < 1)
            break;
        const std::string date = "12/" + std::to_string(day) + "/26";
        DatedRain record;
        record.date = date;
        record.minutes = minutes;
        record.rain = 0;
        record.interval = 5;
        ++added;
        if (!windows.add(record))
            break;
    }
    EXPECT_EQ(added, 289);
    EXPECT_EQ(windows.sums().last24Hours, 0);
}

} // namespace
} // namespace ventrex
