#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/weatherlink/Failure.h"
#include "platform/weatherlink/LoopPacket.h"
#include "platform/weatherlink/MemoryItem.h"
#include "platform/weatherlink/SerialLink.h"
#include "platform/weatherlink/Timing.h"

namespace ventrex::weatherlink {

// The console's commands over an open link, each tried again when the answer is missing,
// refused or garbled. Once a command has failed for good, the console is given up for the rest
// of the session: later commands fail at once, so a dead line costs its time only once.
class Console {
public:
    Console(SerialLink& link, Timing timing) : m_link(link), m_timing(timing) {}

    std::optional<LoopPacket> loop();
    std::optional<std::uint16_t> read(MemoryItem item);
    bool write(MemoryItem item, std::uint16_t value);

    Failure failure() const { return m_failure; }
    // What the session sent and got: for tests and measurements.
    int loopPackets() const { return m_loopPackets; }
    int memoryReads() const { return m_memoryReads; }
    int memoryWrites() const { return m_memoryWrites; }

private:
    enum class Attempt { Answered, Silent, CutShort, Refused, Garbled };

    // Sends the command and reads ACK and `reply.size()` bytes after it.
    Attempt attempt(std::span<const std::uint8_t> command, std::span<std::uint8_t> reply);
    // Runs attempts until `accept` takes an answer; false when the session gives up.
    template <typename Accept>
    bool exchange(std::span<const std::uint8_t> command, std::vector<std::uint8_t>& reply,
                  Accept accept);

    SerialLink& m_link;
    Timing m_timing;
    Failure m_failure = Failure::None;
    int m_timeouts = 0;
    int m_loopPackets = 0;
    int m_memoryReads = 0;
    int m_memoryWrites = 0;
};

} // namespace ventrex::weatherlink
