/*
 * Implements the reset commands and the once-a-minute automatic reset. The Ultimeter branch of
 * ResetGust only zeroes the gust boxes, forgets the link's highest speed and redraws, without
 * touching a port. Every other reset that goes ahead runs through clearAndPoll: load the library
 * (or show the notice), open, clear, close, then poll, set the source label and start the minute
 * timer.
 */
#include "sources/StationResets.h"

#include "core/Beacon.h"

namespace ventrex {

StationResets::StationResets(StationPoll& poll, ScheduleView& view) : m_poll(poll), m_view(view) {}

void StationResets::ResetGust() {
    PollContext& context = m_poll.context();
    const Settings& settings = context.state.settings;
    // StationType 1 is checked before Source, so this branch runs even when Source is 0.
    if (settings.is(Setting::StationType, 1)) {
        // The Ultimeter keeps no highest speed of its own: start a new one here.
        context.state.reading.WGt = "0";
        context.state.reading.WGtk = "0";
        m_poll.ultimeter().resetGust();
        context.view.showReading();
        return;
    }
    if (!settings.is(Setting::Source, 0))
        clearAndPoll({Clear::HiWindSpeed});
}

void StationResets::ResetDailyRain() {
    const Settings& settings = m_poll.context().state.settings;
    // No daily-rain clear exists for the Ultimeter or the file source, so the command does nothing
    // for either.
    if (settings.is(Setting::StationType, 1) || settings.is(Setting::Source, 0))
        return;
    clearAndPoll({Clear::DailyRain});
}

void StationResets::ResetBoth() {
    if (m_poll.context().state.settings.is(Setting::Source, 0))
        return;
    clearAndPoll({Clear::DailyRain, Clear::HiWindSpeed});
}

void StationResets::autoReset() {
    const PollContext& context = m_poll.context();
    const Settings& settings = context.state.settings;
    if (!settings.is(Setting::AutoReset, 1))
        return;
    // Each comparison reads the clock anew; both resets fire in the same tick only when both times
    // match that minute.
    if (timeOfDay(context.clock.now(), context.locale) == settings.text(Setting::GustReset))
        ResetGust();
    if (timeOfDay(context.clock.now(), context.locale) == settings.text(Setting::RainReset))
        ResetDailyRain();
}

void StationResets::clearAndPoll(std::initializer_list<Clear> clears) {
    const Settings& settings = m_poll.context().state.settings;
    try {
        StationLibrary* library = m_poll.loader().library();
        if (!library) {
            m_poll.notice().showLibraryNotice();
            return;
        }
        // Whether the link works shows in the poll that follows.
        openStation(*library, settings);
        // Clears run in the order given: ResetBoth clears the daily rain before the highest wind
        // speed.
        for (const Clear clear : clears) {
            if (clear == Clear::HiWindSpeed)
                library->ClearHiWindSpeed();
            else
                library->ClearDailyRain();
        }
        library->CloseCommPort();
    } catch (...) {
        // A failing station ends the command without a message; the timer stays as it was.
        return;
    }
    // Reached only after a clean close; ReadStation keeps its own failures to itself, so the label
    // and timer that follow are always set.
    m_poll.ReadStation();
    m_view.setSourceCaption("Com." + settings.text(Setting::ComPort));
    m_view.startMinuteTimer();
}

} // namespace ventrex
