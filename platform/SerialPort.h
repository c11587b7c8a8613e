#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "platform/serial/SerialLine.h"
#include "sources/SerialComponent.h"

namespace ventrex {

// A failure of the serial component itself (a call on a port that is not open). It ends the
// poll without a message; the next poll opens the port afresh.
class SerialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The serial component over a real serial device (a SerialLine).
//
// - open("Com<N>", "baud=2400 parity=N data=8 stop=1"): "Com<N>" is the device portDevice(N)
//   names. The device is opened without becoming the controlling terminal and locked
//   exclusively (flock, and TIOCEXCL for other openers of the terminal), so two programs
//   never share the station. Raw 8-bit input, no flow control, the line settings from the
//   text. A name or settings text it cannot read, a missing device, a device in use or one
//   that is not a terminal: 0.
// - option 1: discard what arrived before the read, so a read always sees fresh output and
//   never a stale stretch that waited in the driver while the port was open or shared.
//   Other values change nothing.
// - call with N: the next reads wait at most N hundredths of a second (300: 3 s), and never
//   longer than 3 s, so a silent station cannot hold up the program.
// - read with N: returns as soon as N characters have arrived, or when the wait is over,
//   with what arrived in the meantime (possibly nothing). A hang-up of the line (an adapter
//   unplugged) ends the wait at once, and later reads on the dead line return nothing at once;
//   the next open takes the device afresh. At 2400 baud, 120 characters always hold one whole
//   52-character record after the first "!!", whatever the moment the read begins.
// - close: releases the lock and the device; the next open can succeed at once.
class SerialPort : public SerialComponent {
public:
    using DeviceResolver = std::function<std::filesystem::path(int)>;

    SerialPort();
    // Tests and tools may map port numbers to devices themselves.
    explicit SerialPort(DeviceResolver resolver);
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    int open(const std::string& name, const std::string& settings) override;
    void setOption(std::int16_t value) override;
    void call(std::int32_t value) override;
    std::string read(std::int32_t count) override;
    void close() override;

    bool isOpen() const { return m_line.isOpen(); }
    int timeoutMs() const { return m_timeoutMs; }

    static constexpr int kMaxTimeoutMs = 3000;

private:
    DeviceResolver m_resolver;
    SerialLine m_line;
    int m_timeoutMs = kMaxTimeoutMs;
};

} // namespace ventrex
