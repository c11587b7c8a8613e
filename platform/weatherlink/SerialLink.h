#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/serial/SerialLine.h"
#include "platform/weatherlink/Link.h"

namespace ventrex::weatherlink {

// The console's serial line: the device held exclusively, raw 8N1 at a fixed rate, read and
// written with deadlines so that a silent device never blocks the caller for longer than it
// asked. A line that hangs up ends reads and writes at once; the session then fails and the
// next open takes the device afresh.
class SerialLink : public Link {
public:
    enum class OpenResult { Ok, CannotOpen, Busy };

    SerialLink() = default;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    static bool supportedBaud(std::int32_t baud);

    // Opens and sets up the device; Busy when another process holds it.
    OpenResult open(const std::filesystem::path& device, std::int32_t baud);
    void close();
    bool isOpen() const { return m_line.isOpen(); }
    std::int32_t baud() const override { return m_baud; }
    bool hungUp() const override { return m_line.hungUp(); }

    // Drops whatever arrived and was not read, such as the tail of an earlier answer.
    void flushInput() override;
    // False when the bytes could not all be handed to the device before the deadline.
    bool write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) override;
    // Fills `into` as far as bytes arrive before the deadline; returns how many did.
    std::size_t read(std::span<std::uint8_t> into, Clock::time_point deadline) override;

private:
    SerialLine m_line;
    std::int32_t m_baud = 0;
};

} // namespace ventrex::weatherlink
