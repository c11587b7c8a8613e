#include "platform/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/PortPath.h"
#include "platform/SerialSettings.h"

namespace ventrex {

namespace {

bool configure(int fd, const SerialSettings& settings) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0 || !applySerialSettings(tio, settings))
        return false;
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

SerialPort::SerialPort() : SerialPort(portDevice) {}

SerialPort::SerialPort(DeviceResolver resolver) : m_resolver(std::move(resolver)) {}

SerialPort::~SerialPort() {
    close();
}

int SerialPort::open(const std::string& name, const std::string& settings) {
    close();
    m_timeoutMs = kMaxTimeoutMs;
    const auto number = parsePortName(name);
    const auto line = parseSerialSettings(settings);
    if (!number || !line)
        return 0;

    const std::filesystem::path device = m_resolver(*number);
    // Non-blocking so that a modem line without carrier cannot hold up the open.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return 0;
    }
    // Keeps out programs that do not use flock; the owner clears it again on close.
    if (::ioctl(fd, TIOCEXCL) != 0 || !configure(fd, *line)) {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return 0;
    }
    m_fd = fd;
    return 1;
}

void SerialPort::setOption(std::int16_t value) {
    if (m_fd < 0)
        throw SerialError("serial port: option set on a closed port");
    if (value == 1)
        ::tcflush(m_fd, TCIFLUSH);
}

void SerialPort::call(std::int32_t value) {
    if (m_fd < 0)
        throw SerialError("serial port: call on a closed port");
    m_timeoutMs =
        static_cast<int>(std::clamp<std::int64_t>(std::int64_t{value} * 10, 0, kMaxTimeoutMs));
}

std::string SerialPort::read(std::int32_t count) {
    if (m_fd < 0)
        throw SerialError("serial port: read on a closed port");
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
    const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
    std::string text;
    bool signalled = false; // poll() reported input or a hang-up
    while (text.size() < wanted) {
        char buffer[256];
        const std::size_t room = std::min(sizeof buffer, wanted - text.size());
        const ssize_t got = ::read(m_fd, buffer, room);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
            signalled = false;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EIO)
            break; // the other end of the line has gone (an unplugged adapter, a closed pty)
        if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            throw SerialError(std::string("serial port: read failed: ") + std::strerror(errno));
        // Nothing to read now. After poll() said there was, the line has hung up.
        if (signalled)
            break;

        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd pfd{m_fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno != EINTR)
            throw SerialError(std::string("serial port: wait failed: ") + std::strerror(errno));
        signalled = ready > 0;
    }
    return text;
}

void SerialPort::close() {
    if (m_fd < 0)
        return;
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd); // releases the flock as well
    m_fd = -1;
}

} // namespace ventrex
