/*
 * Drives the station poller against a mocked station library. It checks how each raw value becomes
 * a fixed-width box under the two decimal-separator finishes, and what a poll reads, writes and
 * shows when it succeeds, stops or fails. Each poll test builds a StationRig, installs the
 * console's answers through test::serve, calls ReadStation once or more, and then inspects the
 * rig's state, its recording views, its message list and the beacon file in the rig's temporary
 * folder. Two tests call normaliseReading and then finishReading directly on a RawReading.
 * test::expectBeaconShowsBoxes ties the two sides together by decoding the written beacon and
 * comparing it with the boxes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

#include "sources/ReadingNormaliser.h"
#include "tests/sources/station/StationTestSupport.h"

namespace ventrex {
namespace {

using test::Console;
using test::StationRig;
using testing::_;
using testing::InSequence;
using testing::Return;

// One row of the normalisation table: change alters a default Console, box points at the
// MainReading field to read after the poll, and the last two strings are what that box must hold
// under each decimal separator.
struct NormalisationCase {
    const char* name;
    std::function<void(Console&)> change;
    std::string MainReading::*box;
    const char* withPoint; // DecSep "."
    const char* withComma; // DecSep ","
};

// The Monitor II values through both finishes, and the beacon that each poll writes.
TEST(StationPollNormalisation, BothFinishes) {
    // The rows show the "." finish rounding halves to the even neighbour and the "," finish
    // cutting the fraction: 72.5 F gives 072 in both, while 73.5 F gives 074 against 073.
    // Temperatures keep three characters including the sign (-5 gives -05), and -100 is still a
    // reading. Humidity drops a sign and writes 100 and above as 00, and values out of range
    // become dots.
    const NormalisationCase cases[] = {
        {"72.5 F rounds evenly or is cut", [](Console& c) { c.temperature = 72.5f; },
         &MainReading::OTt, "072", "072"},
        {"73.5 F", [](Console& c) { c.temperature = 73.5f; }, &MainReading::OTt, "074", "073"},
        {"72.5 F in Celsius", [](Console& c) { c.temperature = 72.5f; }, &MainReading::Ottc, "23",
         "23"},
        {"-5 F keeps its width", [](Console& c) { c.temperature = -5; }, &MainReading::OTt, "-05",
         "-05"},
        {"-12.3 F", [](Console& c) { c.temperature = -12.3f; }, &MainReading::OTt, "-12", "-12"},
        {"-0.5 F", [](Console& c) { c.temperature = -0.5f; }, &MainReading::OTt, "000", "000"},
        {"exactly -100 F is a temperature", [](Console& c) { c.temperature = -100; },
         &MainReading::OTt, "-99", "-99"},
        {"barometer 29.92", [](Console& c) { c.barometer = 29.92f; }, &MainReading::BRt, "10133",
         "10133"},
        {"barometer 29.10", [](Console& c) { c.barometer = 29.10f; }, &MainReading::BRt, "09855",
         "09855"},
        {"barometer 29.5", [](Console& c) { c.barometer = 29.5f; }, &MainReading::BRt, "09991",
         "09991"},
        {"barometer beyond any real pressure", [](Console& c) { c.barometer = 300; },
         &MainReading::BRt, ".....", "....."},
        {"rain 0.12", [](Console& c) { c.rain = 0.12f; }, &MainReading::RAv, "001", "001"},
        {"rain 0.25", [](Console& c) { c.rain = 0.25f; }, &MainReading::RAv, "002", "003"},
        {"rain with calibration 50", [](Console& c) { c.rain = 1.5f, c.rainCal = 50; },
         &MainReading::RAv, "030", "030"},
        {"a day's rain of 1000 or more", [](Console& c) { c.rain = 120; }, &MainReading::RAv, "999",
         "999"},
        // The library's knots go out as the console's mph.
        {"speed 12.5 mph", [](Console& c) { c.speed = test::libraryKnots(12.5); },
         &MainReading::WSt, "012", "012"},
        {"speed 12.5 mph in km/h", [](Console& c) { c.speed = test::libraryKnots(12.5); },
         &MainReading::WStk, "20", "19"},
        {"speed 13.5 mph", [](Console& c) { c.speed = test::libraryKnots(13.5); },
         &MainReading::WSt, "014", "013"},
        {"gust 31.5 mph", [](Console& c) { c.hiSpeed = test::libraryKnots(31.5); },
         &MainReading::WGt, "032", "031"},
        {"gust 31.5 mph in km/h", [](Console& c) { c.hiSpeed = test::libraryKnots(31.5); },
         &MainReading::WGtk, "51", "50"},
        // 13.8 mph: the "," finish cuts the fraction as it does for every speed.
        {"12 knots of the library are 13.8 mph", [](Console& c) { c.speed = 12; },
         &MainReading::WSt, "014", "013"},
        {"direction 5", [](Console& c) { c.direction = 5; }, &MainReading::WDt, "005", "005"},
        {"direction out of the circle", [](Console& c) { c.direction = -5; }, &MainReading::WDt,
         "...", "..."},
        {"humidity -45", [](Console& c) { c.humidity = -45; }, &MainReading::OHt, "45", "45"},
        {"humidity 5", [](Console& c) { c.humidity = 5; }, &MainReading::OHt, "05", "05"},
        {"humidity 100", [](Console& c) { c.humidity = 100; }, &MainReading::OHt, "00", "00"},
        {"humidity 104", [](Console& c) { c.humidity = 104; }, &MainReading::OHt, "00", "00"},
        {"humidity 0 is no reading", [](Console& c) { c.humidity = 0; }, &MainReading::OHt, "..",
         ".."},
    };
    // Each row runs under a point locale and a comma locale. The rig reads the separator from the
    // locale, so decSep, not the locale name, chooses which expected string applies. Rain fits
    // value × 1000 / calibration: 1.5 at calibration 50 gives 30, so 030, and 120 at 100 gives
    // 1200, capped at 999.
    for (const char* localeName : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(localeName) + ": " + c.name);
            // A fresh rig per row keeps one row's boxes from carrying into the next, since the
            // poll writes into rig.state.reading.
            StationRig rig(localeName);
            Console console;
            c.change(console);
            // serve installs defaults only, so the rows need no EXPECT_CALL and the nice mock
            // accepts the poll's calls in any order.
            test::serve(rig.library, console);
            rig.poll.ReadStation();

            const bool comma = rig.state.decSep == ',';
            EXPECT_EQ(rig.state.reading.*c.box, comma ? c.withComma : c.withPoint);
            // No row ends in a message: even an out-of-range value such as a barometer of 300
            // gives dots rather than stopping the poll.
            EXPECT_TRUE(rig.messages.shown.empty());
            test::expectBeaconShowsBoxes(rig);
        }
    }
}

// A RawReading left at its defaults holds no known values: each APRS box turns to dots of its own
// width, while the Celsius and km/h boxes stay empty.
TEST(StationPollNormalisation, UnknownValuesBecomeDots) {
    RawReading raw;
    raw.rainCalibration = 0; // never used without a rain value
    MainReading boxes;
    normaliseReading(raw, '.', boxes);
    finishReading(raw, '.', boxes);
    EXPECT_EQ(boxes.WDt, "...");
    EXPECT_EQ(boxes.WSt, "...");
    EXPECT_EQ(boxes.WGt, "...");
    EXPECT_EQ(boxes.OTt, "...");
    EXPECT_EQ(boxes.RAv, "...");
    EXPECT_EQ(boxes.OHt, "..");
    EXPECT_EQ(boxes.BRt, ".....");
    EXPECT_EQ(boxes.Ottc, "");
    EXPECT_EQ(boxes.WStk, "");
    EXPECT_EQ(boxes.WGtk, "");
    EXPECT_EQ(boxes.rainHour, "...");
    EXPECT_EQ(boxes.rain24h, "...");
}

// The console's own rain of the last hour and day, in the measure of its daily rain, go through
// the same conversion as the daily rain; a console without them leaves dots, also where an
// earlier poll had figures.
TEST(StationPollNormalisation, RainOfTheLastHourAndDay) {
    // The hour and day arrive as text in the locale's own separator, so "1,2" with ',' reads like
    // "1.2" with '.'. An empty optional means the console keeps no such window.
    const struct {
        const char* name;
        std::optional<std::string> hour;
        std::optional<std::string> day;
        double calibration;
        char decSep;
        const char* rainHour;
        const char* rain24h;
    } cases[] = {
        {"clicks of 0.01 inch", "1.2", "4.6", 100, '.', "012", "046"},
        {"a comma locale", "1,2", "4,6", 100, ',', "012", "046"},
        {"halves go to the even neighbour", "0.25", "0.35", 100, '.', "002", "004"},
        {"halves go up in a comma locale", "0,25", "0,35", 100, ',', "003", "004"},
        {"calibration 50", "1.5", "10", 50, '.', "030", "200"},
        {"more than 9.99 inches", "0", "120", 100, '.', "000", "999"},
        {"the console keeps neither", std::nullopt, std::nullopt, 100, '.', "...", "..."},
        {"only the day", std::nullopt, "3", 100, '.', "...", "030"},
    };
    // The rows fit value × 1000 / calibration: 1.2 at 100 gives 12, so 012, and 10 at 50 gives
    // 200. The half 2.5 from 0.25 goes to 002 under '.' and to 003 under ','. 120 gives 1200,
    // capped at 999.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawReading raw;
        raw.rainCalibration = c.calibration;
        raw.rainLastHour = c.hour;
        raw.rainLast24Hours = c.day;
        MainReading boxes;
        boxes.rainHour = "007"; // an earlier poll's figures
        boxes.rain24h = "070";
        normaliseReading(raw, c.decSep, boxes);
        finishReading(raw, c.decSep, boxes);
        EXPECT_EQ(boxes.rainHour, c.rainHour);
        EXPECT_EQ(boxes.rain24h, c.rain24h);
    }
}

TEST(StationPoll, ReadsTheLibraryInOrderAndWritesTheBeacon) {
    StationRig rig;
    rig.state.settings.set(Setting::ComPort, "3");
    rig.state.settings.set(Setting::Baud, "19200");
    Console console;
    console.temperature = 72.5f;
    console.barometer = 29.92f;
    console.speed = test::libraryKnots(12); // the console's 12 and 20 mph
    console.hiSpeed = test::libraryKnots(20);
    console.direction = 225;
    console.rain = 0.12f;
    console.humidity = 87;
    test::serve(rig.library, console);
    {
        // InSequence fails the test if the poll reads the library in any other order. The open
        // uses port 3 and 19200 parsed from the settings set above, and the port is closed only
        // after the station type is read.
        InSequence order;
        EXPECT_CALL(rig.library, OpenCommPort(3, 19200));
        EXPECT_CALL(rig.library, GetOutsideTemp());
        EXPECT_CALL(rig.library, GetBarometer());
        EXPECT_CALL(rig.library, GetWindSpeed());
        EXPECT_CALL(rig.library, GetHiWindSpeed());
        EXPECT_CALL(rig.library, GetWindDirection());
        EXPECT_CALL(rig.library, GetDailyRain());
        EXPECT_CALL(rig.library, GetRainCal());
        EXPECT_CALL(rig.library, GetOutsideHumidity());
        EXPECT_CALL(rig.library, GetRainLastHour());
        EXPECT_CALL(rig.library, GetRainLast24Hours());
        EXPECT_CALL(rig.library, GetStationType());
        EXPECT_CALL(rig.library, CloseCommPort());
    }
    // A poll must not clear the console's high wind or daily rain; these Times(0) expectations sit
    // outside the sequence so they hold for the whole poll.
    EXPECT_CALL(rig.library, ClearHiWindSpeed()).Times(0);
    EXPECT_CALL(rig.library, ClearDailyRain()).Times(0);

    rig.poll.ReadStation();

    // 225/012 is direction and speed, g020 the gust, t072 the temperature, r... and p... the hour
    // and day windows the mock leaves unknown, P001 the day's 0.12 rain, h87 humidity and b10133
    // the barometer.
    EXPECT_EQ(rig.weatherLine(), "225/012g020t072r...p...P001h87b10133/Ventrex-2.71");
    // The file's first line is the fixed clock's time as a US date and the second the weather
    // line, each ended by CRLF.
    EXPECT_EQ(test::readFile(rig.beaconFile()),
              "Oct 21 2001 15:13\r\n225/012g020t072r...p...P001h87b10133/Ventrex-2.71\r\n");
    test::expectBeaconShowsBoxes(rig);
    // Each stage of the poll reports a progress step, and the bar is hidden again once the poll
    // reaches 100.
    EXPECT_EQ(rig.view.progress, (std::vector<int>{10, 20, 40, 60, 90, 95, 100}));
    EXPECT_FALSE(rig.view.progressVisible);
    EXPECT_EQ(rig.view.lastUpdate, "15:13");
    EXPECT_EQ(rig.view.readingShown, 1);
    // The km/h boxes are filled alongside the mph ones: 20 mph is about 32.2 km/h, shown as 32.
    EXPECT_EQ(rig.state.reading.WGtk, "32"); // 20 mph
    EXPECT_TRUE(rig.messages.shown.empty());
    EXPECT_EQ(rig.notice.shown, 0);
}

// The library's rain of the last hour and day reach the beacon; whatever it hands out below 0 is
// "not known" and gives dots, never "no rain".
TEST(StationPoll, TheConsolesRainOfTheLastHourAndDayGoOnTheAir) {
    // Floats as the library returns them. The rows fit value × 1000 / rainCal, so 1.2 at 127 gives
    // about 9.4 (r009) and 8.5 at 127 gives about 66.9 (p067).
    const struct {
        const char* name;
        float lastHour;
        float last24Hours;
        std::int16_t rainCal;
        const char* locale;
        const char* fields;
    } cases[] = {
        {"both known", 1.2f, 4.6f, 100, "en_US.UTF-8", "r012p046"},
        {"both known, comma", 1.2f, 4.6f, 100, "de_DE.UTF-8", "r012p046"},
        {"a 0.2 mm collector", 1.2f, 8.5f, 127, "en_US.UTF-8", "r009p067"},
        {"no rain", 0.0f, 0.0f, 100, "en_US.UTF-8", "r000p000"},
        {"the library does not know", -1.0f, -1.0f, 100, "en_US.UTF-8", "r...p..."},
        {"only the day", -1.0f, 0.7f, 100, "nl_NL.UTF-8", "r...p007"},
        {"another negative", -2.5f, 3.0f, 100, "en_US.UTF-8", "r...p030"},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 3.0f, 100, "en_US.UTF-8",
         "r...p030"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StationRig rig(c.locale);
        Console console;
        console.rainCal = c.rainCal;
        test::serve(rig.library, console);
        // These ON_CALLs come after serve and the mock's constructor, so they take precedence over
        // the unknown-window default for just these two calls.
        ON_CALL(rig.library, GetRainLastHour()).WillByDefault(Return(c.lastHour));
        ON_CALL(rig.library, GetRainLast24Hours()).WillByDefault(Return(c.last24Hours));

        rig.poll.ReadStation();

        // Only the r and p fields are checked, so the rest of the line may vary with the locale;
        // the whole line is printed on failure.
        EXPECT_NE(rig.weatherLine().find(c.fields), std::string::npos) << rig.weatherLine();
        test::expectBeaconShowsBoxes(rig);
    }
}

TEST(StationPoll, TemperatureSentinelsEndThePollWithTheirMessage) {
    // -101 to -103 have their own texts, each starting with a space. Any other value below -100 is
    // shown with the locale's separator, so -100.5 under nl_NL appears as -100,5.
    const struct {
        float value;
        const char* locale;
        const char* message;
    } cases[] = {
        {-101, "en_US.UTF-8", " ComPort Error (101)"},
        {-102, "en_US.UTF-8", " Memory Error (102)"},
        {-103, "en_US.UTF-8", " ComPort already open (103)"},
        {-104, "en_US.UTF-8", "Communication or Memory Error -104"},
        {-100.5f, "nl_NL.UTF-8", "Communication or Memory Error -100,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        StationRig rig(c.locale);
        rig.state.reading.OTt = "071";
        rig.view.lastUpdate = "12:00";
        Console console;
        console.temperature = c.value;
        test::serve(rig.library, console);
        // Only the open and the temperature read may happen: a value below -100 stops the poll
        // there, before the barometer.
        EXPECT_CALL(rig.library, OpenCommPort(1, 2400));
        EXPECT_CALL(rig.library, GetOutsideTemp());
        EXPECT_CALL(rig.library, GetBarometer()).Times(0);
        EXPECT_CALL(rig.library, CloseCommPort()).Times(0); // the link is left as it is

        rig.poll.ReadStation();

        EXPECT_EQ(rig.messages.shown, std::vector<std::string>{c.message});
        // The poll stops after its first progress step and hides the bar. The old OTt and last
        // update stay, so nothing from this poll was written.
        EXPECT_EQ(rig.view.progress, std::vector<int>{10});
        EXPECT_FALSE(rig.view.progressVisible);
        EXPECT_EQ(rig.state.reading.OTt, "071");
        EXPECT_EQ(rig.view.lastUpdate, "12:00");
        EXPECT_FALSE(rig.beaconWritten());
    }
}

TEST(StationPoll, RainCalibrationZeroStopsQuietlyBeforeTheBeacon) {
    for (const char* localeName : {"en_US.UTF-8", "fi_FI.UTF-8"}) {
        SCOPED_TRACE(localeName);
        StationRig rig(localeName);
        rig.ultimeter.clearInp();
        Console console;
        // A zero rain calibration stops the poll after humidity is read and the boxes are shown.
        // The port is closed, but no beacon, message or last update follows.
        console.rainCal = 0;
        console.rain = 0.5f;
        console.humidity = 64;
        console.speed = test::libraryKnots(7);
        test::serve(rig.library, console);
        EXPECT_CALL(rig.library, CloseCommPort());

        rig.poll.ReadStation();

        EXPECT_TRUE(rig.messages.shown.empty());
        EXPECT_FALSE(rig.beaconWritten());
        // The bar is left visible at 95, unlike the temperature stop, which hides it.
        EXPECT_EQ(rig.view.progress.back(), 95);
        EXPECT_TRUE(rig.view.progressVisible);
        EXPECT_EQ(rig.view.lastUpdate, "");
        // Written up to the humidity.
        EXPECT_EQ(rig.state.reading.OHt, "64");
        EXPECT_EQ(rig.state.reading.WSt, "007");
        EXPECT_EQ(rig.view.readingShown, 1);
    }
}

TEST(StationPoll, ManualModeOpensNothingForEitherStation) {
    for (const char* type : {"0", "1"}) {
        SCOPED_TRACE(type);
        StationRig rig;
        // A strict mock fails on any call, and loader.calls counts attempts to load the library.
        // Manual mode must neither load nor touch it, whichever station type is set.
        testing::StrictMock<test::MockStationLibrary> strict;
        rig.loader.lib = &strict;
        rig.state.settings.set(Setting::StationType, type);
        rig.state.settings.set(Setting::ManualOnly, "1");
        rig.state.reading.OTt = "071";
        // A copy of the whole reading, compared after the poll, shows that no box changed.
        const MainReading before = rig.state.reading;

        rig.poll.ReadStation();

        EXPECT_EQ(rig.loader.calls, 0);
        EXPECT_EQ(rig.state.reading, before);
        EXPECT_FALSE(rig.beaconWritten());
        EXPECT_TRUE(rig.view.progress.empty());
        EXPECT_TRUE(rig.messages.shown.empty());
        EXPECT_EQ(rig.view.readingShown, 0);
    }
}

TEST(StationPoll, MissingLibraryShowsTheNoticeAndNothingElse) {
    StationRig rig;
    // A null library from the loader makes the poll show the notice and stop before any progress.
    rig.loader.lib = nullptr;
    rig.poll.ReadStation();
    EXPECT_EQ(rig.notice.shown, 1);
    EXPECT_TRUE(rig.messages.shown.empty());
    EXPECT_TRUE(rig.view.progress.empty());
    EXPECT_FALSE(rig.beaconWritten());

    // The next poll tries again.
    rig.poll.ReadStation();
    // Nothing is kept between polls: every poll asks the loader again and shows the notice again.
    EXPECT_EQ(rig.notice.shown, 2);
    EXPECT_EQ(rig.loader.calls, 2);
}

TEST(StationPoll, NoPollBesideAnOpenMessage) {
    StationRig rig;
    testing::StrictMock<test::MockStationLibrary> strict;
    rig.loader.lib = &strict;
    // While a message box is open, the poll returns before loading the library at all.
    rig.messages.open = true;
    rig.poll.ReadStation();
    EXPECT_EQ(rig.loader.calls, 0);
    EXPECT_FALSE(rig.beaconWritten());
}

TEST(StationPoll, FailuresEndThePollQuietly) {
    // Each row breaks the poll at a different point and lists the progress steps reached before
    // it. A throw from the barometer read comes after 10 and 20, and a NaN temperature after 10. A
    // port of 40000, which does not fit the std::int16_t that OpenCommPort takes, stops the poll
    // before any step.
    const struct {
        const char* name;
        std::function<void(StationRig&)> arrange;
        std::vector<int> progress;
    } cases[] = {
        {"library call throws",
         [](StationRig& rig) {
             ON_CALL(rig.library, GetBarometer())
                 .WillByDefault(testing::Throw(std::runtime_error("link lost")));
         },
         {10, 20}},
        {"temperature not finite",
         [](StationRig& rig) {
             ON_CALL(rig.library, GetOutsideTemp())
                 .WillByDefault(Return(std::numeric_limits<float>::quiet_NaN()));
         },
         {10}},
        {"port number too large",
         [](StationRig& rig) { rig.state.settings.set(Setting::ComPort, "40000"); },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StationRig rig;
        test::serve(rig.library, Console{});
        c.arrange(rig);
        // None of these paths closes the port, lets the exception out or shows a message.
        EXPECT_CALL(rig.library, CloseCommPort()).Times(0);
        EXPECT_NO_THROW(rig.poll.ReadStation());
        EXPECT_TRUE(rig.messages.shown.empty());
        EXPECT_EQ(rig.view.progress, c.progress);
        EXPECT_FALSE(rig.beaconWritten());
    }
}

TEST(StationPoll, ABeaconThatCannotBeWrittenIsReported) {
    StationRig rig;
    test::serve(rig.library, Console{});
    // Pointing the start folder at a folder that does not exist makes the beacon write fail.
    rig.state.startDir = rig.dir / "gone";
    rig.view.lastUpdate = "12:00";

    rig.poll.ReadStation();

    // The single message names both the folder and the file wxaprs.txt.
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_THAT(rig.messages.shown[0], testing::HasSubstr((rig.dir / "gone").string()));
    EXPECT_THAT(rig.messages.shown[0], testing::HasSubstr("wxaprs.txt"));
    EXPECT_EQ(rig.view.lastUpdate, "12:00");
    // The boxes are still filled (060 from the default console's 60 F), but the last update keeps
    // its old value, so it marks only a beacon that was written.
    EXPECT_EQ(rig.state.reading.OTt, "060");

    // The next poll, with the folder back, writes it.
    rig.state.startDir = rig.dir.path();
    // With the folder restored, the same rig writes the beacon and updates the time.
    rig.poll.ReadStation();
    test::expectBeaconShowsBoxes(rig);
    EXPECT_EQ(rig.view.lastUpdate, "15:13");
}

// A history that cannot be opened costs the rain windows, never a beacon, and is reported once
// however many polls meet it; once it can be opened, the polls are kept again.
TEST(StationPoll, AHistoryThatCannotBeOpenedIsReportedOnce) {
    StationRig rig;
    test::serve(rig.library, Console{});
    // A plain file named state stands where the history's folder must go, so opening
    // history.sqlite3 inside it fails.
    const auto blocker = rig.dir / "state";
    test::writeFile(blocker, "a file where the folder should be");
    // The rig's own poller uses the history in the temporary folder, so this test builds a second
    // Poller from the rig's parts around the blocked history.
    LazySqliteWeatherHistory history(blocker / "history.sqlite3");
    Poller poll{PollContext{rig.state, rig.clock, rig.locale, rig.messages, rig.view},
                rig.scheduleView,
                rig.loader,
                rig.notice,
                rig.ultimeter,
                history};

    // Three polls at 15:13, 15:14 and 15:15 each still write a beacon and a last update, while the
    // rain windows stay dots.
    for (int minute = 13; minute < 16; ++minute) {
        SCOPED_TRACE(minute);
        rig.clock.time = test::makeTime(2001, 10, 21, 15, minute);
        poll.ReadStation();
        test::expectBeaconShowsBoxes(rig);
        EXPECT_EQ(rig.view.lastUpdate, "15:" + std::to_string(minute));
        EXPECT_EQ(rig.state.reading.rainHour, "...");
        EXPECT_EQ(rig.state.reading.rain24h, "...");
    }
    // Three polls give one message.
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_THAT(rig.messages.shown[0],
                testing::StartsWith("Cannot open the weather history " +
                                    (blocker / "history.sqlite3").string() + ": "));
    EXPECT_THAT(rig.messages.shown[0], testing::HasSubstr("The beacons still go out"));

    // Removing the blocking file lets the next poll open the history without a new message. The
    // history then holds one record, so the polls made while it could not be opened were not kept.
    std::filesystem::remove(blocker);
    poll.ReadStation();
    EXPECT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(SqliteWeatherHistory(blocker / "history.sqlite3").since(0).size(), 1u);
}

} // namespace
} // namespace ventrex
