#include <gtest/gtest.h>

#include "sources/DownloadColumns.h"
#include "sources/DownloadRecord.h"

namespace ventrex {
namespace {

TEST(DownloadTime, TwelveAndTwentyFourHourTimes) {
    const struct {
        const char* text;
        std::optional<int> minutes;
    } cases[] = {
        {"6:00", 360},  {"06:00", 360},  {"14:50", 890}, {"0:00", 0},     {"23:59", 1439},
        {"6:00a", 360}, {"6:00p", 1080}, {"12:00a", 0},  {"12:30p", 750}, {"11:55p", 1435},
        {"1:55P", 835}, {"7:05am", 425}, {"24:00", {}},  {"6:60", {}},    {"13:00p", {}},
        {"0:30a", {}},  {"6:0", {}},     {"600", {}},    {":30", {}},     {"6:00x", {}},
        {"123:00", {}}, {"", {}},        {"6:00 a", {}}, {"-1:00", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(minutesOfDay(c.text), c.minutes) << c.text;
}

TEST(DownloadHeader, ColumnsAreNamedByTheWordsAboveEachOther) {
    // "Rain" above "Rate" is the rain rate, not the rain; words may stand one column apart.
    const auto c = downloadColumns("       Temp  Out  Wind  Wind   Hi            Rain",
                                   "  Time  Out  Hum Speed  Dir Speed  Bar  Rain  Rate");
    EXPECT_EQ(c.count, 9u);
    EXPECT_EQ(c.time, 0u);
    EXPECT_EQ(c.temperature, 1u);
    EXPECT_EQ(c.humidity, 2u);
    EXPECT_EQ(c.speed, 3u);
    EXPECT_EQ(c.direction, 4u);
    EXPECT_EQ(c.gust, 5u);
    EXPECT_EQ(c.barometer, 6u);
    EXPECT_EQ(c.rain, 7u);
    EXPECT_TRUE(c.namesAll());

    const auto offByOne = downloadColumns("      Temp", "  Time  Out");
    EXPECT_EQ(offByOne.temperature, 1u);
    const auto offByTwo = downloadColumns("     Temp", "  Time  Out");
    EXPECT_FALSE(offByTwo.temperature);
    EXPECT_FALSE(offByTwo.namesAll());
}

} // namespace
} // namespace ventrex
