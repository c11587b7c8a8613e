#pragma once

#include <initializer_list>

#include "sources/ScheduleView.h"
#include "sources/StationPoll.h"

namespace ventrex {

// Clearing the station's highest wind speed and day's rain, then polling it at once. Each
// command decides by itself whether there is anything to reset.
class StationResets {
public:
    StationResets(StationPoll& poll, ScheduleView& view);

    void ResetGust();
    void ResetDailyRain();
    void ResetBoth();

    // For the minute tick: with AutoReset 1, Reset Gust when the time of day ("hh:mm") equals
    // GustReset, then Reset DailyRain when it equals RainReset.
    void autoReset();

private:
    enum class Clear { HiWindSpeed, DailyRain };
    // Open, the clears in the order given, close, poll, source label and timer.
    void clearAndPoll(std::initializer_list<Clear> clears);

    StationPoll& m_poll;
    ScheduleView& m_view;
};

} // namespace ventrex
