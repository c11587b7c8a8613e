#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/MainView.h"
#include "app/TrayIcon.h"
#include "core/Clock.h"
#include "core/LocaleFacts.h"
#include "core/Messages.h"
#include "core/SettingsStore.h"
#include "core/State.h"
#include "sources/PollSources.h"

namespace ventrex {

// The program's spine in time: start-up, the mode, the Start command, the minute tick with its
// polls and automatic resets, the menu's resets, and Exit. Every poll and reset runs guarded:
// what it throws ends in one message, never in the caller.
class Program {
public:
    Program(State& state, const SettingsStore& store, Messages& messages, const Clock& clock,
            const LocaleFacts& locale, MainView& view, TrayIcon& tray, PollSources& sources);

    // Runs once before the main window is first shown: StartDir, the tray icon, DecSep, the
    // caption, the settings, the mode, and with AutoStart the first poll behind the wait window.
    void startUp();
    // Reads the settings and applies the mode, counting the minutes to the next poll afresh:
    // part of start-up, and run again when the program without a window is told to.
    void reloadSettings();
    // Sets the mode's controls from ManualOnly; any other value than 0, 1 or unset changes nothing.
    void ApplyMode();
    // Switches the minute timer on, polls once and closes the wait window.
    void Start();
    // One poll of the configured source, then the source label.
    void PollSource();
    // Every 60 seconds while the minute timer is on.
    void minuteTick();
    // The reset commands of the main window's menu.
    void ResetGust();
    void ResetDailyRain();
    void ResetBoth();
    // Takes the tray icon down and ends the program.
    void Exit();

    // The minute counter.
    long long num() const { return m_num; }
    bool ended() const { return m_ended; }

private:
    // Runs a poll or reset; what it throws is kept for one message at the end of the command.
    void guarded(const std::function<void()>& step);
    // One message for what the command's steps threw, naming the command ("poll", "reset").
    void reportFailures(const std::string& command = "poll");
    // A reset from the menu, guarded and reported as a poll is.
    void reset(void (PollSources::*command)());
    // Whether a message or notice of an earlier poll is still open.
    bool busy() const { return m_messages.isShowingMessage(); }

    State& m_state;
    const SettingsStore& m_store;
    Messages& m_messages;
    const Clock& m_clock;
    const LocaleFacts& m_locale;
    MainView& m_view;
    TrayIcon& m_tray;
    PollSources& m_sources;
    long long m_num = 0;
    bool m_ended = false;
    std::vector<std::string> m_failures;
};

// "ventrex  2.71": the title (which ends in a blank), a blank and the version.
std::string mainCaption();

} // namespace ventrex
