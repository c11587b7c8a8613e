#pragma once

namespace ventrex::weatherlink {

// Why a session has no reading. The values are those that GetOutsideTemp reports.
enum class Failure {
    None = 0,
    PortError = -101,   // the port cannot be opened or set up
    MemoryError = -102, // out of memory
    PortBusy = -103,    // another process holds the port
    NoAnswer = -104,    // the console stays silent
    BadAnswer = -105,   // the console answers, but refuses or garbles it on every attempt
    NoSensor = -106,    // the outside sensor reports no reading
};

inline float sentinelOf(Failure failure) {
    return static_cast<float>(static_cast<int>(failure));
}

} // namespace ventrex::weatherlink
