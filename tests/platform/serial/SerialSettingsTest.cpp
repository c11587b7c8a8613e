/*
 * Checks three pure helpers that serial ports rely on: the text parser for line settings, the
 * function that writes those settings into a termios record, and the parser for "ComN" port names.
 * parseSerialSettings returns an empty optional for any text it cannot fully read, so a caller
 * gets either complete settings or nothing. applySerialSettings reports by its bool whether the
 * rate has a termios constant; 14400 parses but is refused here, since the serial line sets such
 * rates itself.
 */
#include <gtest/gtest.h>

#include "platform/serial/SerialSettings.h"

namespace ventrex {
namespace {

// Omitted keys take defaults: "baud=4800" alone gives parity N, 8 data bits and 1 stop bit. Keys
// match in any case and order, and a lowercase parity letter comes back uppercase, so "Parity=o"
// yields 'O'.
TEST(SerialSettings, ReadsEveryPartOfTheText) {
    struct Case {
        const char* text;
        SerialSettings expected;
    };
    const Case cases[] = {
        {"baud=2400 parity=N data=8 stop=1", {2400, 'N', 8, 1}},
        {"baud=1200 parity=N data=8 stop=1", {1200, 'N', 8, 1}},
        {"baud=9600 parity=E data=7 stop=2", {9600, 'E', 7, 2}},
        {"BAUD=19200 Parity=o DATA=5 Stop=1", {19200, 'O', 5, 1}},
        {"  stop=2\tdata=6 baud=300  ", {300, 'N', 6, 2}},
        {"baud=4800", {4800, 'N', 8, 1}},
        {"baud=14400", {14400, 'N', 8, 1}}, // no termios constant; the line sets it itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto settings = parseSerialSettings(c.text);
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(*settings, c.expected);
    }
}

TEST(SerialSettings, RefusesWhatItCannotRead) {
    // One flaw refuses the whole text rather than being skipped: a repeated or unknown key, a
    // value with trailing characters, or a separator other than whitespace.
    const char* const texts[] = {
        "",                                   // no baud rate
        "parity=N data=8 stop=1",             // no baud rate
        "baud= parity=N data=8 stop=1",       // unset Baud setting
        "baud=2401 parity=N data=8 stop=1",   // not a rate the driver has
        "baud=-2400 parity=N data=8 stop=1",  //
        "baud=2400x parity=N data=8 stop=1",  //
        "baud=2400 parity=M data=8 stop=1",   // mark parity is not offered
        "baud=2400 parity=NN data=8 stop=1",  //
        "baud=2400 parity=N data=9 stop=1",   //
        "baud=2400 parity=N data=4 stop=1",   //
        "baud=2400 parity=N data=8 stop=1.5", //
        "baud=2400 parity=N data=8 stop=0",   //
        "baud=2400 baud=9600",                // said twice
        "baud=2400 flow=none",                // unknown key
        "baud 2400",                          // no "="
        "baud=2400,parity=N",                 //
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseSerialSettings(text).has_value());
    }
}

TEST(SerialSettings, TermiosRecordCarriesTheSettings) {
    struct Case {
        SerialSettings settings;
        speed_t speed;
        tcflag_t size;
        bool parity, odd, twoStops;
    };
    const Case cases[] = {
        {{2400, 'N', 8, 1}, B2400, CS8, false, false, false},
        {{9600, 'E', 7, 2}, B9600, CS7, true, false, true},
        {{1200, 'O', 5, 1}, B1200, CS5, true, true, false},
        {{300, 'N', 6, 2}, B300, CS6, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.baud);
        termios tio{};
        // Every flag that conflicts with the settings starts set, so the checks show
        // applySerialSettings clears them instead of passing on a zeroed record.
        tio.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS; // leftovers of an earlier user
        tio.c_lflag = ICANON | ECHO;
        tio.c_iflag = IXON | ICRNL;
        ASSERT_TRUE(applySerialSettings(tio, c.settings));
        EXPECT_EQ(cfgetispeed(&tio), c.speed);
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
        EXPECT_EQ((tio.c_cflag & PARENB) != 0, c.parity);
        EXPECT_EQ((tio.c_cflag & PARODD) != 0, c.odd);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStops);
        EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
        EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
        EXPECT_NE(tio.c_cflag & CREAD, 0u);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(tio.c_iflag & (IXON | ICRNL), 0u); // CR reaches the program as CR
        // With VMIN and VTIME both 0 a read returns at once with whatever is buffered, so any
        // waiting comes from the caller's deadline, not the driver.
        EXPECT_EQ(tio.c_cc[VMIN], 0);
        EXPECT_EQ(tio.c_cc[VTIME], 0);
    }
    termios tio{};
    EXPECT_FALSE(applySerialSettings(tio, {2401, 'N', 8, 1}));
    // 14400 parses as valid settings yet is refused here, so a false return means "no termios
    // constant", not "bad settings".
    EXPECT_FALSE(applySerialSettings(tio, {14400, 'N', 8, 1})); // SerialLine's own business
}

TEST(SerialSettings, PortNames) {
    EXPECT_EQ(parsePortName("Com1"), 1);
    EXPECT_EQ(parsePortName("Com3"), 3);
    EXPECT_EQ(parsePortName("COM12"), 12);
    // The number must be at least 1 with nothing around it; the prefix matches in any case, so
    // "COM12" gives 12.
    for (const char* name : {"Com", "Com0", "Com-1", "Com1a", "Cam1", "Com 1", "", "/dev/ttyS0"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(parsePortName(name).has_value());
    }
}

} // namespace
} // namespace ventrex
