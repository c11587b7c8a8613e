#pragma once

#include <cstdint>

namespace ventrex::weatherlink {

// The rain of the last hour or of the last 24 hours when the console has no such figure.
inline constexpr float kUnknownRain = -1.0f;

// The readings the library's operations hand out, in their units (Conversions.h) and with their
// "no reading" values; after a failure the temperature reports it as its sentinel and every
// other reading is 0. Each console family reads them its own way.
class Readings {
public:
    virtual ~Readings() = default;

    virtual float outsideTemp() = 0;
    virtual float barometer() = 0;
    virtual float windSpeed() = 0;
    virtual float hiWindSpeed() = 0;
    // -1 when the vane reports no reading.
    virtual std::int16_t windDirection() = 0;
    virtual float dailyRain() = 0;
    // The console's own rain of the last hour and of the last 24 hours, in the daily rain's
    // measure; kUnknownRain when it keeps no such figure, has none at the moment or failed.
    virtual float rainLastHour() = 0;
    virtual float rainLast24Hours() = 0;
    virtual std::int16_t rainCal() = 0;
    // 0 when the outside sensor reports no humidity.
    virtual std::int16_t outsideHumidity() = 0;
    virtual void clearHiWindSpeed() = 0;
    virtual void clearDailyRain() = 0;

protected:
    Readings() = default;
    Readings(const Readings&) = default;
    Readings& operator=(const Readings&) = default;
};

} // namespace ventrex::weatherlink
