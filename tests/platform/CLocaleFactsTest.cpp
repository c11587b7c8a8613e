/*
 * Checks that CLocaleFacts, built from a locale name, reports that locale's decimal separator,
 * time separator and abbreviated month name, and that an unknown name throws. It also checks that
 * timeSeparatorOfFormat picks the separator out of a strftime-style time format.
 */
#include <gtest/gtest.h>

#include "platform/CLocaleFacts.h"

namespace ventrex {
namespace {

TEST(CLocaleFacts, RealLocales) {
    const struct {
        const char* name;
        char decimal;
        const char* separator;
        const char* march;
    } cases[] = {
        {"en_US.UTF-8", '.', ":", "Mar"},
        {"nl_NL.UTF-8", ',', ":", "mrt"},
        {"de_DE.UTF-8", ',', ":", "M\xC3\xA4r"},
        {"fi_FI.UTF-8", ',', ".", "maalis"},
        {"C", '.', ":", "Mar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLocaleFacts facts(c.name);
        EXPECT_EQ(facts.decimalSeparator(), c.decimal);
        EXPECT_EQ(facts.timeSeparator(), c.separator);
        // Months are counted from zero: index 2 is March in every case.
        EXPECT_EQ(facts.monthAbbreviation(2), c.march);
    }
}

TEST(CLocaleFacts, UnknownLocaleIsRefused) {
    EXPECT_THROW(CLocaleFacts("xx_YY.UTF-8"), std::runtime_error);
}

TEST(CLocaleFacts, TimeSeparatorOfFormats) {
    // "%T" and "%R" hold no literal separator yet give ":", as does the empty format; "%Hh%Mm"
    // shows that a letter between hours and minutes counts as the separator.
    const std::pair<const char*, const char*> cases[] = {
        {"%H:%M:%S", ":"},    {"%H.%M.%S", "."}, {"%T", ":"},     {"%R", ":"},
        {"%I:%M:%S %p", ":"}, {"%OH.%OM", "."},  {"%Hh%Mm", "h"}, {"", ":"},
    };
    for (const auto& [format, separator] : cases) {
        SCOPED_TRACE(format);
        EXPECT_EQ(timeSeparatorOfFormat(format), separator);
    }
}

} // namespace
} // namespace ventrex
