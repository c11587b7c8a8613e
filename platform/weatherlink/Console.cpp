#include "platform/weatherlink/Console.h"

#include <string_view>

#include "platform/weatherlink/ControlBytes.h"
#include "platform/weatherlink/MemoryFrame.h"

namespace ventrex::weatherlink {

namespace {

// Ten bits a byte: start, eight data bits, stop.
constexpr std::chrono::microseconds lineTime(std::size_t bytes, std::int32_t baud) {
    return std::chrono::microseconds(static_cast<long long>(bytes) * 10 * 1'000'000 /
                                     (baud > 0 ? baud : 1));
}

// A silent console must cost a poll no more than three seconds, even at the slowest rate: the
// Monitor II's longest exchange (LOOP: 7 bytes out, ACK and 18 back) on two waits, and the
// search for a console (one station type request and the wake-ups after it).
static_assert(Timing{}.timeoutsPerSession *
                  (Timing{}.answerWait + lineTime(7 + 1 + kLoopPacketSize, 1200)) <
              std::chrono::seconds(3));
static_assert((1 + Timing{}.wakeAttempts) * (Timing{}.wakeWait + lineTime(6 + 2, 1200)) <
              std::chrono::seconds(3));

} // namespace

Console::Attempt Console::attempt(std::span<const std::uint8_t> command,
                                  std::span<std::uint8_t> reply, std::chrono::milliseconds wait,
                                  std::chrono::milliseconds replyWait) {
    m_link.flushInput();
    // Silence costs the wait for the first byte only; an answer that has begun gets the time
    // its bytes take on the line, and the reply wait.
    const auto firstByte = Link::Clock::now() + wait + lineTime(command.size() + 1, m_link.baud());
    if (!m_link.write(command, firstByte))
        return Attempt::Silent;
    std::uint8_t first = 0;
    if (m_link.read(std::span(&first, 1), firstByte) == 0)
        return Attempt::Silent;
    if (first == kRefused)
        return Attempt::Refused;
    if (first != kAck)
        return Attempt::Garbled;
    const auto rest = Link::Clock::now() + replyWait + lineTime(reply.size(), m_link.baud());
    if (m_link.read(reply, rest) < reply.size())
        return Attempt::CutShort;
    return Attempt::Answered;
}

Console::Attempt Console::probe(std::span<const std::uint8_t> command,
                                std::span<std::uint8_t> reply, std::chrono::milliseconds wait) {
    if (m_failure != Failure::None)
        return Attempt::Silent;
    return attempt(command, reply, wait, wait);
}

void Console::giveUp(Failure failure) {
    if (m_failure == Failure::None)
        m_failure = failure;
}

bool Console::ask(std::span<const std::uint8_t> command, std::vector<std::uint8_t>& reply,
                  const Accept& accept, std::optional<std::chrono::milliseconds> replyWait,
                  Need need) {
    if (m_failure != Failure::None)
        return false;
    bool answered = false;
    for (int i = 0; i < m_timing.attempts; ++i) {
        const Attempt result =
            attempt(command, reply, m_timing.answerWait, replyWait.value_or(m_timing.answerWait));
        if (result == Attempt::Answered && accept(reply))
            return true;
        // An unplugged line answers nothing more, whatever came before the plug was pulled.
        if (m_link.hungUp()) {
            answered = false;
            break;
        }
        if (result != Attempt::Silent)
            answered = true;
        // Asking again will not make the console know a command it has refused.
        if (result == Attempt::Refused && need == Need::Optional)
            break;
        if (result == Attempt::Silent || result == Attempt::CutShort) {
            if (++m_timeouts >= m_timing.timeoutsPerSession)
                break;
        }
    }
    if (answered && need == Need::Optional)
        return false;
    giveUp(answered ? Failure::BadAnswer : Failure::NoAnswer);
    return false;
}

std::optional<std::string> Console::askLine(std::span<const std::uint8_t> command,
                                            std::chrono::milliseconds wait) {
    if (m_failure != Failure::None)
        return std::nullopt;
    static constexpr std::size_t kLongestAnswer = 40;
    static constexpr std::string_view kOk = "OK\n\r";
    m_link.flushInput();
    const auto deadline =
        Link::Clock::now() + wait + lineTime(command.size() + kLongestAnswer, m_link.baud());
    if (!m_link.write(command, deadline))
        return std::nullopt;
    std::string answer;
    while (answer.size() < kLongestAnswer) {
        std::uint8_t byte = 0;
        if (m_link.read(std::span(&byte, 1), deadline) == 0)
            break;
        // The "OK" may come with or without the line end before it.
        if (answer.empty() && (byte == kLf || byte == kCr))
            continue;
        answer.push_back(static_cast<char>(byte));
        if (answer.size() <= kOk.size()) {
            if (answer != kOk.substr(0, answer.size()))
                return std::nullopt;
            continue;
        }
        if (answer.ends_with("\n\r"))
            return answer.substr(kOk.size(), answer.size() - kOk.size() - 2);
    }
    if (m_link.hungUp())
        giveUp(Failure::NoAnswer);
    return std::nullopt;
}

bool Console::wakeUp(bool giveUpWhenSilent) {
    if (m_failure != Failure::None)
        return false;
    static constexpr std::uint8_t kWake[] = {kLf};
    bool answered = false;
    for (int i = 0; i < m_timing.wakeAttempts; ++i) {
        m_link.flushInput();
        const auto deadline = Link::Clock::now() + m_timing.wakeWait + lineTime(3, m_link.baud());
        std::uint8_t reply[2] = {};
        if (!m_link.write(kWake, deadline))
            continue;
        const std::size_t got = m_link.read(reply, deadline);
        if (got == 2 && reply[0] == kLf && reply[1] == kCr) {
            ++m_wakeUps;
            // Whatever else the console had to say belongs to no command.
            m_link.flushInput();
            return true;
        }
        if (got > 0)
            answered = true;
    }
    if (giveUpWhenSilent)
        giveUp(answered ? Failure::BadAnswer : Failure::NoAnswer);
    return false;
}

std::optional<LoopPacket> Console::loop() {
    std::vector<std::uint8_t> reply(kLoopPacketSize);
    std::optional<LoopPacket> packet;
    const bool ok = ask(kLoopCommand, reply, [&](std::span<const std::uint8_t> bytes) {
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
    if (!ask(readCommand(item), reply, [](std::span<const std::uint8_t>) { return true; }))
        return std::nullopt;
    ++m_memoryReads;
    return memoryValue(item, reply);
}

bool Console::write(MemoryItem item, std::uint16_t value) {
    std::vector<std::uint8_t> none;
    if (!ask(writeCommand(item, value), none, [](std::span<const std::uint8_t>) { return true; }))
        return false;
    ++m_memoryWrites;
    return true;
}

} // namespace ventrex::weatherlink
