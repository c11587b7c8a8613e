#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ventrex {

// The operations of the station library, with their argument and result types.
// Units: degrees Fahrenheit, inches of mercury, knots, degrees, percent; the daily rain in the
// measure that (rain x 10 / rain calibration x 100) turns into hundredths of an inch.
// GetOutsideTemp reports failures as values below -100: -101 port error, -102 memory error,
// -103 port already open, anything else below -100 another failure.
// GetRainLastHour and GetRainLast24Hours are the console's own rain of the last hour and of the
// last 24 hours in the daily rain's measure, kUnknownRainWindow (any value below 0) when it has
// no such figure. GetStationType names the console that answered: kMonitor2StationType, a
// Vantage type, or kUnknownStationType.
class StationLibrary {
public:
    static constexpr float kUnknownRainWindow = -1.0f;

    virtual ~StationLibrary() = default;
    virtual void OpenCommPort(std::int16_t port, std::int32_t baud) = 0;
    virtual float GetOutsideTemp() = 0;
    virtual float GetBarometer() = 0;
    virtual float GetWindSpeed() = 0;
    virtual float GetHiWindSpeed() = 0;
    virtual std::int16_t GetWindDirection() = 0;
    virtual float GetDailyRain() = 0;
    virtual std::int16_t GetRainCal() = 0;
    virtual std::int16_t GetOutsideHumidity() = 0;
    virtual void CloseCommPort() = 0;
    virtual void ClearHiWindSpeed() = 0;
    virtual void ClearDailyRain() = 0;
    virtual float GetRainLastHour() = 0;
    virtual float GetRainLast24Hours() = 0;
    virtual std::int16_t GetStationType() = 0;
};

inline constexpr std::int16_t kUnknownStationType = -1;
inline constexpr std::int16_t kMonitor2StationType = 2;
inline constexpr std::int16_t kVantageProStationType = 16; // also the Pro2
inline constexpr std::int16_t kVantageVueStationType = 17;

// Loads the station library on first use.
class StationLibraryLoader {
public:
    virtual ~StationLibraryLoader() = default;
    // The library, or nullptr when its file is missing, does not load or lacks one of the twelve
    // operations it cannot do without.
    virtual StationLibrary* library() = 0;
};

// What the library notice says, in the window and, without one, as a message: `file` is the
// station library's file name, `folders` the folders it is looked for in, as the reader sees them.
inline std::string libraryNoticeText(std::string_view file, std::string_view folders) {
    return "To read a station over the serial ports, Ventrex needs its station library " +
           std::string(file) +
           ", which ships with Ventrex. It is looked for beside the program and in the installed "
           "library folder: " +
           std::string(folders) + ". Reinstalling the Ventrex package restores it.";
}

// The library notice window: tells the user that the station library is needed and where to
// get it. Modal; never open twice at once.
class LibraryNotice {
public:
    virtual ~LibraryNotice() = default;
    virtual void showLibraryNotice() = 0;
};

} // namespace ventrex
