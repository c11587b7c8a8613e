#include "tools/sim/ultimeter/UltimeterSimulator.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace ventrex::sim {

namespace {

void makeLink(const std::filesystem::path& link, const std::string& target) {
    namespace fs = std::filesystem;
    if (link.has_parent_path())
        fs::create_directories(link.parent_path());
    std::error_code ec;
    const auto status = fs::symlink_status(link, ec);
    if (fs::exists(status) && !fs::is_symlink(status))
        throw std::runtime_error(link.string() + " exists and is not a symbolic link");
    if (fs::is_symlink(status))
        fs::remove(link);
    fs::create_symlink(target, link);
}

} // namespace

UltimeterSimulator::UltimeterSimulator(UltimeterSimOptions options, UltimeterValues values)
    : m_options(std::move(options)), m_values(values) {
    if (m_options.baud <= 0)
        throw std::invalid_argument("baud rate must be positive");
    if (m_options.fields < 10 || m_options.fields > 12)
        throw std::invalid_argument("a record has 10, 11 or 12 fields");
    if (m_options.faultEvery < 1)
        m_options.faultEvery = 1;

    char name[256] = {};
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
        throw std::runtime_error(std::string("openpty failed: ") + std::strerror(errno));
    m_slavePath = name;
    // A line without a listener loses what does not fit, as a real one does.
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);

    if (!m_options.link.empty()) {
        try {
            makeLink(m_options.link, m_slavePath);
        } catch (...) {
            ::close(m_slave);
            ::close(m_master);
            throw;
        }
        m_linked = true;
    }
}

UltimeterSimulator::~UltimeterSimulator() {
    stop();
    if (m_linked) {
        std::error_code ec;
        if (std::filesystem::read_symlink(m_options.link, ec) == m_slavePath)
            std::filesystem::remove(m_options.link, ec);
    }
    ::close(m_slave);
    ::close(m_master);
}

void UltimeterSimulator::start() {
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable())
        return;
    m_stop = false;
    m_thread = std::thread(&UltimeterSimulator::run, this);
}

void UltimeterSimulator::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void UltimeterSimulator::setValues(const UltimeterValues& values) {
    std::lock_guard lock(m_mutex);
    m_values = values;
}

UltimeterValues UltimeterSimulator::values() const {
    std::lock_guard lock(m_mutex);
    return m_values;
}

void UltimeterSimulator::setFault(Fault fault, int every) {
    std::lock_guard lock(m_mutex);
    m_options.fault = fault;
    m_options.faultEvery = every < 1 ? 1 : every;
}

void UltimeterSimulator::setFields(int fields) {
    if (fields < 10 || fields > 12)
        throw std::invalid_argument("a record has 10, 11 or 12 fields");
    std::lock_guard lock(m_mutex);
    m_options.fields = fields;
}

long UltimeterSimulator::recordsSent() const {
    std::lock_guard lock(m_mutex);
    return m_sent;
}

bool UltimeterSimulator::finished() const {
    std::lock_guard lock(m_mutex);
    return m_finished;
}

bool UltimeterSimulator::waitForRecords(long count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_sent >= count || m_finished; }) &&
           m_sent >= count;
}

std::string UltimeterSimulator::lineText(const UltimeterValues& values, int fields, Fault fault) {
    const std::string record = ultimeterRecord(values, fields);
    switch (fault) {
    case Fault::None:
        return record;
    case Fault::Cut:
        return record.substr(0, 2 + static_cast<std::size_t>(fields) * 2);
    case Fault::CrOnly:
        return record.substr(0, record.size() - 1);
    case Fault::Silence:
        return {};
    }
    return record;
}

void UltimeterSimulator::run() {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    for (long n = 1;; ++n) {
        std::string text;
        {
            std::unique_lock lock(m_mutex);
            if (m_changed.wait_until(lock, next, [this] { return m_stop; }))
                return;
            const bool hit = n % m_options.faultEvery == 0;
            text = lineText(m_values, m_options.fields, hit ? m_options.fault : Fault::None);
        }
        if (!sendPaced(text))
            return;
        {
            std::lock_guard lock(m_mutex);
            ++m_sent;
            if (m_options.count > 0 && m_sent >= m_options.count)
                m_finished = true;
        }
        m_changed.notify_all();
        if (finished())
            return;
        next += m_options.interval;
    }
}

bool UltimeterSimulator::sendPaced(const std::string& text) {
    using namespace std::chrono;
    const auto byteTime = nanoseconds(10'000'000'000LL / m_options.baud);
    auto due = steady_clock::now();
    for (const char c : text) {
        {
            std::unique_lock lock(m_mutex);
            if (m_changed.wait_until(lock, due, [this] { return m_stop; }))
                return false;
        }
        // EAGAIN: the driver's buffer is full and nobody reads; the byte is lost.
        while (::write(m_master, &c, 1) < 0 && errno == EINTR) {
        }
        due += byteTime;
    }
    return true;
}

} // namespace ventrex::sim
