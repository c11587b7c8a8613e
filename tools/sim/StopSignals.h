#pragma once

#include <chrono>
#include <csignal>

namespace ventrex::sim {

// How a simulator program learns it should end: Ctrl+C, a kill or a closed terminal (SIGINT,
// SIGTERM, SIGHUP). Made before any thread starts, it holds those signals back from every
// thread, so they reach only wait() on the main thread and never interrupt a paced write.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True when a stop signal came within `timeout`.
    bool wait(std::chrono::milliseconds timeout);

private:
    sigset_t m_signals{};
    sigset_t m_before{};
};

} // namespace ventrex::sim
