#pragma once

namespace ventrex {

// The polls and resets that the program runs. Each reports its own failures; what it does not
// handle it throws.
class PollSources {
public:
    virtual ~PollSources() = default;
    virtual void ReadDavisFile() = 0;
    virtual void ReadStation() = 0;
    virtual void ResetGust() = 0;
    virtual void ResetDailyRain() = 0;
    virtual void ResetBoth() = 0;
};

} // namespace ventrex
