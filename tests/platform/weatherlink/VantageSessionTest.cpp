// Sessions against the simulated consoles of both families on a pseudo-terminal: which console
// answers, the Vantage readings in the library's units, its faults and its clears.
#include <gtest/gtest.h>

#include "platform/weatherlink/Session.h"
#include "tools/sim/wm2/Wm2Simulator.h"

namespace ventrex::weatherlink {
namespace {

using sim::VantageFaults;
using sim::VantageSensors;
using sim::Wm2Simulator;

// Converts miles per hour to knots. The console reports mph and the readings give knots, so a
// console wind of 12 mph is expected as 12 * kKnots, about 10.43.
constexpr float kKnots = 0.868976f;
// Most sessions here use this Timing. The retry tests read its attempts field to know how often a
// broken packet is asked for.
constexpr Timing kQuick{std::chrono::milliseconds(150), 3, 2, std::chrono::milliseconds(150), 3};

TEST(ConsoleDetectionTest, FindsOutWhichConsoleAnswers) {
    struct Case {
        const char* what;
        ConsoleKind model;
        std::int32_t baud;
    };
    const Case cases[] = {
        {"Weather Monitor II", ConsoleKind::Monitor2, 2400},
        {"Vantage Pro2 at its default rate", ConsoleKind::VantagePro, 19200},
        {"Vantage Pro2 set to 2400", ConsoleKind::VantagePro, 2400},
        {"Vantage Vue", ConsoleKind::VantageVue, 19200},
        {"Vantage Vue at 14400", ConsoleKind::VantageVue, 14400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs its own simulator on a pseudo-terminal, and the session is opened at the
        // same rate as the console.
        Wm2Simulator sim(c.baud, c.model);
        sim.start();
        Session session(sim.slavePath(), c.baud, kQuick);
        EXPECT_EQ(session.consoleKind(), c.model);
        EXPECT_EQ(session.failure(), Failure::None);
        EXPECT_GT(session.readings().outsideTemp(), -100.0f);
        // The counts show which command family was used: exactly one model code request for a
        // Monitor II, or exactly one station type request for a Vantage with no Monitor II request
        // at all.
        if (c.model == ConsoleKind::Monitor2) {
            EXPECT_EQ(sim.console().counts().modelCode, 1);
        } else {
            EXPECT_EQ(sim.vantage().counts().stationType, 1);
            EXPECT_EQ(sim.console().counts().modelCode, 0) << "no Monitor II commands";
        }
    }
}

TEST(ConsoleDetectionTest, WakesAVantageThatMissesTheFirstByte) {
    Wm2Simulator sim(19200, ConsoleKind::VantageVue);
    // With the drowsy fault, the console misses the first byte it is sent, so the session must
    // wake it before it answers.
    sim.vantage().setFaults({.drowsy = true});
    sim.start();
    Session session(sim.slavePath(), 19200, kQuick);
    EXPECT_EQ(session.consoleKind(), ConsoleKind::VantageVue);
    // The console sleeps again after the LOOP; the next command still gets through.
    EXPECT_FLOAT_EQ(session.readings().outsideTemp(), 68.0f);
    EXPECT_FLOAT_EQ(session.readings().hiWindSpeed(), 5 * kKnots);
    EXPECT_EQ(session.failure(), Failure::None);
    // At least three wake-ups shows that the console was woken again for later commands, not only
    // during detection.
    EXPECT_GE(sim.vantage().counts().wakeUps, 3);
}

TEST(ConsoleDetectionTest, AConsoleAtAnotherRateGivesTheSentinel) {
    struct Case {
        const char* what;
        ConsoleKind model;
        std::int32_t consoleBaud;
        std::int32_t ourBaud;
    };
    const Case cases[] = {
        {"Vantage at 19200, line at 2400", ConsoleKind::VantagePro, 19200, 2400},
        {"Vue at 2400, line at 19200", ConsoleKind::VantageVue, 2400, 19200},
        {"Monitor II at 2400, line at 19200", ConsoleKind::Monitor2, 2400, 19200},
    };
    // The console and the line run at different rates, so the session's bytes arrive garbled and
    // no command is ever understood.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wm2Simulator sim(c.consoleBaud, c.model);
        sim.start();
        // The library's own timing: the search gives up on its own, within its bound.
        Session session(sim.slavePath(), c.ourBaud);
        EXPECT_EQ(session.consoleKind(), ConsoleKind::Unknown);
        // Detection fails with NoAnswer, which gives the NoAnswer sentinel for temperature and 0
        // for wind speed.
        EXPECT_EQ(session.readings().outsideTemp(), sentinelOf(Failure::NoAnswer));
        EXPECT_EQ(session.readings().windSpeed(), 0.0f);
        // bytesAtWrongRate above zero proves the session did write, so the silence comes from the
        // rate mismatch and not from an idle line.
        EXPECT_GT(sim.bytesAtWrongRate(), 0u);
        EXPECT_EQ(sim.bytesOut(), 0u) << "the console heard nothing it could answer";
    }
}

// Runs each test against both a Pro2 and a Vue at 19200. The sensors are set to the reference
// example's readings, with a daily high wind of 31 mph and 123 rain clicks. Each open() starts a
// new session on the same running simulator, so console state and its counters carry over from one
// session to the next within a test.
class VantageSessionTest : public ::testing::TestWithParam<ConsoleKind> {
protected:
    VantageSessionTest() : m_sim(19200, GetParam()) {
        VantageSensors sensors;
        sensors.outsideTenthsF = -52;
        sensors.windMph = 12;
        sensors.directionDegrees = 270;
        sensors.barometerThousandths = 29842;
        sensors.outsideHumidity = 88;
        vantage().setSensors(sensors);
        vantage().setDailyHighWind(31);
        vantage().addRain(123);
        m_sim.start();
    }

    sim::VantageConsole& vantage() { return m_sim.vantage(); }
    // Every session uses kQuick timing and the console's rate, so sessions here never have to
    // search for the rate.
    Session open() { return Session(m_sim.slavePath(), 19200, kQuick); }

    Wm2Simulator m_sim;
};

TEST_P(VantageSessionTest, ReadsTheConsoleInTheLibrarysUnits) {
    Session session = open();
    EXPECT_FLOAT_EQ(session.readings().outsideTemp(), -5.2f);
    EXPECT_FLOAT_EQ(session.readings().barometer(), 29.842f)
        << "the console's own calibration only";
    EXPECT_FLOAT_EQ(session.readings().windSpeed(), 12 * kKnots);
    EXPECT_FLOAT_EQ(session.readings().hiWindSpeed(), 31 * kKnots);
    EXPECT_EQ(session.readings().windDirection(), 270);
    // dailyRain is the clicks divided by ten, whatever the collector: 123 clicks give 12.3.
    // rainCal carries the clicks per inch needed to turn that into inches.
    EXPECT_FLOAT_EQ(session.readings().dailyRain(), 12.3f);
    EXPECT_EQ(session.readings().rainCal(), 100);
    EXPECT_EQ(session.readings().outsideHumidity(), 88);
    EXPECT_EQ(session.failure(), Failure::None);

    // One packet, one record and one setup byte, however often the readings are asked for.
    EXPECT_FLOAT_EQ(session.readings().outsideTemp(), -5.2f);
    EXPECT_EQ(session.readings().rainCal(), 100);
    // The counters show the requests behind all the readings: one LOOP, one high-low record, one
    // EEPROM read for the setup byte and one station type, with nothing ignored or refused.
    const auto counts = vantage().counts();
    EXPECT_EQ(counts.loop, 1);
    EXPECT_EQ(counts.hiLows, 1);
    EXPECT_EQ(counts.eepromReads, 1);
    EXPECT_EQ(counts.stationType, 1);
    EXPECT_EQ(counts.ignored + counts.refused, 0);
}

TEST_P(VantageSessionTest, TheRainCollectorGivesTheClicksPerInch) {
    struct Case {
        std::uint8_t collector;
        std::int16_t clicksPerInch;
    };
    // Each iteration changes the collector on the running simulator and opens a new session, which
    // must read the new setup byte afresh.
    for (const Case c : {Case{0x00, 100}, Case{0x10, 127}, Case{0x20, 254}}) {
        SCOPED_TRACE(c.clicksPerInch);
        vantage().setRainCollector(c.collector);
        Session session = open();
        EXPECT_EQ(session.readings().rainCal(), c.clicksPerInch);
        EXPECT_FLOAT_EQ(session.readings().dailyRain(), 12.3f) << "clicks, whatever the collector";
    }
    // A collector setting the console never uses is a broken answer, not a guess.
    vantage().setRainCollector(0x30);
    Session session = open();
    // An invalid collector leaves rainCal at 0, which is the value dailyRainInches treats as
    // unusable, and the session reports BadAnswer.
    EXPECT_EQ(session.readings().rainCal(), 0);
    EXPECT_EQ(session.failure(), Failure::BadAnswer);
}

TEST_P(VantageSessionTest, MissingSensorsTakeTheMonitorIIsPaths) {
    // With no outside sensor the console dashes temperature and humidity. The reading gives the
    // NoSensor sentinel and a humidity of 0, while the wind fields are unaffected.
    vantage().setFaults({.noOutsideSensor = true});
    {
        Session session = open();
        EXPECT_EQ(session.readings().outsideTemp(), sentinelOf(Failure::NoSensor));
        EXPECT_EQ(session.readings().outsideHumidity(), 0);
        EXPECT_FLOAT_EQ(session.readings().windSpeed(), 12 * kKnots) << "the wind still reads";
        EXPECT_EQ(session.readings().windDirection(), 270);
    }
    vantage().setFaults({});
    VantageSensors calm = vantage().sensors();
    calm.directionDegrees = 0; // no wind data
    calm.windMph = 0;
    vantage().setSensors(calm);
    Session session = open();
    // A direction of 0 means no wind data, and it gives -1. By contrast, a failed console gives 0
    // in ConsoleFaultsGiveTheirSentinels.
    EXPECT_EQ(session.readings().windDirection(), -1);
    EXPECT_EQ(session.readings().windSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(session.readings().outsideTemp(), -5.2f);
}

TEST_P(VantageSessionTest, ABadCrcIsRetriedThenGivesTheSentinel) {
    // Only one packet is damaged here, so the retry succeeds and the session reports no failure.
    vantage().setFaults({.badCrcPackets = 1});
    {
        Session session = open();
        EXPECT_FLOAT_EQ(session.readings().outsideTemp(), -5.2f);
        EXPECT_EQ(session.failure(), Failure::None);
        EXPECT_EQ(vantage().counts().loop, 2) << "the damaged packet was asked for again";
    }
    // Every packet is damaged now, so all attempts fail. Once the session gives up, barometer,
    // high wind and rainCal fall back to zero.
    vantage().setFaults({.badCrc = true});
    Session session = open();
    EXPECT_EQ(session.readings().outsideTemp(), sentinelOf(Failure::BadAnswer));
    EXPECT_EQ(session.readings().barometer(), 0.0f);
    EXPECT_EQ(session.readings().hiWindSpeed(), 0.0f);
    EXPECT_EQ(session.readings().rainCal(), 0);
    session.readings().clearDailyRain();
    // The counters are cumulative over both sessions: 2 requests from the first session, then one
    // for each attempt in this one.
    EXPECT_EQ(vantage().counts().loop, 2 + kQuick.attempts);
    EXPECT_EQ(vantage().counts().clearDayRain, 0) << "nothing sent after giving up";
    // The clear after the failure sends nothing, so the console keeps its 123 clicks.
    EXPECT_EQ(vantage().dayRain(), 123);
}

TEST_P(VantageSessionTest, ConsoleFaultsGiveTheirSentinels) {
    struct Case {
        const char* what;
        VantageFaults faults;
        Failure expected;
    };
    // A silent console and a refusing console both fail before any reading. They differ only in
    // the failure they report, NoAnswer or BadAnswer.
    const Case cases[] = {
        {"silent console", {.silent = true}, Failure::NoAnswer},
        {"every command refused", {.refuse = true}, Failure::BadAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vantage().setFaults(c.faults);
        Session session = open();
        EXPECT_EQ(session.readings().outsideTemp(), sentinelOf(c.expected));
        EXPECT_EQ(session.failure(), c.expected);
        EXPECT_EQ(session.readings().hiWindSpeed(), 0.0f);
        EXPECT_EQ(session.readings().windDirection(), 0);
        EXPECT_EQ(session.readings().outsideHumidity(), 0);
        EXPECT_EQ(session.readings().rainLastHour(), kUnknownRain);
        EXPECT_EQ(session.readings().rainLast24Hours(), kUnknownRain);
    }
    // Across both cases the counts show that no LOOP or LOOP2 was ever asked for.
    EXPECT_EQ(vantage().counts().loop, 0);
    EXPECT_EQ(vantage().counts().loop2, 0);
}

TEST_P(VantageSessionTest, AsksForTheFirmwareAndOneLoop2PacketOncePerSession) {
    // The simulator is given 12 clicks for the last hour and 345 for the last 24 hours, which read
    // as 1.2 and 34.5 at clicks divided by ten.
    vantage().setRainWindows(12, 345);
    Session session = open();
    EXPECT_FLOAT_EQ(session.readings().rainLastHour(), 1.2f);
    EXPECT_FLOAT_EQ(session.readings().rainLast24Hours(), 34.5f);
    EXPECT_FLOAT_EQ(session.readings().rainLastHour(), 1.2f);
    EXPECT_FLOAT_EQ(session.readings().outsideTemp(), -5.2f);
    const auto counts = vantage().counts();
    EXPECT_EQ(counts.firmwareVersion, 1);
    // The rain of the last hour is read twice but LOOP2 is requested only once, so both rain
    // windows come from that one packet.
    EXPECT_EQ(counts.loop2, 1);
    EXPECT_EQ(counts.loop, 1) << "the other readings still come from LOOP";
    EXPECT_EQ(counts.ignored + counts.refused, 0);
    EXPECT_EQ(session.failure(), Failure::None);
}

// A console whose LOOP2 packets stay broken has no figures for the hour and the day, but the
// packet is asked for again as LOOP is (a refused request is not), and the rest of the session
// goes on.
TEST_P(VantageSessionTest, BrokenLoop2PacketsLeaveTheRestOfTheSession) {
    struct Case {
        const char* what;
        VantageFaults faults;
        int requests;
    };
    // A LOOP2 packet that is broken is asked for again up to kQuick.attempts times, while a
    // refused LPS request is sent only once.
    const Case cases[] = {
        {"CRC does not hold", {.badLoop2Crc = true}, kQuick.attempts},
        {"type byte says LOOP", {.loop2AsLoop = true}, kQuick.attempts},
        {"LPS refused", {.refuseLps = true}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vantage().setFaults(c.faults);
        const auto before = vantage().counts();
        Session session = open();
        EXPECT_EQ(session.readings().rainLastHour(), kUnknownRain);
        EXPECT_EQ(session.readings().rainLast24Hours(), kUnknownRain);
        const auto after = vantage().counts();
        // Counters are cumulative across cases, so the requests of this session are the change in
        // loop2 plus refused since before it opened.
        EXPECT_EQ(after.loop2 + after.refused - before.loop2 - before.refused, c.requests);
        EXPECT_EQ(session.failure(), Failure::None);
        // The failed LOOP2 leaves the session's failure at None, and the LOOP, high-low and setup
        // readings are unaffected.
        EXPECT_FLOAT_EQ(session.readings().hiWindSpeed(), 31 * kKnots);
        EXPECT_FLOAT_EQ(session.readings().dailyRain(), 12.3f);
        EXPECT_EQ(session.readings().rainCal(), 100);
    }
}

TEST_P(VantageSessionTest, ClearsReallyClearTheConsole) {
    // A non-default collector lets the test check afterwards that the clears left the setup byte
    // as it was.
    vantage().setRainCollector(0x10);
    {
        Session session = open();
        EXPECT_FLOAT_EQ(session.readings().hiWindSpeed(), 31 * kKnots);
        EXPECT_FLOAT_EQ(session.readings().dailyRain(), 12.3f);
        session.readings().clearHiWindSpeed();
        session.readings().clearDailyRain();
        // Asked again in the same session, the console is read afresh.
        EXPECT_FLOAT_EQ(session.readings().hiWindSpeed(), 0.0f);
        EXPECT_FLOAT_EQ(session.readings().dailyRain(), 0.0f);
        EXPECT_EQ(session.failure(), Failure::None);
    }
    // After the session ends, the simulator itself shows the high wind and the day's rain at zero,
    // each cleared by exactly one command.
    EXPECT_EQ(vantage().dailyHighWind(), 0);
    EXPECT_EQ(vantage().dayRain(), 0);
    EXPECT_EQ(vantage().counts().clearHighs, 1);
    EXPECT_EQ(vantage().counts().clearDayRain, 1);
    EXPECT_EQ(vantage().setupByte(), 0x10) << "the clears touch nothing else";

    // What comes after the clear counts again; a later session sees it.
    vantage().setWindMph(7);
    vantage().addRain(4);
    Session later = open();
    EXPECT_FLOAT_EQ(later.readings().hiWindSpeed(), 7 * kKnots);
    EXPECT_FLOAT_EQ(later.readings().dailyRain(), 0.4f);
}

// Clears sent before any reading still reach the console, and they cause neither a LOOP nor a
// high-low request.
TEST_P(VantageSessionTest, ClearsAloneReadNothing) {
    Session session = open();
    session.readings().clearDailyRain();
    session.readings().clearHiWindSpeed();
    EXPECT_EQ(vantage().counts().loop, 0);
    EXPECT_EQ(vantage().counts().hiLows, 0);
    EXPECT_EQ(vantage().dayRain(), 0);
    EXPECT_EQ(vantage().dailyHighWind(), 0);
}

INSTANTIATE_TEST_SUITE_P(Consoles, VantageSessionTest,
                         ::testing::Values(ConsoleKind::VantagePro, ConsoleKind::VantageVue),
                         [](const auto& param) {
                             // Gives the parameterised tests readable names, Pro2 and Vue, instead
                             // of parameter indices.
                             return param.param == ConsoleKind::VantagePro ? "Pro2" : "Vue";
                         });

} // namespace
} // namespace ventrex::weatherlink
