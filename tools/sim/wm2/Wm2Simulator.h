#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/weatherlink/ConsoleKind.h"
#include "tools/sim/PtyLine.h"
#include "tools/sim/wm2/VantageConsole.h"
#include "tools/sim/wm2/Wm2Console.h"

namespace ventrex::sim {

// A simulated console on a pseudo-terminal line (PtyLine): the program opens the slave device
// like a serial port, the simulator answers on the master side. Both directions are paced to the
// line rate (ten bits a byte), so timings match a real cable.
class Wm2Simulator {
public:
    // `model` picks the console that answers: a Monitor II, a Vantage Pro/Pro2 or a Vue.
    explicit Wm2Simulator(std::int32_t baud = 2400,
                          weatherlink::ConsoleKind model = weatherlink::ConsoleKind::Monitor2);
    ~Wm2Simulator();
    Wm2Simulator(const Wm2Simulator&) = delete;
    Wm2Simulator& operator=(const Wm2Simulator&) = delete;

    const std::string& slavePath() const { return m_line.slavePath(); }
    // Makes `link` a symbolic link to the slave; the simulator removes it again when it ends.
    void linkAs(const std::filesystem::path& link) { m_line.linkAs(link); }

    // Answers on a thread of its own until stop() or destruction.
    void start();
    void stop();
    // Answers on the calling thread until `stopFlag` is set.
    void run(const std::atomic<bool>& stopFlag);

    Wm2Console& console() { return m_console; }
    VantageConsole& vantage() { return m_vantage; }
    // Bytes that arrived while the program's line ran at another rate than the console's:
    // the console hears only noise then and answers nothing.
    std::uint64_t bytesAtWrongRate() const { return m_bytesAtWrongRate; }
    std::uint64_t bytesIn() const { return m_bytesIn; }
    std::uint64_t bytesOut() const { return m_bytesOut; }
    void resetByteCounts();
    std::chrono::nanoseconds byteTime() const { return m_byteTime; }

private:
    using Clock = std::chrono::steady_clock;

    void serve(const std::atomic<bool>& stopFlag);
    // Reads what is waiting on the master; empty when nothing came before the timeout.
    std::vector<std::uint8_t> take(int timeoutMs);
    // Sends one answer byte by byte at the line rate; stops early when a new command comes.
    void send(const std::vector<std::uint8_t>& answer);

    Wm2Console m_console;
    VantageConsole m_vantage;
    SimConsole* m_active;
    std::int32_t m_baud;
    std::atomic<std::uint64_t> m_bytesAtWrongRate{0};
    std::chrono::nanoseconds m_byteTime;
    PtyLine m_line;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_bytesIn{0};
    std::atomic<std::uint64_t> m_bytesOut{0};
    Clock::time_point m_lineFree{}; // when the last byte from the program has fully arrived
    std::vector<std::uint8_t> m_pending;
};

} // namespace ventrex::sim
