// The Monitor II branch end to end: the station poll and the resets with our own station library,
// loaded from its file as the program loads it, talking through the port mapping ("Com3" is a
// link in the settings folder) to the console simulator on a pseudo-terminal at 2400 baud. Every
// beacon is read back by an independent APRS decoder and compared with what the simulated
// console measured, converted to the beacon's units.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Beacon.h"
#include "core/Units.h"
#include "platform/CLocaleFacts.h"
#include "platform/DlStationLibraryLoader.h"
#include "platform/SerialPort.h"
#include "platform/SqliteWeatherHistory.h"
#include "platform/weatherlink/ConsoleKind.h"
#include "platform/weatherlink/MemoryItem.h"
#include "sources/Poller.h"
#include "sources/ScheduleView.h"
#include "sources/UltimeterLink.h"
#include "tests/support/AprsDecoder.h"
#include "tests/support/Fakes.h"
#include "tests/support/RecordingPollView.h"
#include "tests/support/RecordingStationViews.h"
#include "tests/support/TempDir.h"
#include "tools/sim/wm2/Wm2Simulator.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;
namespace wl = weatherlink;

constexpr int kComPort = 3;

using test::RecordingNotice;
using test::RecordingScheduleView;

// What the console measures, and the calibration numbers it holds.
struct ConsoleWeather {
    std::int16_t outsideTenthsF = 684;
    std::int16_t temperatureCalTenths = 12; // added
    std::uint8_t windMph = 12;
    std::uint16_t highWindMph = 30;
    std::int16_t directionDegrees = 270;
    std::uint16_t barometerThousandths = 30012;
    std::int16_t barometerCal = 92; // StnDrd, taken off the raw value
    std::uint8_t outsideHumidity = 80;
    std::int16_t humidityCal = -3; // added, kept within 1..100
    std::uint16_t dailyRainClicks = 37;
    std::uint16_t rainClicksPerInch = 127; // a 0.2 mm collector
    // A Vantage's own rain of the last hour and of the last 24 hours (LOOP2), in clicks; none on
    // a Monitor II, on an original Vantage Pro (no firmware version) or while the console
    // shows dashes.
    std::optional<std::uint16_t> lastHourClicks;
    std::optional<std::uint16_t> last24HoursClicks;
    std::string firmware = "3.00";
};

void putOnConsole(sim::Wm2Console& console, const ConsoleWeather& w) {
    sim::Wm2Sensors sensors;
    sensors.outsideTenthsF = w.outsideTenthsF;
    sensors.windMph = w.windMph;
    sensors.directionDegrees = w.directionDegrees;
    sensors.barometerThousandths = w.barometerThousandths;
    sensors.outsideHumidity = w.outsideHumidity;
    console.setSensors(sensors);
    // Signed calibrations sit in station memory as two's complement.
    console.setItem(wl::kOutsideTempCal, static_cast<std::uint16_t>(w.temperatureCalTenths));
    console.setItem(wl::kBarometerCal, static_cast<std::uint16_t>(w.barometerCal));
    console.setItem(wl::kOutsideHumidityCal, static_cast<std::uint16_t>(w.humidityCal));
    console.setItem(wl::kRainCal, w.rainClicksPerInch);
    console.setItem(wl::kHighWindSpeed, w.highWindMph);
    console.setItem(wl::kDailyRain, w.dailyRainClicks);
}

// A Vantage console measures the same weather with its calibrations already applied: it holds
// none for the program to add, and tells its rain collector through a setup bit.
ConsoleWeather onVantage(ConsoleWeather w) {
    w.outsideTenthsF = static_cast<std::int16_t>(w.outsideTenthsF + w.temperatureCalTenths);
    w.temperatureCalTenths = 0;
    w.barometerThousandths = static_cast<std::uint16_t>(w.barometerThousandths - w.barometerCal);
    w.barometerCal = 0;
    w.outsideHumidity =
        static_cast<std::uint8_t>(std::clamp(w.outsideHumidity + w.humidityCal, 1, 100));
    w.humidityCal = 0;
    return w;
}

void putOnConsole(sim::VantageConsole& console, const ConsoleWeather& w) {
    sim::VantageSensors sensors;
    sensors.outsideTenthsF = w.outsideTenthsF;
    sensors.windMph = w.windMph;
    sensors.directionDegrees = w.directionDegrees;
    sensors.barometerThousandths = w.barometerThousandths;
    sensors.outsideHumidity = w.outsideHumidity;
    console.setSensors(sensors);
    console.setDailyHighWind(static_cast<std::uint8_t>(w.highWindMph));
    console.addRain(static_cast<std::uint16_t>(w.dailyRainClicks - console.dayRain()));
    console.setRainWindows(w.lastHourClicks.value_or(sim::VantageConsole::kDashedRain),
                           w.last24HoursClicks.value_or(sim::VantageConsole::kDashedRain));
    console.setFirmware(w.firmware);
    console.setRainCollector(w.rainClicksPerInch == 254   ? 0x20
                             : w.rainClicksPerInch == 127 ? 0x10
                                                          : 0x00);
}

// The weather line's values in its own units: whole mph and degrees, hundredths of an inch,
// tenths of a millibar.
struct BeaconWeather {
    double direction;
    double speedMph;
    double gustMph;
    double temperatureF;
    double rainHundredths;
    double humidity;
    double pressureTenthsMb;
    std::optional<double> rainLastHourHundredths; // none: dots in the beacon
    std::optional<double> rainLast24HoursHundredths;
};

// The console's readings as the beacon should carry them. The "." finish rounds the temperature
// (halves to even), the "," finish cuts it at the separator.
BeaconWeather expectedBeacon(const ConsoleWeather& w, char decSep) {
    const double fahrenheit = (w.outsideTenthsF + w.temperatureCalTenths) / 10.0;
    const double inchesHg = (w.barometerThousandths - w.barometerCal) / 1000.0;
    auto hundredths = [&w](std::optional<std::uint16_t> clicks) -> std::optional<double> {
        if (!clicks)
            return std::nullopt;
        return std::nearbyint(*clicks * 100.0 / w.rainClicksPerInch);
    };
    return {
        .direction = static_cast<double>(w.directionDegrees),
        .speedMph = static_cast<double>(w.windMph),
        .gustMph = static_cast<double>(w.highWindMph),
        .temperatureF = decSep == ',' ? std::trunc(fahrenheit) : std::nearbyint(fahrenheit),
        .rainHundredths = std::nearbyint(w.dailyRainClicks * 100.0 / w.rainClicksPerInch),
        .humidity = static_cast<double>(std::clamp(w.outsideHumidity + w.humidityCal, 1, 100)),
        .pressureTenthsMb =
            std::nearbyint(units::tenthsOfMillibars(units::millibarsOfInchesHg(inchesHg))),
        .rainLastHourHundredths = hundredths(w.lastHourClicks),
        .rainLast24HoursHundredths = hundredths(w.last24HoursClicks),
    };
}

void expectDecodesTo(const std::string& weatherLine, const BeaconWeather& want) {
    SCOPED_TRACE(weatherLine);
    const test::AprsWeather got = test::decodeAprs(weatherLine);
    SCOPED_TRACE(got.raw);
    ASSERT_TRUE(got.direction && got.windMph && got.gustMph && got.temperatureF &&
                got.rainSinceMidnightIn && got.humidity && got.barometerInHg)
        << "a field is missing";
    EXPECT_EQ(*got.direction, want.direction);
    // The decoder alone reads the speed as knots: its digits are checked as written.
    EXPECT_EQ(std::stod(weatherLine.substr(4, 3)), want.speedMph);
    EXPECT_EQ(*got.gustMph, want.gustMph);
    EXPECT_EQ(*got.temperatureF, want.temperatureF);
    EXPECT_NEAR(*got.rainSinceMidnightIn, want.rainHundredths / 100, 1e-9);
    EXPECT_EQ(*got.humidity, want.humidity);
    EXPECT_NEAR(*got.barometerInHg, test::tenthsMbToInHg(want.pressureTenthsMb),
                test::kInHgTolerance);
    // The rain of the last hour and day: the console's figures, or no value at all (dots).
    const std::pair<std::optional<double>, std::optional<double>> windows[] = {
        {want.rainLastHourHundredths, got.rainLastHourIn},
        {want.rainLast24HoursHundredths, got.rainLast24HoursIn},
    };
    for (const auto& [hundredths, inches] : windows) {
        ASSERT_EQ(hundredths.has_value(), inches.has_value());
        if (hundredths) {
            EXPECT_NEAR(*inches, *hundredths / 100, 1e-9);
        }
    }
}

// One program's worth of the Monitor II branch: a console on Com3, the station library loaded
// from `library`, the beacon written into a folder of its own.
struct Branch {
    Branch(const fs::path& config, const char* localeName,
           fs::path library = fs::path(VENTREX_WEATHERLINK_SO),
           wl::ConsoleKind model = wl::ConsoleKind::Monitor2, std::int32_t baud = 2400)
        : console(baud, model), locale(localeName), loader(std::move(library)) {
        console.linkAs(config / "ventrex" / "ports" / ("com" + std::to_string(kComPort)));
        console.start();
        state.startDir = dir.path();
        state.decSep = locale.decimalSeparator();
        Settings& s = state.settings;
        s.set(Setting::ComPort, std::to_string(kComPort));
        s.set(Setting::Baud, std::to_string(baud));
        s.set(Setting::Source, "1");
        s.set(Setting::StationType, "0");
        s.set(Setting::ManualOnly, "0");
        s.set(Setting::DateStyle, "US");
    }

    fs::path beaconFile() const { return dir / std::string(kBeaconFileName); }
    bool beaconWritten() const { return fs::exists(beaconFile()); }
    std::string beacon() const { return test::readFile(beaconFile()); }
    std::string weatherLine() const {
        const std::string text = beacon();
        const auto start = text.find("\r\n") + 2;
        return text.substr(start, text.size() - start - 2);
    }
    int commandsSeen() {
        const sim::Wm2Counts c = console.console().counts();
        return c.loop + c.memoryReads + c.memoryWrites + c.refused + c.ignored;
    }

    sim::Wm2Simulator console; // outlives the library's link
    test::TempDir dir;
    State state;
    test::FixedClock clock;
    CLocaleFacts locale;
    test::RecordingMessages messages;
    test::RecordingPollView view;
    DlStationLibraryLoader loader;
    RecordingNotice notice;
    SerialPort ultimeterPort; // the other station type's port; this branch never opens it
    UltimeterLink ultimeter{ultimeterPort};
    RecordingScheduleView schedule;
    SqliteWeatherHistory history{dir / "history.sqlite3"};
    Poller poll{PollContext{state, clock, locale, messages, view},
                schedule,
                loader,
                notice,
                ultimeter,
                history};
};

// The library finds Com<N> through the settings folder: each test gets a folder of its own.
class DavisBranch : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_savedConfig = old;
        ::setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
    }
    void TearDown() override {
        if (m_savedConfig)
            ::setenv("XDG_CONFIG_HOME", m_savedConfig->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    const fs::path& config() const { return m_config.path(); }

private:
    test::TempDir m_config;
    std::optional<std::string> m_savedConfig;
};

TEST_F(DavisBranch, APollWritesTheConsolesReadingsWithItsCalibrations) {
    // 69.6 F after calibration: rounded by the "." finish, cut by the "," one.
    const ConsoleWeather mild;
    ConsoleWeather frost;
    frost.outsideTenthsF = -52;
    frost.temperatureCalTenths = -10; // -6.2 F
    frost.windMph = 0;
    frost.highWindMph = 0;
    frost.directionDegrees = 0;
    frost.barometerThousandths = 28950;
    frost.barometerCal = -40; // 28.990 inches
    frost.outsideHumidity = 97;
    frost.humidityCal = 5; // held at 100 %
    frost.dailyRainClicks = 0;
    frost.rainClicksPerInch = 100;

    struct Case {
        const char* what;
        const char* locale;
        ConsoleWeather weather;
    };
    const Case cases[] = {
        {"mild, point", "en_US.UTF-8", mild},
        {"mild, comma", "de_DE.UTF-8", mild},
        {"frost and calm, point", "en_US.UTF-8", frost},
        {"frost and calm, comma", "nl_NL.UTF-8", frost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Branch branch(config(), c.locale);
        putOnConsole(branch.console.console(), c.weather);
        branch.poll.ReadStation();

        EXPECT_TRUE(branch.messages.shown.empty());
        EXPECT_EQ(branch.notice.shown, 0);
        ASSERT_TRUE(branch.beaconWritten());
        EXPECT_EQ(branch.beacon(), branch.state.beaconText + "\r\n");
        EXPECT_EQ(branch.view.lastUpdate, "15" + branch.locale.timeSeparator() + "13");
        EXPECT_FALSE(branch.view.progressVisible);
        expectDecodesTo(branch.weatherLine(), expectedBeacon(c.weather, branch.state.decSep));
    }
}

TEST_F(DavisBranch, ResetBothClearsTheConsoleAndPollsIt) {
    Branch branch(config(), "en_US.UTF-8");
    const ConsoleWeather weather;
    putOnConsole(branch.console.console(), weather);
    branch.poll.ReadStation();
    ASSERT_TRUE(branch.beaconWritten());
    const BeaconWeather before = expectedBeacon(weather, '.');
    ASSERT_GT(before.gustMph, 0);
    ASSERT_GT(before.rainHundredths, 0);
    expectDecodesTo(branch.weatherLine(), before);

    branch.poll.ResetBoth();

    EXPECT_EQ(branch.console.console().item(wl::kHighWindSpeed), 0);
    EXPECT_EQ(branch.console.console().item(wl::kDailyRain), 0);
    EXPECT_EQ(branch.console.console().counts().memoryWrites, 2);
    EXPECT_TRUE(branch.messages.shown.empty());
    EXPECT_EQ(branch.schedule.sourceCaption, "Com." + std::to_string(kComPort));
    EXPECT_EQ(branch.schedule.timerStarts, 1);
    // The poll that follows the clears: the rest of the weather as it was.
    BeaconWeather after = before;
    after.gustMph = 0;
    after.rainHundredths = 0;
    expectDecodesTo(branch.weatherLine(), after);
}

TEST_F(DavisBranch, ASilentConsoleKeepsTheOldBeaconAndTheNextPollReadsAgain) {
    Branch branch(config(), "en_US.UTF-8");
    ConsoleWeather weather;
    putOnConsole(branch.console.console(), weather);
    branch.poll.ReadStation();
    ASSERT_TRUE(branch.beaconWritten());
    const std::string oldBeacon = branch.beacon();

    branch.console.console().setFaults({.silent = true});
    weather.windMph = 20;
    weather.outsideTenthsF = 713;
    putOnConsole(branch.console.console(), weather);
    const auto start = std::chrono::steady_clock::now();
    branch.poll.ReadStation();
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The library gives up after two waits of about a second; the bound catches a hang, with
    // room for a loaded machine.
    EXPECT_LT(waited, 8.0);
    EXPECT_EQ(branch.messages.shown,
              std::vector<std::string>{"Communication or Memory Error -104"});
    EXPECT_EQ(branch.beacon(), oldBeacon);
    EXPECT_FALSE(branch.view.progressVisible);

    // The console answers again. The failed poll left the link open; this one opens it anew.
    branch.console.console().setFaults({});
    const int loopsBefore = branch.console.console().counts().loop;
    branch.poll.ReadStation();
    EXPECT_EQ(branch.messages.shown.size(), 1u);
    EXPECT_EQ(branch.console.console().counts().loop, loopsBefore + 1);
    ASSERT_NE(branch.beacon(), oldBeacon);
    expectDecodesTo(branch.weatherLine(), expectedBeacon(weather, '.'));
}

TEST_F(DavisBranch, APollOfAVantageConsoleWritesItsReadings) {
    ConsoleWeather westerly = onVantage(ConsoleWeather{});
    westerly.lastHourClicks = 12;    // r009 with the 0.2 mm collector
    westerly.last24HoursClicks = 85; // p067
    ConsoleWeather frost;
    frost.outsideTenthsF = -62;
    frost.windMph = 0;
    frost.highWindMph = 0;
    frost.directionDegrees = 360; // north, as the Vantage sends it
    frost.barometerThousandths = 28990;
    frost.outsideHumidity = 100;
    frost.dailyRainClicks = 0;
    frost.rainClicksPerInch = 254; // a 0.1 mm collector
    frost.lastHourClicks = 0;      // a dry day is a figure: r000p000
    frost.last24HoursClicks = 0;
    frost = onVantage(frost);
    // A shower that ended an hour ago, and the console's dashes for the hour (as after a reset
    // of its memory); an original Vantage Pro keeps neither figure.
    ConsoleWeather showerOver = westerly;
    showerOver.lastHourClicks = std::nullopt;
    ConsoleWeather originalPro = westerly;
    originalPro.firmware = "";
    originalPro.lastHourClicks = std::nullopt;
    originalPro.last24HoursClicks = std::nullopt;

    struct Case {
        const char* what;
        wl::ConsoleKind model;
        std::int32_t baud;
        const char* locale;
        ConsoleWeather weather;
    };
    const Case cases[] = {
        {"Vantage Pro2, westerly, point", wl::ConsoleKind::VantagePro, 19200, "en_US.UTF-8",
         westerly},
        {"Vantage Pro2 at 2400, frost, comma", wl::ConsoleKind::VantagePro, 2400, "de_DE.UTF-8",
         frost},
        {"Vantage Vue, westerly, comma", wl::ConsoleKind::VantageVue, 19200, "nl_NL.UTF-8",
         westerly},
        {"Vantage Vue, frost, point", wl::ConsoleKind::VantageVue, 19200, "en_US.UTF-8", frost},
        {"Vantage Vue, the hour dashed", wl::ConsoleKind::VantageVue, 19200, "en_US.UTF-8",
         showerOver},
        {"original Vantage Pro, comma", wl::ConsoleKind::VantagePro, 19200, "nl_NL.UTF-8",
         originalPro},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Branch branch(config(), c.locale, VENTREX_WEATHERLINK_SO, c.model, c.baud);
        putOnConsole(branch.console.vantage(), c.weather);
        branch.poll.ReadStation();

        EXPECT_TRUE(branch.messages.shown.empty());
        ASSERT_TRUE(branch.beaconWritten());
        EXPECT_EQ(branch.beacon(), branch.state.beaconText + "\r\n");
        expectDecodesTo(branch.weatherLine(), expectedBeacon(c.weather, branch.state.decSep));
        EXPECT_EQ(branch.console.vantage().counts().loop, 1);
    }
}

TEST_F(DavisBranch, ResetBothClearsAVantageConsoleAndPollsIt) {
    for (const auto model : {wl::ConsoleKind::VantagePro, wl::ConsoleKind::VantageVue}) {
        SCOPED_TRACE(static_cast<int>(model));
        Branch branch(config(), "en_US.UTF-8", VENTREX_WEATHERLINK_SO, model, 19200);
        ConsoleWeather weather = onVantage(ConsoleWeather{});
        weather.windMph = 4; // the wind has dropped since today's high
        putOnConsole(branch.console.vantage(), weather);
        branch.poll.ReadStation();
        ASSERT_TRUE(branch.beaconWritten());
        const BeaconWeather before = expectedBeacon(weather, '.');
        ASSERT_GT(before.gustMph, 0);
        ASSERT_GT(before.rainHundredths, 0);
        expectDecodesTo(branch.weatherLine(), before);

        branch.poll.ResetBoth();

        EXPECT_EQ(branch.console.vantage().dailyHighWind(), 0);
        EXPECT_EQ(branch.console.vantage().dayRain(), 0);
        EXPECT_EQ(branch.console.vantage().counts().clearHighs, 1);
        EXPECT_EQ(branch.console.vantage().counts().clearDayRain, 1);
        EXPECT_TRUE(branch.messages.shown.empty());
        BeaconWeather after = before;
        after.gustMph = 0;
        after.rainHundredths = 0;
        expectDecodesTo(branch.weatherLine(), after);
    }
}

TEST_F(DavisBranch, AMissingLibraryShowsTheNoticeAndNothingElse) {
    struct Case {
        const char* what;
        void (*act)(Branch&);
    };
    const Case cases[] = {
        {"a poll", [](Branch& b) { b.poll.ReadStation(); }},
        {"Reset Both", [](Branch& b) { b.poll.ResetBoth(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Branch branch(config(), "en_US.UTF-8", config() / "nowhere" / "libweatherlink.so");
        putOnConsole(branch.console.console(), ConsoleWeather{});
        c.act(branch);

        EXPECT_EQ(branch.notice.shown, 1);
        EXPECT_FALSE(branch.loader.failure().empty());
        EXPECT_TRUE(branch.messages.shown.empty());
        EXPECT_TRUE(branch.view.progress.empty());
        EXPECT_EQ(branch.view.readingShown, 0);
        EXPECT_EQ(branch.view.lastUpdate, "");
        EXPECT_FALSE(branch.beaconWritten());
        EXPECT_EQ(branch.state.reading, MainReading{});
        EXPECT_EQ(branch.schedule.sourceCaption, "");
        EXPECT_EQ(branch.schedule.timerStarts, 0);
        EXPECT_EQ(branch.commandsSeen(), 0);
    }
}

// Polls every 30 minutes keep the day's rain counter in the history; the rain of the last hour
// of a console without figures of its own comes from it, and the clear that Ventrex sends does
// not lose what fell before it. A console with its own figures (LOOP2) goes by those.
TEST_F(DavisBranch, TheRainOfTheLastHourKeepsWhatFellBeforeVentrexClearedTheDay) {
    struct Console {
        const char* what;
        wl::ConsoleKind model;
        std::int32_t baud;
        const char* firmware;
        const char* source;
        // The rain of the last hour after each step below.
        std::array<const char*, 4> lastHour;
    };
    const Console consoles[] = {
        {"Weather Monitor II",
         wl::ConsoleKind::Monitor2,
         2400,
         "",
         "monitor2",
         {"...", "...", "015", "008"}},
        {"original Vantage Pro",
         wl::ConsoleKind::VantagePro,
         19200,
         "",
         "vantage",
         {"...", "...", "015", "008"}},
        // Its own figures, which started at 2 and 30 clicks: the history plays no part.
        {"Vantage Pro2",
         wl::ConsoleKind::VantagePro,
         19200,
         "3.00",
         "vantage",
         {"002", "012", "017", "020"}},
    };
    // Each step at its time, after so much rain.
    const struct {
        int hour;
        int minute;
        std::uint16_t rainBefore;
        void (Poller::*command)();
        const char* rainOfDay;
    } steps[] = {
        {10, 0, 0, &Poller::ReadStation, "037"},    // nothing to count from yet
        {10, 30, 10, &Poller::ReadStation, "047"},  // half an hour is not the hour
        {11, 0, 5, &Poller::ResetDailyRain, "000"}, // 5 fell since the last poll
        {11, 30, 3, &Poller::ReadStation, "003"},   // 5 before the clear, 3 after it
    };
    for (const Console& c : consoles) {
        SCOPED_TRACE(c.what);
        Branch branch(config(), "en_US.UTF-8", VENTREX_WEATHERLINK_SO, c.model, c.baud);
        branch.state.settings.set(Setting::Interval, "30");
        ConsoleWeather weather;
        weather.rainClicksPerInch = 100;
        weather.dailyRainClicks = 37;
        weather.firmware = c.firmware;
        std::function<void(std::uint16_t)> rain;
        std::function<std::uint16_t()> dayRain;
        if (c.model == wl::ConsoleKind::Monitor2) {
            putOnConsole(branch.console.console(), weather);
            rain = [&](std::uint16_t clicks) { branch.console.console().addRain(clicks); };
            dayRain = [&] { return branch.console.console().item(wl::kDailyRain); };
        } else {
            weather.lastHourClicks = 2;
            weather.last24HoursClicks = 30;
            putOnConsole(branch.console.vantage(), onVantage(weather));
            rain = [&](std::uint16_t clicks) { branch.console.vantage().addRain(clicks); };
            dayRain = [&] { return branch.console.vantage().dayRain(); };
        }
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            const auto& step = steps[i];
            SCOPED_TRACE(std::to_string(step.hour) + ":" + std::to_string(step.minute));
            branch.clock.time = test::makeTime(2024, 3, 5, step.hour, step.minute);
            rain(step.rainBefore);
            (branch.poll.*step.command)();
            EXPECT_EQ(branch.state.reading.RAv, step.rainOfDay);
            EXPECT_EQ(branch.state.reading.rainHour, c.lastHour[i]);
            test::expectRainsDecoded(branch.state.reading, test::decodeAprs(branch.weatherLine()));
        }
        EXPECT_EQ(dayRain(), 3);
        EXPECT_TRUE(branch.messages.shown.empty());

        // Every poll is a row, the clear's with what the day held before it.
        const auto rows = branch.history.since(0);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[2].source, c.source);
        EXPECT_EQ(rows[2].rainClearedInches, 0.52);
        EXPECT_EQ(rows[2].rainTotalInches, 0.0);
        EXPECT_FALSE(rows[3].rainClearedInches);
    }
}

} // namespace
} // namespace ventrex
