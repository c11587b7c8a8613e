#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace ventrex {

enum class Axis { Latitude, Longitude };

// A coordinate in hundredths of a minute of arc, negative to the south and west.
struct Coordinate {
    long long hundredthsOfMinute = 0;
};

// A latitude or longitude in the forms people write: "42^37.14N" (degrees, "^", minutes and the
// hemisphere, as APRS clients' configurations take them) or decimal degrees ("42.619",
// "-71.347", "71.347W"). Letter case does not count. nullopt for anything else, a hemisphere of
// the other axis, both a sign and a hemisphere, minutes of 60 or more, or beyond 90 or 180
// degrees.
std::optional<Coordinate> parseCoordinate(std::string_view text, Axis axis);

// The APRS forms: "4237.14N" and "07120.83W".
std::string aprsLatitude(Coordinate latitude);
std::string aprsLongitude(Coordinate longitude);

// "@211513z4237.14N/07120.83W_": a position with time stamp (day, hour, minute in UTC) and the
// weather station symbol, for a report whose weather follows at once. The data type is '@' for a
// station that takes messages, '/' for one that does not.
std::string positionWithTime(std::time_t when, Coordinate latitude, Coordinate longitude,
                             char dataType = '@');

} // namespace ventrex
