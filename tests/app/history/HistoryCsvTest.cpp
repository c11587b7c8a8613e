/*
 * Tests the history's CSV export, the ISO local time it stamps rows with, and the parsing of a
 * since-duration. LocalSetting switches the time zone and the C library locale for one scope and
 * restores the locale on destruction. The comma-locale case checks that numbers still come out
 * with a decimal point and that unknown values become empty cells.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <string>
#include <vector>

#include "app/HistoryCsv.h"
#include "tests/support/HistoryRows.h"
#include "tests/support/ScopedTimeZone.h"

namespace ventrex {
namespace {

// Fixed instants, one in winter and one in summer, so zone offsets differ: Amsterdam shows
// 13:00+01:00 for the first and 12:30+02:00 for the second.
constexpr std::int64_t kWinterNoonUtc = 1768478400; // 2026-01-15 12:00 UTC
constexpr std::int64_t kSummerUtc = 1782901800;     // 2026-07-01 10:30 UTC

// A time zone and a C library locale for one scope.
class LocalSetting {
public:
    explicit LocalSetting(const char* zone, const char* locale = "C") : m_zone(zone) {
        // The current locale is copied into a string before switching, because the pointer
        // setlocale returns may be overwritten by the next call.
        m_locale = std::setlocale(LC_ALL, nullptr);
        m_localeSet = std::setlocale(LC_ALL, locale) != nullptr;
    }
    ~LocalSetting() { std::setlocale(LC_ALL, m_locale.c_str()); }
    bool localeSet() const { return m_localeSet; }

private:
    test::ScopedTimeZone m_zone;
    std::string m_locale;
    bool m_localeSet = false;
};

HistoryRow fullRow() {
    HistoryRow row = test::fullVantageRow(kWinterNoonUtc);
    // The expected line has eleven cells and none for this counter, so this value must not appear
    // in the output.
    row.rainTotalInches = 14.07; // the counter is the store's own business
    return row;
}

TEST(HistoryCsv, HeaderRowsUnknownCellsAndADecimalPointInACommaLocale) {
    const LocalSetting local("Europe/Amsterdam", "nl_NL.UTF-8");
    ASSERT_TRUE(local.localeSet()) << "the nl_NL locale is missing (locales-all)";
    HistoryRow unknown;
    unknown.time = kSummerUtc;
    unknown.source = "file";
    unknown.temperatureF = 71;
    unknown.pressureHpa = 0.00001; // never written as 1e-05
    EXPECT_EQ(historyCsv({fullRow(), unknown}),
              "time,source,wind_dir,wind_mph,gust_mph,temp_f,rain_1h_in,rain_24h_in,rain_day_in,"
              "humidity,pressure_hpa\n"
              "2026-01-15T13:00:00+01:00,vantage,225,6,12,-3.5,0.02,0.35,0.12,85,1013.2\n"
              "2026-07-01T12:30:00+02:00,file,,,,71,,,,,0.00001\n");
    // With no rows the output is the header and its newline alone.
    EXPECT_EQ(historyCsv({}), std::string(kHistoryCsvHeader) + "\n");
}

TEST(HistoryCsv, ASourceWithASeparatorIsQuoted) {
    const LocalSetting local("UTC");
    HistoryRow row;
    row.time = kWinterNoonUtc;
    row.source = "hand \"made\", row";
    // The substr skips the header and its newline. The source contains a comma and quotes, so it
    // is wrapped in quotes with each inner quote doubled; nine empty cells follow.
    EXPECT_EQ(historyCsv({row}).substr(kHistoryCsvHeader.size() + 1),
              "2026-01-15T12:00:00+00:00,\"hand \"\"made\"\", row\",,,,,,,,,\n");
}

TEST(HistoryCsv, TimesCarryTheirZonesOffset) {
    struct Case {
        const char* zone;
        std::int64_t time;
        const char* text;
    };
    // Half-hour and negative offsets: St. John's at -03:30 turns 12:00 UTC into 08:30.
    const Case cases[] = {
        {"UTC", kWinterNoonUtc, "2026-01-15T12:00:00+00:00"},
        {"Europe/Amsterdam", kWinterNoonUtc, "2026-01-15T13:00:00+01:00"},
        {"Europe/Amsterdam", kSummerUtc, "2026-07-01T12:30:00+02:00"},
        {"Asia/Kolkata", kWinterNoonUtc, "2026-01-15T17:30:00+05:30"},
        {"America/St_Johns", kWinterNoonUtc, "2026-01-15T08:30:00-03:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const LocalSetting local(c.zone);
        EXPECT_EQ(isoLocalTime(c.time), c.text);
    }
}

TEST(HistoryCsv, DurationsOfSince) {
    // A duration is a positive whole number followed by one lowercase unit, s, m, h, d or w (90m
    // gives 5400). Zero, signs, fractions, capitals, spaces, extra characters and a count too
    // large to fit all give nullopt.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"24h", 86400},
        {"7d", 7 * 86400},
        {"90m", 5400},
        {"3600s", 3600},
        {"2w", 14 * 86400},
        {"", std::nullopt},
        {"h", std::nullopt},
        {"24", std::nullopt},
        {"0h", std::nullopt},
        {"-5h", std::nullopt},
        {"+5h", std::nullopt},
        {"1.5h", std::nullopt},
        {"24H", std::nullopt},
        {" 24h", std::nullopt},
        {"24hh", std::nullopt},
        {"99999999999999999d", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseDuration(text), seconds);
    }
}

} // namespace
} // namespace ventrex
