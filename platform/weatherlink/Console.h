#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/weatherlink/Failure.h"
#include "platform/weatherlink/Link.h"
#include "platform/weatherlink/LoopPacket.h"
#include "platform/weatherlink/MemoryItem.h"
#include "platform/weatherlink/Timing.h"

namespace ventrex::weatherlink {

// The console's commands over an open link, each tried again when the answer is missing,
// refused or garbled. Once a command has failed for good, the console is given up for the rest
// of the session: later commands fail at once, so a dead line costs its time only once.
// loop/read/write speak the Monitor II's framing; ask and wakeUp serve any console whose
// answers begin with ACK.
class Console {
public:
    enum class Attempt { Answered, Silent, CutShort, Refused, Garbled };
    // Whether the session can do without the answer: a console that refuses or garbles an
    // optional one is not given up for it (a silent one still is: the line is dead).
    enum class Need { Required, Optional };
    using Accept = std::function<bool(std::span<const std::uint8_t>)>;

    Console(Link& link, Timing timing) : m_link(link), m_timing(timing) {}

    std::optional<LoopPacket> loop();
    std::optional<std::uint16_t> read(MemoryItem item);
    bool write(MemoryItem item, std::uint16_t value);

    // Sends the command until `accept` takes the `reply.size()` bytes after its ACK; false when
    // the session gives up, or, for an optional answer, when the console refuses the command
    // or its answers stay broken. The bytes after the ACK may take `replyWait` beyond their
    // line time (by default the answer wait).
    bool ask(std::span<const std::uint8_t> command, std::vector<std::uint8_t>& reply,
             const Accept& accept,
             std::optional<std::chrono::milliseconds> replyWait = std::nullopt,
             Need need = Need::Required);
    // A command that a Vantage console answers with LF CR "OK" LF CR and one line of text: that
    // line, or nullopt when the answer is anything else or does not come within `wait`. One
    // try, and the console is not given up for it: a console that does not know the command
    // says nothing.
    std::optional<std::string> askLine(std::span<const std::uint8_t> command,
                                       std::chrono::milliseconds wait);
    // One try, waiting `wait` for the first byte, without retries or giving up: for finding
    // out which console is there.
    Attempt probe(std::span<const std::uint8_t> command, std::span<std::uint8_t> reply,
                  std::chrono::milliseconds wait);
    // A Vantage console's wake-up: LF answered LF CR, tried up to `wakeAttempts` times. With
    // `giveUp` a console that never answers ends the session.
    bool wakeUp(bool giveUpWhenSilent = true);
    void giveUp(Failure failure);

    Failure failure() const { return m_failure; }
    const Timing& timing() const { return m_timing; }
    // What the session sent and got: for tests and measurements.
    int loopPackets() const { return m_loopPackets; }
    int memoryReads() const { return m_memoryReads; }
    int memoryWrites() const { return m_memoryWrites; }
    int wakeUps() const { return m_wakeUps; }

private:
    // Sends the command and reads ACK and `reply.size()` bytes after it.
    Attempt attempt(std::span<const std::uint8_t> command, std::span<std::uint8_t> reply,
                    std::chrono::milliseconds wait, std::chrono::milliseconds replyWait);

    Link& m_link;
    Timing m_timing;
    Failure m_failure = Failure::None;
    int m_timeouts = 0;
    int m_loopPackets = 0;
    int m_memoryReads = 0;
    int m_memoryWrites = 0;
    int m_wakeUps = 0;
};

} // namespace ventrex::weatherlink
