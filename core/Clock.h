#pragma once

#include <ctime>

namespace ventrex {

// The local date and time; injected so that tests choose the moment.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::tm now() const = 0;
};

} // namespace ventrex
