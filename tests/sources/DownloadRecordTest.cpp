#include <gtest/gtest.h>

#include <string>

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

// The older records of the rain sum are read by a quick pass over the line that counts its fields
// in chunks and finds the two it needs eight bytes at a time; it must find the same time and
// rain, and the same faults, as the full read, wherever the fields and the chunk borders fall.
TEST(DownloadRecord, TimeAndRainAloneReadAsTheWholeRecord) {
    DownloadRecordReader reader(
        downloadColumns("       Temp  Out  Wind  Wind   Hi            Rain",
                        "  Time  Out  Hum Speed  Dir Speed  Bar  Rain  Rate"));
    const std::string times[] = {"6:00a", "14:50", "6:00x"};
    // Plain decimals are read in exact millionths without a conversion to double; the others
    // as any number, to the same millionths.
    const std::string rains[] = {"0.25",
                                 "---",
                                 "1.2.3",
                                 "0",
                                 "-",
                                 "0.",
                                 ".5",
                                 "+5",
                                 "-0.25",
                                 "123456789.123456",
                                 "1234567890.5",
                                 "0.1234567",
                                 "99999999999999999999",
                                 "1e5",
                                 "."};
    for (int shift = 0; shift < 70; ++shift) {
        for (std::size_t fieldCount : {8u, 9u, 10u}) {
            const std::string& time = times[static_cast<std::size_t>(shift) % 3];
            const std::string& rain = rains[static_cast<std::size_t>(shift) % std::size(rains)];
            // The last shifts make short records, single blanks and the first field at the
            // line's start.
            const bool tight = shift >= 60;
            const std::string wide[] = {time,  "12.5",   "80", "3.0", "NNE",
                                        "5.0", "1013.2", rain, "0.0", "7"};
            const std::string narrow[] = {time, "1", "8", "3", "N", "5", "9", rain, "0", "7"};
            const auto& fields = tight ? narrow : wide;
            std::string line;
            for (std::size_t k = 0; k < fieldCount; ++k) {
                const std::size_t blanks =
                    tight ? (k == 0 ? static_cast<std::size_t>(shift) % 2 : 1)
                          : 1 + (static_cast<std::size_t>(shift) * (k + 1) + k * k) % 37;
                line += k % 4 == 3 ? std::string(blanks, '\t') : std::string(blanks, ' ');
                line += fields[k];
            }
            line += std::string(static_cast<std::size_t>(shift) % 3, ' ');
            SCOPED_TRACE(line);

            TimeAndRain quick;
            const auto quickFault = reader.readTimeAndRain(line, quick);
            if (fieldCount != 9) {
                ASSERT_TRUE(quickFault);
                EXPECT_EQ(quickFault->problem, fieldCount == 8
                                                   ? "has 8 fields where the header names 9"
                                                   : "has more than 9 fields where the header "
                                                     "names 9");
                continue;
            }
            DownloadValues full;
            const auto fullFault = reader.read(line, full);
            if (fullFault && fullFault->field != "Time" && fullFault->field != "Rain") {
                ADD_FAILURE() << "unexpected fault in " << fullFault->field;
                continue;
            }
            ASSERT_EQ(quickFault.has_value(), fullFault.has_value());
            if (fullFault) {
                EXPECT_EQ(quickFault->field, fullFault->field);
                EXPECT_EQ(quickFault->text, fullFault->text);
                continue;
            }
            EXPECT_EQ(quick.minutes, full.minutes);
            EXPECT_EQ(quick.rain, full.rain ? std::optional<long long>(rainMillionths(*full.rain))
                                            : std::nullopt);
        }
    }
}

// A rain far beyond any weather is held at the limit rather than wrapping round to a negative
// sum, which would have sent no rain at all.
TEST(DownloadRecord, RainMillionthsAreHeldAtTheLimit) {
    EXPECT_EQ(rainMillionths(0.25), 250'000);
    EXPECT_EQ(rainMillionths(-1.5), -1'500'000);
    EXPECT_EQ(rainMillionths(1e20), kRainMillionthsLimit);
    EXPECT_EQ(rainMillionths(-1e20), -kRainMillionthsLimit);
}

} // namespace
} // namespace ventrex
