/*
 * A Clock that reads the machine's real time and local zone.
 */
#pragma once

#include "core/Clock.h"

namespace ventrex {

class SystemClock : public Clock {
public:
    std::tm now() const override;
    std::time_t timestamp() const override;
};

} // namespace ventrex
