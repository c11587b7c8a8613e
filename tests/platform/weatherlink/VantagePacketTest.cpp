/*
 * Checks the Vantage packet decoders against one hand-built LOOP packet and variants of it.
 * resealed copies new bytes into a copy of a packet and recomputes its trailing CRC, so each
 * variant differs from the example only where a test means it to and still passes the checksum.
 * loop2Example chains resealed calls to turn the LOOP example into a LOOP2 packet. The tests cover
 * LOOP and LOOP2 fields, dashed values that give no reading, rejection of damaged or mistyped
 * packets, the firmware test for LOOP2, the high-low record, the setup byte and the rain collector
 * setting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/weatherlink/Crc16.h"
#include "platform/weatherlink/VantagePacket.h"

namespace ventrex::weatherlink {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The reference's worked example: barometer 29.842, outside -5.2 F and 88 %, wind 12 mph from
// 270 degrees, day rain 123 clicks; unused sensors dashed.
const Bytes kExampleLoop = {
    0x4C, 0x4F, 0x4F, 0x00, 0x00, 0x7B, 0x00, 0x92, 0x74, 0xC8, 0x02, 0x29, 0xCC, 0xFF, 0x0C,
    0x09, 0x0E, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0x58, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x24, 0x00, 0xFF, 0xFF,
    0x7F, 0x00, 0x00, 0x00, 0x00, 0x7B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x0D, 0x28, 0x55};

// Replaces bytes of the packet and seals it with a fresh CRC.
Bytes resealed(Bytes packet, std::size_t at, const Bytes& with) {
    // with must fit inside the packet, and the packet must hold at least the two CRC bytes. An
    // empty with changes nothing and only reseals, which is how ReadsTheHighWindAndTheSetupByte
    // seals a zeroed record.
    std::copy(with.begin(), with.end(), packet.begin() + static_cast<long>(at));
    // The CRC covers every byte except the last two and is stored high byte first: a CRC of 0x2855
    // ends the packet with 0x28, 0x55, just as kExampleLoop ends.
    const std::uint16_t crc = crc16Xmodem(std::span(packet).first(packet.size() - 2));
    packet[packet.size() - 2] = static_cast<std::uint8_t>(crc >> 8);
    packet[packet.size() - 1] = static_cast<std::uint8_t>(crc & 0xFF);
    return packet;
}

TEST(VantagePacketTest, DecodesTheReferenceExample) {
    ASSERT_EQ(kExampleLoop.size(), kVantageLoopSize);
    // The example's own CRC over its first 97 bytes must equal its stored last two bytes. The
    // second check pins the CRC routine itself on a short input.
    EXPECT_EQ(crc16Xmodem(std::span(kExampleLoop).first(97)), 0x2855);
    EXPECT_EQ(crc16Xmodem(Bytes{0xC6, 0xCE, 0xA2, 0x03}), 0xE2B4);

    const auto loop = decodeVantageLoop(kExampleLoop);
    ASSERT_TRUE(loop.has_value());
    // Fields come in the units their names give, so the example's 29.842 reads as 29842
    // thousandths and -5.2 F reads as -52 tenths.
    EXPECT_EQ(loop->barometerThousandths, 29842);
    EXPECT_EQ(loop->outsideTenthsF, -52);
    EXPECT_EQ(loop->windMph, 12);
    EXPECT_EQ(loop->directionDegrees, 270);
    EXPECT_EQ(loop->outsideHumidity, 88);
    EXPECT_EQ(loop->dayRainClicks, 123);
}

TEST(VantagePacketTest, DashedSensorsHaveNoReading) {
    struct Case {
        const char* what;
        std::size_t at;
        Bytes bytes;
        bool (*missing)(const VantageLoop&);
    };
    // Each case overwrites one field of the sealed example with a value that must give no reading,
    // and checks that only that optional is empty while the packet as a whole still decodes.
    // Two-byte fields are low byte first, so {0x69, 0x01} is 361, one past the 360 of north.
    const Case cases[] = {
        {"outside temperature",
         12,
         {0xFF, 0x7F},
         [](const VantageLoop& l) { return !l.outsideTenthsF; }},
        {"wind speed", 14, {0xFF}, [](const VantageLoop& l) { return !l.windMph; }},
        {"no wind direction",
         16,
         {0x00, 0x00},
         [](const VantageLoop& l) { return !l.directionDegrees; }},
        {"direction out of range",
         16,
         {0x69, 0x01},
         [](const VantageLoop& l) { return !l.directionDegrees; }},
        {"outside humidity", 33, {0xFF}, [](const VantageLoop& l) { return !l.outsideHumidity; }},
        {"barometer",
         7,
         {0x00, 0x00},
         [](const VantageLoop& l) { return !l.barometerThousandths; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resealing keeps the CRC valid, so only the changed field can make the reading disappear.
        const auto loop = decodeVantageLoop(resealed(kExampleLoop, c.at, c.bytes));
        ASSERT_TRUE(loop.has_value());
        EXPECT_TRUE(c.missing(*loop));
    }
    // North is 360, a reading like any other.
    EXPECT_EQ(decodeVantageLoop(resealed(kExampleLoop, 16, {0x68, 0x01}))->directionDegrees, 360);
    // An older console's "LOOP" (P: no bar trend) is a LOOP packet too.
    EXPECT_TRUE(decodeVantageLoop(resealed(kExampleLoop, 3, {'P'})).has_value());
}

TEST(VantagePacketTest, RejectsBrokenPackets) {
    Bytes flipped = kExampleLoop;
    // Byte 40 is flipped without resealing, so only the checksum can reject it.
    flipped[40] ^= 0x01;
    Bytes badCrc = kExampleLoop;
    // Byte 98 is the last CRC byte: here the data is intact and the stored CRC is wrong.
    badCrc[98] ^= 0x01;
    const Bytes cases[] = {
        flipped,
        badCrc,
        Bytes(kExampleLoop.begin(), kExampleLoop.end() - 1),
        resealed(kExampleLoop, 0, {'L', 'O', 'X'}),
        resealed(kExampleLoop, 4, {1}), // a LOOP2 packet: other fields at these offsets
        {},
    };
    for (const Bytes& bytes : cases)
        EXPECT_FALSE(decodeVantageLoop(bytes).has_value());
}

// The example's readings as a LOOP2 packet: type 1 at byte 4, byte 15 unused, and the rain of the
// last hour and of the last 24 hours at 54 and 58 (where LOOP has the year's rain and more).
Bytes loop2Example(const Bytes& lastHour, const Bytes& last24Hours) {
    // Every step reseals, so the finished packet has a valid CRC and differs from kExampleLoop
    // only in the bytes set here.
    Bytes packet = resealed(kExampleLoop, 4, {1});
    packet = resealed(packet, 15, {0xFF});
    packet = resealed(packet, 52, {0x02, 0x00}); // the last 15 minutes: not read
    packet = resealed(packet, 54, lastHour);
    return resealed(packet, 58, last24Hours);
}

TEST(VantagePacketTest, ReadsTheRainOfTheLastHourAndDayFromLoop2) {
    struct Case {
        const char* what;
        Bytes lastHour;
        Bytes last24Hours;
        std::optional<std::uint16_t> hourClicks;
        std::optional<std::uint16_t> dayClicks;
    };
    // Counts are two bytes, low byte first: {0x59, 0x01} is 0x0159 = 345 clicks. 0xFFFF is the
    // dash and gives nullopt, while 0 and 65534 are real figures.
    const Case cases[] = {
        {"rain in both", {0x0C, 0x00}, {0x59, 0x01}, 12, 345},
        {"no rain is a figure too", {0x00, 0x00}, {0x00, 0x00}, 0, 0},
        {"low byte first", {0x00, 0x01}, {0xFE, 0xFF}, 256, 65534},
        {"the hour dashed", {0xFF, 0xFF}, {0x2C, 0x01}, std::nullopt, 300},
        {"both dashed", {0xFF, 0xFF}, {0xFF, 0xFF}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto loop2 = decodeVantageLoop2(loop2Example(c.lastHour, c.last24Hours));
        ASSERT_TRUE(loop2.has_value());
        EXPECT_EQ(loop2->lastHourClicks, c.hourClicks);
        EXPECT_EQ(loop2->last24HoursClicks, c.dayClicks);
    }
}

TEST(VantagePacketTest, RejectsWhatIsNoWholeLoop2Packet) {
    const Bytes good = loop2Example({0x0C, 0x00}, {0x59, 0x01});
    ASSERT_TRUE(decodeVantageLoop2(good).has_value());
    Bytes badCrc = good;
    // Byte 55 lies in the last-hour field, and it is flipped without resealing.
    badCrc[55] ^= 0x01;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // A packet decodes only with the right length, the LOO header, the LOOP2 type byte and a CRC
    // that holds. kExampleLoop fails even though its CRC is valid, because of its type byte.
    const Case cases[] = {
        {"a LOOP packet: its bytes 54 and 58 mean something else", kExampleLoop},
        {"type byte neither LOOP nor LOOP2", resealed(good, 4, {2})},
        {"CRC does not hold", badCrc},
        {"not LOO", resealed(good, 0, {'L', 'O', 'X'})},
        {"one byte short", Bytes(good.begin(), good.end() - 1)},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decodeVantageLoop2(c.bytes).has_value());
    }
    EXPECT_FALSE(decodeVantageLoop(good).has_value()) << "nor is LOOP2 read as LOOP";
}

TEST(VantagePacketTest, FirmwareFromOneNinetyOnSendsLoop2) {
    struct Case {
        const char* version;
        bool loop2;
    };
    // The cases require that, once surrounding spaces are trimmed, only a plain number at or above
    // 1.90 counts. "1.9" equals 1.90, "10.0" compares as a number and not as text, and a sign, a
    // suffix, an empty part or a second dot gives false.
    const Case cases[] = {
        {"1.90", true},  {"1.9", true},    {"1.91", true},   {"2.00", true},   {"3.12", true},
        {"10.0", true},  {"2", true},      {" 1.90 ", true}, {"1.89", false},  {"1.80", false},
        {"0.99", false}, {"1", false},     {"", false},      {"OK", false},    {"1.", false},
        {".90", false},  {"1.90b", false}, {"-2.00", false}, {"1.9.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(firmwareHasLoop2(c.version), c.loop2);
    }
}

TEST(VantagePacketTest, ReadsTheHighWindAndTheSetupByte) {
    // The high-low record is built from zeros with byte 16 set, then given a CRC by resealing with
    // no new bytes.
    Bytes hiLows(kHiLowsSize, 0);
    hiLows[16] = 37;
    hiLows = resealed(hiLows, 0, {});
    EXPECT_EQ(decodeDailyHighWind(hiLows), 37);
    // Byte 16 is changed after sealing, so the same record must now be refused. The record one
    // byte short is refused as well.
    hiLows[16] = 38;
    EXPECT_FALSE(decodeDailyHighWind(hiLows).has_value()) << "the CRC no longer holds";
    EXPECT_FALSE(decodeDailyHighWind(Bytes(kHiLowsSize - 1, 0)).has_value());

    // The setup byte arrives as one byte followed by its CRC. The same three bytes without a valid
    // CRC are refused.
    EXPECT_EQ(decodeSetupByte(resealed(Bytes{0x10, 0, 0}, 0, {})), 0x10);
    EXPECT_FALSE(decodeSetupByte(Bytes{0x10, 0, 0}).has_value());
}

TEST(VantagePacketTest, RainCollectorGivesClicksPerInch) {
    struct Case {
        std::uint8_t setup;
        std::optional<std::uint16_t> clicksPerInch;
    };
    // The cases require that only the bits under 0x30 choose the collector. For example, 0xD9 &
    // 0x30 = 0x10, which gives 127 clicks per inch, and 0x30 itself is no valid setting.
    const Case cases[] = {
        {0x00, 100},
        {0x10, 127},
        {0x20, 254},
        {0x30, std::nullopt},
        // Other setup bits (24-hour clock, wind cups, north, east) do not matter.
        {0xC9, 100},
        {0xD9, 127},
        {0xEF, 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setup));
        EXPECT_EQ(clicksPerInchOfSetup(c.setup), c.clicksPerInch);
    }
}

} // namespace
} // namespace ventrex::weatherlink
