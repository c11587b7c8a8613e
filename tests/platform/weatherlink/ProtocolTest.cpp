/*
 * Checks the WeatherLink wire helpers against fixed vectors: the CRC-16/XMODEM routine, LOOP
 * packet decoding, the byte framing of memory read and write commands and their replies, and the
 * unit conversions the poll uses. packetOf wraps any data bytes in a start byte and a fitting CRC.
 * The decoding tests can therefore alter the data and still get a packet the checksum accepts, so
 * field checks are kept apart from the CRC check.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/weatherlink/Conversions.h"
#include "platform/weatherlink/Crc16.h"
#include "platform/weatherlink/LoopPacket.h"
#include "platform/weatherlink/MemoryFrame.h"

namespace ventrex::weatherlink {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The data bytes of the protocol's test vector: inside 72.5 F, outside -5.2 F, 12 mph,
// 270 degrees, raw barometer 30.012, 45 %, 88 %, 123 clicks.
const Bytes kVectorData = {0xd5, 0x02, 0xcc, 0xff, 0x0c, 0x0e, 0x01, 0x3c,
                           0x75, 0x2d, 0x58, 0x7b, 0x00, 0x00, 0x00};

// Frames the data as 0x01, the data, then the CRC of the data alone, high byte first. With the 15
// vector bytes that gives 1 + 15 + 2 = 18 bytes, which the decode test asserts equals
// kLoopPacketSize, with the CRC at indices 16 and 17.
Bytes packetOf(const Bytes& data) {
    Bytes packet{0x01};
    packet.insert(packet.end(), data.begin(), data.end());
    const std::uint16_t crc = crc16Xmodem(data);
    packet.push_back(static_cast<std::uint8_t>(crc >> 8));
    packet.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return packet;
}

TEST(Crc16Test, MatchesTheCheckValues) {
    constexpr std::string_view check = "123456789";
    // "123456789" with result 0x31C3 is the usual CRC-16/XMODEM check pair. The empty input gives
    // 0 because nothing is shifted through the zero start value.
    EXPECT_EQ(crc16Xmodem(Bytes(check.begin(), check.end())), 0x31C3);
    EXPECT_EQ(crc16Xmodem(kVectorData), 0x94E5);
    EXPECT_EQ(crc16Xmodem({}), 0x0000);

    // Running the CRC over the data plus its own CRC, high byte first, leaves a zero remainder, so
    // a receiver can check a whole packet in one pass.
    Bytes withCrc = kVectorData;
    withCrc.push_back(0x94);
    withCrc.push_back(0xE5);
    EXPECT_EQ(crc16Xmodem(withCrc), 0) << "data followed by its CRC, high byte first";
}

TEST(LoopPacketTest, DecodesTheTestVector) {
    const Bytes packet = packetOf(kVectorData);
    // ASSERT rather than EXPECT, because the index checks below would read past the end of a
    // shorter packet.
    ASSERT_EQ(packet.size(), kLoopPacketSize);
    EXPECT_EQ(packet[16], 0x94);
    EXPECT_EQ(packet[17], 0xE5);

    const auto decoded = decodeLoopPacket(packet);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->insideTenthsF, 725);
    EXPECT_EQ(decoded->outsideTenthsF, -52);
    EXPECT_EQ(decoded->windMph, 12);
    EXPECT_EQ(decoded->directionDegrees, 270);
    EXPECT_EQ(decoded->barometerThousandths, 30012);
    EXPECT_EQ(decoded->insideHumidity, 45);
    EXPECT_EQ(decoded->outsideHumidity, 88);
    EXPECT_EQ(decoded->rainClicks, 123);
}

// The two length cases show the decoder wants exactly kLoopPacketSize bytes, not merely at least
// that many, and any damage gives an empty result rather than a partly read packet.
TEST(LoopPacketTest, RejectsDamagedPackets) {
    const Bytes good = packetOf(kVectorData);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes badStart = good;
    badStart[0] = 0x06;
    Bytes flippedData = good;
    flippedData[5] ^= 0x01; // 12 mph becomes 13 mph, the CRC no longer fits
    Bytes flippedCrc = good;
    // 0x80 flips the top bit of the CRC's low byte, which is the last byte of the packet.
    flippedCrc[17] ^= 0x80;
    const Case cases[] = {
        {"start byte is not 0x01", badStart},
        {"a data bit flipped", flippedData},
        {"a CRC bit flipped", flippedCrc},
        {"one byte short", Bytes(good.begin(), good.end() - 1)},
        {"one byte too many",
         [&] {
             // A lambda builds the longer packet in place, because the case table needs an
             // expression here.
             Bytes longer = good;
             longer.push_back(0);
             return longer;
         }()},
        {"nothing", Bytes{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decodeLoopPacket(c.bytes).has_value());
    }
}

// Each case writes a marker over one field and rebuilds the packet so its CRC still fits. Only the
// marked field must decode empty, while the packet as a whole is still accepted.
TEST(LoopPacketTest, NoReadingMarkersLeaveTheValueEmpty) {
    struct Case {
        const char* what;
        std::size_t at; // index into the data bytes
        Bytes marker;
    };
    // Two-byte markers are written low byte first, matching the data layout. The humidity marker
    // is one byte wide.
    const Case cases[] = {
        {"outside temperature 0x7FFF", 2, {0xFF, 0x7F}},
        {"outside temperature 0x8000", 2, {0x00, 0x80}},
        {"inside temperature 0x7FFF", 0, {0xFF, 0x7F}},
        {"direction 0x8000", 5, {0x00, 0x80}},
        {"direction beyond 360", 5, {0x6A, 0x01}},
        {"outside humidity 0x80", 10, {0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes data = kVectorData;
        // The cast turns the unsigned offset into a signed iterator offset.
        std::copy(c.marker.begin(), c.marker.end(), data.begin() + static_cast<long>(c.at));
        const auto decoded = decodeLoopPacket(packetOf(data));
        ASSERT_TRUE(decoded.has_value());
        // The field is picked by its data offset, and offset 10 falls to the default.
        switch (c.at) {
        case 0:
            EXPECT_FALSE(decoded->insideTenthsF.has_value());
            break;
        case 2:
            EXPECT_FALSE(decoded->outsideTenthsF.has_value());
            break;
        case 5:
            EXPECT_FALSE(decoded->directionDegrees.has_value());
            break;
        default:
            EXPECT_FALSE(decoded->outsideHumidity.has_value());
        }
        // The wind byte sits at data index 4, which none of the markers overwrite.
        EXPECT_EQ(decoded->windMph, 12) << "the other fields stay readable";
    }
}

// A write is 'W','W','R', a byte that varies by item, the address, the two data bytes low first,
// and then 0x0D. So 0x0164 goes out as 0x64, 0x01.
TEST(MemoryFrameTest, CommandsAreFramedAsTheConsoleExpects) {
    // The two clears, byte for byte as the console's reference gives them.
    EXPECT_EQ(writeCommand(kHighWindSpeed, 0), (Bytes{0x57, 0x57, 0x52, 0x41, 0x60, 0, 0, 0x0D}));
    EXPECT_EQ(writeCommand(kDailyRain, 0), (Bytes{0x57, 0x57, 0x52, 0x43, 0xD2, 0, 0, 0x0D}));
    EXPECT_EQ(writeCommand(kRainCal, 0x0164), (Bytes{'W', 'W', 'R', 0x43, 0xD6, 0x64, 0x01, 0x0D}))
        << "data low byte first";

    struct Case {
        const char* what;
        MemoryItem item;
        Bytes command;
    };
    // A read is 'W','R','D', a byte that varies by item, the address and 0x0D. The last case
    // builds its MemoryItem inline.
    const Case reads[] = {
        {"high wind speed", kHighWindSpeed, {'W', 'R', 'D', 0x42, 0x60, 0x0D}},
        {"barometer calibration", kBarometerCal, {'W', 'R', 'D', 0x44, 0x2C, 0x0D}},
        {"outside temperature calibration", kOutsideTempCal, {'W', 'R', 'D', 0x44, 0x78, 0x0D}},
        {"outside humidity calibration", kOutsideHumidityCal, {'W', 'R', 'D', 0x44, 0xDA, 0x0D}},
        {"daily rain", kDailyRain, {'W', 'R', 'D', 0x44, 0xD2, 0x0D}},
        {"rain calibration", kRainCal, {'W', 'R', 'D', 0x44, 0xD6, 0x0D}},
        {"model code, one nibble", {Bank::Zero, 0x4D, 1}, {'W', 'R', 'D', 0x12, 0x4D, 0x0D}},
    };
    for (const Case& c : reads) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readCommand(c.item), c.command);
    }
}

// replyDataLength rounds the item's third field up to whole bytes: 1 gives 1 and 3 gives 2.
// memoryValue reads low byte first, so 0x34, 0x12 gives 0x1234. With a third field of 1, only the
// low nibble of 0xF2 survives, giving 2. signedValue reads 0xFFF6 as -10.
TEST(MemoryFrameTest, ReplyValuesAreLittleEndianAndCutToTheirNibbles) {
    EXPECT_EQ(replyDataLength(kRainCal), 2u);
    EXPECT_EQ(replyDataLength(MemoryItem{Bank::Zero, 0x4D, 1}), 1u);
    EXPECT_EQ(replyDataLength(MemoryItem{Bank::Zero, 0x00, 3}), 2u);

    EXPECT_EQ(memoryValue(kRainCal, Bytes{0x64, 0x00}), 100);
    EXPECT_EQ(memoryValue(kRainCal, Bytes{0x34, 0x12}), 0x1234);
    EXPECT_EQ(memoryValue(MemoryItem{Bank::Zero, 0x4D, 1}, Bytes{0xF2}), 2)
        << "the top nibble of an odd count is not part of the value";
    EXPECT_EQ(signedValue(memoryValue(kOutsideTempCal, Bytes{0xF6, 0xFF})), -10);
}

// Traced: 10.427712 / 12 = 0.868976 knots per mph. Fahrenheit adds the calibration in tenths: 725
// - 15 = 710, which gives 71.0. Inches of mercury subtract it in thousandths: 30012 - 92 = 29920
// and 29800 + 120 = 29920, both 29.92. Rain is clicks / 10. rainCalibrationOf caps 65535 at 32767.
TEST(ConversionsTest, GivesTheUnitsThePollAssumes) {
    EXPECT_FLOAT_EQ(knotsOfMph(12), 10.427712f);
    EXPECT_FLOAT_EQ(knotsOfMph(0), 0.0f);
    EXPECT_FLOAT_EQ(fahrenheitOf(-52, 0), -5.2f);
    EXPECT_FLOAT_EQ(fahrenheitOf(725, -15), 71.0f);
    EXPECT_FLOAT_EQ(inchesHgOf(30012, 92), 29.92f);
    EXPECT_FLOAT_EQ(inchesHgOf(29800, -120), 29.92f);
    EXPECT_FLOAT_EQ(dailyRainMeasure(123), 12.3f);
    EXPECT_EQ(rainCalibrationOf(127), 127);
    EXPECT_EQ(rainCalibrationOf(65535), 32767);

    struct Case {
        std::uint8_t percent;
        std::int16_t calibration;
        std::int16_t expected;
    };
    // Humidity adds the calibration, then clamps to 1..100: 3 - 5 = -2 gives 1, 97 + 10 = 107
    // gives 100, and even 0 with no calibration gives 1.
    const Case humidities[] = {
        {88, 0, 88}, {88, 5, 93}, {97, 10, 100}, {100, 0, 100},
        {3, -5, 1},  {0, 0, 1},   {120, 0, 100}, {50, -60, 1},
    };
    for (const Case& c : humidities) {
        SCOPED_TRACE(std::to_string(c.percent) + " % with calibration " +
                     std::to_string(c.calibration));
        EXPECT_EQ(humidityOf(c.percent, c.calibration), c.expected);
    }
}

} // namespace
} // namespace ventrex::weatherlink
