/*
 * Drives the program over time. startUp sets up state, tray and view; it then either shows the
 * main window or, with AutoStart in automatic mode, polls once behind the wait window and hides
 * it. minuteTick counts minutes in m_num, polls when the count reaches Interval, and runs the
 * timed resets at their clock times. Each poll and reset goes through guarded, which collects what
 * it throws, and reportFailures turns that into one message. After Exit sets m_ended, Start,
 * minuteTick and the resets do nothing.
 */
#include "app/Program.h"

#include <exception>
#include <filesystem>

#include "core/AppIdentity.h"
#include "core/Beacon.h"
#include "core/SettingsIO.h"

namespace ventrex {

std::string mainCaption() {
    return std::string(kAppTitle) + " " + versionText();
}

Program::Program(State& state, const SettingsStore& store, Messages& messages, const Clock& clock,
                 const LocaleFacts& locale, MainView& view, TrayIcon& tray, PollSources& sources)
    : m_state(state), m_store(store), m_messages(messages), m_clock(clock), m_locale(locale),
      m_view(view), m_tray(tray), m_sources(sources) {}

void Program::startUp() {
    std::error_code error;
    // The error_code form leaves an empty path on failure rather than throwing.
    m_state.startDir = std::filesystem::current_path(error);

    // The icon file is looked up in StartDir, so StartDir comes first.
    m_tray.setIconPicture();
    m_tray.setTipText("Ventrex");
    m_tray.setIconVisible(true);

    // Any separator other than "," is kept as ".".
    m_state.decSep = m_locale.decimalSeparator() == ',' ? ',' : '.';
    m_view.setCaption(mainCaption());
    reloadSettings();

    const Settings& settings = m_state.settings;
    if (settings.is(Setting::ManualOnly, 0) && settings.is(Setting::AutoStart, 1)) {
        m_view.openWaitWindow();
        Start();
        m_view.hideWindow();
        return;
    }
    m_view.showWindow();
}

void Program::reloadSettings() {
    loadSettings(m_state, m_store, m_messages,
                 [this](const std::string& caption) { m_view.setFrame2Caption(caption); });
    ApplyMode();
    // A reload starts the count to the next poll from zero.
    m_num = 0;
}

void Program::ApplyMode() {
    const Settings& settings = m_state.settings;
    // Unset and empty count as 0.
    if (settings.is(Setting::ManualOnly, 0))
        m_view.showMode(false);
    else if (settings.is(Setting::ManualOnly, 1))
        m_view.showMode(true);
}

void Program::Start() {
    if (m_ended)
        return;
    m_view.startMinuteTimer();
    guarded([this] { PollSource(); });
    m_view.closeWaitWindow();
    reportFailures();
}

void Program::PollSource() {
    const Settings& settings = m_state.settings;
    if (settings.is(Setting::Source, 0)) {
        m_sources.ReadDavisFile();
        m_view.setSourceCaption("File");
    }
    // The condition is the negation of the one above, so exactly one source is polled.
    if (!settings.is(Setting::Source, 0)) {
        m_sources.ReadStation();
        m_view.setSourceCaption("Com." + settings.text(Setting::ComPort));
    }
}

void Program::minuteTick() {
    if (m_ended)
        return;
    const Settings& settings = m_state.settings;
    ++m_num;
    // While a message or notice of an earlier poll is open nothing polls; the count goes on, so
    // the poll that is due runs on the first tick after it has been closed.
    if (static_cast<double>(m_num) >= settings.number(Setting::Interval) && !busy()) {
        m_num = 0;
        guarded([this] { PollSource(); });
    }
    if (settings.is(Setting::AutoReset, 1) && !busy()) {
        // A reset runs only on a tick whose clock text equals the setting and while no message is
        // open; a tick missed then skips that day's reset.
        if (timeOfDay(m_clock.now(), m_locale) == settings.text(Setting::GustReset))
            guarded([this] { m_sources.ResetGust(); });
        if (timeOfDay(m_clock.now(), m_locale) == settings.text(Setting::RainReset))
            guarded([this] { m_sources.ResetDailyRain(); });
    }
    reportFailures();
}

void Program::ResetGust() {
    reset(&PollSources::ResetGust);
}

void Program::ResetDailyRain() {
    reset(&PollSources::ResetDailyRain);
}

void Program::ResetBoth() {
    reset(&PollSources::ResetBoth);
}

void Program::reset(void (PollSources::*command)()) {
    if (m_ended)
        return;
    guarded([this, command] { (m_sources.*command)(); });
    reportFailures("reset");
}

void Program::Exit() {
    m_tray.setIconVisible(false);
    // m_ended is set first so that no later command acts while the program ends.
    m_ended = true;
    m_view.endProgram();
}

void Program::guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& failure) {
        m_failures.push_back(failure.what());
    } catch (...) {
        // Anything that is not a std::exception is recorded under a fixed text.
        m_failures.push_back("an unknown failure");
    }
}

void Program::reportFailures(const std::string& command) {
    if (m_failures.empty())
        return;
    // Failures "a" and "b" of a poll read "The poll could not be completed: a; b".
    std::string text = "The " + command + " could not be completed: ";
    for (std::size_t i = 0; i < m_failures.size(); ++i)
        text += (i ? "; " : "") + m_failures[i];
    m_failures.clear();
    m_messages.showMessage(text);
}

} // namespace ventrex
