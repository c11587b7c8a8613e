#include "platform/weatherlink/Console.h"

#include "platform/weatherlink/MemoryFrame.h"

namespace ventrex::weatherlink {

namespace {

// Ten bits a byte: start, eight data bits, stop.
constexpr std::chrono::microseconds lineTime(std::size_t bytes, std::int32_t baud) {
    return std::chrono::microseconds(static_cast<long long>(bytes) * 10 * 1'000'000 / baud);
}

// A silent console must cost a poll no more than three seconds, even at the slowest rate and
// for the longest exchange (LOOP: 7 bytes out, ACK and 18 back).
static_assert(Timing{}.timeoutsPerSession *
                  (Timing{}.answerWait + lineTime(7 + 1 + kLoopPacketSize, 1200)) <
              std::chrono::seconds(3));

} // namespace

Console::Attempt Console::attempt(std::span<const std::uint8_t> command,
                                  std::span<std::uint8_t> reply) {
    m_link.flushInput();
    const auto deadline = SerialLink::Clock::now() + m_timing.answerWait +
                          lineTime(command.size() + 1 + reply.size(), m_link.baud());
    if (!m_link.write(command, deadline))
        return Attempt::Silent;
    std::uint8_t first = 0;
    if (m_link.read(std::span(&first, 1), deadline) == 0)
        return Attempt::Silent;
    if (first == kRefused)
        return Attempt::Refused;
    if (first != kAck)
        return Attempt::Garbled;
    if (m_link.read(reply, deadline) < reply.size())
        return Attempt::CutShort;
    return Attempt::Answered;
}

template <typename Accept>
bool Console::exchange(std::span<const std::uint8_t> command, std::vector<std::uint8_t>& reply,
                       Accept accept) {
    if (m_failure != Failure::None)
        return false;
    bool answered = false;
    for (int i = 0; i < m_timing.attempts; ++i) {
        const Attempt result = attempt(command, reply);
        if (result == Attempt::Answered && accept(reply))
            return true;
        // An unplugged line answers nothing more, whatever came before the plug was pulled.
        if (m_link.hungUp()) {
            answered = false;
            break;
        }
        if (result != Attempt::Silent)
            answered = true;
        if (result == Attempt::Silent || result == Attempt::CutShort) {
            if (++m_timeouts >= m_timing.timeoutsPerSession)
                break;
        }
    }
    m_failure = answered ? Failure::BadAnswer : Failure::NoAnswer;
    return false;
}

std::optional<LoopPacket> Console::loop() {
    std::vector<std::uint8_t> reply(kLoopPacketSize);
    std::optional<LoopPacket> packet;
    const bool ok = exchange(kLoopCommand, reply, [&](std::span<const std::uint8_t> bytes) {
        packet = decodeLoopPacket(bytes);
        return packet.has_value();
    });
    if (!ok)
        return std::nullopt;
    ++m_loopPackets;
    return packet;
}

std::optional<std::uint16_t> Console::read(MemoryItem item) {
    std::vector<std::uint8_t> reply(replyDataLength(item));
    if (!exchange(readCommand(item), reply, [](std::span<const std::uint8_t>) { return true; }))
        return std::nullopt;
    ++m_memoryReads;
    return memoryValue(item, reply);
}

bool Console::write(MemoryItem item, std::uint16_t value) {
    std::vector<std::uint8_t> none;
    if (!exchange(writeCommand(item, value), none,
                  [](std::span<const std::uint8_t>) { return true; }))
        return false;
    ++m_memoryWrites;
    return true;
}

} // namespace ventrex::weatherlink
