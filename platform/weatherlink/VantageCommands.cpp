#include "platform/weatherlink/VantageCommands.h"

#include <string_view>
#include <vector>

namespace ventrex::weatherlink {

namespace {

std::vector<std::uint8_t> line(std::string_view command) {
    std::vector<std::uint8_t> bytes(command.begin(), command.end());
    bytes.push_back('\n'); // one LF: a CR LF pair would be a second, empty command
    return bytes;
}

} // namespace

template <typename Decode>
auto VantageCommands::fetch(std::string_view command, std::size_t replySize, Decode decode,
                            std::optional<std::chrono::milliseconds> replyWait)
    -> decltype(decode(std::span<const std::uint8_t>{})) {
    if (!m_console.wakeUp())
        return std::nullopt;
    std::vector<std::uint8_t> reply(replySize);
    decltype(decode(std::span<const std::uint8_t>{})) value;
    const bool ok = m_console.ask(
        line(command), reply,
        [&](std::span<const std::uint8_t> bytes) {
            value = decode(bytes);
            return value.has_value();
        },
        replyWait);
    if (!ok)
        return std::nullopt;
    return value;
}

bool VantageCommands::clear(std::string_view command) {
    if (!m_console.wakeUp())
        return false;
    std::vector<std::uint8_t> none;
    return m_console.ask(line(command), none, [](std::span<const std::uint8_t>) { return true; });
}

std::optional<std::string> VantageCommands::textLine(std::string_view command) {
    // A console that does not know the command must not end the session.
    if (!m_console.wakeUp(false))
        return std::nullopt;
    return m_console.askLine(line(command));
}

std::optional<VantageLoop> VantageCommands::loop() {
    return fetch("LOOP 1", kVantageLoopSize, decodeVantageLoop, m_console.timing().packetWait);
}

std::optional<std::uint8_t> VantageCommands::dailyHighWind() {
    return fetch("HILOWS", kHiLowsSize, decodeDailyHighWind);
}

std::optional<std::uint8_t> VantageCommands::setupByte() {
    return fetch("EEBRD 2B 01", kSetupReplySize, decodeSetupByte);
}

bool VantageCommands::clearDailyHighs() {
    return clear("CLRHIGHS 0");
}

bool VantageCommands::clearDayRain() {
    return clear("CLRVAR 13");
}

std::optional<std::string> VantageCommands::firmwareVersion() {
    return textLine("NVER");
}

std::optional<std::string> VantageCommands::firmwareDate() {
    return textLine("VER");
}

} // namespace ventrex::weatherlink
