// The built library, loaded as the program loads it, talking to the simulator through the
// port mapping ("Com<N>" is a link under the settings folder).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "core/Units.h"
#include "platform/PortPath.h"
#include "platform/weatherlink/ConsoleKind.h"
#include "platform/weatherlink/MemoryItem.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"
#include "tools/sim/wm2/Wm2Simulator.h"

namespace ventrex::weatherlink {
namespace {

// The library hands out knots as floats.
constexpr float kKnots = static_cast<float>(units::kKnotsPerMph);

// The operations, resolved from the loaded library.
struct Operations {
    void (*OpenCommPort)(std::int16_t, std::int32_t);
    float (*GetOutsideTemp)();
    float (*GetBarometer)();
    float (*GetWindSpeed)();
    float (*GetHiWindSpeed)();
    std::int16_t (*GetWindDirection)();
    float (*GetDailyRain)();
    std::int16_t (*GetRainCal)();
    std::int16_t (*GetOutsideHumidity)();
    void (*CloseCommPort)();
    void (*ClearHiWindSpeed)();
    void (*ClearDailyRain)();
    float (*GetRainLastHour)();
    float (*GetRainLast24Hours)();
    std::int16_t (*GetStationType)();
};

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_oldConfig = old;
        ::setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);

        m_handle = ::dlopen(VENTREX_WEATHERLINK_SO, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << ::dlerror();
        resolve(lib.OpenCommPort, "OpenCommPort");
        resolve(lib.GetOutsideTemp, "GetOutsideTemp");
        resolve(lib.GetBarometer, "GetBarometer");
        resolve(lib.GetWindSpeed, "GetWindSpeed");
        resolve(lib.GetHiWindSpeed, "GetHiWindSpeed");
        resolve(lib.GetWindDirection, "GetWindDirection");
        resolve(lib.GetDailyRain, "GetDailyRain");
        resolve(lib.GetRainCal, "GetRainCal");
        resolve(lib.GetOutsideHumidity, "GetOutsideHumidity");
        resolve(lib.CloseCommPort, "CloseCommPort");
        resolve(lib.ClearHiWindSpeed, "ClearHiWindSpeed");
        resolve(lib.ClearDailyRain, "ClearDailyRain");
        resolve(lib.GetRainLastHour, "GetRainLastHour");
        resolve(lib.GetRainLast24Hours, "GetRainLast24Hours");
        resolve(lib.GetStationType, "GetStationType");

        sim::Wm2Sensors sensors;
        sensors.outsideTenthsF = -52;
        sensors.windMph = 12;
        sensors.directionDegrees = 270;
        sensors.barometerThousandths = 30012;
        sensors.outsideHumidity = 88;
        m_sim.console().setSensors(sensors);
        m_sim.console().setItem(kHighWindSpeed, 25);
        m_sim.console().setItem(kBarometerCal, 92);
        m_sim.console().addRain(37);
        m_sim.linkAs(m_config / "ventrex" / "ports" / "com3");
        m_sim.start();

        // The same weather on a Vantage Pro2 (Com5) and a Vue (Com6) at their default rate.
        for (auto* vantage : {&m_pro2, &m_vue})
            putWeather(vantage->vantage());
        m_pro2.linkAs(m_config / "ventrex" / "ports" / "com5");
        m_vue.linkAs(m_config / "ventrex" / "ports" / "com6");
        m_pro2.start();
        m_vue.start();
    }

    void TearDown() override {
        if (m_handle != nullptr) {
            if (lib.CloseCommPort != nullptr)
                lib.CloseCommPort();
            ::dlclose(m_handle);
        }
        if (m_oldConfig)
            ::setenv("XDG_CONFIG_HOME", m_oldConfig->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    // The Monitor II's weather on a Vantage console.
    static void putWeather(sim::VantageConsole& console) {
        sim::VantageSensors v;
        v.outsideTenthsF = -52;
        v.windMph = 12;
        v.directionDegrees = 270;
        v.barometerThousandths = 29920;
        v.outsideHumidity = 88;
        console.setSensors(v);
        console.setDailyHighWind(25);
        console.addRain(37);
        console.setRainCollector(0x20); // 0.1 mm
    }

    template <typename F> void resolve(F& function, const char* name) {
        function = reinterpret_cast<F>(::dlsym(m_handle, name));
        ASSERT_NE(function, nullptr) << name << ": " << ::dlerror();
    }

    int commandsSeen() {
        const auto c = m_sim.console().counts();
        return c.loop + c.memoryReads + c.memoryWrites + c.refused + c.ignored;
    }

    test::TempDir m_config;
    std::optional<std::string> m_oldConfig;
    sim::Wm2Simulator m_sim; // 2400 baud, as a real console
    sim::Wm2Simulator m_pro2{19200, ConsoleKind::VantagePro};
    sim::Wm2Simulator m_vue{19200, ConsoleKind::VantageVue};
    void* m_handle = nullptr;
    Operations lib{};
};

TEST_F(LibraryTest, ExportsOnlyItsOperations) {
    // SetUp resolved them; the library's insides stay hidden.
    EXPECT_EQ(::dlsym(m_handle, "_ZN7ventrex10portDeviceEi"), nullptr);
    EXPECT_EQ(::dlsym(m_handle,
                      "_ZN7ventrex11weatherlink11crc16XmodemESt4spanIKhLm18446744073709551615EE"),
              nullptr);
}

TEST_F(LibraryTest, AFullPollReadsTheConsole) {
    lib.OpenCommPort(3, 2400);
    EXPECT_FLOAT_EQ(lib.GetOutsideTemp(), -5.2f);
    EXPECT_FLOAT_EQ(lib.GetBarometer(), 29.92f);
    EXPECT_FLOAT_EQ(lib.GetWindSpeed(), 12 * kKnots);
    EXPECT_FLOAT_EQ(lib.GetHiWindSpeed(), 25 * kKnots);
    EXPECT_EQ(lib.GetWindDirection(), 270);
    EXPECT_FLOAT_EQ(lib.GetDailyRain(), 3.7f);
    EXPECT_EQ(lib.GetRainCal(), 100);
    EXPECT_EQ(lib.GetOutsideHumidity(), 88);
    lib.CloseCommPort();

    EXPECT_EQ(m_sim.console().counts().loop, 1);
    EXPECT_EQ(m_sim.console().counts().memoryReads, 6);
    // After closing, nothing is open to read.
    EXPECT_EQ(lib.GetOutsideTemp(), -101.0f);
    EXPECT_EQ(lib.GetBarometer(), 0.0f);
}

TEST_F(LibraryTest, AFullPollReadsEitherConsoleFamily) {
    struct Case {
        const char* what;
        std::int16_t port;
        std::int32_t baud;
        float barometer;
        std::int16_t rainCal;
        std::int16_t stationType;
    };
    const Case cases[] = {
        {"Weather Monitor II", 3, 2400, 29.92f, 100, 2}, // its barometer calibration applied
        {"Vantage Pro2", 5, 19200, 29.92f, 254, 16},
        {"Vantage Vue", 6, 19200, 29.92f, 254, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lib.OpenCommPort(c.port, c.baud);
        EXPECT_FLOAT_EQ(lib.GetOutsideTemp(), -5.2f);
        EXPECT_FLOAT_EQ(lib.GetBarometer(), c.barometer);
        EXPECT_FLOAT_EQ(lib.GetWindSpeed(), 12 * kKnots);
        EXPECT_FLOAT_EQ(lib.GetHiWindSpeed(), 25 * kKnots);
        EXPECT_EQ(lib.GetWindDirection(), 270);
        EXPECT_FLOAT_EQ(lib.GetDailyRain(), 3.7f);
        EXPECT_EQ(lib.GetRainCal(), c.rainCal);
        EXPECT_EQ(lib.GetOutsideHumidity(), 88);
        EXPECT_EQ(lib.GetStationType(), c.stationType);
        lib.CloseCommPort();
    }
    EXPECT_EQ(m_pro2.vantage().counts().loop, 1);
    EXPECT_EQ(m_vue.vantage().counts().loop, 1);
    EXPECT_EQ(m_sim.console().counts().loop, 1);
}

// The console's own rain of the last hour and day: a Pro2 (firmware 1.90 or later) and a Vue
// send them in LOOP2; an original Vantage Pro and a Monitor II keep none. Whatever keeps the
// figure from being read makes it unknown (-1), never 0, and leaves the other readings alone.
TEST_F(LibraryTest, TheRainOfTheLastHourAndDayComesFromLoop2) {
    // Consoles that tell no firmware version and know no LPS.
    sim::Wm2Simulator originalPro{19200, ConsoleKind::VantagePro};
    sim::Wm2Simulator olderPro2{19200, ConsoleKind::VantagePro};
    originalPro.vantage().setFirmware("");
    olderPro2.vantage().setFirmware("1.80");
    int port = 7;
    for (auto* console : {&originalPro, &olderPro2}) {
        putWeather(console->vantage());
        console->linkAs(portLinkPath(port++));
        console->start();
    }

    constexpr std::uint16_t kDashed = sim::VantageConsole::kDashedRain;
    struct Case {
        const char* what;
        std::int16_t port;
        std::int32_t baud;
        sim::VantageConsole* console; // nullptr: the Monitor II
        std::uint16_t hourClicks, dayClicks;
        sim::VantageFaults faults;
        float lastHour, last24Hours;
    };
    const Case cases[] = {
        {"Vantage Pro2", 5, 19200, &m_pro2.vantage(), 12, 345, {}, 1.2f, 34.5f},
        {"Vantage Vue", 6, 19200, &m_vue.vantage(), 3, 150, {}, 0.3f, 15.0f},
        {"no rain is a figure", 6, 19200, &m_vue.vantage(), 0, 0, {}, 0.0f, 0.0f},
        {"the last hour dashed", 5, 19200, &m_pro2.vantage(), kDashed, 300, {}, -1.0f, 30.0f},
        {"both dashed", 6, 19200, &m_vue.vantage(), kDashed, kDashed, {}, -1.0f, -1.0f},
        {"LOOP2 CRC broken",
         5,
         19200,
         &m_pro2.vantage(),
         12,
         345,
         {.badLoop2Crc = true},
         -1.0f,
         -1.0f},
        {"LOOP2 typed as LOOP",
         6,
         19200,
         &m_vue.vantage(),
         12,
         345,
         {.loop2AsLoop = true},
         -1.0f,
         -1.0f},
        {"original Vantage Pro", 7, 19200, &originalPro.vantage(), 12, 345, {}, -1.0f, -1.0f},
        {"Vantage Pro2 before 1.90", 8, 19200, &olderPro2.vantage(), 12, 345, {}, -1.0f, -1.0f},
        {"Weather Monitor II", 3, 2400, nullptr, 0, 0, {}, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.console != nullptr) {
            c.console->setRainWindows(c.hourClicks, c.dayClicks);
            c.console->setFaults(c.faults);
        }
        lib.OpenCommPort(c.port, c.baud);
        EXPECT_FLOAT_EQ(lib.GetOutsideTemp(), -5.2f);
        // Asked for before the rest: whatever befell LOOP2 must not spoil what follows.
        EXPECT_FLOAT_EQ(lib.GetRainLastHour(), c.lastHour);
        EXPECT_FLOAT_EQ(lib.GetRainLast24Hours(), c.last24Hours);
        EXPECT_FLOAT_EQ(lib.GetHiWindSpeed(), 25 * kKnots);
        EXPECT_FLOAT_EQ(lib.GetDailyRain(), 3.7f);
        EXPECT_EQ(lib.GetOutsideHumidity(), 88);
        lib.CloseCommPort();
        if (c.console != nullptr)
            c.console->setFaults({});
    }
    for (sim::Wm2Simulator* pro : {&originalPro, &olderPro2}) {
        EXPECT_EQ(pro->vantage().counts().loop2, 0) << "no LOOP2 asked of a console without it";
        EXPECT_EQ(pro->vantage().counts().refused, 0);
    }
    // Once the console is closed, nothing is known.
    EXPECT_EQ(lib.GetRainLastHour(), -1.0f);
    EXPECT_EQ(lib.GetRainLast24Hours(), -1.0f);
}

TEST_F(LibraryTest, ResetsClearAVantageConsole) {
    lib.OpenCommPort(6, 19200);
    lib.ClearDailyRain();
    lib.ClearHiWindSpeed();
    lib.CloseCommPort();
    EXPECT_EQ(m_vue.vantage().dayRain(), 0);
    EXPECT_EQ(m_vue.vantage().dailyHighWind(), 0);
    EXPECT_EQ(m_vue.vantage().counts().loop, 0) << "a reset reads nothing";

    lib.OpenCommPort(6, 19200);
    EXPECT_FLOAT_EQ(lib.GetOutsideTemp(), -5.2f);
    EXPECT_EQ(lib.GetHiWindSpeed(), 0.0f);
    EXPECT_EQ(lib.GetDailyRain(), 0.0f);
}

TEST_F(LibraryTest, AVantageAtAnotherRateGivesTheSentinel) {
    // The console runs at 19200; the settings say 2400. The search gives up within its bound.
    lib.OpenCommPort(5, 2400);
    EXPECT_EQ(lib.GetOutsideTemp(), -104.0f);
    EXPECT_EQ(lib.GetHiWindSpeed(), 0.0f);
    EXPECT_EQ(m_pro2.vantage().counts().stationType, 0);
    // Set right, the next poll reads it.
    lib.OpenCommPort(5, 19200);
    EXPECT_FLOAT_EQ(lib.GetOutsideTemp(), -5.2f);
}

TEST_F(LibraryTest, ResetsClearTheConsole) {
    lib.OpenCommPort(3, 2400);
    lib.ClearDailyRain();
    lib.ClearHiWindSpeed();
    lib.CloseCommPort();
    EXPECT_EQ(m_sim.console().item(kDailyRain), 0);
    EXPECT_EQ(m_sim.console().item(kHighWindSpeed), 0);
    EXPECT_EQ(m_sim.console().counts().loop, 0) << "a reset reads nothing";

    lib.OpenCommPort(3, 2400);
    EXPECT_FLOAT_EQ(lib.GetOutsideTemp(), -5.2f);
    EXPECT_EQ(lib.GetHiWindSpeed(), 0.0f);
    EXPECT_EQ(lib.GetDailyRain(), 0.0f);
}

TEST_F(LibraryTest, TheNextOpenRecoversAfterAFailedPoll) {
    m_sim.console().setFaults({.refuse = true});
    lib.OpenCommPort(3, 2400);
    EXPECT_EQ(lib.GetOutsideTemp(), -105.0f);
    // The poll's failure path leaves the link open; the next poll opens it again regardless.
    m_sim.console().setFaults({});
    lib.OpenCommPort(3, 2400);
    EXPECT_FLOAT_EQ(lib.GetOutsideTemp(), -5.2f);
    EXPECT_EQ(lib.GetOutsideHumidity(), 88);
    lib.OpenCommPort(3, 2400); // and once more, without a close in between
    EXPECT_FLOAT_EQ(lib.GetBarometer(), 29.92f);
}

TEST_F(LibraryTest, ASilentConsoleIsGivenUpAfterTheSearchForIt) {
    m_sim.console().setFaults({.silent = true});
    lib.OpenCommPort(3, 2400);
    EXPECT_EQ(lib.GetOutsideTemp(), -104.0f);
    // The station type request and three wake-ups, half a second each, then no more.
    EXPECT_EQ(commandsSeen(), 1) << "one station type request; wake-ups are no commands to it";
    EXPECT_EQ(lib.GetBarometer(), 0.0f);
    EXPECT_EQ(lib.GetHiWindSpeed(), 0.0f);
    EXPECT_EQ(lib.GetRainCal(), 0);
    EXPECT_EQ(lib.GetStationType(), -1);
    lib.ClearDailyRain();
    EXPECT_EQ(commandsSeen(), 1) << "nothing more is sent once the console is given up";
}

TEST_F(LibraryTest, PortFailuresGiveTheirSentinels) {
    lib.OpenCommPort(4, 2400); // no link for Com4, and /dev/ttyS3 is no console here
    const float noPort = lib.GetOutsideTemp();
    EXPECT_TRUE(noPort == -101.0f || noPort == -103.0f || noPort == -104.0f) << noPort;
    lib.OpenCommPort(0, 2400);
    EXPECT_EQ(lib.GetOutsideTemp(), -101.0f);
    EXPECT_EQ(lib.GetStationType(), -1);
    lib.OpenCommPort(3, 0);
    EXPECT_EQ(lib.GetOutsideTemp(), -101.0f);
    EXPECT_EQ(lib.GetWindDirection(), 0);

    // Another program holds the console's port.
    const int other = ::open(m_sim.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    lib.OpenCommPort(3, 2400);
    EXPECT_EQ(lib.GetOutsideTemp(), -103.0f);
    ::close(other);
    lib.OpenCommPort(3, 2400);
    EXPECT_FLOAT_EQ(lib.GetOutsideTemp(), -5.2f);
}

TEST_F(LibraryTest, AMissingOutsideSensorIsReported) {
    m_sim.console().setFaults({.noOutsideSensor = true});
    lib.OpenCommPort(3, 2400);
    EXPECT_EQ(lib.GetOutsideTemp(), -106.0f);
    EXPECT_EQ(lib.GetOutsideHumidity(), 0);
}

// The adapter is pulled out while the console answers: the read ends at once instead of
// spinning on the dead line (a spin would hang this test until ctest's TIMEOUT), the poll
// fails with the communication sentinel, and once the adapter is back the next poll reads it.
TEST_F(LibraryTest, AnUnpluggedLineFailsThePollAndAReplugReadsAgain) {
    {
        test::Pty unplugged;
        unplugged.linkAsPort(5);
        std::thread console([&] {
            char command[16];
            if (::read(unplugged.master(), command, sizeof command) <= 0)
                return;
            const char partial[] = {0x06, 0x01, 0x02, 0x03}; // ACK and the start of an answer
            if (::write(unplugged.master(), partial, sizeof partial) < 0)
                return;
            unplugged.hangUp();
        });
        lib.OpenCommPort(5, 2400);
        const float temperature = lib.GetOutsideTemp();
        console.join();
        EXPECT_EQ(temperature, -104.0f);
        EXPECT_EQ(lib.GetBarometer(), 0.0f);
    }
    m_sim.linkAs(portLinkPath(5)); // plugged in again, under the same port
    lib.OpenCommPort(5, 2400);
    EXPECT_FLOAT_EQ(lib.GetOutsideTemp(), -5.2f);
    EXPECT_EQ(lib.GetOutsideHumidity(), 88);
}

} // namespace
} // namespace ventrex::weatherlink
