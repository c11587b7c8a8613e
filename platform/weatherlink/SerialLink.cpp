#include "platform/weatherlink/SerialLink.h"

#include "platform/weatherlink/LineRate.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace ventrex::weatherlink {

namespace {

// A Vantage rate that <termios.h> has no constant for.
constexpr std::int32_t kRateWithoutConstant = 14400;

speed_t speedOf(std::int32_t baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case kRateWithoutConstant:
        return B9600; // given its real rate once the line is set up
    case 19200:
        return B19200;
    default:
        return B0;
    }
}

int millisecondsUntil(SerialLink::Clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - SerialLink::Clock::now());
    return left.count() <= 0 ? 0 : static_cast<int>(left.count());
}

// Waits for the descriptor to be ready; false at the deadline or on an error.
bool waitFor(int fd, short events, SerialLink::Clock::time_point deadline) {
    for (;;) {
        pollfd pfd{fd, events, 0};
        const int ready = ::poll(&pfd, 1, millisecondsUntil(deadline));
        if (ready > 0)
            return (pfd.revents & events) != 0;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

bool configure(int fd, speed_t speed) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
        return false;
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

SerialLink::~SerialLink() {
    close();
}

bool SerialLink::supportedBaud(std::int32_t baud) {
    return speedOf(baud) != B0;
}

SerialLink::OpenResult SerialLink::open(const std::filesystem::path& device, std::int32_t baud) {
    close();
    const speed_t speed = speedOf(baud);
    if (speed == B0)
        return OpenResult::CannotOpen;
    // Non-blocking so that a modem line without carrier cannot hold the open.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY ? OpenResult::Busy : OpenResult::CannotOpen;
    // A link that names an ordinary file must not receive console commands.
    if (::isatty(fd) == 0) {
        ::close(fd);
        return OpenResult::CannotOpen;
    }
    // The lock tells other programs (and a second copy of this one) that the port is taken;
    // TIOCEXCL makes the kernel refuse further opens by anyone without privileges.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? OpenResult::Busy : OpenResult::CannotOpen;
    }
    if (::ioctl(fd, TIOCEXCL) != 0 || !configure(fd, speed) ||
        (baud == kRateWithoutConstant && !setLineRate(fd, baud))) {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return OpenResult::CannotOpen;
    }
    m_fd = fd;
    m_baud = baud;
    flushInput();
    return OpenResult::Ok;
}

void SerialLink::close() {
    if (m_fd < 0)
        return;
    // Exclusive mode outlives this descriptor while anyone else keeps the device open.
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd); // also releases the lock
    m_fd = -1;
    m_baud = 0;
}

void SerialLink::flushInput() {
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIFLUSH);
}

bool SerialLink::write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    if (m_fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(m_fd, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

std::size_t SerialLink::read(std::span<std::uint8_t> into, Clock::time_point deadline) {
    if (m_fd < 0)
        return 0;
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t n = ::read(m_fd, into.data() + done, into.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if ((n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(m_fd, POLLIN, deadline))
            continue;
        break;
    }
    return done;
}

} // namespace ventrex::weatherlink
