#pragma once

#include <string>

namespace ventrex {

// The ten value boxes of the main window and the two rain windows. After a completed poll the
// first seven and the rain windows hold exactly the field texts of the beacon's weather line.
struct MainReading {
    std::string OTt;  // outside temperature, degrees Fahrenheit
    std::string BRt;  // air pressure, tenths of a millibar
    std::string WSt;  // wind speed, mph
    std::string WGt;  // gust, mph
    std::string WDt;  // wind direction, degrees
    std::string OHt;  // outside humidity, percent
    std::string RAv;  // rain of the day, hundredths of an inch
    std::string Ottc; // outside temperature, Celsius (display only)
    std::string WStk; // wind speed, km/h (display only)
    std::string WGtk; // gust, km/h (display only)
    // Rain of the last hour and of the last 24 hours, hundredths of an inch; dots until a source
    // knows them, never "000" for a rain nobody measured.
    std::string rainHour = "...";
    std::string rain24h = "...";

    bool operator==(const MainReading&) const = default;
};

} // namespace ventrex
