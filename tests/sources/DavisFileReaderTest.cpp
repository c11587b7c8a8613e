/*
 * Tests that polling a station's text download file produces the right APRS weather beacon,
 * reading boxes and messages, or refuses the file and keeps the old beacon. The DavisFilePoll
 * fixture points the DavisFile setting at a temporary directory and writes a download file. It
 * then calls ReadDavisFile through the quiet file poller and reads back four things: wxaprs.txt,
 * the State's reading boxes, the recorded messages and the recording view. Every poll that changes
 * the beacon is also checked with an independent APRS decoder. DownloadExport adds fixtures from
 * the test data directory and helpers that edit one field or build half-hourly exports with dates.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "core/Beacon.h"
#include "platform/CLocaleFacts.h"
#include "sources/DavisFileReader.h"
#include "tests/support/AprsDecoder.h"
#include "tests/support/Fakes.h"
#include "tests/support/QuietPorts.h"
#include "tests/support/RecordingPollView.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

// The two header lines of the fixed-column layout that Record::line fills. downloadFile puts them
// above every set of records.
constexpr const char* kHeader1 =
    "                  Temp     Hi    Low   Out    Dew  Wind  Wind   Wind    Hi   Hi   Wind   "
    "Heat    THW";
constexpr const char* kHeader2 =
    "  Date    Time     Out   Temp   Temp   Hum    Pt. Speed   Dir    Run Speed  Dir  Chill  "
    "Index  Index  Bar  Rain";

// One record with each value right-aligned in its columns.
struct Record {
    // Every field holds the text as it appears in the file, so tests can put in dashes, letters or
    // malformed values as well as numbers.
    std::string time = "15:00";
    std::string temperature = "21.5";
    std::string humidity = "87";
    std::string speed = "5.0";
    std::string gust = "12.0";
    std::string direction = "SW";
    std::string rain = "0.00";
    std::string barometer = "1013.2";

    // Starts from 97 blanks, puts the fixed date in columns 1-8, then right-aligns each field in
    // its 1-based column range where the header places it. A value wider than its range is cut to
    // its first characters.
    std::string line() const {
        std::string l(97, ' ');
        l.replace(0, 8, "10/21/01");
        put(l, 12, 16, time);
        put(l, 24, 31, temperature);
        put(l, 55, 56, humidity);
        put(l, 65, 69, speed);
        put(l, 72, 76, gust);
        put(l, 80, 82, direction);
        put(l, 84, 89, rain);
        put(l, 90, 97, barometer);
        return l;
    }

    // first and last are 1-based and inclusive. For speed "5.0" at 65-69 the width is 5, so the
    // field is two blanks then "5.0", replacing 0-based characters 64 to 68. A humidity of "100"
    // in 55-56 would be cut to "10".
    static void put(std::string& l, std::size_t first, std::size_t last, const std::string& v) {
        const std::size_t width = last - first + 1;
        const std::string field =
            v.size() >= width ? v.substr(0, width) : std::string(width - v.size(), ' ') + v;
        l.replace(first - 1, width, field);
    }
};

// Joins both header lines and each record's line, every one followed by eol, so the same records
// can be written with CRLF, LF or CR line ends.
std::string downloadFile(const std::vector<Record>& records, const char* eol = "\r\n") {
    std::string text = std::string(kHeader1) + eol + kHeader2 + eol;
    for (const auto& r : records)
        text += r.line() + eol;
    return text;
}

class DavisFilePoll : public testing::Test {
protected:
    // The Record defaults are written in Celsius, knots, mm and mb, with a 06:00 rain reset. Tests
    // that change a unit either restore it or set all four units through DownloadExport::units.
    DavisFilePoll() {
        state.startDir = dir.path();
        auto& s = state.settings;
        s.set(Setting::DavisFile, (dir / "download.txt").string());
        s.set(Setting::RainReset, "06:00");
        s.set(Setting::WindUnits, "Knots");
        s.set(Setting::RainUnits, "mm");
        s.set(Setting::TempUnits, "Celsius");
        s.set(Setting::BaroUnits, "mb");
        s.set(Setting::DateStyle, "SYS");
    }

    // Polls, and checks every beacon the poll writes with the independent decoder: it must read
    // back the values the boxes show.
    void poll() {
        // Remembers the beacon before the poll, so the decoder only checks text this poll wrote. A
        // refused poll leaves old text such as "old", which is not a weather line and must not be
        // decoded.
        const std::string before = std::filesystem::exists(dir / "wxaprs.txt") ? beacon() : "";
        filePoller.poller.ReadDavisFile();
        if (std::filesystem::exists(dir / "wxaprs.txt") && beacon() != before)
            expectDecodesToTheBoxes();
    }

    // Compares each decoded value with the box that went into the beacon. The barometer box is
    // tenths of a millibar, so 10132 is compared with its inHg value within the shared tolerance.
    void expectDecodesToTheBoxes() const {
        const MainReading& m = state.reading;
        const auto w = test::decodeAprs(weatherLine());
        SCOPED_TRACE(weatherLine() + " decoded as " + w.raw);
        // stod reads boxes such as "059", "-05" or "10132" as plain numbers.
        const auto number = [](const std::string& box) { return std::stod(box); };
        // A box of dots is a value the file did not have: the decoder must find none.
        const auto unknown = [](const std::string& box) {
            // True for "...", "....." and ".." alike, and also for an empty box, since an empty
            // string has no character that is not a dot.
            return box.find_first_not_of('.') == std::string::npos;
        };
        // The decoder reads the direction only together with a speed.
        if (unknown(m.WDt) || unknown(m.WSt))
            EXPECT_FALSE(w.direction.has_value());
        else
            EXPECT_EQ(w.direction, number(m.WDt));
        // This decoder reads the three speed digits as knots and converts them to mph, so the
        // expected figure is the box's number times the knot factor, within 0.06.
        if (unknown(m.WSt))
            EXPECT_FALSE(w.windMph.has_value());
        else
            EXPECT_NEAR(w.windMph.value_or(-1), number(m.WSt) * test::kMphPerKnot, 0.06);
        // The gust box and the temperature box already hold whole mph and whole Fahrenheit, so
        // they must decode to exactly their numbers.
        if (unknown(m.WGt))
            EXPECT_FALSE(w.gustMph.has_value());
        else
            EXPECT_EQ(w.gustMph, number(m.WGt));
        if (unknown(m.OTt))
            EXPECT_FALSE(w.temperatureF.has_value());
        else
            EXPECT_EQ(w.temperatureF, number(m.OTt));
        test::expectRainsDecoded(m, w);
        // Humidity is a two-character box: ".." means unknown and "00" stands for 100 percent,
        // which the decoder reports as 100.
        if (m.OHt == "..")
            EXPECT_FALSE(w.humidity.has_value());
        else
            EXPECT_EQ(w.humidity, m.OHt == "00" ? 100 : number(m.OHt));
        if (unknown(m.BRt))
            EXPECT_FALSE(w.barometerInHg.has_value());
        else
            EXPECT_NEAR(w.barometerInHg.value_or(-1), test::tenthsMbToInHg(number(m.BRt)),
                        test::kInHgTolerance);
    }
    void pollFile(const std::string& contents) {
        test::writeFile(dir / "download.txt", contents);
        poll();
    }
    std::string beacon() const { return test::readFile(dir / "wxaprs.txt"); }
    // The beacon file is a time line and a weather line, each ended by CRLF. This returns the
    // second line without its CRLF, which is the form decodeAprs and the expected strings use.
    std::string weatherLine() const {
        const std::string b = beacon();
        const auto start = b.find("\r\n") + 2;
        return b.substr(start, b.size() - start - 2);
    }

    test::TempDir dir;
    State state;
    test::FixedClock clock;
    CLocaleFacts locale{"en_US.UTF-8"};
    test::RecordingMessages messages;
    test::RecordingPollView view;
    // Members are built in declaration order, so the directory, state, clock, locale, messages and
    // view all exist before context refers to them, and filePoller is built last from context.
    PollContext context{state, clock, locale, messages, view};
    quiet::FilePoller filePoller{context};
};

// Two records share one time, and the wind, temperature, humidity and barometer come from the
// second. Neither record is at the 06:00 reset, so the rain adds both: 0.00 + 0.5 mm.
TEST_F(DavisFilePoll, WritesTheBeaconOfTheLastRecord) {
    Record r;
    r.temperature = "15.0";
    r.speed = "5";
    r.gust = "12";
    r.direction = "SW";
    r.rain = "0.5";
    r.humidity = "87";
    r.barometer = "1013.2";
    pollFile(downloadFile({Record{}, r}));

    EXPECT_TRUE(messages.shown.empty());
    // The weather line carries whole mph, whole Fahrenheit and hundredths of an inch. Here r and p
    // stay dots while P holds the day's rain.
    EXPECT_EQ(beacon(),
              "Oct 21 2001 15:13\r\n225/006g014t059r...p...P002h87b10132/Ventrex-2.71\r\n");
    // beaconText holds the same two lines without the final CRLF.
    EXPECT_EQ(state.beaconText + "\r\n", beacon());
    EXPECT_EQ(view.lastUpdate, "15:13");
    EXPECT_EQ(view.readingShown, 1);
    const MainReading& m = state.reading;
    EXPECT_EQ(m.WDt, "225");
    EXPECT_EQ(m.OTt, "059");
    EXPECT_EQ(m.WSt, "006"); // 5 knots are 5.75 mph
    EXPECT_EQ(m.WGt, "014"); // 12 knots are 13.8 mph
    EXPECT_EQ(m.RAv, "002"); // 0.5 mm are 1.97 hundredths of an inch
    EXPECT_EQ(m.Ottc, "");   // the display-only boxes are not touched

    const auto w = test::decodeAprs(weatherLine());
    EXPECT_EQ(w.direction, 225);
    EXPECT_TRUE(w.windMph.has_value()); // read as knots by this decoder alone
    EXPECT_EQ(w.gustMph, 14);
    EXPECT_EQ(w.temperatureF, 59);
    EXPECT_EQ(w.rainSinceMidnightIn, 0.02);
    EXPECT_EQ(w.humidity, 87);
    EXPECT_NEAR(w.barometerInHg.value_or(0), test::tenthsMbToInHg(10132), test::kInHgTolerance);
}

// ManualOnly set to 1 skips the poll even with a valid file, and with it back at 0 an empty
// DavisFile path skips it too. Neither case writes a beacon, changes a box, shows a message or
// updates the view.
TEST_F(DavisFilePoll, ManualModeOrNoFileTouchesNothing) {
    test::writeFile(dir / "download.txt", downloadFile({Record{}}));
    state.reading.OTt = "old";
    state.settings.set(Setting::ManualOnly, "1");
    poll();
    state.settings.set(Setting::ManualOnly, "0");
    state.settings.set(Setting::DavisFile, "");
    poll();
    EXPECT_FALSE(std::filesystem::exists(dir / "wxaprs.txt"));
    EXPECT_EQ(state.reading.OTt, "old");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(view.lastUpdate.empty());
}

TEST_F(DavisFilePoll, RainSumsFromTheLastRecordAtTheResetTime) {
    // Each case replaces the whole file. Rain is summed from the last record whose time equals the
    // reset time, or from the first record when no record does.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> records; // time, rain
        const char* rainReset;
        const char* expected;
    } cases[] = {
        {"from 06:00 on", {{"05:30", "1.0"}, {"06:00", "0.5"}, {"06:30", "0.25"}}, "06:00", "003"},
        {"blank hour digit",
         {{"05:30", "1.0"}, {" 6:00", "0.5"}, {" 6:30", "0.25"}},
         "06:00",
         "003"},
        {"no reset record", {{"05:30", "1.0"}, {"06:30", "0.5"}}, "06:00", "006"},
        {"last reset counts", {{"06:00", "5"}, {"07:00", "1"}, {"06:00", "0.5"}}, "06:00", "002"},
        {"to 999 at most", {{"06:00", "300"}}, "06:00", "999"},
    };
    // Worked cases: 0.5 + 0.25 = 0.75 mm is 2.95 hundredths, shown 003, and " 6:00" matches 06:00
    // like "06:00". With no 06:00 record, 1.0 + 0.5 mm gives 5.9, shown 006. 300 mm would be 1181
    // and is held at 999.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Record> records;
        for (const auto& [time, rain] : c.records) {
            Record r;
            r.time = time;
            r.rain = rain;
            records.push_back(r);
        }
        // The reset setting is changed before the file is written, so each case's single poll
        // reads it.
        state.settings.set(Setting::RainReset, c.rainReset);
        pollFile(downloadFile(records));
        EXPECT_EQ(state.reading.RAv, c.expected);
    }
}

// Hundredths of an inch exactly, rounded once: an inch is 100 (not 102), and so is 25.4 mm.
TEST_F(DavisFilePoll, TheDaysRainIsExactHundredthsOfAnInch) {
    // These cases pin rounding at half a hundredth: 0.005 in and 0.127 mm are both 0.5 and show
    // 000, while 0.381 mm is 1.5 and shows 002. 2.5 mm is 9.84 and shows 010, and 253.8 mm is
    // 999.2 and shows 999.
    const struct {
        const char* rainUnits;
        const char* rain;
        const char* RAv;
    } cases[] = {
        {"in", "0.10", "010"}, {"in", "1.00", "100"},  {"in", "0.005", "000"},
        {"mm", "25.4", "100"}, {"mm", "0.127", "000"}, {"mm", "0.381", "002"},
        {"mm", "2.5", "010"},  {"mm", "253.8", "999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rain) + " " + c.rainUnits);
        state.settings.set(Setting::RainUnits, c.rainUnits);
        Record r;
        r.rain = c.rain;
        pollFile(downloadFile({r}));
        EXPECT_EQ(state.reading.RAv, c.RAv);
    }
}

// One row of the conversion table. It holds the unit setting and its value, the Record field (as a
// pointer to member) and the text written there, and the MainReading box (another pointer to
// member) with its expected text.
struct UnitCase {
    Setting setting;
    const char* unit;
    std::string Record::*field;
    const char* value;
    std::string MainReading::*box;
    const char* expected;
};

TEST_F(DavisFilePoll, UnitConversions) {
    // Examples: 21.5 C is 70.7 F, shown 071, and -20.6 C is -5.08 F, shown -05 with the sign
    // taking a digit. 70.5 F shows 070 and 71.5 F shows 072. 5.0 m/s and 18.0 km/h are both 11.18
    // mph, shown 011. 12.5 knots is 14.38 mph, shown 014, and lower-case "knots" reads like
    // "Knots".
    const UnitCase cases[] = {
        {Setting::TempUnits, "Celsius", &Record::temperature, "21.5", &MainReading::OTt, "071"},
        {Setting::TempUnits, "Fahrenheit", &Record::temperature, "70.5", &MainReading::OTt, "070"},
        {Setting::TempUnits, "Fahrenheit", &Record::temperature, "71.5", &MainReading::OTt, "072"},
        {Setting::TempUnits, "Fahrenheit", &Record::temperature, "-5", &MainReading::OTt, "-05"},
        {Setting::TempUnits, "Fahrenheit", &Record::temperature, "-13", &MainReading::OTt, "-13"},
        {Setting::TempUnits, "Celsius", &Record::temperature, "-20.6", &MainReading::OTt, "-05"},
        {Setting::TempUnits, "Kelvin", &Record::temperature, "300", &MainReading::OTt, "000"},
        {Setting::BaroUnits, "in", &Record::barometer, "29.92", &MainReading::BRt, "10133"},
        {Setting::BaroUnits, "in", &Record::barometer, "30.00", &MainReading::BRt, "10160"},
        {Setting::BaroUnits, "mb", &Record::barometer, "998.7", &MainReading::BRt, "09987"},
        {Setting::BaroUnits, "mb", &Record::barometer, "1013.0", &MainReading::BRt, "10130"},
        {Setting::BaroUnits, "hPa", &Record::barometer, "1013.25", &MainReading::BRt, "10132"},
        {Setting::BaroUnits, "mm", &Record::barometer, "760.0", &MainReading::BRt, "10133"},
        {Setting::BaroUnits, "mm", &Record::barometer, "745.0", &MainReading::BRt, "09933"},
        {Setting::BaroUnits, "psi", &Record::barometer, "1013.2", &MainReading::BRt, "10132"},
        {Setting::WindUnits, "m/s", &Record::speed, "5.0", &MainReading::WSt, "011"},
        {Setting::WindUnits, "km/hr", &Record::speed, "18.0", &MainReading::WSt, "011"},
        {Setting::WindUnits, "mph", &Record::speed, "10", &MainReading::WSt, "010"},
        {Setting::WindUnits, "mph", &Record::gust, "23", &MainReading::WGt, "023"},
        {Setting::WindUnits, "Knots", &Record::gust, "12.5", &MainReading::WGt, "014"},
        {Setting::WindUnits, "knots", &Record::speed, "7", &MainReading::WSt, "008"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.value);
        Record r;
        // Only this one field differs from the Record defaults.
        r.*c.field = c.value;
        // The file always writes decimals with a point. Polling under both separators checks that
        // state.decSep does not change how the file is read.
        for (const char decSep : {'.', ','}) {
            state.decSep = decSep;
            state.settings.set(c.setting, c.unit);
            pollFile(downloadFile({r}));
            EXPECT_EQ(state.reading.*c.box, c.expected);
        }
        // Restores the fixture's units so the next row starts from Celsius, mb and knots,
        // whichever setting this row changed.
        state.settings.set(Setting::TempUnits, "Celsius");
        state.settings.set(Setting::BaroUnits, "mb");
        state.settings.set(Setting::WindUnits, "Knots");
    }
}

TEST_F(DavisFilePoll, DirectionLettersAndHumidity) {
    const struct {
        const char* direction;
        const char* humidity;
        const char* WDt;
        const char* OHt;
    } cases[] = {
        {"NW", "87", "315", "87"}, {"N", "5", "000", "05"},    {"nnw", "100", "337", "00"},
        {"ENE", " ", "067", ".."}, {"---", "45", "...", "45"}, {"X", "--", "...", ".."},
    };
    // Compass letters become degrees in 22.5-degree steps, shown whole: NNW is 337.5 and shows
    // 337, ENE is 67.5 and shows 067, and case does not matter. Unknown letters or dashes give
    // "...", a blank or dashed humidity gives "..", and 100 percent gives "00".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        Record r;
        r.direction = c.direction;
        r.humidity = c.humidity;
        std::string line = r.line();
        // Record::put would cut "100" to "10" in the two-column humidity field, so all three
        // digits are written, also covering the blank before the field.
        if (std::string(c.humidity) == "100")
            line.replace(53, 3, "100"); // a humidity of 100 fills columns 54-56
        test::writeFile(dir / "download.txt",
                        std::string(kHeader1) + "\r\n" + kHeader2 + "\r\n" + line + "\r\n");
        poll();
        EXPECT_EQ(state.reading.WDt, c.WDt);
        EXPECT_EQ(state.reading.OHt, c.OHt);
        const auto w = test::decodeAprs(weatherLine());
        // The default 21.5 C still decodes as 71 F, so the changed direction and humidity text
        // left the rest of the record readable.
        EXPECT_EQ(w.temperatureF, 71); // later fields stay in place
    }
}

TEST_F(DavisFilePoll, LineEndsOfEveryKindReadAlike) {
    Record r;
    r.rain = "0.5";
    // Each line-end style gives two records of 0.5 mm, neither at 06:00, so both count: 1.0 mm is
    // 3.94 hundredths, shown 004.
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(eol)));
        pollFile(downloadFile({r, r}, eol));
        EXPECT_EQ(state.reading.RAv, "004");
        EXPECT_EQ(state.reading.WDt, "225");
    }
    std::string noFinalLineEnd = downloadFile({r, r});
    // Drops the final CRLF so the last record ends at the very end of the file.
    noFinalLineEnd.resize(noFinalLineEnd.size() - 2);
    pollFile(noFinalLineEnd);
    EXPECT_EQ(state.reading.RAv, "004");
}

TEST_F(DavisFilePoll, FilesWithoutRecordsKeepTheOldBeacon) {
    test::writeFile(dir / "wxaprs.txt", "old\r\n");
    state.reading.RAv = "old";
    const std::string headersOnly = std::string(kHeader1) + "\r\n" + kHeader2 + "\r\n";
    // An empty file, both header lines alone, and the first header without its line end all hold
    // no record. Each poll gives one "No records in" message, and the beacon file and the RAv box
    // keep their old values.
    for (const std::string& contents : {std::string(), headersOnly, std::string(kHeader1)}) {
        messages.shown.clear();
        pollFile(contents);
        EXPECT_THAT(messages.shown,
                    testing::ElementsAre("No records in " + (dir / "download.txt").string()));
        EXPECT_EQ(beacon(), "old\r\n");
        EXPECT_EQ(state.reading.RAv, "old");
    }
}

TEST_F(DavisFilePoll, AFileThatCannotBeReadShowsTheMessageEveryPoll) {
    test::writeFile(dir / "wxaprs.txt", "old\r\n");
    std::filesystem::create_directory(dir / "folder");
    // A missing path and a directory both fail to read. Unlike a refused record, this message
    // repeats on every poll, so two polls give two messages, and the view's last update stays
    // empty.
    for (const auto& file : {dir / "missing.txt", dir / "folder"}) {
        SCOPED_TRACE(file.string());
        messages.shown.clear();
        state.settings.set(Setting::DavisFile, file.string());
        poll();
        poll();
        EXPECT_THAT(messages.shown,
                    testing::ElementsAre("No Download.txt file ? ", "No Download.txt file ? "));
        EXPECT_EQ(beacon(), "old\r\n");
        EXPECT_TRUE(view.lastUpdate.empty());
    }
}

TEST_F(DavisFilePoll, ABeaconThatCannotBeWrittenIsReportedAndThePollEnds) {
    test::writeFile(dir / "wxaprs.txt", "old\r\n");
    // Makes the beacon file read-only so that writing it fails with Permission denied.
    chmod((dir / "wxaprs.txt").c_str(), 0444);
    Record r;
    r.temperature = "0";
    pollFile(downloadFile({r}));
    EXPECT_THAT(messages.shown,
                testing::ElementsAre("Cannot write the beacon file " +
                                     (dir / "wxaprs.txt").string() + ": Permission denied"));
    EXPECT_EQ(beacon(), "old\r\n");
    // The boxes and beaconText are set before the write, so 0 C already shows 032. Only the view's
    // last-update time waits for a successful write.
    EXPECT_EQ(state.reading.OTt, "032"); // the boxes already hold the new values
    EXPECT_NE(state.beaconText.find("t032"), std::string::npos);
    EXPECT_TRUE(view.lastUpdate.empty());
}

TEST_F(DavisFilePoll, StrangeFilesNeverBreakThePoll) {
    // A fixed seed makes the random bytes the same on every run.
    std::mt19937 random(7);
    std::string binary(100000, '\0');
    for (auto& c : binary)
        c = static_cast<char>(random());
    std::string longLines = downloadFile({Record{}});
    // A valid file, then a two-million-character line, then one more record padded with half a
    // million blanks and no line end. That padded record is the last one read.
    longLines += std::string(2'000'000, '7') + "\r\n" + Record{}.line() + std::string(500000, ' ');

    // Random bytes are no record: the poll refuses them and the old beacon stays.
    test::writeFile(dir / "wxaprs.txt", "old\r\n");
    // Random bytes may split into fields in any way, so only the message's file-path prefix is
    // checked.
    pollFile(binary);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_THAT(messages.shown[0], testing::StartsWith((dir / "download.txt").string() + ": "));
    EXPECT_EQ(beacon(), "old\r\n");

    messages.shown.clear();
    pollFile(longLines);
    EXPECT_TRUE(messages.shown.empty());
    const std::string line = weatherLine();
    EXPECT_EQ(line.size(), 49u) << line; // every field keeps its width
    // 21.5 C showing 071 proves the padded record was read at its proper columns.
    EXPECT_EQ(state.reading.OTt, "071");
}

// The exports of the vendor software, read by their header whatever columns the station's
// sensors add: each fixture is a made-up station in that layout (see tests/data/davisfile).
class DownloadExport : public DavisFilePoll {
protected:
    // Reads a fixture from the davisfile folder under the directory named by the VENTREX_TEST_DATA
    // macro.
    static std::string fixture(const std::string& name) {
        return test::readFile(std::filesystem::path(VENTREX_TEST_DATA) / "davisfile" / name);
    }
    // Sets all four unit settings at once, in the order the case tables use: wind, rain,
    // temperature, barometer.
    void units(const char* wind, const char* rain, const char* temperature, const char* baro) {
        auto& s = state.settings;
        s.set(Setting::WindUnits, wind);
        s.set(Setting::RainUnits, rain);
        s.set(Setting::TempUnits, temperature);
        s.set(Setting::BaroUnits, baro);
    }
    // The text with the value of one field of the given line (counted from the end, 1 being the
    // last line) replaced, keeping the field's right end; a longer value takes blanks before it.
    static std::string withField(const std::string& text, std::size_t field, std::string value,
                                 std::size_t lineFromEnd = 1) {
        // end first points just past the text's last character that is not CR or LF. Each further
        // step moves it to the newline ending the line above, and the next search puts it past
        // that line's last character. start is past the newline before that line, or 0 when there
        // is none, since npos plus one wraps to zero.
        std::size_t end = text.find_last_not_of("\r\n") + 1;
        for (std::size_t k = 1; k < lineFromEnd; ++k)
            end = text.find_last_of('\n', end - 1);
        end = text.find_last_not_of("\r\n", end - 1) + 1;
        const std::size_t start = text.find_last_of('\n', end - 1) + 1;
        std::string line = text.substr(start, end - start);
        std::size_t i = 0;
        // Fields are runs of non-blanks, counted from 0. The value is padded on the left to the
        // field's width and written so its last character stays where the field ended, so " ---"
        // replaces "55.4". A longer value overwrites the blanks before the field.
        for (std::size_t k = 0;; ++k) {
            const std::size_t first = line.find_first_not_of(' ', i);
            const std::size_t last = line.find(' ', first);
            if (k == field) {
                const std::size_t width = last - first;
                if (value.size() < width)
                    value.insert(0, width - value.size(), ' ');
                EXPECT_LT(value.size(), last) << "no blank would be left before the field";
                line.replace(last - value.size(), value.size(), value);
                break;
            }
            i = last;
        }
        return text.substr(0, start) + line + text.substr(end);
    }
    // Empty when no poll has written a beacon, so a refusal compares as an empty line instead of
    // failing on a missing file.
    std::string weatherLineOrNone() const {
        return std::filesystem::exists(dir / "wxaprs.txt") ? weatherLine() : "";
    }
};

// Field numbers (from 0) of the needed columns in the US fixture's records.
constexpr std::size_t kUsTime = 1;
constexpr std::size_t kUsTemperature = 2;
constexpr std::size_t kUsHumidity = 5;
constexpr std::size_t kUsSpeed = 7;
constexpr std::size_t kUsDirection = 8;
constexpr std::size_t kUsGust = 10;
constexpr std::size_t kUsBarometer = 15;
constexpr std::size_t kUsRain = 16;

TEST_F(DownloadExport, EverySensorSetIsReadByItsHeader) {
    const struct {
        const char* file;
        const char* units[4]; // wind, rain, temperature, barometer
        const char* weatherLine;
    } cases[] = {
        // 55.4 F, 81 %, 3 and 8 mph from S, 29.920 inHg; rain from the 6:00a record on, the
        // 6:00p record after it does not restart it: 0.01 + 0.02 + 0.05 + 0.00 in.
        {"us-12h-crlf.txt",
         {"mph", "in", "Fahrenheit", "in"},
         "180/003g008t055r...p...P008h81b10133/Ventrex-2.71"},
        // 17.6 C, 58 %, 11.3 and 24.1 km/h from E, 29.95 inHg; 0.4 + 0.2 mm since 6:00.
        {"solar-uv-metric-inhg-lf.txt",
         {"km/hr", "mm", "Celsius", "in"},
         "090/007g015t064r...p...P002h58b10143/Ventrex-2.71"},
        // -12.9 C, 83 %, 3.0 and 8.4 m/s from NNW, 1021.9 hPa; 0.0 + 0.2 mm since 6:00.
        {"extra-sensors-crlf.txt",
         {"m/s", "mm", "Celsius", "hPa"},
         "337/007g019t009r...p...P001h83b10219/Ventrex-2.71"},
        // 11.5 C, 84 %, 2.0 and 4.5 m/s from SW, 1012.4 hPa; half-hourly over a day and a half
        // hour: 0.8 mm in the last hour, 10.8 mm since 6:00, 15.8 mm in the last 24 hours.
        {"rain-day-dmy-crlf.txt",
         {"m/s", "mm", "Celsius", "hPa"},
         "225/004g010t053r003p062P043h84b10124/Ventrex-2.71"},
    };
    // Each fixture has different columns, so every needed value must be found through the header's
    // names. A clean read shows no message and writes exactly the expected weather line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        messages.shown.clear();
        units(c.units[0], c.units[1], c.units[2], c.units[3]);
        pollFile(fixture(c.file));
        EXPECT_TRUE(messages.shown.empty()) << testing::PrintToString(messages.shown);
        EXPECT_EQ(weatherLineOrNone(), c.weatherLine);
    }
}

TEST_F(DownloadExport, LineEndsOfTheCopyDoNotMatter) {
    units("mph", "in", "Fahrenheit", "in");
    std::string lf = fixture("us-12h-crlf.txt");
    // erase(at, 1) removes only the CR of each CRLF and leaves the LF. The third copy's extra LF
    // adds an empty last line.
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.erase(at, 1);
    for (const std::string& text : {fixture("us-12h-crlf.txt"), lf, lf + "\n"}) {
        pollFile(text);
        EXPECT_EQ(weatherLine(), "180/003g008t055r...p...P008h81b10133/Ventrex-2.71");
    }
}

TEST_F(DownloadExport, TwelveHourTimesMatchTheRainReset) {
    units("mph", "in", "Fahrenheit", "in");
    const struct {
        const char* rainReset;
        const char* rain;
    } cases[] = {
        {"06:00", "P008"}, // 6:00a, not the later 6:00p
        {"18:00", "P005"}, // 6:00p and 11:30p
        {"12:00", "P007"}, // 12:00p is noon
        {"00:00", "P022"}, // no 12:00a record: every record counts
        {"23:30", "P000"}, // 11:30p
    };
    // The same 12-hour fixture is polled with each reset time. The a or p suffix sets the hour, so
    // 12:00p is noon and 12:00a would be midnight.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rainReset);
        state.settings.set(Setting::RainReset, c.rainReset);
        pollFile(fixture("us-12h-crlf.txt"));
        EXPECT_THAT(weatherLine(), testing::HasSubstr(c.rain));
    }
}

TEST_F(DownloadExport, DashesMakeThatFieldUnknown) {
    units("mph", "in", "Fahrenheit", "in");
    const struct {
        std::size_t field;
        const char* weatherLine;
    } cases[] = {
        {kUsTemperature, "180/003g008t...r...p...P008h81b10133/Ventrex-2.71"},
        {kUsHumidity, "180/003g008t055r...p...P008h..b10133/Ventrex-2.71"},
        {kUsSpeed, "180/...g008t055r...p...P008h81b10133/Ventrex-2.71"},
        {kUsDirection, ".../003g008t055r...p...P008h81b10133/Ventrex-2.71"},
        {kUsGust, "180/003g...t055r...p...P008h81b10133/Ventrex-2.71"},
        {kUsBarometer, "180/003g008t055r...p...P008h81b...../Ventrex-2.71"},
        {kUsRain, "180/003g008t055r...p...P...h81b10133/Ventrex-2.71"},
    };
    // Three dashes over one field of the last record turn only the matching APRS field into dots.
    // The rest of the line matches the clean fixture, and no message is shown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weatherLine);
        messages.shown.clear();
        pollFile(withField(fixture("us-12h-crlf.txt"), c.field, "---"));
        EXPECT_TRUE(messages.shown.empty()) << testing::PrintToString(messages.shown);
        EXPECT_EQ(weatherLineOrNone(), c.weatherLine);
    }
    // A missing rain in an older record since the reset leaves the day's rain unknown too.
    pollFile(withField(fixture("us-12h-crlf.txt"), kUsRain, "---", 3));
    EXPECT_THAT(weatherLine(), testing::HasSubstr("P..."));
}

// A record the poll cannot read, or values that cannot be weather, write no beacon: one message
// says which file, which field, what was read and what to check; the old beacon stays.
TEST_F(DownloadExport, WhatCannotBeWeatherIsRefused) {
    const std::string file = (dir / "download.txt").string();
    const std::string us = fixture("us-12h-crlf.txt");
    const std::string metricInHg = fixture("solar-uv-metric-inhg-lf.txt");
    // Each message converts before judging: 29.95 read as mb is 30 mb, -113 F is -80.6 C, and 120
    // m/s is 268.4 mph. In the last case, with no header, the line of nines is read at the time's
    // five columns, giving "99999".
    const struct {
        const char* name;
        std::string text;
        const char* units[4]; // wind, rain, temperature, barometer
        std::string message;
    } cases[] = {
        {"inHg read as millibars",
         metricInHg,
         {"km/hr", "mm", "Celsius", "mb"},
         file + ": Bar \"29.95\" in the last record gives 30 mb, which cannot be an air pressure;"
                " check BaroUnits (now \"mb\"). No beacon is written."},
        {"Fahrenheit read as Celsius",
         withField(us, kUsTemperature, "95.0"),
         {"mph", "in", "Celsius", "in"},
         file + ": Temp Out \"95\" in the last record gives 95 \u00B0C, which cannot be an "
                "outside temperature; check TempUnits (now \"Celsius\"). No beacon is written."},
        {"too cold",
         withField(us, kUsTemperature, "-113.0"),
         {"mph", "in", "Fahrenheit", "in"},
         file + ": Temp Out \"-113\" in the last record gives -80.6 \u00B0C, which cannot be an "
                "outside temperature; check TempUnits (now \"Fahrenheit\"). No beacon is "
                "written."},
        {"wind over 200 knots",
         withField(metricInHg, 7, "120.0"),
         {"m/s", "mm", "Celsius", "in"},
         file + ": Wind Speed \"120\" in the last record gives 268.4 mph, which cannot be a "
                "wind speed; check WindUnits (now \"m/s\"). No beacon is written."},
        {"gust over 200 knots",
         withField(us, kUsGust, "250.0"),
         {"mph", "in", "Fahrenheit", "in"},
         file + ": Hi Speed \"250\" in the last record gives 250 mph, which cannot be a wind "
                "speed; check WindUnits (now \"mph\"). No beacon is written."},
        {"humidity over 100",
         withField(us, kUsHumidity, "120"),
         {"mph", "in", "Fahrenheit", "in"},
         file + ": Out Hum \"120\" in the last record is not a humidity in percent; check that "
                "the file is the station's download export. No beacon is written."},
        {"a time that is no time",
         withField(us, kUsTime, "25:00"),
         {"mph", "in", "Fahrenheit", "in"},
         file + ": Time \"25:00\" in the last record is not a time; the file's columns are not "
                "ones Ventrex can read. No beacon is written."},
        {"a value that is no number",
         withField(us, kUsBarometer, "29,920"),
         {"mph", "in", "Fahrenheit", "in"},
         file + ": Bar \"29,920\" in the last record is not a number; the file's columns are not "
                "ones Ventrex can read. No beacon is written."},
        {"a direction that is no compass point",
         withField(us, kUsDirection, "SUD"),
         {"mph", "in", "Fahrenheit", "in"},
         file + ": Wind Dir \"SUD\" in the last record is not a compass direction; the file's "
                "columns are not ones Ventrex can read. No beacon is written."},
        {"an older record's rain",
         withField(us, kUsRain, "x", 2),
         {"mph", "in", "Fahrenheit", "in"},
         file + ": Rain \"x\" in a record since the rain reset time is not a number; the file's "
                "columns are not ones Ventrex can read. No beacon is written."},
        {"a record cut short",
         fixture("cut-last-record.txt"),
         {"mph", "in", "Fahrenheit", "in"},
         file + ": the last record has 8 fields where the header names 30; the file's columns "
                "are not ones Ventrex can read. No beacon is written."},
        {"a record longer than the header",
         withField(us, kUsHumidity, "1 81"),
         {"mph", "in", "Fahrenheit", "in"},
         file + ": the last record has more than 30 fields where the header names 30; the file's "
                "columns are not ones Ventrex can read. No beacon is written."},
        {"no header and nothing at the old columns",
         "a\r\nb\r\n" + std::string(120, '9') + "\r\n",
         {"mph", "in", "Fahrenheit", "in"},
         file + ": Time \"99999\" in the last record is not a time; the file's columns are not "
                "ones Ventrex can read. No beacon is written."},
    };
    // Each case starts from an old beacon, an old OTt box and no last update. It must leave all
    // three unchanged and show exactly one message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(dir / "wxaprs.txt", "old\r\n");
        state.reading.OTt = "old";
        view.lastUpdate.clear();
        messages.shown.clear();
        units(c.units[0], c.units[1], c.units[2], c.units[3]);
        pollFile(c.text);
        EXPECT_THAT(messages.shown, testing::ElementsAre(c.message));
        EXPECT_EQ(beacon(), "old\r\n");
        EXPECT_EQ(state.reading.OTt, "old");
        EXPECT_TRUE(view.lastUpdate.empty());
    }
}

TEST_F(DownloadExport, ARefusalIsShownOnceForEachVersionOfTheFile) {
    units("mph", "in", "Fahrenheit", "in");
    const std::string wrong = withField(fixture("us-12h-crlf.txt"), kUsHumidity, "120");
    test::writeFile(dir / "wxaprs.txt", "old\r\n");
    // The message is shown once for each version of the file, so the second poll of the unchanged
    // file adds none.
    pollFile(wrong);
    poll();
    EXPECT_EQ(messages.shown.size(), 1u);
    // The station software writes the file again, still wrong: the owner hears of it again.
    pollFile(wrong + wrong.substr(wrong.rfind("\r\n", wrong.size() - 3) + 2));
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(beacon(), "old\r\n");
    // The next good poll writes again.
    pollFile(fixture("us-12h-crlf.txt"));
    EXPECT_EQ(weatherLine(), "180/003g008t055r...p...P008h81b10133/Ventrex-2.71");
    EXPECT_EQ(messages.shown.size(), 2u);
}

// A record of an export whose header names the date and the archive interval too.
struct DatedRecord {
    // date and time have no default; halfHours or the test fills them in, while rain and wind
    // start at fixed values.
    std::string date;
    std::string time;
    std::string rain = "0.00";
    std::string speed = "5.0";
    std::string gust = "10.0";
};

// The export of a station that logs every half hour, records oldest first.
std::string halfHourlyExport(const std::vector<DatedRecord>& records) {
    // Each column's two header words are right-aligned in its width, with a line of dashes under
    // them, and the widths add up to 66. Every record repeats the fixed temperature, humidity,
    // direction and barometer and an interval of 30, and ends with a blank before its CRLF.
    const struct {
        const char* top;
        const char* bottom;
        int width;
    } columns[] = {{"", "Date", 8},      {"", "Time", 7},    {"Temp", "Out", 7}, {"Out", "Hum", 6},
                   {"Wind", "Speed", 6}, {"Wind", "Dir", 6}, {"Hi", "Speed", 6}, {"", "Bar", 8},
                   {"", "Rain", 6},      {"Arc.", "Int.", 6}};
    // Pads text on the left to width. Longer text is kept whole, because max stops the blank count
    // at zero.
    const auto right = [](const std::string& text, int width) {
        return std::string(
                   static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))),
                   ' ') +
               text;
    };
    std::string top;
    std::string bottom;
    for (const auto& c : columns) {
        top += right(c.top, c.width);
        bottom += right(c.bottom, c.width);
    }
    std::string text = top + "\r\n" + bottom + "\r\n" + std::string(bottom.size(), '-') + "\r\n";
    for (const DatedRecord& r : records) {
        const std::string values[] = {r.date, r.time, "10.0",   "80",   r.speed,
                                      "SW",   r.gust, "1013.2", r.rain, "30"};
        std::string line;
        for (std::size_t k = 0; k < std::size(values); ++k)
            line += right(values[k], columns[k].width);
        text += line + " \r\n";
    }
    return text;
}

// Half-hourly records from 12:00 of the day before to 14:00 of the day, without rain.
std::vector<DatedRecord> halfHours(const std::string& dayBefore, const std::string& day,
                                   bool twelveHour = false) {
    std::vector<DatedRecord> records;
    // m counts minutes from 12:00 of the day before (720) to 14:00 of the day (2280) in half-hour
    // steps: 53 records, the first 24 dated the day before. Hours have no leading zero, and in
    // 12-hour form 13:00 becomes 1:00p and 0:30 becomes 12:30a.
    for (int m = 12 * 60; m <= 38 * 60; m += 30) {
        const int minute = m % (24 * 60);
        const int hour = minute / 60;
        std::string time =
            twelveHour ? std::to_string(hour % 12 == 0 ? 12 : hour % 12) : std::to_string(hour);
        time += minute % 60 == 0 ? ":00" : ":30";
        if (twelveHour)
            time += hour < 12 ? "a" : "p";
        records.push_back({m < 24 * 60 ? dayBefore : day, time});
    }
    return records;
}

// The records with the rains given by their time ("day" or "before" for the day before).
std::vector<DatedRecord> withRains(std::vector<DatedRecord> records, const std::string& dayBefore,
                                   std::vector<std::tuple<bool, std::string, std::string>> rains) {
    // Sets the rain of every record whose time matches and whose date is, or is not, the day
    // before, as the flag says. A time with no such record changes nothing.
    for (const auto& [before, time, rain] : rains)
        for (DatedRecord& r : records)
            if (r.time == time && (r.date == dayBefore) == before)
                r.rain = rain;
    return records;
}

std::vector<DatedRecord> withoutTimes(std::vector<DatedRecord> records, const std::string& date,
                                      const std::vector<std::string>& times) {
    // Removes the records of that date at the given times and keeps the rest in order.
    std::erase_if(records, [&](const DatedRecord& r) {
        return r.date == date && std::find(times.begin(), times.end(), r.time) != times.end();
    });
    return records;
}

// The rain of the last hour and of the last 24 hours up to the newest record, exact in
// hundredths of an inch, or unknown where the records cannot tell it; every beacon decoded.
TEST_F(DownloadExport, RainOfTheLastHourAndDayFromTheRecords) {
    // Day first: 2.54 mm in the last hour, 25.4 mm since the reset at 06:00, 30.48 mm in the
    // last 24 hours; 9.99 mm fell just before those 24 hours.
    const auto metric = withRains(halfHours("1/11/26", "2/11/26"), "1/11/26",
                                  {{false, "14:00", "1.30"},
                                   {false, "13:30", "1.24"},
                                   {false, "6:00", "22.86"},
                                   {true, "23:00", "5.08"},
                                   {true, "13:30", "9.99"}});
    // Month first with 12-hour times and inches; both orders are dates, but only month first
    // keeps 11/01 a day before 11/02.
    const auto us = withRains(halfHours("11/01/26", "11/02/26", true), "11/01/26",
                              {{false, "2:00p", "0.06"},
                               {false, "1:30p", "0.04"},
                               {false, "6:00a", "0.90"},
                               {true, "11:00p", "0.20"},
                               {true, "1:30p", "0.99"}});
    // Records from index 24 on are those of the day itself, 0:00 to 14:00, so the file covers less
    // than 24 hours.
    const std::vector<DatedRecord> lastDayOnly(metric.begin() + 24, metric.end());
    auto dashed = metric;
    // The second-to-last record is 13:30 of the day, inside the last hour.
    dashed[dashed.size() - 2].rain = "---";
    // In hundredths of an inch: 1.30 + 1.24 = 2.54 mm is r010, and 22.86 + 1.24 + 1.30 = 25.4 mm
    // is P100. Adding 5.08 mm gives 30.48 mm, p120. Without 13:00 and 13:30, the day's rain is
    // 22.86 + 1.30 = 24.16 mm, P095, and the hour cannot be told.
    const struct {
        const char* name;
        std::vector<DatedRecord> records;
        const char* rainUnits;
        const char* rains;
    } cases[] = {
        {"millimetres, day first", metric, "mm", "r010p120P100"},
        {"inches, month first, 12-hour times", us, "in", "r010p120P100"},
        {"three records missing in the day",
         withoutTimes(metric, "2/11/26", {"3:00", "3:30", "4:00"}), "mm", "r010p...P100"},
        {"a gap at the start of the hour", withoutTimes(metric, "2/11/26", {"13:00", "13:30"}),
         "mm", "r...p...P095"},
        {"a file shorter than a day", lastDayOnly, "mm", "r010p...P100"},
        {"a missing rain in the last hour", dashed, "mm", "r...p...P..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        units("Knots", c.rainUnits, "Celsius", "mb");
        pollFile(halfHourlyExport(c.records));
        EXPECT_TRUE(messages.shown.empty()) << testing::PrintToString(messages.shown);
        EXPECT_THAT(weatherLineOrNone(), testing::HasSubstr(c.rains));
    }
}

// The speed and gust go out in whole mph from every unit the file may be in. The decoder reads
// the speed as knots, so its digits are checked against the test's own figure; the gust as
// decoded.
TEST_F(DownloadExport, WindGoesOutInMphFromEveryUnit) {
    // speedMph and gustMph are the exact converted figures. The beacon's whole-mph speed digits
    // and the decoded gust must lie within 0.5 of them.
    const struct {
        const char* unit;
        const char* speed;
        const char* gust;
        double speedMph;
        double gustMph;
    } cases[] = {
        {"Knots", "10.0", "20.0", 11.508, 23.016}, // a knot is 1.150779 mph
        {"m/s", "5.0", "10.0", 11.185, 22.369},    // a metre per second is 2.236936 mph
        {"km/hr", "18.0", "40.0", 11.185, 24.855}, // a km/h is 0.621371 mph
        {"mph", "10.0", "23.0", 10, 23},           {"mph", "0.4", "0.5", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.speed);
        units(c.unit, "mm", "Celsius", "mb");
        // A file of one dated record is enough, since only the wind is checked.
        DatedRecord record{"2/11/26", "14:00"};
        record.speed = c.speed;
        record.gust = c.gust;
        pollFile(halfHourlyExport({record}));
        const std::string line = weatherLineOrNone();
        ASSERT_FALSE(line.empty());
        // Characters 4 to 6 of the weather line are the speed digits after the direction and its
        // slash.
        EXPECT_NEAR(std::stod(line.substr(4, 3)), c.speedMph, 0.5) << line;
        EXPECT_EQ(state.reading.WSt, line.substr(4, 3)); // the main window shows the beacon's
        const auto w = test::decodeAprs(line);
        ASSERT_TRUE(w.gustMph) << w.raw;
        EXPECT_NEAR(*w.gustMph, c.gustMph, 0.5) << w.raw;
    }
}

TEST_F(DownloadExport, AFileOfOnlyTheHeaderHasNoRecords) {
    test::writeFile(dir / "wxaprs.txt", "old\r\n");
    pollFile(fixture("header-only.txt"));
    EXPECT_THAT(messages.shown,
                testing::ElementsAre("No records in " + (dir / "download.txt").string()));
    EXPECT_EQ(beacon(), "old\r\n");
}

// Sets the file's modification time to the given local time of the test clock, plus seconds.
void setModified(const std::filesystem::path& file, std::tm at, long long seconds = 0) {
    // tm_isdst of -1 lets mktime decide whether daylight saving applies at that local time. The
    // first timespec leaves the access time as it is; the second sets the modification time to the
    // clock's time plus seconds, so a negative number makes the file older.
    at.tm_isdst = -1;
    const timespec times[2] = {{0, UTIME_OMIT}, {std::mktime(&at) + seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// A download file the station software has stopped writing holds old weather; the beacon file's
// own time must keep telling how old its weather is.
TEST_F(DownloadExport, AStaleFileWritesNoBeaconAndSaysSoOnce) {
    units("mph", "in", "Fahrenheit", "in");
    const auto file = dir / "download.txt";
    test::writeFile(file, fixture("us-12h-crlf.txt"));
    test::writeFile(dir / "wxaprs.txt", "old\r\n");

    // 2 h 1 min before the test clock is past the two-hour limit, and two polls still give only
    // one message.
    setModified(file, clock.time, -(2 * 3600 + 60)); // 2 h 1 min ago
    poll();
    poll();
    EXPECT_THAT(messages.shown,
                testing::ElementsAre(file.string() +
                                     " has not changed for 2 h 1 min; its weather is too old to "
                                     "send. No beacon is written until the station software "
                                     "writes it again."));
    EXPECT_EQ(beacon(), "old\r\n");
    EXPECT_TRUE(view.lastUpdate.empty());

    // Written again but still old (a copy that kept its time): one more message, in days.
    test::writeFile(file, fixture("us-12h-crlf.txt") + "\r\n");
    setModified(file, clock.time, -3 * 24 * 3600);
    poll();
    poll();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_THAT(messages.shown[1], testing::HasSubstr(" has not changed for 3 days; "));
    EXPECT_EQ(beacon(), "old\r\n");

    // Two hours exactly is still fresh, and so is a time in the future.
    for (const long long seconds : {-2LL * 3600, 3600LL}) {
        std::filesystem::remove(dir / "wxaprs.txt");
        setModified(file, clock.time, seconds);
        poll();
        EXPECT_EQ(weatherLine(), "180/003g008t055r...p...P008h81b10133/Ventrex-2.71");
    }
    EXPECT_EQ(messages.shown.size(), 2u);
}

// A named pipe without a writer would block the open, a device such as /dev/zero never end:
// neither is read, the poll ends at once, and the old beacon stays.
TEST_F(DownloadExport, APathThatIsNoRegularFileIsRefusedWithoutBlocking) {
    const auto fifo = dir / "pipe.txt";
    // mkfifo makes a named pipe that no process writes to. It and /dev/zero must each bring one
    // message, while the beacon and the view's last update stay as they were.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    test::writeFile(dir / "wxaprs.txt", "old\r\n");
    for (const std::filesystem::path& path : {fifo, std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(path.string());
        messages.shown.clear();
        state.settings.set(Setting::DavisFile, path.string());
        poll();
        EXPECT_THAT(messages.shown,
                    testing::ElementsAre(path.string() +
                                         " is not a regular file, so it cannot be a download "
                                         "file. No beacon is written."));
        EXPECT_EQ(beacon(), "old\r\n");
        EXPECT_TRUE(view.lastUpdate.empty());
    }
}

} // namespace
} // namespace ventrex
