/*
 * Runs a simulated station on a background thread that writes one record per interval onto a
 * PtyLine. One mutex guards the options, values, counters and stop flag. The condition variable
 * both wakes the sender when stop is requested and wakes waiters after each record. stop, which
 * the destructor also calls, sets the flag, wakes the thread and joins it. Setters called while
 * the thread runs take effect from the next record.
 */
#include "tools/sim/ultimeter/UltimeterSimulator.h"

#include <stdexcept>

namespace ventrex::sim {

UltimeterSimulator::UltimeterSimulator(UltimeterSimOptions options, UltimeterValues values)
    : m_options(std::move(options)), m_values(values) {
    if (m_options.baud <= 0)
        throw std::invalid_argument("baud rate must be positive");
    if (m_options.fields < 10 || m_options.fields > 12)
        throw std::invalid_argument("a record has 10, 11 or 12 fields");
    // run uses faultEvery as the divisor of a modulus, so values below 1 are raised to 1.
    if (m_options.faultEvery < 1)
        m_options.faultEvery = 1;

    // If making the link throws, the constructor fails and the already-built line closes its
    // descriptors.
    if (!m_options.link.empty())
        m_line.linkAs(m_options.link);
}

UltimeterSimulator::~UltimeterSimulator() {
    stop();
}

void UltimeterSimulator::start() {
    std::lock_guard lock(m_mutex);
    // A second start while sending is ignored. After stop the thread has been joined, so start
    // runs again, with m_sent and m_finished kept as they were.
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
    // Notifying wakes both the sender, which may be in a record's wait or in a byte's wait, and
    // any waitForRecords callers.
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
    // Returns false on timeout, and also when the count ended the run before `count` records were
    // sent.
    return m_changed.wait_for(lock, timeout, [&] { return m_sent >= count || m_finished; }) &&
           m_sent >= count;
}

std::string UltimeterSimulator::lineText(const UltimeterValues& values, int fields, Fault fault) {
    const std::string record = ultimeterRecord(values, fields);
    switch (fault) {
    case Fault::None:
        return record;
    case Fault::Cut:
        // This keeps "!!" plus half of the fields*4 hex digits. With 12 fields the result is the
        // first 26 characters: "!!" and six whole fields, with no CR LF.
        return record.substr(0, 2 + static_cast<std::size_t>(fields) * 2);
    case Fault::CrOnly:
        // Drops the trailing LF.
        return record.substr(0, record.size() - 1);
    case Fault::Silence:
        return {};
    }
    // Reached only for an enum value outside the listed ones.
    return record;
}

void UltimeterSimulator::run() {
    using Clock = std::chrono::steady_clock;
    // The first record goes out at once. Adding the interval to `next` times records from start to
    // start, so a send that outlasts the interval makes the next record follow without a pause.
    auto next = Clock::now();
    for (long n = 1;; ++n) {
        std::string text;
        {
            std::unique_lock lock(m_mutex);
            // wait_until with a predicate returns the predicate's value, so this returns true only
            // when stop was requested before `next`.
            if (m_changed.wait_until(lock, next, [this] { return m_stop; }))
                return;
            // n counts every slot. With every=3, records 3, 6, 9 and so on carry the fault.
            const bool hit = n % m_options.faultEvery == 0;
            // The text is built from a snapshot under the lock, then sent outside it, so setters
            // do not wait for a whole record's bytes.
            text = lineText(m_values, m_options.fields, hit ? m_options.fault : Fault::None);
        }
        // A record interrupted by stop is not counted.
        if (!sendPaced(text))
            return;
        {
            std::lock_guard lock(m_mutex);
            // Silence records count too, because their empty text completes at once.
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
    // Returns false once stop is set, which ends the sending at that byte. At 2400 baud a full
    // 52-byte record takes about 217 ms.
    const auto waitUntil = [this](PtyLine::Clock::time_point due) {
        std::unique_lock lock(m_mutex);
        return !m_changed.wait_until(lock, due, [this] { return m_stop; });
    };
    return m_line
        .sendPaced(text, PtyLine::Clock::now(), PtyLine::byteTime(m_options.baud), waitUntil)
        .complete;
}

} // namespace ventrex::sim
