#include "platform/serial/SerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/serial/OtherSpeed.h"

namespace ventrex {

namespace {

int millisecondsUntil(SerialLine::Clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - SerialLine::Clock::now());
    return left.count() <= 0 ? 0 : static_cast<int>(left.count());
}

bool configure(int fd, const SerialSettings& settings) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    // A rate without a B<rate> constant is set on its own right after the framing; until then
    // the line runs at a standard rate that nobody reads at.
    const bool standard = hasTermiosSpeed(settings.baud);
    SerialSettings framing = settings;
    if (!standard)
        framing.baud = 9600;
    if (!applySerialSettings(tio, framing) || ::tcsetattr(fd, TCSANOW, &tio) != 0)
        return false;
    return standard || setOtherSpeed(fd, static_cast<unsigned>(settings.baud));
}

} // namespace

SerialLine::~SerialLine() {
    close();
}

SerialLine::OpenResult SerialLine::open(const std::filesystem::path& device,
                                        const SerialSettings& settings) {
    close();
    if (!serialRateSupported(settings.baud))
        return OpenResult::CannotOpen;
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY ? OpenResult::Busy : OpenResult::CannotOpen;
    // A link that names an ordinary file must not receive commands.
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
    if (::ioctl(fd, TIOCEXCL) != 0 || !configure(fd, settings)) {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return OpenResult::CannotOpen;
    }
    m_fd = fd;
    m_hungUp = false;
    return OpenResult::Ok;
}

void SerialLine::close() {
    if (m_fd < 0)
        return;
    // Exclusive mode outlives this descriptor while anyone else keeps the device open.
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd); // also releases the lock
    m_fd = -1;
    m_hungUp = false;
}

void SerialLine::flushInput() {
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIFLUSH);
}

bool SerialLine::waitFor(short events, Clock::time_point deadline) {
    for (;;) {
        pollfd pfd{m_fd, events, 0};
        const int ready = ::poll(&pfd, 1, millisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        if ((pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (pfd.revents & events) == 0) {
            m_hungUp = true;
            return false;
        }
        return true;
    }
}

bool SerialLine::write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    if (m_fd < 0 || m_hungUp)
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
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(POLLOUT, deadline))
            continue;
        if (n < 0 && (errno == EIO || errno == ENXIO))
            m_hungUp = true;
        return false;
    }
    return true;
}

std::size_t SerialLine::read(std::span<std::uint8_t> into, Clock::time_point deadline) {
    if (m_fd < 0 || m_hungUp)
        return 0;
    std::size_t done = 0;
    // Set when poll() reported the line ready: a read that then finds nothing means the line
    // has hung up, since a live terminal that is ready always has a byte or an error to give.
    bool ready = false;
    while (done < into.size()) {
        const ssize_t n = ::read(m_fd, into.data() + done, into.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            ready = false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // With VMIN and VTIME 0 a terminal answers 0 rather than EAGAIN when nothing waits, so
        // 0 alone is no hang-up; after poll() said ready it is. EIO is a pseudo-terminal whose
        // master has gone or a device that has; any other error is no line to read either.
        const bool nothingYet = n == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
        if (!nothingYet || ready) {
            m_hungUp = true;
            break;
        }
        ready = waitFor(POLLIN, deadline);
        if (!ready)
            break;
    }
    return done;
}

} // namespace ventrex
