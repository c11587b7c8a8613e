/*
 * Sends a Vantage console's text commands through the Console, each one after a wake-up, and
 * decodes their answers. fetch is the shared path for commands with a fixed-size binary reply: it
 * wakes the console, asks for replySize bytes and hands ask the decoder's verdict as its
 * acceptance check. clear sends commands whose only answer is the exchange itself.
 */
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

// The return type is the decoder's own optional. Each command therefore returns nullopt when the
// wake-up, the exchange or the decoding fails.
template <typename Decode>
auto VantageCommands::fetch(std::string_view command, std::size_t replySize, Decode decode,
                            std::optional<std::chrono::milliseconds> replyWait, Console::Need need)
    -> decltype(decode(std::span<const std::uint8_t>{})) {
    if (!m_console.wakeUp())
        return std::nullopt;
    std::vector<std::uint8_t> reply(replySize);
    // This holds the result of the latest decode and is returned only when ask reports success.
    decltype(decode(std::span<const std::uint8_t>{})) value;
    const bool ok = m_console.ask(
        line(command), reply,
        [&](std::span<const std::uint8_t> bytes) {
            value = decode(bytes);
            return value.has_value();
        },
        replyWait, need);
    if (!ok)
        return std::nullopt;
    return value;
}

bool VantageCommands::clear(std::string_view command) {
    if (!m_console.wakeUp())
        return false;
    std::vector<std::uint8_t> none;
    // No reply bytes are expected and the check accepts anything, so the result rests on ask
    // alone.
    return m_console.ask(line(command), none, [](std::span<const std::uint8_t>) { return true; });
}

std::optional<VantageLoop> VantageCommands::loop() {
    // Uses packetWait rather than the default wait, because the packet may come only at the
    // console's next reading.
    return fetch("LOOP 1", kVantageLoopSize, decodeVantageLoop, m_console.timing().packetWait);
}

std::optional<std::string> VantageCommands::firmwareVersion() {
    if (!m_console.wakeUp())
        return std::nullopt;
    // Awake, a console that knows the command answers at once, as it does the wake-up.
    return m_console.askLine(line("NVER"), m_console.timing().wakeWait);
}

std::optional<VantageLoop2> VantageCommands::loop2() {
    // This is the only fetch that passes Need::Optional; every other fetch takes the Required
    // default.
    return fetch("LPS 2 1", kVantageLoopSize, decodeVantageLoop2, m_console.timing().packetWait,
                 Console::Need::Optional);
}

std::optional<std::uint8_t> VantageCommands::dailyHighWind() {
    // The whole 438-byte record is read and checked, although only one byte of it is used.
    return fetch("HILOWS", kHiLowsSize, decodeDailyHighWind);
}

std::optional<std::uint8_t> VantageCommands::setupByte() {
    // The answer is the one EEPROM byte followed by its two CRC bytes.
    return fetch("EEBRD 2B 01", kSetupReplySize, decodeSetupByte);
}

bool VantageCommands::clearDailyHighs() {
    return clear("CLRHIGHS 0");
}

bool VantageCommands::clearDayRain() {
    return clear("CLRVAR 13");
}

} // namespace ventrex::weatherlink
