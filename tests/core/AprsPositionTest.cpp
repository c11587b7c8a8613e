/*
 * Checks parseCoordinate and the APRS position text built from what it returns. A coordinate is
 * given either as degrees^minutes with a hemisphere letter, or as signed decimal degrees, which
 * may also carry a letter; anything else gives an empty optional. aprsLatitude and aprsLongitude
 * format the values, and positionWithTime prefixes a UTC day, hour and minute stamp.
 */
#include <gtest/gtest.h>

#include "core/AprsPosition.h"

namespace ventrex {
namespace {

struct Case {
    const char* latitude;
    const char* longitude;
    // The expected text is ddmm.mmH, then "/", then dddmm.mmH.
    const char* aprs; // latitude/longitude as the report carries them
};

// Each hemisphere in both forms; the two forms of one place agree.
TEST(AprsPosition, ReadsBothFormsInEveryHemisphere) {
    // Decimal degrees become minutes times 60 and are rounded to two places: 42.619 gives 0.619 ×
    // 60 = 37.14 minutes. -179.9998 gives 59.988, which rounds to 59.99 W. 59^59.999N rounds to
    // 60.00 minutes and carries into 60 degrees 00.00. A lowercase letter and a leading "+" are
    // accepted.
    const Case cases[] = {
        {"42^37.14N", "071^20.83W", "4237.14N/07120.83W"},
        {"42.619", "-71.347166", "4237.14N/07120.83W"},
        {"42.619n", "71.347166w", "4237.14N/07120.83W"},
        {"33^52.14S", "151^12.56E", "3352.14S/15112.56E"},
        {"-33.869", "151.209333", "3352.14S/15112.56E"},
        {"33.869S", "+151.209333", "3352.14S/15112.56E"},
        {"0^0N", "0^0.5E", "0000.00N/00000.50E"},
        {"-0.5", "-179.9998", "0030.00S/17959.99W"},
        {"90", "180", "9000.00N/18000.00E"},
        {"59^59.999N", "008^05W", "6000.00N/00805.00W"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.latitude) + " " + c.longitude);
        const auto latitude = parseCoordinate(c.latitude, Axis::Latitude);
        const auto longitude = parseCoordinate(c.longitude, Axis::Longitude);
        // Both values are asserted present before they are dereferenced below.
        ASSERT_TRUE(latitude && longitude);
        EXPECT_EQ(aprsLatitude(*latitude) + "/" + aprsLongitude(*longitude), c.aprs);
    }
}

TEST(AprsPosition, RefusesWhatIsNotACoordinate) {
    // Refused: a hemisphere letter of the other axis, a sign together with a letter, values beyond
    // 90 or 180, 60 minutes or more, and fractional degrees before "^". Also refused: the APRS
    // form itself without "^", a decimal comma, an exponent, a leading space, a double sign and
    // missing degrees.
    const std::pair<const char*, Axis> cases[] = {
        {"", Axis::Latitude},
        {"N", Axis::Latitude},
        {"42^37.14E", Axis::Latitude},
        {"71W", Axis::Latitude},
        {"-42N", Axis::Latitude},
        {"91", Axis::Latitude},
        {"-90.01", Axis::Latitude},
        {"42^60N", Axis::Latitude},
        {"42.5^10N", Axis::Latitude},
        {"4237.14N", Axis::Latitude},
        {"42,619", Axis::Latitude},
        {"42..6", Axis::Latitude},
        {"071^20.83N", Axis::Longitude},
        {"180.5", Axis::Longitude},
        {"1e2", Axis::Longitude},
        {" 71", Axis::Longitude},
        {"--71", Axis::Longitude},
        {"^20W", Axis::Longitude},
    };
    for (const auto& [text, axis] : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseCoordinate(text, axis));
    }
}

TEST(AprsPosition, StampsTheTimeInUtc) {
    // The stamp is the day, hour and minute of the given seconds in UTC, with seconds dropped,
    // followed by "z"; "_" after the longitude is the APRS weather station symbol.
    const auto latitude = parseCoordinate("42^37.14N", Axis::Latitude);
    const auto longitude = parseCoordinate("071^20.83W", Axis::Longitude);
    // 2001-10-21 15:13:40 UTC
    EXPECT_EQ(positionWithTime(1003677220, *latitude, *longitude), "@211513z4237.14N/07120.83W_");
}

} // namespace
} // namespace ventrex
