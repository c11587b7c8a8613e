#pragma once

#include <ctime>

namespace ventrex {

// The local date and time; injected so that tests choose the moment.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::tm now() const = 0;
    // The same moment as seconds since the epoch (UTC), for what is stamped or sent in UTC: the
    // history's rows, the upload's time. Fake clocks get it from their local time.
    virtual std::time_t timestamp() const {
        std::tm local = now();
        local.tm_isdst = -1;
        return std::mktime(&local);
    }
};

} // namespace ventrex
