#include "platform/weatherlink/Console.h"

#include <string_view>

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
                  const Accept& accept, std::optional<std::chrono::milliseconds> replyWait) {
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
        if (result == Attempt::Silent || result == Attempt::CutShort) {
            if (++m_timeouts >= m_timing.timeoutsPerSession)
                break;
        }
    }
    giveUp(answered ? Failure::BadAnswer : Failure::NoAnswer);
    return false;
}

std::optional<std::string> Console::askLine(std::span<const std::uint8_t> command) {
    if (m_failure != Failure::None)
        return std::nullopt;
    m_link.flushInput();
    // LF CR "OK" LF CR, the text, LF CR: a line of a few words.
    constexpr std::size_t kLongest = 64;
    const auto deadline = Link::Clock::now() + m_timing.answerWait +
                          lineTime(command.size() + kLongest, m_link.baud());
    if (!m_link.write(command, deadline))
        return std::nullopt;
    static constexpr std::string_view kOk = "OK\n\r";
    std::string answer;
    while (answer.size() < kLongest) {
        std::uint8_t byte = 0;
        if (m_link.read(std::span(&byte, 1), deadline) == 0)
            return std::nullopt;
        answer += static_cast<char>(byte);
        // Some consoles leave out the LF CR in front of the OK.
        const auto ok = answer.find(kOk);
        if (ok == std::string::npos || answer.size() < ok + kOk.size() + 2 ||
            answer.compare(answer.size() - 2, 2, "\n\r") != 0)
            continue;
        std::string text = answer.substr(ok + kOk.size(), answer.size() - 2 - ok - kOk.size());
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        while (!text.empty() && text.front() == ' ')
            text.erase(0, 1);
        return text;
    }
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
