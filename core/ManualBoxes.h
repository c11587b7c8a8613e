#pragma once

#include <string>
#include <string_view>

namespace ventrex {

// The seven boxes of the manual input window, in the display units UnitsMetric selects. They
// are the window's own working texts, not the main window's MainReading.
struct ManualBoxes {
    std::string OTt; // outside temperature: Celsius or Fahrenheit
    std::string BRt; // barometer: mb or inch Hg
    std::string WSt; // wind speed: m/s or knots
    std::string WGt; // gust: m/s or knots
    std::string WDt; // wind direction, degrees
    std::string OHt; // humidity, percent
    std::string RAv; // daily rain, mm

    bool operator==(const ManualBoxes&) const = default;
};

enum class ManualBox { OTt, BRt, WSt, WGt, WDt, OHt, RAv };

// The caption above the box, as the user sees it: "O.temp", "Baro", ...
std::string_view boxCaption(ManualBox box);

} // namespace ventrex
