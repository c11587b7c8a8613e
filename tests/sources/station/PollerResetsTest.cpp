/*
 * Tests the poller's station resets (gust, daily rain, or both) and the program's menu and
 * automatic resets that run them, against a strict mock of the station library. Each case builds a
 * rig, sets settings, lists the library calls it expects, runs the command, and checks the
 * schedule view's caption, its timer starts and the beacon. A reset opens port 1, clears in a set
 * order and closes, then a full poll opens the port again. Station type "1" resets only the shown
 * gust, and a download-file source resets nothing. After Exit the program passes no reset on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/Program.h"
#include "sources/Poller.h"
#include "tests/sources/station/StationTestSupport.h"

namespace ventrex {
namespace {

using test::StationRig;
using testing::InSequence;
using testing::Return;

// A poll as the library sees it, after the clears.
void expectPoll(test::MockStationLibrary& lib) {
    // These expectations join the caller's InSequence, so a poll must open, read each value in
    // this order and close. On the strict mock any call not listed fails the test.
    EXPECT_CALL(lib, OpenCommPort(1, 2400));
    EXPECT_CALL(lib, GetOutsideTemp());
    EXPECT_CALL(lib, GetBarometer());
    EXPECT_CALL(lib, GetWindSpeed());
    EXPECT_CALL(lib, GetHiWindSpeed());
    EXPECT_CALL(lib, GetWindDirection());
    EXPECT_CALL(lib, GetDailyRain());
    EXPECT_CALL(lib, GetRainCal());
    EXPECT_CALL(lib, GetOutsideHumidity());
    EXPECT_CALL(lib, GetRainLastHour());
    EXPECT_CALL(lib, GetRainLast24Hours());
    EXPECT_CALL(lib, GetStationType());
    EXPECT_CALL(lib, CloseCommPort());
}

// The clear of the daily rain, after reading what the day held up to it.
void expectRainClear(test::MockStationLibrary& lib) {
    EXPECT_CALL(lib, GetDailyRain());
    EXPECT_CALL(lib, GetRainCal());
    EXPECT_CALL(lib, ClearDailyRain());
}

// Both the rig's own library and the strict mock serve a console, and the loader hands out the
// strict mock.
struct ResetRig : StationRig {
    explicit ResetRig(const char* localeName = "en_US.UTF-8") : StationRig(localeName) {
        test::serve(library, test::Console{});
        // Tests that set this to nullptr act as a missing library.
        loader.lib = &strict;
        test::serve(strict, test::Console{});
    }
    testing::StrictMock<test::MockStationLibrary> strict;
};

TEST(StationResets, ClearTheStationInOrderThenPoll) {
    const struct {
        const char* name;
        // A pointer to a Poller member, so one loop runs each command against the same checks.
        void (Poller::*command)();
        std::vector<const char*> clears;
    } cases[] = {
        {"Reset Gust", &Poller::ResetGust, {"hi wind"}},
        {"Reset DailyRain", &Poller::ResetDailyRain, {"rain"}},
        {"Reset Both", &Poller::ResetBoth, {"rain", "hi wind"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRig rig;
        // Port "1" is why the library is opened as port 1 and the caption reads "Com.1".
        rig.state.settings.set(Setting::ComPort, "1");
        {
            InSequence order;
            EXPECT_CALL(rig.strict, OpenCommPort(1, 2400));
            // The order of c.clears is the order checked: Reset Both clears the rain before the hi
            // wind.
            for (const std::string clear : c.clears) {
                if (clear == "rain")
                    expectRainClear(rig.strict);
                else
                    EXPECT_CALL(rig.strict, ClearHiWindSpeed());
            }
            // The reset closes the port before the poll opens it again.
            EXPECT_CALL(rig.strict, CloseCommPort());
            expectPoll(rig.strict);
        }
        (rig.poll.*c.command)();
        // The poll after the clears sets the caption and starts the minute timer once.
        EXPECT_EQ(rig.scheduleView.sourceCaption, "Com.1");
        EXPECT_EQ(rig.scheduleView.timerStarts, 1);
        test::expectBeaconShowsBoxes(rig);
    }
}

TEST(StationResets, NothingToResetForTheDownloadFile) {
    ResetRig rig;
    // Source "0" is the download file, so nothing is loaded, captioned, timed or written.
    rig.state.settings.set(Setting::Source, "0");
    rig.poll.ResetGust();
    rig.poll.ResetDailyRain();
    rig.poll.ResetBoth();
    EXPECT_EQ(rig.loader.calls, 0);
    EXPECT_EQ(rig.scheduleView.timerStarts, 0);
    EXPECT_EQ(rig.scheduleView.sourceCaption, "");
    EXPECT_FALSE(rig.beaconWritten());
}

TEST(StationResets, TheUltimeterGustIsResetOnTheDisplayOnly) {
    for (const char* source : {"0", "1"}) {
        SCOPED_TRACE(source);
        ResetRig rig;
        // Type "1" clears WGt and WGtk and shows the reading once, for either source. The daily
        // rain reset then does nothing at all.
        rig.state.settings.set(Setting::StationType, "1");
        rig.state.settings.set(Setting::Source, source);
        rig.state.reading.WGt = "016";
        rig.state.reading.WGtk = "30";

        rig.poll.ResetGust();
        EXPECT_EQ(rig.state.reading.WGt, "0");
        EXPECT_EQ(rig.state.reading.WGtk, "0");
        EXPECT_EQ(rig.view.readingShown, 1);
        rig.poll.ResetDailyRain();

        EXPECT_EQ(rig.loader.calls, 0);
        EXPECT_EQ(rig.scheduleView.timerStarts, 0);
        EXPECT_FALSE(rig.beaconWritten());
    }
}

TEST(StationResets, UltimeterResetStartsANewHighestSpeed) {
    ResetRig rig;
    rig.state.settings.set(Setting::StationType, "1");
    auto pollWithSpeed = [&rig](const std::string& speed) {
        InSequence order;
        // The reply's four hex digits after "!!" are the speed in tenths of km/h: 0x012C is 300,
        // or 30.0 km/h, and 0x0064 is 100, or 10.0 km/h.
        EXPECT_CALL(rig.serial, open("Com1", "baud=2400 parity=N data=8 stop=1"))
            .WillOnce(Return(1));
        EXPECT_CALL(rig.serial, setOption(1));
        EXPECT_CALL(rig.serial, call(300));
        EXPECT_CALL(rig.serial, read(120))
            .WillOnce(Return("!!" + speed + "00BE02EB00002770" + "0000023A023A0025" +
                             "005800000000\r\n"));
        EXPECT_CALL(rig.serial, close());
        rig.poll.ReadStation();
    };
    pollWithSpeed("012C"); // 30.0 km/h, 18.6 mph
    // 18.6 mph is shown as "019" in three digits.
    EXPECT_EQ(rig.state.reading.WGt, "019");
    rig.poll.ResetGust();
    pollWithSpeed("0064"); // 10.0 km/h, 6.2 mph
    // Had the reset kept the old highest speed, this would still read "019". The lower 6.2 mph
    // shows only because a new highest speed was started.
    EXPECT_EQ(rig.state.reading.WGt, "006");
}

TEST(StationResets, MissingLibraryShowsTheNoticeAndLeavesTheTimer) {
    for (auto command : {&Poller::ResetGust, &Poller::ResetDailyRain, &Poller::ResetBoth}) {
        ResetRig rig;
        rig.loader.lib = nullptr;
        (rig.poll.*command)();
        // The notice shows once, and no caption, timer or beacon follows.
        EXPECT_EQ(rig.notice.shown, 1);
        EXPECT_EQ(rig.scheduleView.timerStarts, 0);
        EXPECT_EQ(rig.scheduleView.sourceCaption, "");
        EXPECT_FALSE(rig.beaconWritten());
    }
}

TEST(StationResets, AFailingClearEndsTheCommandQuietly) {
    ResetRig rig;
    {
        InSequence order;
        EXPECT_CALL(rig.strict, OpenCommPort(1, 2400));
        EXPECT_CALL(rig.strict, GetDailyRain());
        EXPECT_CALL(rig.strict, GetRainCal());
        // Reset Both clears the rain first, so the throw stops it before ClearHiWindSpeed. A close
        // or a poll after it would be an unexpected call on the strict mock.
        EXPECT_CALL(rig.strict, ClearDailyRain())
            .WillOnce(testing::Throw(std::runtime_error("link lost")));
    }
    EXPECT_NO_THROW(rig.poll.ResetBoth());
    // The failure ends the command without a message or the timer.
    EXPECT_TRUE(rig.messages.shown.empty());
    EXPECT_EQ(rig.scheduleView.timerStarts, 0);
    EXPECT_FALSE(rig.beaconWritten());
}

TEST(StationResets, APollThatFailsStillSetsTheLabelAndTimer) {
    ResetRig rig;
    // A temperature of -101 makes the poll fail, which is reported as error 101.
    ON_CALL(rig.strict, GetOutsideTemp()).WillByDefault(Return(-101.0f));
    // The port opens twice: once for the clear and once for the poll. No read comes after the
    // failing temperature.
    EXPECT_CALL(rig.strict, OpenCommPort(1, 2400)).Times(2);
    EXPECT_CALL(rig.strict, ClearHiWindSpeed());
    EXPECT_CALL(rig.strict, CloseCommPort());
    EXPECT_CALL(rig.strict, GetOutsideTemp());
    rig.poll.ResetGust();
    EXPECT_EQ(rig.messages.shown, std::vector<std::string>{" ComPort Error (101)"});
    // Even after the failed poll, the caption and timer are set.
    EXPECT_EQ(rig.scheduleView.sourceCaption, "Com.1");
    EXPECT_EQ(rig.scheduleView.timerStarts, 1);
}

// The rest of the main window, which the resets do not touch.
class ScheduleOnlyView : public MainView {
public:
    explicit ScheduleOnlyView(ScheduleView& schedule) : m_schedule(schedule) {}
    void setSourceCaption(const std::string& caption) override {
        m_schedule.setSourceCaption(caption);
    }
    void startMinuteTimer() override { m_schedule.startMinuteTimer(); }
    void setCaption(const std::string&) override {}
    void setFrame2Caption(const std::string&) override {}
    void showMode(bool) override {}
    void showWindow() override {}
    void hideWindow() override {}
    void openWaitWindow() override {}
    void closeWaitWindow() override {}
    void endProgram() override {}

private:
    ScheduleView& m_schedule;
};

class NoTray : public TrayIcon {
public:
    void setIconPicture() override {}
    void setTipText(const std::string&) override {}
    void setIconVisible(bool) override {}
};

// The program's minute tick and menu commands over the poller.
struct ProgramRig : ResetRig {
    explicit ProgramRig(const char* localeName = "en_US.UTF-8") : ResetRig(localeName) {
        state.settings.set(Setting::Interval, "5"); // no poll is due on the first ticks
    }
    test::MemoryStore store;
    ScheduleOnlyView window{scheduleView};
    NoTray tray;
    // Program holds references to these members, so it must be declared after them, and they are
    // built first.
    Program program{state, store, messages, clock, locale, window, tray, poll};
};

TEST(StationResets, TheMenuResetsRunThroughTheProgram) {
    ProgramRig rig;
    {
        InSequence order;
        EXPECT_CALL(rig.strict, OpenCommPort(1, 2400));
        expectRainClear(rig.strict);
        EXPECT_CALL(rig.strict, ClearHiWindSpeed());
        EXPECT_CALL(rig.strict, CloseCommPort());
        expectPoll(rig.strict);
    }
    // Through the program, a reset makes the same calls as a poller reset.
    rig.program.ResetBoth();
    EXPECT_EQ(rig.scheduleView.timerStarts, 1);
    test::expectBeaconShowsBoxes(rig);

    rig.program.Exit(); // after Exit no command reaches the station
    rig.program.ResetBoth();
    rig.program.ResetGust();
    rig.program.ResetDailyRain();
    EXPECT_EQ(rig.scheduleView.timerStarts, 1);
}

TEST(StationResets, AutomaticResetsAtTheirMinute) {
    const struct {
        const char* name;
        const char* locale;
        const char* autoReset;
        int hour;
        int minute;
        const char* gustReset;
        const char* rainReset;
        int hiWindClears;
        int rainClears;
    } cases[] = {
        {"both at 06:00, the gust first", "en_US.UTF-8", "1", 6, 0, "06:00", "06:00", 1, 1},
        {"gust only", "en_US.UTF-8", "1", 6, 0, "06:00", "07:00", 1, 0},
        {"rain only", "en_US.UTF-8", "1", 7, 0, "06:00", "07:00", 0, 1},
        {"another minute", "en_US.UTF-8", "1", 6, 1, "06:00", "06:00", 0, 0},
        {"switched off", "en_US.UTF-8", "0", 6, 0, "06:00", "06:00", 0, 0},
        {"a time separator that is not a colon", "fi_FI.UTF-8", "1", 6, 0, "06:00", "06:00", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The locale decides the time separator. Under fi_FI, "06:00" does not match the tick's
        // time, so nothing clears.
        ProgramRig rig(c.locale);
        rig.clock.time = test::makeTime(2001, 10, 21, c.hour, c.minute);
        rig.state.settings.set(Setting::AutoReset, c.autoReset);
        rig.state.settings.set(Setting::GustReset, c.gustReset);
        rig.state.settings.set(Setting::RainReset, c.rainReset);
        // With manual-only set, the only calls checked are the clears.
        rig.state.settings.set(Setting::ManualOnly, "1"); // the polls then do nothing
        {
            InSequence order;
            // A gust clear comes before a rain clear, and each has its own open and close.
            for (int i = 0; i < c.hiWindClears; ++i) {
                EXPECT_CALL(rig.strict, OpenCommPort(1, 2400));
                EXPECT_CALL(rig.strict, ClearHiWindSpeed());
                EXPECT_CALL(rig.strict, CloseCommPort());
            }
            for (int i = 0; i < c.rainClears; ++i) {
                EXPECT_CALL(rig.strict, OpenCommPort(1, 2400));
                expectRainClear(rig.strict);
                EXPECT_CALL(rig.strict, CloseCommPort());
            }
        }
        rig.program.minuteTick();
        // Each automatic clear starts the timer once. None of them writes the beacon.
        EXPECT_EQ(rig.scheduleView.timerStarts, c.hiWindClears + c.rainClears);
        EXPECT_FALSE(rig.beaconWritten());
    }
}

} // namespace
} // namespace ventrex
