/*
 * Blocks SIGINT, SIGTERM and SIGHUP in the constructing thread, and threads it creates afterwards
 * inherit that mask. wait() takes these signals synchronously with sigtimedwait, and the
 * destructor restores the saved mask.
 */
#include "tools/sim/StopSignals.h"

#include <pthread.h>

namespace ventrex::sim {

StopSignals::StopSignals() {
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGTERM);
    sigaddset(&m_signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &m_signals, &m_before);
}

StopSignals::~StopSignals() {
    pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}

bool StopSignals::wait(std::chrono::milliseconds timeout) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    // Splits the timeout into whole seconds and the remaining nanoseconds; for example, 1500 ms
    // becomes {1, 500000000}.
    const timespec tick{static_cast<time_t>(seconds.count()),
                        static_cast<long>((timeout - seconds).count() * 1'000'000)};
    return sigtimedwait(&m_signals, nullptr, &tick) > 0;
}

} // namespace ventrex::sim
