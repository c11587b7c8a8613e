/*
 * Tests ReadBeacon, which reads wxaprs.txt from the start directory and fills seven ManualBoxes
 * texts plus the time in label5. The fixture writes the beacon file into a temporary directory,
 * sets the unit choice and decimal separator on the shared State, and calls ReadBeacon. The checks
 * cover unit conversion, unknown fields, a trailer, files that are not a beacon, and which boxes
 * stay filled when reading stops part way.
 */
#include <gtest/gtest.h>

#include "core/ReadBeacon.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

// Only the time at the end of this line reaches label5.
constexpr const char* kDateLine = "Oct 21 2001 15:13";
// 10 mph wind, 15 mph gust, 72 F, 0.10 inch of rain since midnight (P010), 85 % humidity and
// 1013.2 mb (b10132).
constexpr const char* kLine = "270/010g015t072r000p000P010h85b10132";

class ReadBeaconTest : public ::testing::Test {
protected:
    // ReadBeacon looks for wxaprs.txt in startDir, so each test's file lives in its own temporary
    // directory.
    void SetUp() override { state.startDir = dir.path(); }

    void beacon(const std::string& contents) { test::writeFile(dir / "wxaprs.txt", contents); }
    // ReadBeacon fills boxes and label5 through references and reports whether the whole beacon
    // was read.
    bool read() { return ReadBeacon(state, boxes, label5); }
    void units(const std::string& metric, char decSep) {
        state.settings.set(Setting::UnitsMetric, metric);
        state.decSep = decSep;
    }

    test::TempDir dir;
    State state;
    ManualBoxes boxes;
    std::string label5;
};

// Holds the box texts one beacon must produce for one unit choice and separator.
struct ReadBackRow {
    const char* unitsMetric;
    char decSep;
    const char* WSt;
    const char* WGt;
    const char* OTt;
    const char* BRt;
};

// In a comma locale the speeds and the temperature keep their decimal, so reading a beacon back
// and saving it again gives the same beacon. The beacon's 10 and 15 mph are 4.47 and 6.71 m/s,
// 8.69 and 13.03 knots.
const ReadBackRow kReadBack[] = {
    {"1", '.', "4.5", "6.7", "22.2", "1013.2"},
    {"1", ',', "4,5", "6,7", "22,2", "1013,2"},
    {"0", '.', "8.7", "13", "72", "29.9"},
    {"0", ',', "8,7", "13", "72", "29,9"},
};

// boxes and label5 are cleared on each pass so a value left from the previous pass cannot satisfy
// the check.
TEST_F(ReadBeaconTest, ConvertsIntoTheDisplayUnitsWithAndWithoutTrailer) {
    for (const bool trailer : {false, true}) {
        for (const ReadBackRow& row : kReadBack) {
            SCOPED_TRACE(std::string(row.unitsMetric) + " " + row.decSep +
                         (trailer ? " trailer" : ""));
            units(row.unitsMetric, row.decSep);
            beacon(std::string(kDateLine) + "\r\n" + kLine + (trailer ? "/Ventrex-2.71" : "") +
                   "\r\n");
            boxes = {};
            label5.clear();
            EXPECT_TRUE(read());
            EXPECT_EQ(label5, "15:13");
            // The ManualBoxes order is OTt, BRt, WSt, WGt, WDt, OHt, RAv. RAv "003" comes from
            // P010: 0.10 inch is 2.54 mm, which rounds to 3 and is padded to three characters.
            const ManualBoxes expected{row.OTt, row.BRt, row.WSt, row.WGt, "270", "85", "003"};
            EXPECT_EQ(boxes, expected);
        }
    }
}

// t-05 becomes (-5 - 32) * 5 / 9 = -20.56, written as -20.6. The direction "045" and humidity "00"
// keep the beacon's own digits.
TEST_F(ReadBeaconTest, ShowsStoredTextsAsTheyStand) {
    units("1", '.');
    beacon("Mar 1 2001 09:05\r\n045/000g000t-05r000p000P000h00b09987\r\n");
    EXPECT_TRUE(read());
    EXPECT_EQ(label5, "09:05");
    EXPECT_EQ(boxes.WDt, "045");
    EXPECT_EQ(boxes.OHt, "00");
    EXPECT_EQ(boxes.OTt, "-20.6");
    EXPECT_EQ(boxes.BRt, "998.7"); // the beacon's leading zero is not needed in the box
    EXPECT_EQ(boxes.RAv, "000");
}

TEST_F(ReadBeaconTest, UnknownFieldsGiveEmptyBoxes) {
    for (const char* metric : {"1", "0"}) {
        SCOPED_TRACE(metric);
        units(metric, ',');
        // The boxes start as "x" to prove every box is overwritten, not merely left alone.
        boxes = {"x", "x", "x", "x", "x", "x", "x"};
        beacon(std::string(kDateLine) + "\r\n.../...g...t...r000p000P...h..b.....\r\n");
        EXPECT_TRUE(read());
        EXPECT_EQ(boxes, ManualBoxes{});
    }
}

// With no file, a sixth line, or a 2 MiB file, ReadBeacon fails before filling anything, even the
// time.
TEST_F(ReadBeaconTest, FilesThatAreNoBeaconLeaveEverythingEmpty) {
    units("1", '.');
    EXPECT_FALSE(read()) << "no file";
    EXPECT_EQ(boxes, ManualBoxes{});
    EXPECT_EQ(label5, "");

    std::string sixLines = std::string(kDateLine) + "\r\n" + kLine + "\r\n";
    for (int i = 0; i < 4; ++i)
        sixLines += "more\r\n";
    beacon(sixLines);
    EXPECT_FALSE(read()) << "six lines";
    EXPECT_EQ(boxes, ManualBoxes{});
    EXPECT_EQ(label5, "");

    beacon(std::string(2 * 1024 * 1024, 'x'));
    EXPECT_FALSE(read()) << "far too large";
    EXPECT_EQ(label5, "");
}

// Bare line feeds and exactly five lines are accepted.
TEST_F(ReadBeaconTest, FiveLinesAndPlainLineFeedsReadAlike) {
    units("1", '.');
    beacon(std::string(kDateLine) + "\n" + kLine + "\nthree\nfour\nfive\n");
    EXPECT_TRUE(read());
    EXPECT_EQ(label5, "15:13");
    EXPECT_EQ(boxes.WSt, "4.5");
}

// The expectations show that the time and pressure are filled before the speed fails, and
// temperature, direction, humidity and rain are never reached.
TEST_F(ReadBeaconTest, AFailureKeepsWhatWasFilledBeforeIt) {
    // In a comma locale the metric speeds are read as locale numbers.
    units("1", ',');
    beacon(std::string(kDateLine) + "\r\n270/0x0g015t072r000p000P010h85b10132\r\n");
    EXPECT_FALSE(read());
    EXPECT_EQ(label5, "15:13");
    EXPECT_EQ(boxes, (ManualBoxes{"", "1013,2", "", "", "", "", ""}));

    // The rain field is always read as a number, and it comes last.
    boxes = {};
    units("0", '.');
    beacon(std::string(kDateLine) + "\r\n270/010g015t072r000p000Pabch85b10132\r\n");
    EXPECT_FALSE(read());
    EXPECT_EQ(boxes, (ManualBoxes{"72", "29.9", "8.7", "13", "270", "85", ""}));

    // A date line alone has no fields to read.
    boxes = {};
    beacon(std::string(kDateLine) + "\r\n");
    EXPECT_FALSE(read());
    EXPECT_EQ(label5, "15:13");
    EXPECT_EQ(boxes, ManualBoxes{});
}

// A UnitsMetric value other than "0" or "1" leaves every box empty but still reads the time and
// reports success.
TEST_F(ReadBeaconTest, OtherUnitsFillOnlyTheTime) {
    units("2", '.');
    beacon(std::string(kDateLine) + "\r\n" + kLine + "\r\n");
    EXPECT_TRUE(read());
    EXPECT_EQ(label5, "15:13");
    EXPECT_EQ(boxes, ManualBoxes{});
}

} // namespace
} // namespace ventrex
