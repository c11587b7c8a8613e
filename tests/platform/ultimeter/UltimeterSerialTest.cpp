// The Ultimeter poll end to end: the station poll over the real serial port adapter, reading the
// simulator through a pseudo-terminal, every beacon checked by an independent APRS decoder
// against the values the simulated station sent.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/Beacon.h"
#include "core/Units.h"
#include "platform/CLocaleFacts.h"
#include "platform/SerialPort.h"
#include "platform/SqliteWeatherHistory.h"
#include "sources/Poller.h"
#include "sources/UltimeterLink.h"
#include "tests/support/AprsDecoder.h"
#include "tests/support/Fakes.h"
#include "tests/support/Pty.h"
#include "tests/support/RecordingPollView.h"
#include "tests/support/RecordingStationViews.h"
#include "tests/support/TempDir.h"
#include "tools/sim/ultimeter/UltimeterSimulator.h"

namespace ventrex {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using sim::Fault;
using sim::UltimeterSimOptions;
using sim::UltimeterSimulator;
using sim::UltimeterValues;
using test::decodeAprs;
using test::TempDir;

// A fast station for most tests: the record timing is not what they are about.
UltimeterSimOptions quickStation() {
    UltimeterSimOptions options;
    options.baud = 9600;
    options.interval = 100ms;
    return options;
}

// One program's worth of station poll over a real serial port: Com2 is the simulator.
struct Rig {
    explicit Rig(UltimeterSimulator& station, const char* localeName = "en_US.UTF-8",
                 const char* baud = "9600")
        : locale(localeName), port([&station](int n) {
              return n == 2 ? std::filesystem::path(station.slavePath())
                            : std::filesystem::path("/nonexistent/ttyS" + std::to_string(n - 1));
          }) {
        state.startDir = dir.path();
        state.decSep = locale.decimalSeparator();
        auto& s = state.settings;
        s.set(Setting::ComPort, "2");
        s.set(Setting::Baud, baud);
        s.set(Setting::Source, "1");
        s.set(Setting::StationType, "1");
        s.set(Setting::ManualOnly, "0");
        s.set(Setting::DateStyle, "US");
    }

    std::filesystem::path beaconFile() const { return dir / std::string(kBeaconFileName); }
    bool beaconWritten() const { return std::filesystem::exists(beaconFile()); }
    std::string weatherLine() const {
        const std::string beacon = test::readFile(beaconFile());
        const auto start = beacon.find("\r\n") + 2;
        return beacon.substr(start, beacon.size() - start - 2);
    }

    TempDir dir;
    State state;
    test::FixedClock clock;
    CLocaleFacts locale;
    test::RecordingMessages messages;
    test::RecordingPollView view;
    test::FakeLoader loader;
    test::RecordingNotice notice;
    test::RecordingScheduleView schedule;
    SerialPort port;
    UltimeterLink link{port};
    SqliteWeatherHistory history{dir / "history.sqlite3"};
    Poller poll{
        PollContext{state, clock, locale, messages, view}, schedule, loader, notice, link, history};
};

using units::kKmhPerMph;

// What the decoder reads from the beacon against what the station measured, within the
// rounding of each beacon field (whole mph, degrees and degrees F, cut rather than rounded
// in a comma locale; a tenth of an inch of mercury on this station's pressure path). The
// decoder reads the speed as knots, so its digits are checked against the station's mph.
void expectBeaconCarries(const std::string& line, const UltimeterValues& v, char decSep = '.') {
    SCOPED_TRACE(line);
    const test::AprsWeather w = decodeAprs(line);
    if (v.windTenthsKmh) {
        ASSERT_TRUE(w.windMph);
        EXPECT_NEAR(std::stod(line.substr(4, 3)), *v.windTenthsKmh / 10.0 / kKmhPerMph, 0.5);
        // The gust is the highest speed so far, in mph.
        ASSERT_TRUE(w.gustMph);
        EXPECT_NEAR(*w.gustMph, *v.windTenthsKmh / 10.0 / kKmhPerMph, 0.5);
    } else {
        EXPECT_FALSE(w.windMph);
    }
    if (v.directionByte) {
        ASSERT_TRUE(w.direction);
        EXPECT_NEAR(*w.direction, (*v.directionByte & 0xFF) * 360.0 / 256, 0.5);
    } else {
        EXPECT_FALSE(w.direction);
    }
    if (v.temperatureTenthsF) {
        ASSERT_TRUE(w.temperatureF);
        EXPECT_NEAR(*w.temperatureF, *v.temperatureTenthsF / 10.0, decSep == ',' ? 1.0 : 0.5);
    } else {
        EXPECT_FALSE(w.temperatureF);
    }
    if (v.pressureTenthsMbar) {
        ASSERT_TRUE(w.barometerInHg);
        EXPECT_NEAR(*w.barometerInHg, test::tenthsMbToInHg(*v.pressureTenthsMbar), 0.056);
    } else {
        EXPECT_FALSE(w.barometerInHg);
    }
    if (v.humidityTenthsPercent) {
        ASSERT_TRUE(w.humidity);
        EXPECT_NEAR(*w.humidity, *v.humidityTenthsPercent / 10.0, 0.5);
    } else {
        EXPECT_FALSE(w.humidity);
    }
    if (v.rainTodayHundredthsIn) {
        ASSERT_TRUE(w.rainSinceMidnightIn);
        EXPECT_NEAR(*w.rainSinceMidnightIn, *v.rainTodayHundredthsIn / 100.0, 1e-9);
    } else {
        EXPECT_FALSE(w.rainSinceMidnightIn);
    }
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(UltimeterOverSerial, GoodRecordAtTheStationsPace) {
    // 2400 baud and two records a second, as the station sends them.
    UltimeterSimOptions options;
    options.interval = 500ms;
    UltimeterSimulator station(options);
    station.start();
    Rig rig(station, "en_US.UTF-8", "2400");
    rig.poll.ReadStation();
    EXPECT_TRUE(rig.messages.shown.empty());
    ASSERT_TRUE(rig.beaconWritten());
    // The station's worked record: 8.1 km/h, 267 degrees, 74.7 F, 1009.6 mbar (29.8 inches of
    // mercury on this path), 57 %, no rain.
    EXPECT_EQ(rig.weatherLine(), "267/005g005t075r...p...P000h57b10092/Ventrex-2.71");
    expectBeaconCarries(rig.weatherLine(), station.values());
}

TEST(UltimeterOverSerial, GoodRecords) {
    UltimeterValues windyColdWet;
    windyColdWet.windTenthsKmh = 463; // 46.3 km/h, 29 mph
    windyColdWet.directionByte = 64;  // east
    windyColdWet.temperatureTenthsF = -123;
    windyColdWet.pressureTenthsMbar = 9855;
    windyColdWet.humidityTenthsPercent = 1000;
    windyColdWet.rainTodayHundredthsIn = 123;

    UltimeterValues missingSensors;
    missingSensors.temperatureTenthsF.reset();
    missingSensors.humidityTenthsPercent.reset();
    missingSensors.directionByte.reset();

    struct Case {
        const char* what;
        const char* locale;
        UltimeterValues values;
        int fields;
    };
    const Case cases[] = {
        {"the station's worked record in a comma locale", "de_DE.UTF-8", UltimeterValues{}, 12},
        {"wind, frost, low pressure, rain", "en_US.UTF-8", windyColdWet, 12},
        {"wind, frost, low pressure, rain, comma", "nl_NL.UTF-8", windyColdWet, 12},
        {"missing sensors", "en_US.UTF-8", missingSensors, 12},
        {"an older unit's 11 fields", "fi_FI.UTF-8", windyColdWet, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UltimeterSimOptions options = quickStation();
        options.fields = c.fields;
        UltimeterSimulator station(options, c.values);
        station.start();
        Rig rig(station, c.locale);
        rig.poll.ReadStation();

        EXPECT_TRUE(rig.messages.shown.empty());
        ASSERT_TRUE(rig.beaconWritten());
        EXPECT_EQ(rig.link.Portopen(), 0); // closed after a good read
        EXPECT_EQ(rig.view.lastUpdate, "15" + rig.locale.timeSeparator() + "13");
        EXPECT_TRUE(rig.link.Inp().empty()); // cleared at the end of the poll
        expectBeaconCarries(rig.weatherLine(), c.values, rig.state.decSep);
    }
}

TEST(UltimeterOverSerial, ComNIsTheLinkedDevice) {
    TempDir config;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    {
        UltimeterSimOptions options = quickStation();
        options.link = config / "ventrex/ports/com3";
        UltimeterSimulator station(options);
        station.start();
        Rig rig(station);
        SerialPort systemPort; // the program's own port mapping
        UltimeterLink link{systemPort};
        Poller poll{PollContext{rig.state, rig.clock, rig.locale, rig.messages, rig.view},
                    rig.schedule,
                    rig.loader,
                    rig.notice,
                    link,
                    rig.history};
        rig.state.settings.set(Setting::ComPort, "3");
        poll.ReadStation();
        EXPECT_TRUE(rig.messages.shown.empty());
        ASSERT_TRUE(rig.beaconWritten());
        expectBeaconCarries(rig.weatherLine(), station.values());
    }
    if (old != nullptr)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(UltimeterOverSerial, TextWithoutAWholeRecordIsNoCommunicationThenTheNextPollReads) {
    struct Case {
        const char* what;
        Fault fault;
    };
    const Case cases[] = {
        {"cut records", Fault::Cut},
        {"CR without LF", Fault::CrOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UltimeterSimOptions options = quickStation();
        options.fault = c.fault;
        UltimeterSimulator station(options);
        station.start();
        Rig rig(station);
        rig.poll.ReadStation();
        EXPECT_EQ(rig.messages.shown, std::vector<std::string>{"No communication"});
        EXPECT_FALSE(rig.beaconWritten());
        EXPECT_EQ(rig.view.lastUpdate, "");
        EXPECT_EQ(rig.link.Portopen(), -1);                        // left open until the next read
        EXPECT_NE(rig.link.Utext().find("!!"), std::string::npos); // the station did send

        // The station recovers: the next poll closes the port, opens it again and reads.
        station.setFault(Fault::None);
        rig.poll.ReadStation();
        EXPECT_EQ(rig.messages.shown.size(), 1u);
        ASSERT_TRUE(rig.beaconWritten());
        EXPECT_EQ(rig.link.Portopen(), 0);
        expectBeaconCarries(rig.weatherLine(), station.values());
    }
}

TEST(UltimeterOverSerial, SilentStationEndsTheReadWithinThreeSeconds) {
    UltimeterSimOptions options = quickStation();
    options.fault = Fault::Silence;
    UltimeterSimulator station(options);
    station.start();
    Rig rig(station);
    const auto start = std::chrono::steady_clock::now();
    rig.poll.ReadStation();
    const double waited = secondsSince(start);
    EXPECT_GE(waited, 2.9);  // the whole wait of the call with 300
    EXPECT_LT(waited, 10.0); // and not much more, with room for a loaded machine
    EXPECT_EQ(rig.messages.shown, std::vector<std::string>{"No communication"});
    EXPECT_EQ(rig.link.Utext(), "");
    EXPECT_FALSE(rig.beaconWritten());
}

TEST(UltimeterOverSerial, PortThatCannotBeOpened) {
    UltimeterSimulator station(quickStation());
    station.start();
    struct Case {
        const char* what;
        const char* comPort;
        const char* baud;
    };
    const Case cases[] = {
        {"no such device", "5", "9600"},
        {"a baud rate the port cannot take", "2", "2401"},
        {"held by another program", "2", "9600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(station);
        rig.state.settings.set(Setting::ComPort, c.comPort);
        rig.state.settings.set(Setting::Baud, c.baud);
        SerialPort other([&station](int) { return station.slavePath(); });
        if (std::string(c.what) == "held by another program") {
            ASSERT_NE(other.open("Com1", "baud=9600 parity=N data=8 stop=1"), 0);
        }
        rig.poll.ReadStation();
        EXPECT_EQ(rig.messages.shown,
                  (std::vector<std::string>{
                      "Open failed, Ensure other devices/drivers are not using this port.",
                      "No communication"}));
        EXPECT_EQ(rig.link.Portopen(), 0);
        EXPECT_FALSE(rig.beaconWritten());
    }
}

TEST(UltimeterOverSerial, FailedReadThenGoodOnesFollowTheStation) {
    UltimeterSimOptions options = quickStation();
    options.fault = Fault::CrOnly;
    UltimeterSimulator station(options);
    station.start();
    Rig rig(station);

    // A disturbed line: no whole record, the read fails.
    rig.poll.ReadStation();
    ASSERT_EQ(rig.messages.shown.size(), 1u);

    station.setFault(Fault::None);
    UltimeterValues values = station.values();
    values.windTenthsKmh = 300;
    station.setValues(values);
    rig.poll.ReadStation();
    ASSERT_TRUE(rig.beaconWritten());
    expectBeaconCarries(rig.weatherLine(), values);

    // Calmer, warmer and some rain: the beacon follows, the gust keeps the highest speed.
    values.windTenthsKmh = 100;
    values.temperatureTenthsF = 855;
    values.rainTodayHundredthsIn = 7;
    station.setValues(values);
    ASSERT_TRUE(station.waitForRecords(station.recordsSent() + 1, 5s));
    rig.poll.ReadStation();
    EXPECT_EQ(rig.messages.shown.size(), 1u);
    const test::AprsWeather w = decodeAprs(rig.weatherLine());
    ASSERT_TRUE(w.gustMph && w.windMph && w.temperatureF && w.rainSinceMidnightIn);
    EXPECT_NEAR(*w.gustMph, 30.0 / kKmhPerMph, 0.5);
    EXPECT_NEAR(std::stod(rig.weatherLine().substr(4, 3)), 10.0 / kKmhPerMph, 0.5);
    EXPECT_NEAR(*w.temperatureF, 85.5, 0.5);
    EXPECT_DOUBLE_EQ(*w.rainSinceMidnightIn, 0.07);
}

// The adapter is pulled out in the middle of a read: the read ends at once rather than spinning
// on the dead line (a spin would hang this test until ctest's TIMEOUT), the poll says
// "No communication", and once the adapter is back under the same name the next poll opens it
// afresh and reads the station.
TEST(UltimeterOverSerial, AnUnpluggedAdapterFailsThePollAndAReplugReadsAgain) {
    TempDir dir;
    const auto device = dir / "ttyUSB0";
    SerialPort port([&device](int) { return device; });
    UltimeterLink link(port);
    Settings settings;
    settings.set(Setting::ComPort, "2");
    settings.set(Setting::Baud, "9600");
    test::RecordingMessages messages;
    {
        test::Pty adapter;
        adapter.linkAs(device);
        std::thread unplug([&] {
            const std::string start = "!!00";
            if (::write(adapter.master(), start.data(), start.size()) < 0)
                return;
            std::this_thread::sleep_for(50ms);
            adapter.hangUp();
        });
        EXPECT_FALSE(link.DecodeUltimeter(settings, '.', messages));
        unplug.join();
        EXPECT_EQ(messages.shown, std::vector<std::string>{std::string(kNoCommunicationMessage)});
    }
    UltimeterSimOptions options = quickStation();
    options.link = device;
    UltimeterSimulator station(options);
    station.start();
    EXPECT_TRUE(link.DecodeUltimeter(settings, '.', messages));
    const std::string record = sim::ultimeterRecord(station.values());
    EXPECT_EQ(link.Inp(), record.substr(0, record.size() - 2)); // without its CR LF
    EXPECT_EQ(messages.shown.size(), 1u) << "nothing more after the replug";
}

} // namespace
} // namespace ventrex
