#include "tools/sim/wm2/Wm2Simulator.h"

#include "platform/weatherlink/LineRate.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace ventrex::sim {

namespace {

constexpr int kStopCheckMs = 20;

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

timespec timeUntil(std::chrono::steady_clock::time_point due) {
    const auto left = std::max(std::chrono::nanoseconds(0), due - std::chrono::steady_clock::now());
    return timespec{static_cast<time_t>(left.count() / 1'000'000'000),
                    static_cast<long>(left.count() % 1'000'000'000)};
}

} // namespace

Wm2Simulator::Wm2Simulator(std::int32_t baud, weatherlink::ConsoleKind model)
    : m_vantage(weatherlink::isVantage(model) ? model : weatherlink::ConsoleKind::VantagePro),
      m_active(weatherlink::isVantage(model) ? static_cast<SimConsole*>(&m_vantage) : &m_console),
      m_baud(baud), m_byteTime(std::chrono::nanoseconds(10'000'000'000LL / std::max(baud, 1))) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        fail("posix_openpt");
    char name[256] = {};
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        ::close(m_master);
        fail("pseudo-terminal set-up");
    }
    m_slavePath = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &raw) != 0) {
        ::close(m_master);
        fail("pseudo-terminal slave");
    }
    // Raw from the start: an echoing slave would send every command straight back.
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);
    // A program that stops reading must not stall the simulator: unread bytes are lost, as on
    // a cable.
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

Wm2Simulator::~Wm2Simulator() {
    stop();
    if (!m_link.empty()) {
        std::error_code ec;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(m_link, ec)) &&
            std::filesystem::read_symlink(m_link, ec) == m_slavePath)
            std::filesystem::remove(m_link, ec);
    }
    ::close(m_slave);
    ::close(m_master);
}

void Wm2Simulator::linkAs(const std::filesystem::path& link) {
    namespace fs = std::filesystem;
    fs::create_directories(link.parent_path());
    const auto status = fs::symlink_status(link);
    if (fs::exists(status) && !fs::is_symlink(status))
        throw std::runtime_error(link.string() + " exists and is not a symbolic link");
    if (fs::is_symlink(status))
        fs::remove(link);
    fs::create_symlink(m_slavePath, link);
    m_link = link;
}

void Wm2Simulator::start() {
    if (m_thread.joinable())
        return;
    m_stop = false;
    m_thread = std::thread([this] { serve(m_stop); });
}

void Wm2Simulator::stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void Wm2Simulator::run(const std::atomic<bool>& stopFlag) {
    serve(stopFlag);
}

void Wm2Simulator::resetByteCounts() {
    m_bytesIn = 0;
    m_bytesOut = 0;
}

std::vector<std::uint8_t> Wm2Simulator::take(int timeoutMs) {
    pollfd pfd{m_master, POLLIN, 0};
    if (::poll(&pfd, 1, timeoutMs) <= 0 || (pfd.revents & POLLIN) == 0)
        return {};
    std::vector<std::uint8_t> bytes(512);
    const ssize_t n = ::read(m_master, bytes.data(), bytes.size());
    if (n <= 0)
        return {};
    bytes.resize(static_cast<std::size_t>(n));
    m_bytesIn += bytes.size();
    // The bytes left the program just now; on the line they arrive one after the other.
    m_lineFree =
        std::max(Clock::now(), m_lineFree) + m_byteTime * static_cast<long long>(bytes.size());
    return bytes;
}

void Wm2Simulator::send(const std::vector<std::uint8_t>& answer) {
    // The console starts answering once the command has fully arrived.
    auto due = std::max(Clock::now(), m_lineFree);
    for (const std::uint8_t byte : answer) {
        due += m_byteTime;
        // Wait until the byte would have crossed the line; a new command stops the answer.
        pollfd pfd{m_master, POLLIN, 0};
        const timespec wait = timeUntil(due);
        if (::ppoll(&pfd, 1, &wait, nullptr) > 0 && (pfd.revents & POLLIN) != 0) {
            m_pending = take(0);
            return;
        }
        std::this_thread::sleep_until(due);
        if (::write(m_master, &byte, 1) == 1)
            ++m_bytesOut;
    }
}

void Wm2Simulator::serve(const std::atomic<bool>& stopFlag) {
    while (!stopFlag && !m_stop) {
        std::vector<std::uint8_t> bytes = std::exchange(m_pending, {});
        if (bytes.empty())
            bytes = take(kStopCheckMs);
        if (bytes.empty())
            continue;
        // The master sees the rate the program gave the line.
        if (weatherlink::lineRate(m_master) != m_baud) {
            m_bytesAtWrongRate += bytes.size();
            continue;
        }
        for (const auto& answer : m_active->feed(bytes)) {
            send(answer);
            if (!m_pending.empty())
                break;
        }
    }
}

} // namespace ventrex::sim
