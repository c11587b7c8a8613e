#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/weatherlink/Console.h"
#include "platform/weatherlink/ConsoleKind.h"
#include "platform/weatherlink/Failure.h"
#include "platform/weatherlink/LoopPacket.h"
#include "platform/weatherlink/MemoryItem.h"
#include "platform/weatherlink/SerialLink.h"
#include "platform/weatherlink/Timing.h"
#include "platform/weatherlink/VantageReadings.h"

namespace ventrex::weatherlink {

// One stretch between opening and closing the port. Opening finds out which console answers;
// a Vantage console's readings come from VantageReadings, with the same units and failures.
// A Monitor II's current readings come from a single LOOP packet, fetched by the first reading that
// needs it together with the calibrations that the readings depend on, so a failing console shows
// in the outside temperature, which is read first. Every memory item is read at most once. After a
// failure the temperature reports it as its sentinel and every other reading is 0; no further
// command is sent.
class Session {
public:
    Session(const std::filesystem::path& device, std::int32_t baud, Timing timing = {});
    // A session on a line that is open already (a scripted one, for the fuzz target).
    Session(Link& link, Timing timing);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    float outsideTemp();
    float barometer();
    float windSpeed();
    float hiWindSpeed();
    // -1 when the vane reports no reading.
    std::int16_t windDirection();
    float dailyRain();
    std::int16_t rainCal();
    // 0 when the outside sensor reports no humidity.
    std::int16_t outsideHumidity();
    void clearHiWindSpeed();
    void clearDailyRain();

    Failure failure() const;
    void markFailed(Failure failure) {
        m_failure = failure;
        m_console.giveUp(failure);
    }
    ConsoleKind consoleKind() const { return m_kind; }
    const Console& console() const { return m_console; }

private:
    // The LOOP packet and the calibrations; false after a failure.
    bool readings();
    std::optional<std::uint16_t> item(MemoryItem which);
    void clear(MemoryItem which);

    bool vantage() const { return isVantage(m_kind); }

    SerialLink m_link;
    Console m_console;
    VantageReadings m_vantage{m_console};
    Failure m_failure = Failure::None;
    ConsoleKind m_kind = ConsoleKind::Unknown;
    std::optional<LoopPacket> m_loop;
    std::array<std::optional<std::uint16_t>, 6> m_items;
};

} // namespace ventrex::weatherlink
