#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/serial/SerialSettings.h"

namespace ventrex {

// One serial device held exclusively, raw, read and written to deadlines. Both the Ultimeter
// port and the station library's link go through it.
//
// - open: without becoming the controlling terminal, non-blocking (a modem line without
//   carrier cannot hold it up), locked with flock against other programs that lock and with
//   TIOCEXCL against those that do not. Busy when another process holds the device; a missing
//   device, one that is not a terminal or settings the driver refuses: CannotOpen.
// - read and write end at their deadline whatever the line does. A line that has hung up (an
//   unplugged adapter, a closed pseudo-terminal master) ends them at once, and hungUp() stays
//   true until the line is closed: a hung-up descriptor never comes back, so the owner closes
//   it and opens the device afresh on its next attempt.
class SerialLine {
public:
    using Clock = std::chrono::steady_clock;

    enum class OpenResult { Ok, CannotOpen, Busy };

    SerialLine() = default;
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    OpenResult open(const std::filesystem::path& device, const SerialSettings& settings);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    bool hungUp() const { return m_hungUp; }

    // Drops whatever arrived and was not read.
    void flushInput();
    // False when the bytes could not all be handed to the device before the deadline.
    bool write(std::span<const std::uint8_t> bytes, Clock::time_point deadline);
    // Fills `into` as far as bytes arrive before the deadline or the line hangs up; returns
    // how many did.
    std::size_t read(std::span<std::uint8_t> into, Clock::time_point deadline);

private:
    // Waits until the line is ready for `events`, the deadline or a hang-up; true when ready.
    bool waitFor(short events, Clock::time_point deadline);

    int m_fd = -1;
    bool m_hungUp = false;
};

} // namespace ventrex
