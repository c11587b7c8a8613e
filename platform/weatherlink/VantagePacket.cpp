#include "platform/weatherlink/VantagePacket.h"

#include "platform/weatherlink/Crc16.h"
#include "platform/weatherlink/LittleEndian.h"

namespace ventrex::weatherlink {

namespace {

constexpr std::size_t kBarometerAt = 7;
constexpr std::size_t kOutsideTempAt = 12;
constexpr std::size_t kWindSpeedAt = 14;
constexpr std::size_t kDirectionAt = 16;
constexpr std::size_t kOutsideHumidityAt = 33;
constexpr std::size_t kDayRainAt = 50;
constexpr std::size_t kDailyHighWindAt = 16;

bool intact(std::span<const std::uint8_t> bytes, std::size_t size) {
    return bytes.size() == size && crc16Xmodem(bytes) == 0;
}

// The console's dashes: 0x7FFF in a 16-bit field, 0xFF in an 8-bit one.
std::optional<std::uint8_t> byteReading(std::uint8_t raw) {
    if (raw == 0xFF)
        return std::nullopt;
    return raw;
}

} // namespace

std::optional<VantageLoop> decodeVantageLoop(std::span<const std::uint8_t> bytes) {
    if (!intact(bytes, kVantageLoopSize) || bytes[0] != 'L' || bytes[1] != 'O' || bytes[2] != 'O' ||
        bytes[4] != 0)
        return std::nullopt;

    VantageLoop loop;
    const std::uint16_t outside = wordAt(bytes, kOutsideTempAt);
    if (outside != 0x7FFF && outside != 0x8000)
        loop.outsideTenthsF = static_cast<std::int16_t>(outside);
    loop.windMph = byteReading(bytes[kWindSpeedAt]);
    const std::uint16_t direction = wordAt(bytes, kDirectionAt);
    if (direction >= 1 && direction <= 360)
        loop.directionDegrees = static_cast<std::int16_t>(direction);
    const std::uint16_t barometer = wordAt(bytes, kBarometerAt);
    if (barometer != 0 && barometer != 0x7FFF && barometer != 0xFFFF)
        loop.barometerThousandths = barometer;
    loop.outsideHumidity = byteReading(bytes[kOutsideHumidityAt]);
    const std::uint16_t dayRain = wordAt(bytes, kDayRainAt);
    if (dayRain != 0xFFFF)
        loop.dayRainClicks = dayRain;
    return loop;
}

std::optional<std::uint8_t> decodeDailyHighWind(std::span<const std::uint8_t> bytes) {
    if (!intact(bytes, kHiLowsSize))
        return std::nullopt;
    return bytes[kDailyHighWindAt];
}

std::optional<std::uint8_t> decodeSetupByte(std::span<const std::uint8_t> bytes) {
    if (!intact(bytes, kSetupReplySize))
        return std::nullopt;
    return bytes[0];
}

std::optional<std::uint16_t> clicksPerInchOfSetup(std::uint8_t setupByte) {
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
