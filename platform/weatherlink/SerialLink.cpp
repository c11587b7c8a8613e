/*
 * Opens the console's serial device at a rate the console offers, set to 8N1, and passes flushes,
 * reads and writes with deadlines to the SerialLine. Every open closes first, so a reopen starts
 * from a closed line and a zero rate. A successful open records the rate and drops any stale
 * input.
 */
#include "platform/weatherlink/SerialLink.h"

#include <algorithm>
#include <array>

namespace ventrex::weatherlink {

namespace {

// The rates the console's serial line is set to.
constexpr std::array<std::int32_t, 6> kConsoleRates{1200, 2400, 4800, 9600, 14400, 19200};

} // namespace

bool SerialLink::supportedBaud(std::int32_t baud) {
    // The rate must be one the console can be set to and also one the serial layer accepts. If
    // either check fails, open reports CannotOpen.
    return std::find(kConsoleRates.begin(), kConsoleRates.end(), baud) != kConsoleRates.end() &&
           serialRateSupported(baud);
}

SerialLink::OpenResult SerialLink::open(const std::filesystem::path& device, std::int32_t baud) {
    // Closing first sets m_baud to 0, so after a failed open baud() reports 0.
    close();
    if (!supportedBaud(baud))
        return OpenResult::CannotOpen;
    switch (m_line.open(device, SerialSettings{baud, 'N', 8, 1})) {
    case SerialLine::OpenResult::Ok:
        break;
    case SerialLine::OpenResult::Busy:
        return OpenResult::Busy;
    case SerialLine::OpenResult::CannotOpen:
        return OpenResult::CannotOpen;
    }
    m_baud = baud;
    // This is done only after a successful open, so the first command's answer is not mixed with
    // bytes that were already waiting.
    flushInput();
    return OpenResult::Ok;
}

void SerialLink::close() {
    m_line.close();
    m_baud = 0;
}

void SerialLink::flushInput() {
    m_line.flushInput();
}

bool SerialLink::write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    return m_line.write(bytes, deadline);
}

std::size_t SerialLink::read(std::span<std::uint8_t> into, Clock::time_point deadline) {
    return m_line.read(into, deadline);
}

} // namespace ventrex::weatherlink
