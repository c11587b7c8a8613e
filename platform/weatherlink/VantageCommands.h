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
    // "HILOWS": today's high wind speed, mph.
    std::optional<std::uint8_t> dailyHighWind();
    // "EEBRD 2B 01": the setup byte, which holds the rain collector size.
    std::optional<std::uint8_t> setupByte();
    // "CLRHIGHS 0": clears all of today's highs, the high wind among them (the console has no
    // command for the wind alone).
    bool clearDailyHighs();
    // "CLRVAR 13": clears the day rain.
    bool clearDayRain();
    // "NVER": the firmware's version ("3.12"); a Pro2 before firmware 1.90 and the original
    // Vantage Pro do not know the command.
    std::optional<std::string> firmwareVersion();
    // "VER": the date of the firmware ("Apr 24 2002").
    std::optional<std::string> firmwareDate();

private:
    template <typename Decode>
    auto fetch(std::string_view command, std::size_t replySize, Decode decode,
               std::optional<std::chrono::milliseconds> replyWait = std::nullopt)
        -> decltype(decode(std::span<const std::uint8_t>{}));
    bool clear(std::string_view command);
    std::optional<std::string> textLine(std::string_view command);

    Console& m_console;
};

} // namespace ventrex::weatherlink
