/*
 * Adapts the serial component's calls onto a SerialLine: it turns the port name and settings text
 * into a device and line settings, and holds the read wait that call sets.
 */
#include "platform/SerialPort.h"

#include <algorithm>
#include <chrono>

#include "platform/PortPath.h"
#include "platform/serial/SerialSettings.h"

namespace ventrex {

SerialPort::SerialPort() : SerialPort(portDevice) {}

SerialPort::SerialPort(DeviceResolver resolver) : m_resolver(std::move(resolver)) {}

SerialPort::~SerialPort() = default;

int SerialPort::open(const std::string& name, const std::string& settings) {
    close();
    // Each open starts with the full wait, so a wait set before the previous close does not carry
    // over.
    m_timeoutMs = kMaxTimeoutMs;
    const auto number = parsePortName(name);
    const auto line = parseSerialSettings(settings);
    if (!number || !line)
        return 0;
    return m_line.open(m_resolver(*number), *line) == SerialLine::OpenResult::Ok ? 1 : 0;
}

void SerialPort::setOption(std::int16_t value) {
    if (!m_line.isOpen())
        throw SerialError("serial port: option set on a closed port");
    if (value == 1)
        m_line.flushInput();
}

void SerialPort::call(std::int32_t value) {
    if (!m_line.isOpen())
        throw SerialError("serial port: call on a closed port");
    // The product is taken in 64 bits so a large value cannot overflow. For example, 50 gives 500
    // ms, 1000 gives 10000 and is clamped to 3000, and a negative value gives 0.
    m_timeoutMs =
        static_cast<int>(std::clamp<std::int64_t>(std::int64_t{value} * 10, 0, kMaxTimeoutMs));
}

std::string SerialPort::read(std::int32_t count) {
    if (!m_line.isOpen())
        throw SerialError("serial port: read on a closed port");
    // The deadline is fixed once, so it bounds the whole read, not each byte.
    const auto deadline = SerialLine::Clock::now() + std::chrono::milliseconds(m_timeoutMs);
    std::string text(count > 0 ? static_cast<std::size_t>(count) : 0, '\0');
    const std::size_t got =
        m_line.read(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()), deadline);
    text.resize(got);
    return text;
}

void SerialPort::close() {
    m_line.close();
}

} // namespace ventrex
