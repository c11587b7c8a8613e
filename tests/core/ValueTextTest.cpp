/*
 * Tests the ValueText helpers that turn text into numbers and numbers into text, each against a
 * table of cases. It covers a prefix reader that takes the leading number, including &H hex, and a
 * locale reader that accepts only a whole number written with the given decimal separator. It also
 * covers a writer limited to a number of significant digits, round-half-even rounding, a
 * zero-pattern formatter that rounds halves away from zero, and padTo3. Every table loop uses
 * SCOPED_TRACE, so a failing row reports its own input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Units.h"
#include "core/ValueText.h"

namespace ventrex {
namespace {

struct PrefixCase {
    const char* text;
    double expected;
};

// The cases show that leading whitespace is skipped and spaces between digits are dropped, so "1 2
// 3" gives 123. A sign may stand apart from its digits. Only '.' is a decimal point, so "12,5"
// stops at 12. No exponent is read, so "1e5" gives 1. Text with no digits gives 0.
TEST(ValueText, PrefixNumberReadsTheNumberAtTheStart) {
    // Hex of up to four digits wraps as signed 16-bit: &HFFF1 is 65521, minus 65536 gives -15.
    // Longer hex keeps its value (&H10000 is 65536) or wraps at 32 bits (&HFFFFFFFF is -1).
    // Reading stops at the first non-hex character, so "&H7G" gives 7.
    const PrefixCase cases[] = {
        {"", 0},        {"abc", 0},         {"42", 42},         {"  42", 42},
        {"\t\n 7", 7},  {"1 2 3", 123},     {"-5", -5},         {"+5", 5},
        {"- 5", -5},    {"12.5", 12.5},     {"12,5", 12},       {".5", 0.5},
        {"1.2.3", 1.2}, {"72.5F", 72.5},    {"-", 0},           {".", 0},
        {"  6:00", 6},  {"0000", 0},        {"&H7FFF", 32767},  {"&H8000", -32768},
        {"&HFFFF", -1}, {"&h00b4", 180},    {"&HFFF1", -15},    {"&H", 0},
        {"&Hxyz", 0},   {"&H10000", 65536}, {"&HFFFFFFFF", -1}, {"&H7G", 7},
        {"1e5", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(prefixNumber(c.text), c.expected);
    }
}

// A run of 400 nines is above the largest double, and nine hex digits exceed 32 bits, so both
// throw. A value too small for a double instead reads as 0 without an error.
TEST(ValueText, PrefixNumberRefusesWhatADoubleCannotHold) {
    EXPECT_THROW(prefixNumber(std::string(400, '9')), ValueError);
    EXPECT_THROW(prefixNumber("&H123456789"), ValueError);
    EXPECT_DOUBLE_EQ(prefixNumber("0." + std::string(400, '0') + "1"), 0.0);
}

// An expected value of std::nullopt means localeNumber must refuse the text.
struct LocaleNumberCase {
    const char* text;
    char decSep;
    std::optional<double> expected;
};

// The whole text must be one number. Spaces are allowed only around it, with one sign in front and
// at most one decSep. At least one digit is required, on either side of the separator. The 2^53 +
// 1 case has no exact double, so the ties-to-even nearest value, 9007199254740992, is expected.
TEST(ValueText, LocaleNumberReadsTheWholeText) {
    const LocaleNumberCase cases[] = {
        {"12,5", ',', 12.5},
        {"12.5", '.', 12.5},
        {"12.5", ',', std::nullopt},
        {"12,5", '.', std::nullopt},
        {" 7 ", '.', 7},
        {"-3,25", ',', -3.25},
        {"", '.', std::nullopt},
        {"   ", ',', std::nullopt},
        {"abc", '.', std::nullopt},
        {"1 2", '.', std::nullopt},
        {",5", ',', 0.5},
        {"5,", ',', 5},
        {"-", ',', std::nullopt},
        {"1,2,3", ',', std::nullopt},
        {"0-5", '.', std::nullopt},
        // Up to 15 digits are read without a text conversion; the result is the same nearest
        // double, on either side of that bound.
        {"0.", '.', 0},
        {".5", '.', 0.5},
        {".", '.', std::nullopt},
        {"--5", '.', std::nullopt},
        {"---", '.', std::nullopt},
        {"0.1", '.', 0.1},
        {"-0.03", '.', -0.03},
        {"123456.789012345", '.', 123456.789012345},
        {"0.000000000000001", '.', 1e-15},
        {"999999999999999", '.', 999999999999999.0},
        {"9007199254740993", '.', 9007199254740992.0},
        {"0.1000000000000000055511151231257827", '.', 0.1},
        {"000000000000000000001.5", '.', 1.5},
        {"99999999999999999999999", '.', 1e23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " sep " + c.decSep);
        EXPECT_EQ(localeNumber(c.text, c.decSep), c.expected);
    }
    // 1e400 overflows a double; localeNumber answers std::nullopt here, where prefixNumber throws.
    EXPECT_EQ(localeNumber("1" + std::string(400, '0'), '.'), std::nullopt);
}

// digits is the number of significant digits localeText may write.
struct LocaleTextCase {
    double value;
    char decSep;
    int digits;
    const char* expected;
};

// Trailing zeros are dropped and no exponent is used, even for 1e20; -0.0 is written as "0". With
// 15 digits, 0.1 + 0.2 (0.30000000000000004) becomes "0.3". Seven digits hide the extra binary
// digits a float gains when widened to double, while 15 show them ("29.9200000762939").
TEST(ValueText, LocaleTextWritesWithTheSeparator) {
    const LocaleTextCase cases[] = {
        {0.5, '.', 15, "0.5"},
        {0.5, ',', 15, "0,5"},
        {-0.5, ',', 15, "-0,5"},
        {1013.0, '.', 15, "1013"},
        {1013.29066666667, '.', 15, "1013.29066666667"},
        {units::millibarsOfInchesHg(29.92), ',', 15, "1013,29066666667"},
        {0.1 + 0.2, '.', 15, "0.3"},
        {100.0, '.', 15, "100"},
        {1e20, '.', 15, "100000000000000000000"},
        {0.000125, '.', 15, "0.000125"},
        {-0.0, '.', 15, "0"},
        {static_cast<double>(29.92f), '.', 7, "29.92"},
        {static_cast<double>(29.92f), ',', 7, "29,92"},
        {static_cast<double>(29.92f), '.', 15, "29.9200000762939"},
        {static_cast<double>(-5.2f), ',', 7, "-5,2"},
        {static_cast<double>(12.5f), '.', 7, "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(localeText(c.value, c.decSep, c.digits), c.expected);
    }
}

// NaN is refused as well as infinity.
TEST(ValueText, LocaleTextRefusesInfinity) {
    EXPECT_THROW(localeText(HUGE_VAL, '.'), ValueError);
    EXPECT_THROW(localeText(std::nan(""), '.'), ValueError);
}

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

TEST(ValueText, EvenRoundingWorksOnTheDecimalValue) {
    const RoundCase cases[] = {
        {2.5, 0, 2},
        {3.5, 0, 4},
        {-2.5, 0, -2},
        {-3.5, 0, -4},
        {0.125, 2, 0.12},
        {0.375, 2, 0.38},
        {2.675, 2, 2.68},
        {1.005, 2, 1.0},
        {72.5, 0, 72},
        {73.5, 0, 74},
        {0.5, 0, 0},
        {1.5, 0, 2},
        {9.5, 0, 10},
        {99.5, 0, 100},
        {0.49, 0, 0},
        {0.51, 0, 1},
        {1013.25, 1, 1013.2},
        {1013.35, 1, 1013.4},
        {1013.2906, 1, 1013.3},
        {10.16, 0, 10},
        {23.1625, 0, 23},
        {0.004, 0, 0},
        {12.0, 0, 12},
        {1.2, 0, 1},
        {70.7, 0, 71},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.decimals));
        EXPECT_DOUBLE_EQ(roundEven(c.value, c.decimals), c.expected);
    }
}

// pattern is a run of zeros, optionally with one '.', that fixes the minimum integer digits and
// the number of decimals.
struct PatternCase {
    double value;
    const char* pattern;
    char decSep;
    const char* expected;
};

// Halves round away from zero: 2.5 gives "003" and 22.5 gives "23". Numbers wider than the pattern
// are not cut ("1234"). A minus sign goes before the zeros ("-005"), and -0.4 rounds to an
// unsigned "000". The carry from 999.95 widens the number to "1000.0".
TEST(ValueText, DigitPatternRoundsHalvesAwayFromZero) {
    const PatternCase cases[] = {
        {1013.25, "0000.0", '.', "1013.3"},
        {1013.25, "0000.0", ',', "1013,3"},
        {1013.2906666, "0000.0", '.', "1013.3"},
        {985.5, "0000.0", '.', "0985.5"},
        {units::millibarsOfInchesHg(29.10), "0000.0", ',', "0985,5"},
        {units::millibarsOfInchesHg(29.5), "0000.0", '.', "0999.1"},
        {-5, "000", '.', "-005"},
        {2.5, "000", '.', "003"},
        {1.2, "000", ',', "001"},
        {1234, "000", '.', "1234"},
        {5, "00", '.', "05"},
        {22.5, "00", '.', "23"},
        {-0.4, "000", '.', "000"},
        {0.0, "0000.0", '.', "0000.0"},
        {999.95, "0000.0", '.', "1000.0"},
        {-12.25, "00", '.', "-12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(digitPattern(c.value, c.pattern, c.decSep), c.expected);
    }
}

// Text localeNumber refuses, such as "2.5" with ',' or empty text, makes digitPatternOfText throw
// ValueError.
TEST(ValueText, DigitPatternOfTextReadsALocaleNumberFirst) {
    EXPECT_EQ(digitPatternOfText("2,5", "000", ','), "003");
    EXPECT_EQ(digitPatternOfText("2.5", "000", '.'), "003");
    EXPECT_EQ(digitPatternOfText(" 12 ", "000", '.'), "012");
    EXPECT_THROW(digitPatternOfText("2.5", "000", ','), ValueError);
    EXPECT_THROW(digitPatternOfText("", "000", '.'), ValueError);
}

// padTo3 counts every character, including a minus sign, so "-5" becomes "0-5"; text of three or
// more characters is returned unchanged.
TEST(ValueText, PadTo3PutsZerosInFront) {
    EXPECT_EQ(padTo3(""), "000");
    EXPECT_EQ(padTo3("5"), "005");
    EXPECT_EQ(padTo3("-5"), "0-5");
    EXPECT_EQ(padTo3("72"), "072");
    EXPECT_EQ(padTo3("123"), "123");
    EXPECT_EQ(padTo3("1234"), "1234");
}

} // namespace
} // namespace ventrex
