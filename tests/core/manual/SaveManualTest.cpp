/*
 * Tests SaveManual, which checks the seven typed ManualBoxes and writes them as a date line plus a
 * 36-character weather line to wxaprs.txt. It also stores that text in State::beaconText, rewrites
 * some boxes, and sets label5 to the time. The fixture gives each save a context made of the
 * shared State, a fixed clock, English locale facts and a recorder of shown messages. Saved lines
 * are then read by a test APRS decoder to show the fixed-width fields hold the intended values. On
 * refusals or write failures, the tests check that nothing changes and that one message names the
 * problem.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

#include "core/ReadBeacon.h"
#include "core/SaveManual.h"
#include "platform/CLocaleFacts.h"
#include "tests/support/AprsDecoder.h"
#include "tests/support/Fakes.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

class SaveManualTest : public ::testing::Test {
protected:
    // Every test starts in metric units with the system date style; tests change units through
    // units().
    void SetUp() override {
        state.startDir = dir.path();
        state.settings.set(Setting::DateStyle, "SYS");
        state.settings.set(Setting::UnitsMetric, "1");
    }

    // A new context is built on each call from the fixture members, so changes to state between
    // calls take effect.
    ManualSave save() {
        ManualContext context{state, clock, english, messages};
        return SaveManual(boxes, label5, context);
    }
    void units(const std::string& metric, char decSep) {
        state.settings.set(Setting::UnitsMetric, metric);
        state.decSep = decSep;
    }
    std::string file() const { return test::readFile(dir / "wxaprs.txt"); }
    // The weather line of the file, which must be a whole beacon without trailer.
    std::string savedLine() const {
        // The date and time come from FixedClock. The exact length check makes any trailer or
        // extra line fail.
        const std::string text = file();
        const std::string prefix = "Oct 21 2001 15:13\r\n";
        EXPECT_EQ(text.substr(0, prefix.size()), prefix);
        EXPECT_EQ(text.size(), prefix.size() + 36 + 2) << text;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        return text.substr(prefix.size(), 36);
    }

    test::TempDir dir;
    State state;
    test::FixedClock clock;
    CLocaleFacts english{"en_US.UTF-8"};
    test::RecordingMessages messages;
    ManualBoxes boxes;
    std::string label5;
};

// 20 C is 68 F. 1013.2 mb becomes b10132, and the r and p rain fields are always dots.
TEST_F(SaveManualTest, MetricBoxesBecomeTheBeaconWithoutTrailer) {
    units("1", '.');
    boxes = {"20", "1013.2", "5.1", "7.7", "270", "85", "2.5"};
    const ManualSave result = save();
    EXPECT_TRUE(result.saved);
    EXPECT_TRUE(messages.shown.empty());
    // 5.1 and 7.7 m/s are 11.4 and 17.2 mph; 2.5 mm are 9.8 hundredths of an inch.
    EXPECT_EQ(savedLine(), "270/011g017t068r...p...P010h85b10132");
    EXPECT_EQ(state.beaconText, "Oct 21 2001 15:13\r\n270/011g017t068r...p...P010h85b10132");
    // RAv is rewritten as 2.5 rounded half away from zero, then padded: "003".
    EXPECT_EQ(boxes.RAv, "003");
    EXPECT_EQ(boxes.BRt, "1013.2");
    EXPECT_EQ(label5, "15:13");

    const auto w = test::decodeAprs(savedLine());
    EXPECT_EQ(w.direction, 270);
    ASSERT_TRUE(w.windMph && w.gustMph && w.temperatureF && w.humidity && w.barometerInHg);
    // The decoder alone reads the speed as knots: its digits are checked as written.
    EXPECT_NEAR(std::stod(savedLine().substr(4, 3)), 5.1 * 2.236936, 0.5);
    EXPECT_EQ(*w.gustMph, 17);
    EXPECT_EQ(*w.temperatureF, 68);
    EXPECT_EQ(*w.humidity, 85);
    EXPECT_NEAR(*w.barometerInHg, test::tenthsMbToInHg(10132), 0.01);
    EXPECT_NEAR(w.rainSinceMidnightIn.value_or(-1), 0.10, 1e-9);
    // Typed values have no rain of the last hour or day.
    EXPECT_FALSE(w.rainLastHourIn);
    EXPECT_FALSE(w.rainLast24HoursIn);
}

// first is a 1-based column. A field holding any '.' is unknown and gives std::nullopt; otherwise
// stod reads it, including a sign as in "-05".
std::optional<double> fieldNumber(const std::string& line, std::size_t first, std::size_t width) {
    const std::string text = line.substr(first - 1, width);
    if (text.find('.') != std::string::npos)
        return std::nullopt;
    return std::stod(text);
}

// Every field the line carries reaches the decoder with its value, every unknown one as missing.
void expectDecodedAsWritten(const std::string& line) {
    // The columns are 1 direction, 5 speed, 9 gust, 13 temperature, 25 rain since midnight, 29
    // humidity and 32 pressure.
    const auto w = test::decodeAprs(line);
    SCOPED_TRACE(w.raw);
    EXPECT_EQ(w.direction, fieldNumber(line, 1, 3));
    // This decoder alone reads the speed field as knots.
    const auto speed = fieldNumber(line, 5, 3);
    EXPECT_EQ(w.windMph.has_value(), speed.has_value());
    if (speed && w.windMph) {
        EXPECT_NEAR(*w.windMph, *speed * test::kMphPerKnot, 0.06);
    }
    EXPECT_EQ(w.gustMph, fieldNumber(line, 9, 3));
    EXPECT_EQ(w.temperatureF, fieldNumber(line, 13, 3));
    const auto rain = fieldNumber(line, 25, 3);
    EXPECT_EQ(w.rainSinceMidnightIn.has_value(), rain.has_value());
    if (rain && w.rainSinceMidnightIn) {
        EXPECT_NEAR(*w.rainSinceMidnightIn, *rain / 100, 1e-9);
    }
    auto humidity = fieldNumber(line, 29, 2);
    // A humidity field of 00 stands for 100 %. An unknown ".." stays std::nullopt, since
    // std::nullopt never equals 0.0.
    if (humidity == 0.0)
        humidity = 100;
    EXPECT_EQ(w.humidity, humidity);
    const auto pressure = fieldNumber(line, 32, 5);
    EXPECT_EQ(w.barometerInHg.has_value(), pressure.has_value());
    if (pressure && w.barometerInHg) {
        EXPECT_NEAR(*w.barometerInHg, test::tenthsMbToInHg(*pressure), 0.011);
    }
}

// boxes is what was typed; after is what the boxes must hold once SaveManual has rewritten them.
struct FieldCase {
    const char* what;
    const char* unitsMetric;
    char decSep;
    ManualBoxes boxes;
    const char* line;
    ManualBoxes after; // the boxes the save rewrites
};

// In inches units the speeds are knots: 10 knots is 11.5 mph, written 012. The rain box turns
// millimetres into hundredths of an inch: 62.5 / 25.4 = 2.46 gives P246, and 300 mm caps at P999.
// 868 knots and 446 m/s come to 998.9 and 997.7 mph, the largest that fit. 1013.29 gives b10132,
// so the second decimal is dropped rather than rounded.
const FieldCase kFields[] = {
    {"comma millibars get their decimal",
     "1",
     ',',
     {"20", "1013", "5,1", "7,7", "270", "85", "0"},
     "270/011g017t068r...p...P000h85b10130",
     {"20", "1013,0", "5,1", "7,7", "270", "85", "000"}},
    {"inches of mercury",
     "0",
     '.',
     {"72", "29.92", "10", "15", "270", "85", "0"},
     "270/012g017t072r...p...P000h85b10133",
     {"72", "29.92", "10", "15", "270", "85", "000"}},
    {"inches of mercury, comma",
     "0",
     ',',
     {"72", "29,92", "10", "15", "270", "85", "0"},
     "270/012g017t072r...p...P000h85b10133",
     {"72", "29,92", "10", "15", "270", "85", "000"}},
    {"humidity 100",
     "0",
     '.',
     {"72", "29.92", "10", "15", "270", "100", "0"},
     "270/012g017t072r...p...P000h00b10133",
     {"72", "29.92", "10", "15", "270", "100", "000"}},
    {"humidity 5 and direction 45",
     "0",
     '.',
     {"72", "29.92", "10", "15", "45", "5", "0"},
     "045/012g017t072r...p...P000h05b10133",
     {"72", "29.92", "10", "15", "45", "5", "000"}},
    {"humidity halves go up",
     "0",
     '.',
     {"72", "29.92", "10", "15", "270", "85.5", "0"},
     "270/012g017t072r...p...P000h86b10133",
     {"72", "29.92", "10", "15", "270", "85.5", "000"}},
    {"rain box to whole millimetres",
     "1",
     '.',
     {"20", "1013.2", "0", "0", "0", "85", "62.5"},
     "000/000g000t068r...p...P246h85b10132",
     {"20", "1013.2", "0", "0", "0", "85", "063"}},
    {"rain beyond the field",
     "1",
     '.',
     {"20", "1013.2", "0", "0", "0", "85", "300"},
     "000/000g000t068r...p...P999h85b10132",
     {"20", "1013.2", "0", "0", "0", "85", "300"}},
    {"frost in Fahrenheit",
     "0",
     '.',
     {"-5", "29.92", "0", "0", "0", "85", "0"},
     "000/000g000t-05r...p...P000h85b10133",
     {"-5", "29.92", "0", "0", "0", "85", "000"}},
    {"frost in Celsius",
     "1",
     ',',
     {"-20,6", "1013,2", "0", "0", "0", "85", "0"},
     "000/000g000t-05r...p...P000h85b10132",
     {"-20,6", "1013,2", "0", "0", "0", "85", "000"}},
    {"below 1000 mb",
     "1",
     ',',
     {"20", "998,7", "0", "0", "0", "85", "0"},
     "000/000g000t068r...p...P000h85b09987",
     {"20", "998,7", "0", "0", "0", "85", "000"}},
    {"further decimals dropped",
     "1",
     '.',
     {"20", "1013.29", "0", "0", "0", "85", "0"},
     "000/000g000t068r...p...P000h85b10132",
     {"20", "1013.29", "0", "0", "0", "85", "000"}},
    {"the fastest wind the field holds, in knots",
     "0",
     '.',
     {"72", "29.92", "868", "868", "270", "85", "0"},
     "270/999g999t072r...p...P000h85b10133",
     {"72", "29.92", "868", "868", "270", "85", "000"}},
    {"the fastest wind the field holds, in m/s",
     "1",
     '.',
     {"20", "1013.2", "446", "446", "270", "85", "0"},
     "270/998g998t068r...p...P000h85b10132",
     {"20", "1013.2", "446", "446", "270", "85", "000"}},
    {"empty boxes are unknown",
     "1",
     '.',
     {"20", "", "", "", "", "", ""},
     ".../...g...t068r...p...P...h..b.....",
     {"20", "", "", "", "", "", ""}},
};

TEST_F(SaveManualTest, ConvertsEveryBoxToItsFixedWidthField) {
    // The fixture is shared across rows and messages is never cleared, so one stray message would
    // fail every later row.
    for (const FieldCase& c : kFields) {
        SCOPED_TRACE(c.what);
        units(c.unitsMetric, c.decSep);
        boxes = c.boxes;
        EXPECT_TRUE(save().saved);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(savedLine(), c.line);
        EXPECT_EQ(boxes, c.after);
        expectDecodedAsWritten(savedLine());
    }
}

// 250 mm is 9.84 inches, written P984.
TEST_F(SaveManualTest, DecoderReadsTheFixedWidthFields) {
    units("0", '.');
    boxes = {"-5", "29.92", "10", "15", "45", "5", "250"};
    ASSERT_TRUE(save().saved);
    const auto w = test::decodeAprs(savedLine());
    EXPECT_EQ(w.temperatureF, -5);
    EXPECT_EQ(w.humidity, 5);
    EXPECT_EQ(w.direction, 45);
    EXPECT_NEAR(w.rainSinceMidnightIn.value_or(-1), 9.84, 1e-9); // 250 mm
    EXPECT_EQ(savedLine().substr(4, 3), "012");                  // 10 knots are 11.5 mph
    EXPECT_EQ(w.gustMph, 17);                                    // 15 knots are 17.3 mph
    EXPECT_NEAR(w.barometerInHg.value_or(-1), test::tenthsMbToInHg(10133), 0.01);
}

// wrong is the box SaveManual must report as at fault; message is the exact text it must show.
struct Refusal {
    const char* unitsMetric;
    ManualBoxes boxes;
    ManualBox wrong;
    const char* message;
};

// A valid metric form; every refusal changes just one box of it.
const ManualBoxes kGood{"20", "1013.2", "5", "7", "270", "85", "2"};

ManualBoxes with(ManualBox box, const char* text) {
    ManualBoxes b = kGood;
    switch (box) {
    case ManualBox::OTt:
        b.OTt = text;
        break;
    case ManualBox::BRt:
        b.BRt = text;
        break;
    case ManualBox::WSt:
        b.WSt = text;
        break;
    case ManualBox::WGt:
        b.WGt = text;
        break;
    case ManualBox::WDt:
        b.WDt = text;
        break;
    case ManualBox::OHt:
        b.OHt = text;
        break;
    case ManualBox::RAv:
        b.RAv = text;
        break;
    }
    return b;
}

// The limits shown are 0 to 360 degrees, 0 to 100 %, 868 knots or 446 m/s, -99 to 999 F or -72 to
// 537 C, and 2000 mm. "inf" and "nan" count as non-numbers. A box holding only a space counts as
// empty.
TEST_F(SaveManualTest, RefusesValuesThatCannotBeAReadingAndWritesNothing) {
    const Refusal refusals[] = {
        {"1", with(ManualBox::WDt, "1234"), ManualBox::WDt,
         "\"W.dir.\" must be a direction from 0 to 360 degrees. Nothing was saved."},
        {"1", with(ManualBox::OHt, "150"), ManualBox::OHt,
         "\"Hum.\" must be from 0 to 100 %. Nothing was saved."},
        {"1", with(ManualBox::WSt, "fast"), ManualBox::WSt,
         "\"W.sp.\" is not a number. Nothing was saved."},
        {"1", with(ManualBox::WGt, "-3"), ManualBox::WGt,
         "\"W.gust\" cannot be negative. Nothing was saved."},
        {"0", with(ManualBox::OTt, "72F"), ManualBox::OTt,
         "\"O.temp\" is not a number. Nothing was saved."},
        {"0", with(ManualBox::BRt, "0"), ManualBox::BRt,
         "\"Baro\" must be above 0 and below 295 inch Hg. Nothing was saved."},
        {"1", with(ManualBox::BRt, "10000"), ManualBox::BRt,
         "\"Baro\" must be above 0 and below 10000 mb. Nothing was saved."},
        {"1", with(ManualBox::RAv, "2 mm"), ManualBox::RAv,
         "\"Daily Rain\" is not a number. Nothing was saved."},
        // Numbers too big for their field: written, they came out as other values.
        {"0", with(ManualBox::WSt, "99999999999999999999"), ManualBox::WSt,
         "\"W.sp.\" cannot be above 868 knots. Nothing was saved."},
        {"0", with(ManualBox::WGt, "868.5"), ManualBox::WGt,
         "\"W.gust\" cannot be above 868 knots. Nothing was saved."},
        {"1", with(ManualBox::WGt, "447"), ManualBox::WGt,
         "\"W.gust\" cannot be above 446 m/s. Nothing was saved."},
        {"0", with(ManualBox::OTt, "99999999999999999999"), ManualBox::OTt,
         "\"O.temp\" must be from -99 to 999 degrees Fahrenheit. Nothing was saved."},
        {"1", with(ManualBox::OTt, "-73"), ManualBox::OTt,
         "\"O.temp\" must be from -72 to 537 degrees Celsius. Nothing was saved."},
        {"1", with(ManualBox::RAv, "3000000000000000000"), ManualBox::RAv,
         "\"Daily Rain\" cannot be above 2000 mm. Nothing was saved."},
        {"1", with(ManualBox::BRt, "99999999999999999999"), ManualBox::BRt,
         "\"Baro\" must be above 0 and below 10000 mb. Nothing was saved."},
        {"1", with(ManualBox::WDt, "inf"), ManualBox::WDt,
         "\"W.dir.\" is not a number. Nothing was saved."},
        {"1", with(ManualBox::OHt, "nan"), ManualBox::OHt,
         "\"Hum.\" is not a number. Nothing was saved."},
        // A form of empty boxes would be a beacon of dots.
        {"1",
         {" ", "", "", "", "", "", ""},
         ManualBox::OTt,
         "Every box is empty. Nothing was saved."},
    };
    // The old file is written once, so each refusal is checked for not touching it.
    test::writeFile(dir / "wxaprs.txt", "old beacon\r\n");
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message);
        units(r.unitsMetric, '.');
        boxes = r.boxes;
        messages.shown.clear();
        label5 = "--";
        const ManualSave result = save();
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.wrongBox, r.wrong);
        EXPECT_EQ(messages.shown, std::vector<std::string>{r.message});
        EXPECT_EQ(boxes, r.boxes);
        EXPECT_EQ(label5, "--");
        EXPECT_EQ(file(), "old beacon\r\n");
        EXPECT_EQ(state.beaconText, "");
    }
}

// A read-only directory makes the write fail. The old beacon must survive, and the message must
// name the path and the system error.
TEST_F(SaveManualTest, AnUnwritableBeaconIsReportedAndTheOldOneStays) {
    test::writeFile(dir / "wxaprs.txt", "old beacon\r\n");
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    boxes = kGood;
    label5 = "--";
    const ManualSave result = save();
    // Write access is restored before any ASSERT can return early, so the temporary directory can
    // still be removed.
    chmod(dir.path().c_str(), 0755);
    EXPECT_FALSE(result.saved);
    EXPECT_FALSE(result.wrongBox);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find((dir / "wxaprs.txt").string()), std::string::npos);
    EXPECT_NE(messages.shown[0].find("Permission denied"), std::string::npos);
    EXPECT_EQ(file(), "old beacon\r\n");
    EXPECT_EQ(label5, "--");
}

// P012 reads back as 3.05 mm, shown as "003". Saving 3 mm gives 0.118 inch, written P012 again.
// The trailer is not written back, and the new date comes from the clock.
TEST_F(SaveManualTest, ReadingBackAndSavingKeepsTheBeacon) {
    const std::string line = "270/010g015t072r...p...P012h85b10132";
    for (const char decSep : {'.', ','}) {
        SCOPED_TRACE(decSep);
        units("1", decSep);
        test::writeFile(dir / "wxaprs.txt", "Oct 20 2001 10:00\r\n" + line + "/Ventrex-2.71\r\n");
        boxes = {};
        ASSERT_TRUE(ReadBeacon(state, boxes, label5));
        ASSERT_TRUE(save().saved);
        EXPECT_EQ(savedLine(), line);
        expectDecodedAsWritten(savedLine());
    }
}

} // namespace
} // namespace ventrex
