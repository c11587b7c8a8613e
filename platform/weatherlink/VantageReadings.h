#pragma once

#include <cstdint>
#include <optional>

#include "platform/weatherlink/Console.h"
#include "platform/weatherlink/Readings.h"
#include "platform/weatherlink/VantageCommands.h"

namespace ventrex::weatherlink {

// A Vantage console's readings in the units and with the "no reading" values that the Monitor II
// session hands out. The console has applied its calibrations already; nothing is added here.
// The LOOP packet, the HILOWS record and the setup byte are each fetched once, when a reading
// first needs them. After a failure every reading is 0 (the temperature reports the failure).
// The rain of the last hour and day come from a LOOP2 packet, asked for only when the console
// tells its firmware version and that version sends LOOP2; otherwise they are unknown.
class VantageReadings : public Readings {
public:
    explicit VantageReadings(Console& console) : m_console(console), m_commands(console) {}

    float outsideTemp() override;
    float barometer() override;
    float windSpeed() override;
    float hiWindSpeed() override;
    std::int16_t windDirection() override;
    float dailyRain() override;
    float rainLastHour() override;
    float rainLast24Hours() override;
    std::int16_t rainCal() override;
    std::int16_t outsideHumidity() override;
    void clearHiWindSpeed() override;
    void clearDailyRain() override;

private:
    const VantageLoop* loop();
    const VantageLoop2* loop2();
    float rainWindow(std::optional<std::uint16_t> VantageLoop2::*clicks);

    Console& m_console;
    VantageCommands m_commands;
    std::optional<VantageLoop> m_loop;
    bool m_loop2Asked = false;
    std::optional<VantageLoop2> m_loop2;
    std::optional<std::uint8_t> m_highWind;
    std::optional<std::uint16_t> m_clicksPerInch;
};

} // namespace ventrex::weatherlink
