#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/weatherlink/Console.h"
#include "platform/weatherlink/VantagePacket.h"

namespace ventrex::weatherlink {

// A Vantage console's commands: text ended by one LF, each after a wake-up, since the console
// sleeps between commands (and right after a LOOP). Every answer begins with ACK; a broken one
// is asked for again by the console's retries.
class VantageCommands {
public:
    explicit VantageCommands(Console& console) : m_console(console) {}

    // "LOOP 1": one packet of current readings.
    std::optional<VantageLoop> loop();
    // "NVER": the firmware version, on the consoles that know the command (a Vantage Pro2 with
    // firmware 1.90 or later, a Vue); nullopt on the others, which stay silent.
    std::optional<std::string> firmwareVersion();
    // "LPS 2 1": one LOOP2 packet. nullopt when the console refuses it or its packets stay
    // broken; the session goes on without it.
    std::optional<VantageLoop2> loop2();
    // "HILOWS": today's high wind speed, mph.
    std::optional<std::uint8_t> dailyHighWind();
    // "EEBRD 2B 01": the setup byte, which holds the rain collector size.
    std::optional<std::uint8_t> setupByte();
    // "CLRHIGHS 0": clears all of today's highs, the high wind among them (the console has no
    // command for the wind alone).
    bool clearDailyHighs();
    // "CLRVAR 13": clears the day rain.
    bool clearDayRain();

private:
    template <typename Decode>
    auto fetch(std::string_view command, std::size_t replySize, Decode decode,
               std::optional<std::chrono::milliseconds> replyWait = std::nullopt,
               Console::Need need = Console::Need::Required)
        -> decltype(decode(std::span<const std::uint8_t>{}));
    bool clear(std::string_view command);

    Console& m_console;
};

} // namespace ventrex::weatherlink
