/*
 * Opens a raw pseudo-terminal pair, publishes the slave's path (optionally through one symbolic
 * link) and paces bytes onto the master. The constructor sets up both descriptors. linkAs records
 * the link, and the destructor removes it only if it still points at this slave. hangUp sets both
 * descriptors to -1, so the destructor can call it again after an explicit hang-up. sendPaced
 * leaves all timing to the caller's waitUntil and counts only the bytes the driver accepts.
 */
#include "tools/sim/PtyLine.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/PortPath.h"

namespace ventrex::sim {

PtyLine::PtyLine(WhenFull whenFull) {
    // openpty writes the slave's device name into this zeroed buffer.
    char name[256] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
        throw std::system_error(errno, std::generic_category(), "openpty");
    m_slavePath = name;
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    // Only Drop makes the master non-blocking; with Block a write waits until the driver has room.
    if (whenFull == WhenFull::Drop)
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyLine::~PtyLine() {
    // The error_code overloads keep the destructor from throwing. A link that was replaced or
    // retargeted since linkAs is left alone.
    if (!m_link.empty()) {
        std::error_code ec;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(m_link, ec)) &&
            std::filesystem::read_symlink(m_link, ec) == m_slavePath)
            std::filesystem::remove(m_link, ec);
    }
    hangUp();
}

void PtyLine::linkAs(const std::filesystem::path& link) {
    namespace fs = std::filesystem;
    if (link.has_parent_path())
        fs::create_directories(link.parent_path());
    // symlink_status examines the link itself, so a dangling link left from an earlier run is
    // still seen as a link and replaced.
    const auto status = fs::symlink_status(link);
    if (fs::exists(status) && !fs::is_symlink(status))
        throw std::runtime_error(link.string() + " exists and is not a symbolic link");
    if (fs::is_symlink(status))
        fs::remove(link);
    // m_link is set only after the link exists, so a failed create leaves nothing for the
    // destructor to remove.
    fs::create_symlink(m_slavePath, link);
    m_link = link;
}

void PtyLine::linkAsPort(int number) {
    // An empty result is taken to mean that neither variable is set.
    const auto link = portLinkPath(number);
    if (link.empty())
        throw std::runtime_error("neither XDG_CONFIG_HOME nor HOME is set");
    linkAs(link);
}

void PtyLine::hangUp() {
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = -1;
    m_master = -1;
}

std::chrono::nanoseconds PtyLine::byteTime(int baud) {
    // This is 10 bits a byte in nanoseconds. At 2400 baud: 10,000,000,000 / 2400 = 4,166,666 ns,
    // about 4.17 ms. std::max makes zero or negative rates act as 1 baud.
    return std::chrono::nanoseconds(10'000'000'000LL / std::max(baud, 1));
}

PtyLine::Sent PtyLine::sendPaced(std::string_view bytes, Clock::time_point due,
                                 std::chrono::nanoseconds step,
                                 const std::function<bool(Clock::time_point)>& waitUntil) {
    Sent sent;
    // A byte that is dropped still uses up its time slot, because due advances whether or not the
    // write succeeded.
    for (const char byte : bytes) {
        if (!waitUntil(due))
            return sent;
        // EAGAIN: the driver's buffer is full and nobody reads; the byte is lost.
        ssize_t n = 0;
        // Only EINTR is retried; EAGAIN or any other error leaves n negative, and the byte is
        // skipped.
        while ((n = ::write(m_master, &byte, 1)) < 0 && errno == EINTR) {
        }
        if (n == 1)
            ++sent.bytes;
        due += step;
    }
    // An empty input counts as complete with zero bytes.
    sent.complete = true;
    return sent;
}

} // namespace ventrex::sim
