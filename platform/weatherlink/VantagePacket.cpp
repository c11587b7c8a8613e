/*
 * Decodes a Vantage console's binary answers and reads its firmware version string. Each decoder
 * first checks the exact length and that the CRC-16/XMODEM over the whole reply, CRC included,
 * comes out 0. LOOP and LOOP2 also check their "LOO" start and their type byte. Fields holding the
 * console's dash values become empty optionals, so callers see a missing sensor rather than a
 * number.
 */
#include "platform/weatherlink/VantagePacket.h"

#include <algorithm>

#include "platform/weatherlink/Crc16.h"
#include "platform/weatherlink/LittleEndian.h"

namespace ventrex::weatherlink {

namespace {

// Byte offsets within the 99-byte packet, counted from its first 'L'. The 16-bit fields are read
// with wordAt.
constexpr std::size_t kBarometerAt = 7;
constexpr std::size_t kOutsideTempAt = 12;
constexpr std::size_t kWindSpeedAt = 14;
constexpr std::size_t kDirectionAt = 16;
constexpr std::size_t kOutsideHumidityAt = 33;
constexpr std::size_t kDayRainAt = 50;
constexpr std::size_t kPacketTypeAt = 4;
constexpr std::size_t kLastHourRainAt = 54;
constexpr std::size_t kLast24HoursRainAt = 58;
constexpr std::uint8_t kLoopType = 0;
constexpr std::uint8_t kLoop2Type = 1;
// The value a rain counter holds when the console shows dashes.
constexpr std::uint16_t kDashedRain = 0xFFFF;
constexpr std::size_t kDailyHighWindAt = 16;

bool intact(std::span<const std::uint8_t> bytes, std::size_t size) {
    // Running the CRC over the data and its high-byte-first CRC gives 0 when the two agree, so no
    // separate comparison is needed.
    return bytes.size() == size && crc16Xmodem(bytes) == 0;
}

// Byte 3 is the bar trend ("LOOP" on the oldest firmware), so only "LOO" is checked; byte 4
// tells LOOP from LOOP2, whose fields after the first few differ.
bool packetOfType(std::span<const std::uint8_t> bytes, std::uint8_t type) {
    // intact checks the size first, so indexing up to byte 4 stays in range.
    return intact(bytes, kVantageLoopSize) && bytes[0] == 'L' && bytes[1] == 'O' &&
           bytes[2] == 'O' && bytes[kPacketTypeAt] == type;
}

std::optional<std::uint16_t> rainReading(std::span<const std::uint8_t> bytes, std::size_t at) {
    const std::uint16_t clicks = wordAt(bytes, at);
    if (clicks == kDashedRain)
        return std::nullopt;
    return clicks;
}

// The console's dashes: 0x7FFF in a 16-bit field, 0xFF in an 8-bit one.
std::optional<std::uint8_t> byteReading(std::uint8_t raw) {
    if (raw == 0xFF)
        return std::nullopt;
    return raw;
}

} // namespace

std::optional<VantageLoop> decodeVantageLoop(std::span<const std::uint8_t> bytes) {
    if (!packetOfType(bytes, kLoopType))
        return std::nullopt;

    VantageLoop loop;
    const std::uint16_t outside = wordAt(bytes, kOutsideTempAt);
    // Both 0x7FFF and 0x8000 are taken as no temperature; any other value is read as signed
    // tenths.
    if (outside != 0x7FFF && outside != 0x8000)
        loop.outsideTenthsF = static_cast<std::int16_t>(outside);
    loop.windMph = byteReading(bytes[kWindSpeedAt]);
    const std::uint16_t direction = wordAt(bytes, kDirectionAt);
    // Only 1 to 360 counts as a direction; 0, or anything above 360, leaves it empty.
    if (direction >= 1 && direction <= 360)
        loop.directionDegrees = static_cast<std::int16_t>(direction);
    const std::uint16_t barometer = wordAt(bytes, kBarometerAt);
    // Three raw values count as no barometer: 0, 0x7FFF and 0xFFFF.
    if (barometer != 0 && barometer != 0x7FFF && barometer != 0xFFFF)
        loop.barometerThousandths = barometer;
    loop.outsideHumidity = byteReading(bytes[kOutsideHumidityAt]);
    loop.dayRainClicks = rainReading(bytes, kDayRainAt);
    return loop;
}

std::optional<VantageLoop2> decodeVantageLoop2(std::span<const std::uint8_t> bytes) {
    if (!packetOfType(bytes, kLoop2Type))
        return std::nullopt;
    return VantageLoop2{.lastHourClicks = rainReading(bytes, kLastHourRainAt),
                        .last24HoursClicks = rainReading(bytes, kLast24HoursRainAt)};
}

bool firmwareHasLoop2(std::string_view version) {
    // Surrounding spaces are trimmed, so " 1.90 " is read as "1.90".
    while (!version.empty() && version.front() == ' ')
        version.remove_prefix(1);
    while (!version.empty() && version.back() == ' ')
        version.remove_suffix(1);
    // "1.9" splits into "1" and "9". "3" has no point, so its fraction stays empty. "1." is
    // rejected further down because a point with no digits after it is not a version.
    const std::size_t point = version.find('.');
    const std::string_view whole = version.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : version.substr(point + 1);
    const auto digits = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The whole part must be one to three digits, which keeps major small. The fraction may be
    // longer, but only its first two digits count.
    if (whole.empty() || whole.size() > 3 || !digits(whole) || !digits(fraction) ||
        (point != std::string_view::npos && fraction.empty()))
        return false;
    int major = 0;
    for (const char c : whole)
        major = major * 10 + (c - '0');
    // Hundredths: "1.9" is 1.90.
    int hundredths = 0;
    for (std::size_t i = 0; i < 2; ++i)
        hundredths = hundredths * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    return major > 1 || (major == 1 && hundredths >= 90);
}

std::optional<std::uint8_t> decodeDailyHighWind(std::span<const std::uint8_t> bytes) {
    if (!intact(bytes, kHiLowsSize))
        return std::nullopt;
    return bytes[kDailyHighWindAt];
}

std::optional<std::uint8_t> decodeSetupByte(std::span<const std::uint8_t> bytes) {
    if (!intact(bytes, kSetupReplySize))
        return std::nullopt;
    // The setup byte is the first byte, ahead of the CRC.
    return bytes[0];
}

std::optional<std::uint16_t> clicksPerInchOfSetup(std::uint8_t setupByte) {
    // Only bits 5:4 count. For example 0x1A & 0x30 = 0x10 gives 127, and 0x30 gives nullopt.
    switch (setupByte & 0x30) {
    case 0x00:
        return 100;
    case 0x10:
        return 127;
    case 0x20:
        return 254;
    default:
        return std::nullopt;
    }
}

} // namespace ventrex::weatherlink
