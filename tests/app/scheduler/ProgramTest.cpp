/*
 * Drives the Program scheduler through fakes that each append their calls, as text, to one shared
 * log, so a test can assert the exact order of window, tray, poll and message effects. The fixture
 * wires Program to an in-memory settings store, a fixed clock and a locale. Tests call startUp
 * first, which reads the settings and shows the window, then Start or minuteTick to drive polling
 * and resets. Polls are counted by log entries that begin with "poll ", and since reads the log
 * from a saved position.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Program.h"
#include "core/SettingsIO.h"
#include "tests/support/Fakes.h"

namespace ventrex {
namespace {

using Log = std::vector<std::string>;

// Besides logging, startMinuteTimer sets timerOn, so a test can check whether the timer runs
// without scanning the log.
class LogView : public MainView {
public:
    explicit LogView(Log& log) : m_log(log) {}
    void setSourceCaption(const std::string& c) override { m_log.push_back("Sce " + c); }
    void startMinuteTimer() override {
        timerOn = true;
        m_log.push_back("timer on");
    }
    void setCaption(const std::string& c) override { m_log.push_back("caption " + c); }
    void setFrame2Caption(const std::string& c) override { m_log.push_back("frame2 " + c); }
    void showMode(bool manual) override { m_log.push_back(manual ? "manual" : "automatic"); }
    void showWindow() override { m_log.push_back("show"); }
    void hideWindow() override { m_log.push_back("hide"); }
    void openWaitWindow() override { m_log.push_back("wait open"); }
    void closeWaitWindow() override { m_log.push_back("wait close"); }
    void endProgram() override { m_log.push_back("end"); }
    bool timerOn = false;

private:
    Log& m_log;
};

class LogTray : public TrayIcon {
public:
    explicit LogTray(Log& log) : m_log(log) {}
    void setIconPicture() override { m_log.push_back("tray icon"); }
    void setTipText(const std::string& tip) override { m_log.push_back("tray tip " + tip); }
    void setIconVisible(bool v) override { m_log.push_back(v ? "tray shown" : "tray removed"); }

private:
    Log& m_log;
};

class LogSources : public PollSources {
public:
    explicit LogSources(Log& log) : m_log(log) {}
    void ReadDavisFile() override { run("poll file"); }
    void ReadStation() override { run("poll station"); }
    void ResetGust() override { run("reset gust"); }
    void ResetDailyRain() override { run("reset rain"); }
    void ResetBoth() override { run("reset both"); }
    // Steps named here throw instead of running.
    std::vector<std::string> failing;

private:
    // The step is logged before the check, so a failing step still shows in the log ahead of the
    // message that reports it.
    void run(const std::string& step) {
        m_log.push_back(step);
        for (const auto& f : failing)
            if (f == step)
                throw std::runtime_error(step + " broke");
    }
    Log& m_log;
};

class LogMessages : public Messages {
public:
    explicit LogMessages(Log& log) : m_log(log) {}
    void showMessage(const std::string& text) override { m_log.push_back("message " + text); }
    // Reports the open flag a test sets. showMessage does not set it, so messages never block
    // polling unless a test says so.
    bool isShowingMessage() const override { return open; }
    bool open = false;

private:
    Log& m_log;
};

// The month is always "Oct"; each test picks the decimal and time separators.
class FakeLocale : public LocaleFacts {
public:
    FakeLocale(char dec, std::string time) : m_dec(dec), m_time(std::move(time)) {}
    std::string monthAbbreviation(int) const override { return "Oct"; }
    std::string timeSeparator() const override { return m_time; }
    char decimalSeparator() const override { return m_dec; }

private:
    char m_dec;
    std::string m_time;
};

class ProgramTest : public ::testing::Test {
protected:
    // Writes straight into the store under the Properties section, where startUp reads it. After
    // startUp, tests change settings through state.settings instead.
    void store(Setting s, const std::string& text) {
        m_store.write("Properties", settingKey(s), text);
    }

    // Ticks n times and returns the ticks (1-based) on which something polled.
    std::vector<int> pollingTicks(int n) {
        std::vector<int> ticks;
        for (int t = 1; t <= n; ++t) {
            const auto before = polls();
            program.minuteTick();
            if (polls() > before)
                ticks.push_back(t);
        }
        return ticks;
    }
    int polls() const {
        int n = 0;
        // rfind from position 0 tests for the prefix, so both "poll file" and "poll station"
        // count.
        for (const auto& entry : log)
            n += entry.rfind("poll ", 0) == 0 ? 1 : 0;
        return n;
    }
    // The entries logged from the given one on.
    Log since(std::size_t from) const {
        // After startUp, since(4) skips the three tray entries and the caption.
        return Log(log.begin() + static_cast<long>(from), log.end());
    }

    // Members are built in declaration order. The log comes before the fakes that hold a reference
    // to it, and program comes last, after everything it is given.
    Log log;
    State state;
    test::MemoryStore m_store;
    LogMessages messages{log};
    test::FixedClock clock;
    FakeLocale locale{'.', ":"};
    LogView view{log};
    LogTray tray{log};
    LogSources sources{log};
    Program program{state, m_store, messages, clock, locale, view, tray, sources};
};

TEST_F(ProgramTest, StartUpRunsInOrderAndShowsTheWindow) {
    program.startUp();
    EXPECT_EQ(log, (Log{"tray icon", "tray tip Ventrex", "tray shown", "caption ventrex  2.71",
                        "frame2 Update every 5 Min.", "automatic", "show"}));
    // The start directory is the working directory at startUp, and an unset Interval reads as 5.
    EXPECT_EQ(state.startDir, std::filesystem::current_path());
    EXPECT_EQ(state.settings.text(Setting::Interval), "5");
    // Only Start turns the minute timer on.
    EXPECT_FALSE(view.timerOn);
}

TEST_F(ProgramTest, DecimalSeparatorComesFromTheLocaleBeforeTheSettings) {
    FakeLocale comma(',', ":");
    // This Program is built with a ',' locale. The stored "2.5" then reads back as "2,5", since
    // the decimal separator is taken from the locale before the settings load.
    Program dutch(state, m_store, messages, clock, comma, view, tray, sources);
    store(Setting::Interval, "2.5");
    dutch.startUp();
    EXPECT_EQ(state.decSep, ',');
    EXPECT_EQ(state.settings.text(Setting::Interval), "2,5");
}

TEST_F(ProgramTest, BrokenSettingsAreReportedAndStartUpGoesOn) {
    m_store.failReads = true;
    program.startUp();
    // The message follows the three tray entries and the caption, and the mode and window still
    // appear after it.
    EXPECT_EQ(since(4), (Log{"message No or wrong settings ", "automatic", "show"}));
}

TEST_F(ProgramTest, IntervalFivePollsAtStartAndEveryFifthMinute) {
    program.startUp();
    program.Start();
    EXPECT_TRUE(view.timerOn);
    EXPECT_EQ(polls(), 1);
    // Start polls right away; after that, polls fall on ticks 5 and 10.
    EXPECT_EQ(pollingTicks(12), (std::vector<int>{5, 10}));
}

TEST_F(ProgramTest, StartKeepsTheMinuteCount) {
    program.startUp();
    program.Start();
    pollingTicks(3);
    ASSERT_EQ(program.num(), 3);
    const int before = polls();
    // A second Start polls again at once but keeps the count of 3, so the next poll comes after
    // two more ticks, not five.
    program.Start();
    EXPECT_EQ(polls(), before + 1);
    EXPECT_EQ(pollingTicks(5), (std::vector<int>{2}));
}

TEST_F(ProgramTest, IntervalTextsCountByTheirPrefixNumber) {
    struct Case {
        std::string interval;
        std::vector<int> ticks;
    };
    // Texts that are empty, zero, negative or not a number poll on every tick, like "1". With the
    // '.' locale, "2.5" polls every third tick, while "2,5" and "3 min" count by their leading
    // whole number.
    const Case cases[] = {
        {"0", {1, 2, 3, 4, 5, 6}},  {"", {1, 2, 3, 4, 5, 6}},  {"abc", {1, 2, 3, 4, 5, 6}},
        {"-3", {1, 2, 3, 4, 5, 6}}, {"1", {1, 2, 3, 4, 5, 6}}, {"2.5", {3, 6}},
        {"2,5", {2, 4, 6}},         {"3 min", {3, 6}},
    };
    program.startUp();
    for (const Case& c : cases) {
        SCOPED_TRACE("Interval \"" + c.interval + "\"");
        // A fresh Program per case starts its minute count at zero, while sharing the state loaded
        // by the first startUp.
        Program fresh(state, m_store, messages, clock, locale, view, tray, sources);
        state.settings.set(Setting::Interval, c.interval); // as the options window saves it
        std::vector<int> ticks;
        for (int t = 1; t <= 6; ++t) {
            const int before = polls();
            fresh.minuteTick();
            if (polls() > before)
                ticks.push_back(t);
        }
        EXPECT_EQ(ticks, c.ticks);
    }
}

TEST_F(ProgramTest, PollSourceFollowsSourceAndLabelsIt) {
    store(Setting::ComPort, "2");
    program.startUp();
    // Source 0 reads the file and labels it File; source 1 reads the station, labelled with the
    // ComPort setting.
    state.settings.set(Setting::Source, "0");
    std::size_t from = log.size();
    program.PollSource();
    EXPECT_EQ(since(from), (Log{"poll file", "Sce File"}));

    state.settings.set(Setting::Source, "1");
    from = log.size();
    program.PollSource();
    EXPECT_EQ(since(from), (Log{"poll station", "Sce Com.2"}));
}

TEST_F(ProgramTest, AutoStartPollsBehindTheWaitWindowAndHides) {
    store(Setting::AutoStart, "1");
    store(Setting::Source, "0");
    program.startUp();
    // since(6) skips the entries up to and including the automatic mode. With AutoStart, the
    // window is hidden instead of shown, after one poll behind the wait window.
    EXPECT_EQ(since(6),
              (Log{"wait open", "timer on", "poll file", "Sce File", "wait close", "hide"}));
}

TEST_F(ProgramTest, AutoStartIsOnlyForTheAutomaticMode) {
    struct Case {
        std::string manualOnly;
        std::string mode;
    };
    const Case cases[] = {{"1", "manual"}, {"2", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ManualOnly " + c.manualOnly);
        // The log is cleared for each case, so since(4) counts from this case's startUp.
        // ManualOnly "2" shows no mode at all, and neither case auto-starts.
        log.clear();
        store(Setting::AutoStart, "1");
        store(Setting::ManualOnly, c.manualOnly);
        program.startUp();
        Log expected{"frame2 Update every 5 Min."};
        if (!c.mode.empty())
            expected.push_back(c.mode);
        expected.push_back("show");
        EXPECT_EQ(since(4), expected);
        EXPECT_EQ(polls(), 0);
    }
}

TEST_F(ProgramTest, ApplyModeFollowsManualOnly) {
    program.startUp();
    // Unset, empty and "0" give the automatic mode, "1" gives the manual one, and any other number
    // changes nothing in the view.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "automatic"},
        {"", "automatic"},
        {"0", "automatic"},
        {"1", "manual"},
        {"7", "none"},
        {"-1", "none"},
    };
    for (const auto& [value, mode] : cases) {
        SCOPED_TRACE(value.value_or("unset"));
        state.settings.assign(Setting::ManualOnly, value);
        const auto from = log.size();
        program.ApplyMode();
        EXPECT_EQ(since(from), mode == "none" ? Log{} : Log{mode});
    }
}

TEST_F(ProgramTest, AutomaticResetsRunAfterTheDuePollAtTheirMinute) {
    store(Setting::Interval, "1");
    store(Setting::Source, "1");
    program.startUp();
    clock.time = test::makeTime(2024, 3, 5, 6, 0);
    auto from = log.size();
    program.minuteTick();
    // With the reset settings left at their defaults, both resets fall due at 6:00 and run after
    // the poll and its caption.
    EXPECT_EQ(since(from), (Log{"poll station", "Sce Com.1", "reset gust", "reset rain"}));

    clock.time = test::makeTime(2024, 3, 5, 6, 1); // no catch-up a minute late
    from = log.size();
    program.minuteTick();
    EXPECT_EQ(since(from), (Log{"poll station", "Sce Com.1"}));
}

TEST_F(ProgramTest, ResetTimesAreComparedAsText) {
    struct Case {
        std::string label;
        std::string separator;
        std::string autoReset;
        std::string gust;
        std::string rain;
        Log resets;
    };
    // The clock's 6:00 is written with the locale's time separator and compared as text, so with
    // '.' it no longer equals "06:00".
    const Case cases[] = {
        {"colon locale", ":", "1", "06:00", "07:00", {"reset gust"}},
        {"rain only", ":", "1", "05:00", "06:00", {"reset rain"}},
        {"time separator '.'", ".", "1", "06:00", "06:00", {}},
        {"AutoReset 0", ":", "0", "06:00", "06:00", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeLocale time('.', c.separator);
        Log own;
        LogSources resets(own);
        Program p(state, m_store, messages, clock, time, view, tray, resets);
        // Interval 99 keeps the tick from polling, so the separate log own holds nothing but
        // resets.
        state.settings.set(Setting::Interval, "99");
        state.settings.set(Setting::AutoReset, c.autoReset);
        state.settings.set(Setting::GustReset, c.gust);
        state.settings.set(Setting::RainReset, c.rain);
        clock.time = test::makeTime(2024, 3, 5, 6, 0);
        p.minuteTick();
        EXPECT_EQ(own, c.resets);
    }
}

TEST_F(ProgramTest, AFailedPollIsReportedOnceAndTheProgramGoesOn) {
    store(Setting::AutoStart, "1");
    store(Setting::Source, "0");
    sources.failing = {"poll file"};
    program.startUp();
    // The failed poll logs no source caption, and its message waits until the wait window has
    // closed.
    EXPECT_EQ(since(6), (Log{"wait open", "timer on", "poll file", "wait close",
                             "message The poll could not be completed: poll file broke", "hide"}));

    // Poll and both resets fail in one tick: all of them run, one message tells of all.
    state.settings.set(Setting::Interval, "1");
    state.settings.set(Setting::Source, "1");
    sources.failing = {"poll station", "reset gust", "reset rain"};
    clock.time = test::makeTime(2024, 3, 5, 6, 0);
    auto from = log.size();
    program.minuteTick();
    // All three failing steps still run, and their errors are joined with "; " into one message
    // after the last step.
    EXPECT_EQ(since(from),
              (Log{"poll station", "reset gust", "reset rain",
                   "message The poll could not be completed: poll station broke; reset gust "
                   "broke; reset rain broke"}));

    // With the failures gone and the clock still at 6:00, the tick polls and both resets run
    // again.
    sources.failing.clear();
    from = log.size();
    program.minuteTick();
    EXPECT_EQ(since(from), (Log{"poll station", "Sce Com.1", "reset gust", "reset rain"}));
}

TEST_F(ProgramTest, MenuResetsRunAndReportTheirFailuresAsTheyHappen) {
    program.startUp();
    auto from = log.size();
    program.ResetGust();
    program.ResetDailyRain();
    program.ResetBoth();
    EXPECT_EQ(since(from), (Log{"reset gust", "reset rain", "reset both"}));

    sources.failing = {"reset both"};
    from = log.size();
    program.ResetBoth();
    // A menu reset reports its own failure at once, in the reset wording.
    EXPECT_EQ(since(from),
              (Log{"reset both", "message The reset could not be completed: reset both broke"}));
}

TEST_F(ProgramTest, NoPollStartsWhileAMessageIsOpenButTheCountGoesOn) {
    program.startUp();
    state.settings.set(Setting::Interval, "2");
    state.settings.set(Setting::AutoReset, "1");
    clock.time = test::makeTime(2024, 3, 5, 6, 0);
    messages.open = true;
    // The open message blocks polls and resets but not the count, which reaches 4.
    EXPECT_TRUE(pollingTicks(4).empty());
    EXPECT_EQ(program.num(), 4);
    EXPECT_EQ(polls(), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "reset gust"), 0);

    messages.open = false;
    // At 6:05 no reset is due. The count is already past the interval of 2, so it polls on the
    // first tick and again two ticks later.
    clock.time = test::makeTime(2024, 3, 5, 6, 5);
    EXPECT_EQ(pollingTicks(4), (std::vector<int>{1, 3}));
}

TEST_F(ProgramTest, ExitTakesTheIconDownFirstAndNoTickRunsAfterIt) {
    program.startUp();
    program.Start();
    auto from = log.size();
    program.Exit();
    EXPECT_EQ(since(from), (Log{"tray removed", "end"}));
    from = log.size();
    // Interval 0 would poll on every tick, yet neither the tick nor Start logs anything once the
    // program has ended.
    state.settings.set(Setting::Interval, "0");
    program.minuteTick();
    program.Start();
    EXPECT_EQ(since(from), Log{});
    EXPECT_TRUE(program.ended());
}

} // namespace
} // namespace ventrex
