#pragma once

#include <optional>
#include <string>

#include "core/MainReading.h"

namespace ventrex::test {

// A weather report as Dire Wolf's decode_aprs reads it, in its units.
struct AprsWeather {
    std::optional<double> windMph;
    std::optional<double> direction;
    std::optional<double> gustMph;
    std::optional<double> temperatureF;
    std::optional<double> rainLastHourIn;
    std::optional<double> rainLast24HoursIn;
    std::optional<double> rainSinceMidnightIn;
    std::optional<double> humidity;
    std::optional<double> barometerInHg;
    std::string raw; // the decoder's weather line
};

// Decodes the weather line wrapped as a position report with weather (N0CALL>APRS:!..._line).
AprsWeather decodeAprs(const std::string& weatherLine);

// A whole packet as the decoder reads it: the position in degrees (negative to the south and
// west) and the weather.
struct AprsReport {
    std::optional<double> latitude;
    std::optional<double> longitude;
    AprsWeather weather;
    std::string output; // all the decoder said, for failure messages
};
AprsReport decodeAprsPacket(const std::string& packet);

// The day's rain and the rain of the last hour and day of the boxes against what the decoder
// read: nothing for a field of dots, else the hundredths as inches.
void expectRainsDecoded(const MainReading& boxes, const AprsWeather& decoded);

// 1 knot in mph, as the decoder converts the wind speed. This and the decoder's 33.86 below are
// the independent decoder's own factors, kept apart from core/Units.h on purpose: the tests
// compare the program's beacon with what another program makes of it.
inline constexpr double kMphPerKnot = 1.15077945;
// Tenths of a millibar as the decoder's inches of mercury: it divides by 33.86 and prints two
// decimals, so compare with a tolerance of kInHgTolerance.
inline double tenthsMbToInHg(double tenths) {
    return tenths / 10.0 / 33.86;
}
inline constexpr double kInHgTolerance = 0.0051;

} // namespace ventrex::test
