#pragma once

#include "core/Clock.h"

namespace ventrex {

class SystemClock : public Clock {
public:
    std::tm now() const override;
};

} // namespace ventrex
