/*
 * Runs the simulated console against a pseudo-terminal master: serve reads what the program wrote,
 * hands it to whichever console the model chose, and writes each answer back paced to the line
 * rate. take records in m_lineFree when the program's bytes would have finished crossing the wire,
 * and send starts its answer one byte time after that. While an answer is being sent, a new
 * command cuts it short: its bytes go to m_pending, which serve handles before it reads the line
 * again.
 */
#include "tools/sim/wm2/Wm2Simulator.h"

#include "platform/serial/OtherSpeed.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace ventrex::sim {

namespace {

// Poll timeout of take when the line is idle, which bounds how long stop() waits for serve to
// notice the flag on a quiet line.
constexpr int kStopCheckMs = 20;

// Time left until `due` as a timespec for ppoll, clamped at zero so a deadline already past polls
// without waiting; 1.5 s left gives {1, 500000000}.
timespec timeUntil(std::chrono::steady_clock::time_point due) {
    const auto left = std::max(std::chrono::nanoseconds(0), due - std::chrono::steady_clock::now());
    return timespec{static_cast<time_t>(left.count() / 1'000'000'000),
                    static_cast<long>(left.count() % 1'000'000'000)};
}

} // namespace

Wm2Simulator::Wm2Simulator(std::int32_t baud, weatherlink::ConsoleKind model)
    : m_vantage(weatherlink::isVantage(model) ? model : weatherlink::ConsoleKind::VantagePro),
      m_active(weatherlink::isVantage(model) ? static_cast<SimConsole*>(&m_vantage) : &m_console),
      m_baud(baud), m_byteTime(PtyLine::byteTime(baud)) {}

Wm2Simulator::~Wm2Simulator() {
    stop();
}

void Wm2Simulator::start() {
    if (m_thread.joinable())
        return;
    // Cleared so that a simulator stopped earlier can start again.
    m_stop = false;
    m_thread = std::thread([this] { serve(m_stop); });
}

void Wm2Simulator::stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void Wm2Simulator::run(const std::atomic<bool>& stopFlag) {
    serve(stopFlag);
}

void Wm2Simulator::resetByteCounts() {
    m_bytesIn = 0;
    m_bytesOut = 0;
}

std::vector<std::uint8_t> Wm2Simulator::take(int timeoutMs) {
    pollfd pfd{m_line.master(), POLLIN, 0};
    if (::poll(&pfd, 1, timeoutMs) <= 0 || (pfd.revents & POLLIN) == 0)
        return {};
    std::vector<std::uint8_t> bytes(512);
    const ssize_t n = ::read(m_line.master(), bytes.data(), bytes.size());
    if (n <= 0)
        return {};
    bytes.resize(static_cast<std::size_t>(n));
    m_bytesIn += bytes.size();
    // The bytes left the program just now; on the line they arrive one after the other.
    m_lineFree =
        std::max(Clock::now(), m_lineFree) + m_byteTime * static_cast<long long>(bytes.size());
    return bytes;
}

void Wm2Simulator::send(const std::vector<std::uint8_t>& answer) {
    // Wait until each byte would have crossed the line; a new command stops the answer.
    const auto waitUntil = [this](Clock::time_point due) {
        pollfd pfd{m_line.master(), POLLIN, 0};
        const timespec wait = timeUntil(due);
        if (::ppoll(&pfd, 1, &wait, nullptr) > 0 && (pfd.revents & POLLIN) != 0) {
            m_pending = take(0);
            return false;
        }
        std::this_thread::sleep_until(due);
        return true;
    };
    // The console starts answering once the command has fully arrived.
    const auto first = std::max(Clock::now(), m_lineFree) + m_byteTime;
    const std::string_view bytes(reinterpret_cast<const char*>(answer.data()), answer.size());
    m_bytesOut += m_line.sendPaced(bytes, first, m_byteTime, waitUntil).bytes;
}

void Wm2Simulator::serve(const std::atomic<bool>& stopFlag) {
    while (!stopFlag && !m_stop) {
        // Bytes that interrupted the last answer come first; the line is read only when none are
        // pending.
        std::vector<std::uint8_t> bytes = std::exchange(m_pending, {});
        if (bytes.empty())
            bytes = take(kStopCheckMs);
        if (bytes.empty())
            continue;
        // The master sees the rate the program gave the line.
        if (lineSpeed(m_line.master()) != static_cast<unsigned>(m_baud)) {
            m_bytesAtWrongRate += bytes.size();
            continue;
        }
        // Only the interrupted answer is sent in part; any answers queued after it are dropped,
        // and the new command is fed on the next pass.
        for (const auto& answer : m_active->feed(bytes)) {
            send(answer);
            if (!m_pending.empty())
                break;
        }
    }
}

} // namespace ventrex::sim
