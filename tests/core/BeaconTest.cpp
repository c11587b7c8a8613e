#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/Beacon.h"
#include "core/BeaconFields.h"
#include "platform/CLocaleFacts.h"
#include "tests/support/AprsDecoder.h"
#include "tests/support/Fakes.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

using test::makeTime;

const BeaconFields kExample{"225", "005", "012", "059", "004", "87", "10132"};

TEST(Beacon, WorkedExampleIsSeventyBytes) {
    CLocaleFacts english("en_US.UTF-8");
    const std::string text =
        composeBeacon(kExample, true, makeTime(2001, 10, 21, 15, 13), english, "SYS");
    EXPECT_EQ(text, "Oct 21 2001 15:13\r\n225/005g012t059r000p000P004h87b10132/Ventrex-2.71");

    test::TempDir dir;
    writeBeacon(dir.path(), text);
    const std::string file = test::readFile(dir / "wxaprs.txt");
    EXPECT_EQ(file.size(), 70u);
    EXPECT_EQ(file, text + "\r\n");

    const std::string manual =
        composeBeacon(kExample, false, makeTime(2001, 10, 21, 15, 13), english, "SYS");
    writeBeacon(dir.path(), manual);
    EXPECT_EQ(test::readFile(dir / "wxaprs.txt").size(), 57u);
}

TEST(Beacon, WorkedExampleDecodesToItsValues) {
    const auto w = test::decodeAprs(weatherLine(kExample, true));
    ASSERT_TRUE(w.direction && w.windMph && w.gustMph && w.temperatureF);
    EXPECT_EQ(*w.direction, 225);
    EXPECT_NEAR(*w.windMph, 5 * test::kMphPerKnot, 0.06);
    EXPECT_EQ(*w.gustMph, 12);
    EXPECT_EQ(*w.temperatureF, 59);
    EXPECT_EQ(w.rainSinceMidnightIn, 0.04);
    EXPECT_EQ(w.humidity, 87);
    EXPECT_NEAR(w.barometerInHg.value_or(0), test::tenthsMbToInHg(10132), test::kInHgTolerance);
}

struct DateCase {
    const char* locale;
    std::tm time;
    const char* dateStyle;
    const char* expected;
};

TEST(Beacon, DateLineInRealLocales) {
    const DateCase cases[] = {
        {"en_US.UTF-8", makeTime(2001, 10, 21, 15, 13), "SYS", "Oct 21 2001 15:13"},
        {"en_US.UTF-8", makeTime(2001, 3, 1, 9, 5), "SYS", "Mar 1 2001 09:05"},
        {"en_US.UTF-8", makeTime(2001, 3, 1, 0, 0), "US", "Mar 1 2001 00:00"},
        {"nl_NL.UTF-8", makeTime(2001, 3, 1, 9, 5), "SYS", "mrt 1 2001 09:05"},
        {"nl_NL.UTF-8", makeTime(2001, 3, 1, 9, 5), "US", "Mar 1 2001 09:05"},
        {"nl_NL.UTF-8", makeTime(2001, 5, 31, 23, 59), "US", "May 31 2001 23:59"},
        {"nl_NL.UTF-8", makeTime(2001, 10, 21, 15, 13), "US", "Oct 21 2001 15:13"},
        {"nl_NL.UTF-8", makeTime(2001, 1, 2, 3, 4), "US", "jan 2 2001 03:04"},
        {"de_DE.UTF-8", makeTime(2001, 3, 1, 9, 5), "SYS", "M\xC3\xA4r 1 2001 09:05"},
        {"de_DE.UTF-8", makeTime(2001, 3, 1, 9, 5), "US", "M\xC3\xA4r 1 2001 09:05"},
        {"de_DE.UTF-8", makeTime(2001, 10, 21, 15, 13), "US", "Okt 21 2001 15:13"},
        // The Latin-1 locale writes its month names in UTF-8 too.
        {"de_DE", makeTime(2001, 3, 1, 9, 5), "SYS", "M\xC3\xA4r 1 2001 09:05"},
        {"fi_FI.UTF-8", makeTime(2001, 10, 21, 15, 13), "SYS", "loka 21 2001 15.13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.expected);
        CLocaleFacts locale(c.locale);
        const std::string line = dateLine(c.time, locale, c.dateStyle);
        EXPECT_EQ(line, c.expected);
        EXPECT_EQ(line.substr(line.size() - 5), timeOfDay(c.time, locale));
    }
}

TEST(Beacon, FieldsAreTakenAsTheyCome) {
    // A four-character field shifts the later columns; the line is written as composed and the
    // read-back cuts it at the fixed columns.
    const BeaconFields wide{"225", "005", "012", "0059", "004", "87", "10132"};
    const std::string line = weatherLine(wide, false);
    EXPECT_EQ(line, "225/005g012t0059r000p000P004h87b10132");
    EXPECT_EQ(beaconColumns("Oct 21 2001 15:13", line).temperature, "005");
}

TEST(Beacon, ReadBackColumnsAreTheSameWithAndWithoutTrailer) {
    const auto with = beaconColumns("Oct 21 2001 15:13", weatherLine(kExample, true));
    const auto without = beaconColumns("Oct 21 2001 15:13", weatherLine(kExample, false));
    for (const auto* c : {&with, &without}) {
        EXPECT_EQ(c->time, "15:13");
        EXPECT_EQ(c->direction, "225");
        EXPECT_EQ(c->speed, "005");
        EXPECT_EQ(c->gust, "012");
        EXPECT_EQ(c->temperature, "059");
        EXPECT_EQ(c->rain, "004");
        EXPECT_EQ(c->humidity, "87");
        EXPECT_EQ(c->pressure, "10132");
    }
    const auto shortLine = beaconColumns("15:13", "225/005");
    EXPECT_EQ(shortLine.time, "15:13");
    EXPECT_EQ(shortLine.speed, "005");
    EXPECT_EQ(shortLine.gust, "");
    EXPECT_EQ(shortLine.pressure, "");
}

TEST(WriteBeacon, ReplacesALongerFileWhole) {
    test::TempDir dir;
    test::writeFile(dir / "wxaprs.txt", std::string(500, 'x'));
    writeBeacon(dir.path(), "Oct 21 2001 15:13\r\nline");
    EXPECT_EQ(test::readFile(dir / "wxaprs.txt"), "Oct 21 2001 15:13\r\nline\r\n");
    // Nothing is left behind beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

struct RefusedCase {
    const char* name;
    void (*prepare)(const test::TempDir&);
    const char* reason;
};

TEST(WriteBeacon, RefusedWritesNameFileAndReasonAndKeepTheOldBeacon) {
    const RefusedCase cases[] = {
        {"read-only file",
         [](const test::TempDir& d) {
             test::writeFile(d / "wxaprs.txt", "old\r\n");
             chmod((d / "wxaprs.txt").c_str(), 0444);
         },
         "Permission denied"},
        {"read-only folder",
         [](const test::TempDir& d) {
             test::writeFile(d / "wxaprs.txt", "old\r\n");
             chmod(d.path().c_str(), 0555);
         },
         "Permission denied"},
        {"folder in place of the file",
         [](const test::TempDir& d) { std::filesystem::create_directory(d / "wxaprs.txt"); },
         "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        c.prepare(dir);
        try {
            writeBeacon(dir.path(), "new");
            ADD_FAILURE() << "the write should fail";
        } catch (const BeaconWriteError& e) {
            EXPECT_EQ(e.file(), dir / "wxaprs.txt");
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_EQ(std::string(e.what()), "Cannot write the beacon file " +
                                                 (dir / "wxaprs.txt").string() + ": " + c.reason);
        }
        if (std::filesystem::is_regular_file(dir / "wxaprs.txt")) {
            EXPECT_EQ(test::readFile(dir / "wxaprs.txt"), "old\r\n");
        }
    }
}

TEST(WriteBeacon, AMissingFolderIsRefused) {
    test::TempDir dir;
    EXPECT_THROW(writeBeacon(dir / "gone", "new"), BeaconWriteError);
}

TEST(BeaconFields, FixedWidthsDecodeCorrectly) {
    const struct {
        double temperature;
        const char* field;
    } temperatures[] = {{72, "072"}, {-5, "-05"},   {-13, "-13"},  {-120, "-99"},
                        {0, "000"},  {-0.4, "000"}, {72.5, "072"}, {1200, "999"}};
    for (const auto& t : temperatures) {
        SCOPED_TRACE(t.field);
        EXPECT_EQ(temperatureField(t.temperature), t.field);
    }
    EXPECT_EQ(humidityField(5), "05");
    EXPECT_EQ(humidityField(100), "00");
    EXPECT_EQ(humidityField(104), "00");
    EXPECT_EQ(humidityFieldOfText(" 5"), "05");
    EXPECT_EQ(humidityFieldOfText("  "), "..");
    EXPECT_EQ(humidityFieldOfText(""), "..");
    EXPECT_EQ(humidityFieldOfText("x1"), "..");
    EXPECT_EQ(humidityFieldOfText("00"), "00");
    EXPECT_EQ(humidityFieldOfText(" 0"), "..");
    EXPECT_EQ(humidityField(0.4), "..");
    EXPECT_EQ(pressureField("101325"), ".....");
    EXPECT_EQ(rainField(1000), "999");
    EXPECT_EQ(rainField(4), "004");
    EXPECT_EQ(directionField(361), "...");
    EXPECT_EQ(directionField(45), "045");
    EXPECT_EQ(speedField(12.5), "012");
    EXPECT_EQ(pressureField("9987"), "09987");
    EXPECT_EQ(pressureField("-50"), ".....");

    // What the decoder makes of such lines.
    const auto w =
        test::decodeAprs(weatherLine({"...", "005", "012", "-05", "999", "05", "09987"}, true));
    EXPECT_FALSE(w.direction.has_value());
    EXPECT_EQ(w.temperatureF, -5);
    EXPECT_EQ(w.rainSinceMidnightIn, 9.99);
    EXPECT_EQ(w.humidity, 5);
    EXPECT_NEAR(w.barometerInHg.value_or(0), test::tenthsMbToInHg(9987), test::kInHgTolerance);
    const auto unknownHumidity =
        test::decodeAprs(weatherLine({"270", "010", "015", "072", "000", "..", "10132"}, true));
    EXPECT_FALSE(unknownHumidity.humidity.has_value());
    EXPECT_NEAR(unknownHumidity.barometerInHg.value_or(0), test::tenthsMbToInHg(10132),
                test::kInHgTolerance);
}

} // namespace
} // namespace ventrex
