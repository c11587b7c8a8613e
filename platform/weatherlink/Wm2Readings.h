#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/weatherlink/Console.h"
#include "platform/weatherlink/Failure.h"
#include "platform/weatherlink/LoopPacket.h"
#include "platform/weatherlink/MemoryItem.h"
#include "platform/weatherlink/Readings.h"

namespace ventrex::weatherlink {

// A Monitor II's readings. The current ones come from a single LOOP packet, fetched by the first
// reading that needs it together with the calibrations that the readings depend on, so a failing
// console shows in the outside temperature, which is read first. Every memory item is read at
// most once. A failure the session recorded (the port would not open, a call could not finish)
// outranks the console's own.
class Wm2Readings : public Readings {
public:
    Wm2Readings(Console& console, const Failure& sessionFailure)
        : m_console(console), m_sessionFailure(sessionFailure) {}

    float outsideTemp() override;
    float barometer() override;
    float windSpeed() override;
    float hiWindSpeed() override;
    std::int16_t windDirection() override;
    float dailyRain() override;
    // The Monitor II keeps no rain of the last hour or day.
    float rainLastHour() override { return kUnknownRain; }
    float rainLast24Hours() override { return kUnknownRain; }
    std::int16_t rainCal() override;
    std::int16_t outsideHumidity() override;
    void clearHiWindSpeed() override;
    void clearDailyRain() override;

private:
    Failure failure() const;
    // The LOOP packet and the calibrations; false after a failure.
    bool readings();
    std::optional<std::uint16_t> item(MemoryItem which);
    void clear(MemoryItem which);

    Console& m_console;
    const Failure& m_sessionFailure;
    std::optional<LoopPacket> m_loop;
    std::array<std::optional<std::uint16_t>, 6> m_items;
};

} // namespace ventrex::weatherlink
