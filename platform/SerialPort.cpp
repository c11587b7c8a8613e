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

speed_t speedOf(int baud) {
    switch (baud) {
    case 50:
        return B50;
    case 75:
        return B75;
    case 110:
        return B110;
    case 134:
        return B134;
    case 150:
        return B150;
    case 200:
        return B200;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 1800:
        return B1800;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        return B0;
    }
}

tcflag_t sizeFlag(int dataBits) {
    switch (dataBits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

bool configure(int fd, const SerialSettings& settings) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD | sizeFlag(settings.dataBits);
    if (settings.parity != 'N')
        tio.c_cflag |= PARENB;
    if (settings.parity == 'O')
        tio.c_cflag |= PARODD;
    if (settings.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // Reads are timed with poll(); the driver itself never waits.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = speedOf(settings.baud);
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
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
    while (text.size() < wanted) {
        char buffer[256];
        const std::size_t room = std::min(sizeof buffer, wanted - text.size());
        const ssize_t got = ::read(m_fd, buffer, room);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0)
            break; // hang-up: nothing more will come
        if (errno == EINTR)
            continue;
        if (errno == EIO)
            break; // the other end of the line has gone (an unplugged adapter, a closed pty)
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            throw SerialError(std::string("serial port: read failed: ") + std::strerror(errno));

        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd pfd{m_fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno != EINTR)
            throw SerialError(std::string("serial port: wait failed: ") + std::strerror(errno));
        if (ready > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
            (pfd.revents & POLLIN) == 0)
            break;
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
