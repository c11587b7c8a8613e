/*
 * Provides the shared fixtures for the station tests: gmock doubles for the station library and
 * the serial component, a Console of default sensor values, and StationRig. StationRig wires a
 * real Poller to recording views, a fixed clock, a locale and a temporary folder holding the
 * beacon and the history. A test fills a Console, passes it to serve to install the mock's
 * answers, and calls rig.poll.ReadStation. It then checks the rig's members or calls
 * expectBeaconShowsBoxes, which reads the beacon file back and decodes it with an independent APRS
 * decoder.
 */
#pragma once

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Beacon.h"
#include "core/State.h"
#include "core/Units.h"
#include "core/ValueText.h"
#include "platform/CLocaleFacts.h"
#include "platform/SqliteWeatherHistory.h"
#include "sources/Poller.h"
#include "sources/ScheduleView.h"
#include "sources/SerialComponent.h"
#include "sources/StationLibrary.h"
#include "sources/UltimeterLink.h"
#include "tests/support/AprsDecoder.h"
#include "tests/support/Fakes.h"
#include "tests/support/RecordingPollView.h"
#include "tests/support/RecordingStationViews.h"
#include "tests/support/TempDir.h"

namespace ventrex::test {

class MockStationLibrary : public StationLibrary {
public:
    MOCK_METHOD(void, OpenCommPort, (std::int16_t port, std::int32_t baud), (override));
    MOCK_METHOD(float, GetOutsideTemp, (), (override));
    MOCK_METHOD(float, GetBarometer, (), (override));
    MOCK_METHOD(float, GetWindSpeed, (), (override));
    MOCK_METHOD(float, GetHiWindSpeed, (), (override));
    MOCK_METHOD(std::int16_t, GetWindDirection, (), (override));
    MOCK_METHOD(float, GetDailyRain, (), (override));
    MOCK_METHOD(std::int16_t, GetRainCal, (), (override));
    MOCK_METHOD(std::int16_t, GetOutsideHumidity, (), (override));
    MOCK_METHOD(void, CloseCommPort, (), (override));
    MOCK_METHOD(void, ClearHiWindSpeed, (), (override));
    MOCK_METHOD(void, ClearDailyRain, (), (override));
    MOCK_METHOD(float, GetRainLastHour, (), (override));
    MOCK_METHOD(float, GetRainLast24Hours, (), (override));
    MOCK_METHOD(std::int16_t, GetStationType, (), (override));

    // A console without the rain of the last hour and day unless a test says otherwise: the
    // mock's own default, 0, would be a figure.
    MockStationLibrary() {
        using testing::Return;
        ON_CALL(*this, GetRainLastHour()).WillByDefault(Return(kUnknownRainWindow));
        ON_CALL(*this, GetRainLast24Hours()).WillByDefault(Return(kUnknownRainWindow));
    }
};

// Serial port double; the rig holds it as a StrictMock, so an Ultimeter test must expect each call
// the link makes, in order where a sequence is set.
class MockSerialComponent : public SerialComponent {
public:
    MOCK_METHOD(int, open, (const std::string& name, const std::string& settings), (override));
    MOCK_METHOD(void, setOption, (std::int16_t value), (override));
    MOCK_METHOD(void, call, (std::int32_t value), (override));
    MOCK_METHOD(std::string, read, (std::int32_t count), (override));
    MOCK_METHOD(void, close, (), (override));
};

// A message box that stays open, as a real one does while the user has not answered it.
class OpenMessages : public RecordingMessages {
public:
    bool isShowingMessage() const override { return open; }
    // Tests set this to true to make the poller see a message still open.
    bool open = false;
};

// The values of a Monitor II console.
struct Console {
    float temperature = 60;
    float barometer = 30;
    // Speeds are in the library's knots; libraryKnots turns a console mph into this unit.
    float speed = 5;
    float hiSpeed = 10;
    std::int16_t direction = 180;
    float rain = 0;
    // A value of 0 makes the poll stop before the beacon.
    std::int16_t rainCal = 100;
    std::int16_t humidity = 50;
    std::int16_t stationType = kMonitor2StationType;
};

// The library's knots for a speed the console measured in mph.
inline float libraryKnots(double mph) {
    return static_cast<float>(units::knotsOfMph(mph));
}

// Installs ON_CALL defaults rather than expectations, so a test may still add EXPECT_CALL or
// override an answer with a later ON_CALL. The rain windows are not set here and keep the mock
// constructor's unknown value.
inline void serve(MockStationLibrary& lib, const Console& c) {
    using testing::Return;
    ON_CALL(lib, GetOutsideTemp()).WillByDefault(Return(c.temperature));
    ON_CALL(lib, GetBarometer()).WillByDefault(Return(c.barometer));
    ON_CALL(lib, GetWindSpeed()).WillByDefault(Return(c.speed));
    ON_CALL(lib, GetHiWindSpeed()).WillByDefault(Return(c.hiSpeed));
    ON_CALL(lib, GetWindDirection()).WillByDefault(Return(c.direction));
    ON_CALL(lib, GetDailyRain()).WillByDefault(Return(c.rain));
    ON_CALL(lib, GetRainCal()).WillByDefault(Return(c.rainCal));
    ON_CALL(lib, GetOutsideHumidity()).WillByDefault(Return(c.humidity));
    ON_CALL(lib, GetStationType()).WillByDefault(Return(c.stationType));
}

// Everything a station poll or reset works with, over a real beacon folder.
struct StationRig {
    // Defaults to port 1 at 2400 baud, source 1, station type 0, automatic polling and US dates.
    // The separator comes from the locale actually installed, so expected strings follow it.
    explicit StationRig(const char* localeName = "en_US.UTF-8") : locale(localeName) {
        state.startDir = dir.path();
        state.decSep = locale.decimalSeparator();
        auto& s = state.settings;
        s.set(Setting::ComPort, "1");
        s.set(Setting::Baud, "2400");
        s.set(Setting::Source, "1");
        s.set(Setting::StationType, "0");
        s.set(Setting::ManualOnly, "0");
        s.set(Setting::DateStyle, "US");
        loader.lib = &library;
    }

    std::filesystem::path beaconFile() const { return dir / std::string(kBeaconFileName); }
    bool beaconWritten() const { return std::filesystem::exists(beaconFile()); }
    // The beacon is a date line and a weather line, each ended by CRLF; this returns the text
    // between the first CRLF and the final two characters.
    std::string weatherLine() const {
        const std::string b = readFile(beaconFile());
        const auto start = b.find("\r\n") + 2;
        return b.substr(start, b.size() - start - 2);
    }

    // Members are built in declaration order, so dir, serial and the views exist before ultimeter,
    // history and poll, which take them. Moving a member below its user would hand over an unbuilt
    // object.
    TempDir dir;
    State state;
    FixedClock clock;
    CLocaleFacts locale;
    OpenMessages messages;
    RecordingPollView view;
    // The library is a nice mock, so uninteresting calls pass quietly, while serial is strict, so
    // any serial call a test did not expect fails.
    testing::NiceMock<MockStationLibrary> library;
    testing::StrictMock<MockSerialComponent> serial;
    FakeLoader loader;
    RecordingNotice notice;
    RecordingScheduleView scheduleView;
    UltimeterLink ultimeter{serial};
    SqliteWeatherHistory history{dir / "history.sqlite3"};
    Poller poll{PollContext{state, clock, locale, messages, view},
                scheduleView,
                loader,
                notice,
                ultimeter,
                history};
};

// The beacon file holds BeaconText, and an independent APRS decoder reads from it what the
// boxes show.
inline void expectBeaconShowsBoxes(const StationRig& rig) {
    const MainReading& m = rig.state.reading;
    // ASSERT only leaves this helper, not the calling test.
    ASSERT_TRUE(rig.beaconWritten());
    EXPECT_EQ(readFile(rig.beaconFile()), rig.state.beaconText + "\r\n");
    const std::string line = rig.weatherLine();
    EXPECT_EQ(line, weatherLine(beaconFieldsOf(m), true));

    const AprsWeather w = decodeAprs(line);
    // A box is known when it has no dot, since unknown boxes are made of dots.
    auto known = [](const std::string& box) { return box.find('.') == std::string::npos; };
    auto number = [](const std::string& box) { return prefixNumber(box); };
    // The decoder reads a direction only together with a speed.
    if (known(m.WDt) && known(m.WSt)) {
        EXPECT_EQ(w.direction, number(m.WDt)) << line;
    } else if (!known(m.WDt)) {
        EXPECT_FALSE(w.direction) << line;
    }
    if (known(m.WSt)) {
        // The decoded wind is compared with the box times kMphPerKnot, within 0.06 to allow for
        // rounding.
        EXPECT_NEAR(w.windMph.value_or(-1), number(m.WSt) * kMphPerKnot, 0.06) << line;
    }
    if (known(m.WGt)) {
        EXPECT_EQ(w.gustMph, number(m.WGt)) << line; // the decoder reads the gust unconverted
    }
    if (known(m.OTt)) {
        EXPECT_EQ(w.temperatureF, number(m.OTt)) << line;
    } else {
        EXPECT_FALSE(w.temperatureF) << line;
    }
    expectRainsDecoded(m, w);
    if (known(m.OHt)) {
        // A humidity box of 00 stands for 100 percent.
        EXPECT_EQ(w.humidity, m.OHt == "00" ? 100 : number(m.OHt)) << line;
    } else {
        EXPECT_FALSE(w.humidity) << line;
    }
    if (known(m.BRt)) {
        // The barometer box is compared, after conversion to inches, with the decoder's value
        // within 0.012.
        EXPECT_NEAR(w.barometerInHg.value_or(0), tenthsMbToInHg(number(m.BRt)), 0.012) << line;
    } else {
        EXPECT_FALSE(w.barometerInHg) << line;
    }
}

} // namespace ventrex::test
