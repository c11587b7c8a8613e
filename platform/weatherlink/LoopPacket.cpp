/*
 * Checks and unpacks one LOOP packet. The size, start byte and CRC must match before any field is
 * read. Each field is then taken at a fixed offset, and the console's no-reading markers become
 * empty optionals.
 */
#include "platform/weatherlink/LoopPacket.h"

#include "platform/weatherlink/Crc16.h"
#include "platform/weatherlink/LittleEndian.h"

namespace ventrex::weatherlink {

namespace {

// The console marks a temperature or direction without a reading with 0x7FFF or 0x8000.
std::optional<std::int16_t> signedWord(std::span<const std::uint8_t> bytes, std::size_t at) {
    const std::uint16_t raw = wordAt(bytes, at);
    if (raw == 0x7FFF || raw == 0x8000)
        return std::nullopt;
    return static_cast<std::int16_t>(raw);
}

std::optional<std::uint8_t> humidity(std::uint8_t raw) {
    if (raw == 0x80)
        return std::nullopt;
    return raw;
}

} // namespace

std::optional<LoopPacket> decodeLoopPacket(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kLoopPacketSize || bytes[0] != kLoopStart)
        return std::nullopt;
    // The CRC runs over everything after the start byte, its own trailing two bytes included, and
    // comes to 0 for an intact packet.
    if (crc16Xmodem(bytes.subspan(1)) != 0)
        return std::nullopt;

    LoopPacket packet;
    packet.insideTenthsF = signedWord(bytes, 1);
    packet.outsideTenthsF = signedWord(bytes, 3);
    // Wind speed, barometer and rain have no marker and are stored as sent.
    packet.windMph = bytes[5];
    packet.directionDegrees = signedWord(bytes, 6);
    // A direction outside 0 to 360 is also treated as no reading.
    if (packet.directionDegrees && (*packet.directionDegrees < 0 || *packet.directionDegrees > 360))
        packet.directionDegrees.reset();
    packet.barometerThousandths = wordAt(bytes, 8);
    packet.insideHumidity = humidity(bytes[10]);
    packet.outsideHumidity = humidity(bytes[11]);
    packet.rainClicks = wordAt(bytes, 12);
    return packet;
}

} // namespace ventrex::weatherlink
