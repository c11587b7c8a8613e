#pragma once

namespace ventrex {

// The polls and resets that the scheduler runs. Each reports its own failures; what it does not
// handle it throws.
class PollSources {
public:
    virtual ~PollSources() = default;
    virtual void readDavisFile() = 0;
    virtual void readStation() = 0;
    virtual void resetGust() = 0;
    virtual void resetDailyRain() = 0;
};

} // namespace ventrex
