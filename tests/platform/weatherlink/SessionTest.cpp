/*
 * Runs Session against a simulated console behind a serial device path and checks its readings in
 * the library's units. The tests also read the simulator's command counters to see what was
 * actually sent. The fixture sets sensors and memory items before starting the simulator, and each
 * Session then opens the slave path and reads lazily. A recorded failure is sticky: from then on
 * outsideTemp gives sentinelOf that failure and the other readings give zero. A separate group
 * opens bad or locked ports and expects failures before any command goes out.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/Units.h"
#include "platform/weatherlink/Session.h"
#include "tests/support/TempDir.h"
#include "tools/sim/wm2/Wm2Simulator.h"

namespace ventrex::weatherlink {
namespace {

// The library hands out knots as floats.
constexpr float kKnots = static_cast<float>(units::kKnotsPerMph);

using sim::Wm2Faults;
using sim::Wm2Sensors;
using sim::Wm2Simulator;

// Short waits keep the failure cases quick; the library's own timing is exercised through the
// loaded library.
constexpr Timing kQuick{std::chrono::milliseconds(150), 3, 2, std::chrono::milliseconds(150), 3};

// Every TEST_F gets a fresh, already started simulator with known sensors, a 20 mph high wind and
// 123 rain clicks.
class SessionTest : public ::testing::Test {
protected:
    // Values are set before start() so that the first command already sees them.
    SessionTest() {
        Wm2Sensors sensors;
        sensors.outsideTenthsF = 725;
        sensors.windMph = 12;
        sensors.directionDegrees = 270;
        sensors.barometerThousandths = 30012;
        sensors.outsideHumidity = 88;
        m_sim.console().setSensors(sensors);
        m_sim.console().setItem(kHighWindSpeed, 20);
        m_sim.console().addRain(123);
        m_sim.start();
    }

    // 9600 matches the rate every fixture session opens with.
    Wm2Simulator m_sim{9600};
};

TEST_F(SessionTest, ReadsTheConsoleInTheLibrarysUnits) {
    // Traced: 725 tenths gives 72.5 and 30012 thousandths gives 30.012, both with calibrations
    // left unset, and 123 clicks gives 12.3. The rain calibration of 100 is the simulator's unset
    // value, which a later test confirms.
    Session session(m_sim.slavePath(), 9600, kQuick);
    EXPECT_FLOAT_EQ(session.readings().outsideTemp(), 72.5f);
    EXPECT_FLOAT_EQ(session.readings().barometer(), 30.012f);
    EXPECT_FLOAT_EQ(session.readings().windSpeed(), 12 * kKnots);
    EXPECT_FLOAT_EQ(session.readings().hiWindSpeed(), 20 * kKnots);
    EXPECT_EQ(session.readings().windDirection(), 270);
    EXPECT_FLOAT_EQ(session.readings().dailyRain(), 12.3f);
    EXPECT_EQ(session.readings().rainCal(), 100);
    EXPECT_EQ(session.readings().outsideHumidity(), 88);
    EXPECT_EQ(session.failure(), Failure::None);

    // One LOOP packet and six memory items, each read once however often it is asked for.
    EXPECT_FLOAT_EQ(session.readings().outsideTemp(), 72.5f);
    EXPECT_EQ(session.readings().rainCal(), 100);
    // The simulator's counters and the session's own agree. The six items are the high wind, daily
    // rain, rain calibration and the three calibrations the converted readings need. Wind,
    // direction and humidity come from the single LOOP packet.
    EXPECT_EQ(m_sim.console().counts().loop, 1);
    EXPECT_EQ(m_sim.console().counts().memoryReads, 6);
    EXPECT_EQ(session.console().loopPackets(), 1);
    EXPECT_EQ(session.console().memoryReads(), 6);
}

TEST_F(SessionTest, AppliesTheConsolesCalibrations) {
    auto& console = m_sim.console();
    // -15 is stored as its 16-bit two's complement and read back signed, so (725 - 15) / 10 =
    // 71.0. Likewise (30012 - 92) / 1000 = 29.92 and 88 + 5 = 93.
    console.setItem(kOutsideTempCal, static_cast<std::uint16_t>(-15)); // -1.5 F
    console.setItem(kBarometerCal, 92);                                // StnDrd
    console.setItem(kOutsideHumidityCal, 5);
    console.setItem(kRainCal, 127); // 0.2 mm collector

    {
        // The scope closes this session and frees the port before the next sessions open.
        Session session(m_sim.slavePath(), 9600, kQuick);
        EXPECT_FLOAT_EQ(session.readings().outsideTemp(), 71.0f);
        EXPECT_FLOAT_EQ(session.readings().barometer(), 29.92f);
        EXPECT_EQ(session.readings().outsideHumidity(), 93);
        EXPECT_EQ(session.readings().rainCal(), 127);
    }
    // The humidity calibration never carries the value out of 1..100.
    console.setItem(kOutsideHumidityCal, 20);
    // 88 + 20 = 108 is clamped to 100. Each temporary Session opens, reads and closes within one
    // statement.
    EXPECT_EQ(Session(m_sim.slavePath(), 9600, kQuick).readings().outsideHumidity(), 100);
    console.setItem(kOutsideHumidityCal, static_cast<std::uint16_t>(-95));
    // 88 - 95 = -7 is clamped to 1.
    EXPECT_EQ(Session(m_sim.slavePath(), 9600, kQuick).readings().outsideHumidity(), 1);
}

TEST_F(SessionTest, ClearsReallyClearTheConsole) {
    {
        Session session(m_sim.slavePath(), 9600, kQuick);
        EXPECT_FLOAT_EQ(session.readings().hiWindSpeed(), 20 * kKnots);
        EXPECT_FLOAT_EQ(session.readings().dailyRain(), 12.3f);
        // Each clear is one memory write of zero. The two writes are counted below once the
        // session has closed.
        session.readings().clearHiWindSpeed();
        session.readings().clearDailyRain();
        // Asked again in the same session, the console is read afresh.
        EXPECT_FLOAT_EQ(session.readings().hiWindSpeed(), 0.0f);
        EXPECT_FLOAT_EQ(session.readings().dailyRain(), 0.0f);
    }
    EXPECT_EQ(m_sim.console().item(kHighWindSpeed), 0);
    EXPECT_EQ(m_sim.console().item(kDailyRain), 0);
    EXPECT_EQ(m_sim.console().counts().memoryWrites, 2);

    // What comes after the clear counts again; a later session sees it.
    m_sim.console().setWindMph(7);
    m_sim.console().addRain(4);
    Session later(m_sim.slavePath(), 9600, kQuick);
    EXPECT_FLOAT_EQ(later.readings().hiWindSpeed(), 7 * kKnots);
    EXPECT_FLOAT_EQ(later.readings().dailyRain(), 0.4f);
    EXPECT_EQ(m_sim.console().item(kRainCal), 100) << "the clears touch nothing else";
}

TEST_F(SessionTest, ConsoleFaultsGiveTheirSentinels) {
    struct Case {
        const char* what;
        Wm2Faults faults;
        Failure expected;
        bool othersZero;
    };
    const Case cases[] = {
        {"silent console", {.silent = true}, Failure::NoAnswer, true},
        {"every command refused", {.refuse = true}, Failure::BadAnswer, true},
        {"every packet with a wrong CRC", {.badCrc = true}, Failure::BadAnswer, true},
        {"outside sensor without reading", {.noOutsideSensor = true}, Failure::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's simulator is shared by all cases, so each case replaces the faults and
        // takes a counter snapshot to measure only its own commands.
        m_sim.console().setFaults(c.faults);
        const auto before = m_sim.console().counts();
        Session session(m_sim.slavePath(), 9600, kQuick);
        const float temperature = session.readings().outsideTemp();
        EXPECT_EQ(session.failure(), c.expected);
        if (c.othersZero) {
            // Only outside temperature carries the failure's sentinel. Every other reading is
            // zero.
            EXPECT_EQ(temperature, sentinelOf(c.expected));
            EXPECT_EQ(session.readings().barometer(), 0.0f);
            EXPECT_EQ(session.readings().windSpeed(), 0.0f);
            EXPECT_EQ(session.readings().hiWindSpeed(), 0.0f);
            EXPECT_EQ(session.readings().windDirection(), 0);
            EXPECT_EQ(session.readings().dailyRain(), 0.0f);
            EXPECT_EQ(session.readings().rainCal(), 0) << "a rain calibration of 0 stops the poll";
            EXPECT_EQ(session.readings().outsideHumidity(), 0);
            session.readings().clearDailyRain();
            // Bounded: at most three tries of a command, nothing after giving up.
            const auto after = m_sim.console().counts();
            // All counter categories are summed, so refused and ignored commands count as sent
            // too.
            const int commands = (after.loop + after.memoryReads + after.memoryWrites +
                                  after.refused + after.ignored) -
                                 (before.loop + before.memoryReads + before.memoryWrites +
                                  before.refused + before.ignored);
            // A silent console hears one station type request (the wake-ups after it are bare
            // LFs, no command to a Monitor II); a refusing or garbling one up to three tries.
            EXPECT_GE(commands, 1);
            EXPECT_LE(commands, kQuick.attempts);
        } else {
            // A missing outside sensor records no failure: the temperature gets the NoSensor
            // sentinel, humidity reads zero, and the wind from the same packet is still real.
            EXPECT_EQ(temperature, sentinelOf(Failure::NoSensor));
            EXPECT_EQ(session.readings().outsideHumidity(), 0) << "no humidity reading either";
            EXPECT_FLOAT_EQ(session.readings().windSpeed(), 12 * kKnots) << "the wind still reads";
            EXPECT_EQ(session.readings().windDirection(), 270);
        }
    }
}

TEST_F(SessionTest, AFailureMidwayStopsTheSessionAndZeroesTheRest) {
    // The temperature is read before the fault, so its later sentinel shows that a failure
    // overrides values already read.
    Session session(m_sim.slavePath(), 9600, kQuick);
    EXPECT_FLOAT_EQ(session.readings().outsideTemp(), 72.5f);
    m_sim.console().setFaults({.refuse = true});
    // The high wind needs a memory read, which now gets refused and records BadAnswer.
    EXPECT_EQ(session.readings().hiWindSpeed(), 0.0f);
    EXPECT_EQ(session.failure(), Failure::BadAnswer);
    EXPECT_EQ(session.readings().rainCal(), 0);
    EXPECT_EQ(sentinelOf(Failure::BadAnswer), session.readings().outsideTemp());
}

TEST_F(SessionTest, RecoversFromAGarbledAnswerOnTheNextTry) {
    // Only the first packet is damaged: the retry gets a good one.
    m_sim.console().setFaults({.badCrcPackets = 1});
    Session session(m_sim.slavePath(), 9600, kQuick);
    const float temperature = session.readings().outsideTemp();
    EXPECT_FLOAT_EQ(temperature, 72.5f);
    EXPECT_EQ(session.failure(), Failure::None);
    EXPECT_EQ(session.console().loopPackets(), 1);
    EXPECT_EQ(m_sim.console().counts().loop, 2);
}

TEST(SessionOpenTest, PortProblemsGiveTheirSentinels) {
    test::TempDir dir;
    test::writeFile(dir / "plain-file", "not a serial port");
    // This simulator is never started. Its slave path only serves the cases where the line rate is
    // rejected.
    Wm2Simulator sim;

    struct Case {
        const char* what;
        std::filesystem::path device;
        std::int32_t baud;
        Failure expected;
    };
    const Case cases[] = {
        {"no such device", dir / "ttyNone", 2400, Failure::PortError},
        {"an ordinary file", dir / "plain-file", 2400, Failure::PortError},
        {"a rate the line cannot take", sim.slavePath(), 2401, Failure::PortError},
        {"no rate at all", sim.slavePath(), 0, Failure::PortError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session(c.device, c.baud, kQuick);
        EXPECT_EQ(session.readings().outsideTemp(), sentinelOf(c.expected));
        EXPECT_EQ(session.readings().windSpeed(), 0.0f);
    }
    // Opening the ordinary file must fail before anything is written to it.
    EXPECT_EQ(test::readFile(dir / "plain-file"), "not a serial port") << "nothing written to it";
}

TEST(SessionOpenTest, APortHeldElsewhereIsBusyUntilReleased) {
    Wm2Simulator sim;
    sim.start();
    // A second descriptor takes an exclusive non-blocking flock on the slave. The session must
    // then report PortBusy without sending a LOOP command.
    const int other = ::open(sim.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    {
        Session session(sim.slavePath(), 2400, kQuick);
        EXPECT_EQ(session.readings().outsideTemp(), sentinelOf(Failure::PortBusy));
        EXPECT_EQ(sim.console().counts().loop, 0) << "nothing sent on a port held elsewhere";
    }
    ::close(other);

    // After close() drops the lock, a session gets the port. 68.0 is the outside temperature this
    // unconfigured simulator reports.
    Session first(sim.slavePath(), 2400, kQuick);
    EXPECT_FLOAT_EQ(first.readings().outsideTemp(), 68.0f);
    // While this session has the port, another one cannot have it.
    Session second(sim.slavePath(), 2400, kQuick);
    EXPECT_EQ(second.readings().outsideTemp(), sentinelOf(Failure::PortBusy));
}

} // namespace
} // namespace ventrex::weatherlink
