/*
 * Reads the system time afresh on each call: now() as local calendar fields, timestamp() as epoch
 * seconds.
 */
#include "platform/SystemClock.h"

namespace ventrex {

std::tm SystemClock::now() const {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

std::time_t SystemClock::timestamp() const {
    return std::time(nullptr);
}

} // namespace ventrex
