/*
 * Tests the Ultimeter path of a poll. There the poller reads text from a mocked serial component
 * through UltimeterLink instead of the station library, finds a data-logger record in it, and
 * turns its hexadecimal fields into the same boxes and beacon. expectRead lays down the exact
 * serial exchange of one read, and Record builds a record field by field so a row can change one
 * field. Other tests cover reads with no whole record, ports that fail to open or throw, and the
 * gust kept between polls. The link's hex parser and record finder are also tested on their own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/sources/station/StationTestSupport.h"

namespace ventrex {
namespace {

using test::StationRig;
using testing::InSequence;
using testing::Return;

// The settings string the link passes when opening at the rig's default 2400 baud.
constexpr const char* kSettings2400 = "baud=2400 parity=N data=8 stop=1";

// A data-logger record, field by field; the defaults are the station documents' worked record.
struct Record {
    std::string speed = "0051";
    std::string direction = "00BE";
    std::string temperature = "02EB";
    std::string rainTotal = "0000";
    std::string barometer = "2770";
    std::string indoorTemperature = "0000";
    std::string humidity = "023A";
    std::string indoorHumidity = "023A";
    std::string day = "0025";
    std::string minute = "0058";
    std::string rain = "0000";
    std::string averageSpeed = "0000";

    // The record is "!!" followed by the first fields four-character fields, in the order listed
    // below; fewer fields stand for the shorter records of older units.
    std::string text(int fields = 12) const {
        const std::string all[] = {
            speed,    direction,      temperature, rainTotal, barometer, indoorTemperature,
            humidity, indoorHumidity, day,         minute,    rain,      averageSpeed};
        std::string r = "!!";
        for (int i = 0; i < fields; ++i)
            r += all[i];
        return r;
    }
};

// The station answers one read with this text.
void expectRead(StationRig& rig, const std::string& text, bool recordFound) {
    // Open returns 1 for success. close is expected only when a record is found, since a failed
    // read leaves the port open for the next poll to close.
    InSequence order;
    EXPECT_CALL(rig.serial, open("Com1", kSettings2400)).WillOnce(Return(1));
    EXPECT_CALL(rig.serial, setOption(1));
    EXPECT_CALL(rig.serial, call(300));
    EXPECT_CALL(rig.serial, read(120)).WillOnce(Return(text));
    if (recordFound)
        EXPECT_CALL(rig.serial, close());
}

StationRig& ultimeterRig(StationRig& rig) {
    // Station type 1 switches the poll from the station library to the Ultimeter link.
    rig.state.settings.set(Setting::StationType, "1");
    return rig;
}

TEST(UltimeterPoll, TheWorkedRecordInBothFinishes) {
    for (const char* localeName : {"en_US.UTF-8", "nl_NL.UTF-8"}) {
        SCOPED_TRACE(localeName);
        StationRig rig(localeName);
        ultimeterRig(rig);
        const std::string record = Record{}.text();
        // Text before the record and after it is ignored, and Utext keeps the whole text as read.
        expectRead(rig, "7\r\n" + record + "\r\n!!0051", true);

        rig.poll.ReadStation();

        // 02EB is 747 tenths, 74.7 F, so the point finish rounds to 075 and the comma finish cuts
        // to 074.
        const bool comma = rig.state.decSep == ',';
        EXPECT_TRUE(rig.messages.shown.empty());
        // 8.1 km/h are 5.0 mph.
        EXPECT_EQ(rig.weatherLine(), comma ? "267/005g005t074r...p...P000h57b10092/Ventrex-2.71"
                                           : "267/005g005t075r...p...P000h57b10092/Ventrex-2.71");
        test::expectBeaconShowsBoxes(rig);
        EXPECT_EQ(rig.state.reading.WStk, "8"); // 8.1 km/h as the station sent it
        EXPECT_EQ(rig.state.reading.Ottc, "24");
        EXPECT_EQ(rig.ultimeter.Utext(), "7\r\n" + record + "\r\n!!0051");
        EXPECT_EQ(rig.ultimeter.Inp(), ""); // cleared at the end of the poll
        EXPECT_EQ(rig.ultimeter.Portopen(), 0);
        EXPECT_FALSE(rig.ultimeter.errtel());
        // An Ultimeter poll reports only its final progress step.
        EXPECT_EQ(rig.view.progress, std::vector<int>{100});
        EXPECT_FALSE(rig.view.progressVisible);
        EXPECT_EQ(rig.view.lastUpdate, "15:13");
    }
}

TEST(UltimeterPoll, FieldsByTheStationsUnits) {
    // Each field is four hex digits. Direction uses only the low byte, scaled from 256 steps to
    // 360 degrees: 0040 is 64, giving 090; 00FF gives 359; FF80 gives 180. Temperature is signed
    // tenths (FFF1 is -1.5 F, giving -02 or -01), humidity is tenths of a percent, rain is
    // hundredths of an inch capped at 999, and ---- gives dots.
    const struct {
        const char* name;
        std::string Record::*field;
        const char* value;
        std::string MainReading::*box;
        const char* withPoint;
        const char* withComma;
    } cases[] = {
        {"speed 100.0 km/h", &Record::speed, "03E8", &MainReading::WSt, "062", "062"},
        {"speed in km/h", &Record::speed, "03E8", &MainReading::WStk, "100", "100"},
        {"calm", &Record::speed, "0000", &MainReading::WSt, "000", "000"},
        {"north", &Record::direction, "0000", &MainReading::WDt, "000", "000"},
        {"east", &Record::direction, "0040", &MainReading::WDt, "090", "090"},
        {"south with calibration byte", &Record::direction, "FF80", &MainReading::WDt, "180",
         "180"},
        {"last step of the circle", &Record::direction, "00FF", &MainReading::WDt, "359", "359"},
        {"-1.5 F", &Record::temperature, "FFF1", &MainReading::OTt, "-02", "-01"},
        {"-0.5 F", &Record::temperature, "FFFB", &MainReading::OTt, "000", "000"},
        {"0.0 F", &Record::temperature, "0000", &MainReading::OTt, "000", "000"},
        {"-12.3 F", &Record::temperature, "FF85", &MainReading::OTt, "-12", "-12"},
        {"1013.2 mb", &Record::barometer, "2794", &MainReading::BRt, "10126", "10126"},
        {"humidity 3.2 %", &Record::humidity, "0020", &MainReading::OHt, "03", "03"},
        {"humidity 58.5 % rounds evenly", &Record::humidity, "0249", &MainReading::OHt, "58", "58"},
        {"humidity 100 %", &Record::humidity, "03E8", &MainReading::OHt, "00", "00"},
        {"rain 1.23 in", &Record::rain, "007B", &MainReading::RAv, "123", "123"},
        {"rain 0.25 in", &Record::rain, "0019", &MainReading::RAv, "025", "025"},
        {"rain 0.05 in", &Record::rain, "0005", &MainReading::RAv, "005", "005"},
        {"rain 10 in", &Record::rain, "03E8", &MainReading::RAv, "999", "999"},
        {"lower-case digits", &Record::rain, "00c8", &MainReading::RAv, "200", "200"},
        {"no wind sensor", &Record::speed, "----", &MainReading::WSt, "...", "..."},
        {"no gust without a speed", &Record::speed, "----", &MainReading::WGt, "...", "..."},
        {"no vane", &Record::direction, "----", &MainReading::WDt, "...", "..."},
        {"no thermometer", &Record::temperature, "----", &MainReading::OTt, "...", "..."},
        {"no barometer", &Record::barometer, "----", &MainReading::BRt, ".....", "....."},
        {"no hygrometer", &Record::humidity, "----", &MainReading::OHt, "..", ".."},
        {"no rain gauge", &Record::rain, "----", &MainReading::RAv, "...", "..."},
    };
    for (const char* localeName : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(localeName) + ": " + c.name);
            StationRig rig(localeName);
            ultimeterRig(rig);
            Record record;
            // Only the field named by the row changes; the others keep the worked record's values.
            record.*c.field = c.value;
            expectRead(rig, record.text() + "\r\n", true);

            rig.poll.ReadStation();

            const bool comma = rig.state.decSep == ',';
            EXPECT_EQ(rig.state.reading.*c.box, comma ? c.withComma : c.withPoint);
            EXPECT_TRUE(rig.messages.shown.empty());
            test::expectBeaconShowsBoxes(rig);
        }
    }
}

TEST(UltimeterPoll, OlderUnitsSendShorterRecords) {
    const struct {
        int fields;
        const char* rain;
    } cases[] = {{10, "..."}, {11, "012"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        StationRig rig;
        ultimeterRig(rig);
        Record record;
        record.rain = "000C";
        expectRead(rig, record.text(c.fields) + "\r\n", true);

        rig.poll.ReadStation();

        EXPECT_EQ(rig.state.reading.RAv, c.rain);
        // The temperature still comes from the default record, 74.7 F shown as 075.
        EXPECT_EQ(rig.state.reading.OTt, "075");
        test::expectBeaconShowsBoxes(rig);
    }
}

TEST(UltimeterPoll, TextWithoutAWholeRecordIsNoCommunication) {
    const std::string good = Record{}.text();
    // Each text lacks a record that is whole, ended by CRLF and hexadecimal. A broken record ahead
    // of a good one also fails, so the good one later in the text is not used.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"silence", ""},
        {"no record start", "0051 00BE 02EB\r\n"},
        {"cut record before a whole one", "!!005100BE02EB\r\n" + good + "\r\n"},
        {"CR without LF", good + "\r"},
        {"CR without LF before a whole record", good + "\r" + good + "\r\n"},
        {"record start ten characters before the end", "xx\r\n!!00510000"},
        {"record longer than the station sends", good + "0000\r\n"},
        {"not hexadecimal", "!!0051 " + good.substr(7) + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StationRig rig;
        ultimeterRig(rig);
        rig.state.reading.OTt = "071";
        rig.view.lastUpdate = "12:00";
        expectRead(rig, c.text, false);

        rig.poll.ReadStation();

        EXPECT_EQ(rig.messages.shown, std::vector<std::string>{"No communication"});
        // The link records the failure in errtel and leaves the port marked open with Portopen -1.
        EXPECT_EQ(rig.ultimeter.errtel(), 20001);
        EXPECT_EQ(rig.ultimeter.Portopen(), -1); // left open for the next read to close
        EXPECT_EQ(rig.ultimeter.Utext(), c.text);
        EXPECT_EQ(rig.state.reading.OTt, "071");
        EXPECT_EQ(rig.view.lastUpdate, "12:00");
        EXPECT_FALSE(rig.beaconWritten());
        // Clearing the first read's expectations lets the next block lay down a fresh sequence on
        // the same strict mock.
        testing::Mock::VerifyAndClearExpectations(&rig.serial);

        // The next poll closes the port first, opens it again and completes.
        {
            InSequence order;
            // The port left open is closed before the new open, in that order.
            EXPECT_CALL(rig.serial, close());
            expectRead(rig, good + "\r\n", true);
        }
        rig.poll.ReadStation();
        EXPECT_FALSE(rig.ultimeter.errtel());
        EXPECT_EQ(rig.ultimeter.Portopen(), 0);
        EXPECT_EQ(rig.view.lastUpdate, "15:13");
        test::expectBeaconShowsBoxes(rig);
    }
}

TEST(UltimeterPoll, APortThatDoesNotOpen) {
    StationRig rig;
    ultimeterRig(rig);
    rig.state.settings.set(Setting::ComPort, "3");
    rig.state.settings.set(Setting::Baud, "1200");
    // Open returns 0 for failure and is expected once for each of the two polls, with no close in
    // between since nothing was opened.
    EXPECT_CALL(rig.serial, open("Com3", "baud=1200 parity=N data=8 stop=1"))
        .Times(2)
        .WillRepeatedly(Return(0));

    rig.poll.ReadStation();

    // A failed open shows its own message and then the same No communication message as a bad
    // read.
    EXPECT_EQ(rig.messages.shown,
              (std::vector<std::string>{
                  "Open failed, Ensure other devices/drivers are not using this port.",
                  "No communication"}));
    EXPECT_EQ(rig.ultimeter.Portopen(), 0);
    EXPECT_EQ(rig.ultimeter.errtel(), 20001);
    EXPECT_FALSE(rig.beaconWritten());

    // Nothing to close before the next try.
    rig.poll.ReadStation();
    // The second poll adds the same two messages; with no close expected on the strict mock, it
    // also shows that no close was attempted.
    EXPECT_EQ(rig.messages.shown.size(), 4u);
}

TEST(UltimeterPoll, ASerialFailureEndsThePollQuietly) {
    StationRig rig;
    ultimeterRig(rig);
    {
        InSequence order;
        EXPECT_CALL(rig.serial, open("Com1", kSettings2400)).WillOnce(Return(1));
        EXPECT_CALL(rig.serial, setOption(1));
        EXPECT_CALL(rig.serial, call(300));
        // A throw from the read is caught inside the poll without a message, but the port stays
        // marked open, so the next poll closes it first.
        EXPECT_CALL(rig.serial, read(120)).WillOnce(testing::Throw(std::runtime_error("gone")));
    }
    EXPECT_NO_THROW(rig.poll.ReadStation());
    EXPECT_TRUE(rig.messages.shown.empty());
    EXPECT_EQ(rig.ultimeter.Portopen(), -1);
    EXPECT_FALSE(rig.beaconWritten());
    testing::Mock::VerifyAndClearExpectations(&rig.serial);

    {
        InSequence order;
        EXPECT_CALL(rig.serial, close());
        expectRead(rig, Record{}.text() + "\r\n", true);
    }
    rig.poll.ReadStation();
    test::expectBeaconShowsBoxes(rig);
}

TEST(UltimeterPoll, GustIsTheHighestSpeedSinceTheLastReset) {
    StationRig rig;
    ultimeterRig(rig);
    // The polls share one rig, so the link's gust carries from one to the next. Each speed is
    // shown in mph, and the gust is the highest since resetGust, unchanged by an unknown speed.
    const struct {
        const char* speed;
        bool resetBefore;
        const char* WSt;
        const char* WGt;
    } polls[] = {
        {"0064", false, "006", "006"}, // 10.0 km/h, 6.2 mph
        {"012C", false, "019", "019"}, // 30.0 km/h, 18.6 mph
        {"00C8", false, "012", "019"}, // 20.0 km/h, 12.4 mph
        {"----", false, "...", "019"},
        {"0032", true, "003", "003"}, // 5.0 km/h, 3.1 mph, a new highest after the reset
    };
    for (const auto& p : polls) {
        SCOPED_TRACE(p.speed);
        if (p.resetBefore)
            rig.ultimeter.resetGust();
        Record record;
        record.speed = p.speed;
        expectRead(rig, record.text() + "\r\n", true);
        rig.poll.ReadStation();
        EXPECT_EQ(rig.state.reading.WSt, p.WSt);
        EXPECT_EQ(rig.state.reading.WGt, p.WGt);
        test::expectBeaconShowsBoxes(rig);
        testing::Mock::VerifyAndClearExpectations(&rig.serial);
    }
}

TEST(UltimeterLink, HexIsSixteenBitTwosComplement) {
    // hex stores text and dec returns it as a 16-bit two's-complement value, so 8000 is -32768.
    // Parsing stops at the first character that is not a hex digit, so 12G4 gives 0x12, and ----
    // or empty text gives 0.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"7FFF", 32767}, {"8000", -32768}, {"FFFF", -1}, {"00b4", 180},
        {"00B4", 180},   {"12G4", 0x12},   {"----", 0},  {"", 0},
    };
    test::MockSerialComponent io;
    UltimeterLink link(io);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        link.hex(c.text);
        EXPECT_EQ(link.dec(), c.value);
    }
}

TEST(UltimeterLink, RecordIsCutAtTheFirstRecordStart) {
    const std::string good = Record{}.text();
    // Text before the record start is dropped, and the result ends before the CRLF.
    EXPECT_EQ(findUltimeterRecord("0000\r\n" + good + "\r\n"), good);
    EXPECT_EQ(findUltimeterRecord(Record{}.text(10) + "\r\n"), Record{}.text(10));
    EXPECT_EQ(findUltimeterRecord(Record{}.text(11) + "\r\n" + good), Record{}.text(11));
    // Without a closing CRLF, or with only nine fields, no record is found; ten and eleven fields
    // are accepted.
    EXPECT_FALSE(findUltimeterRecord(good));
    EXPECT_FALSE(findUltimeterRecord(Record{}.text(9) + "\r\n"));
}

} // namespace
} // namespace ventrex
