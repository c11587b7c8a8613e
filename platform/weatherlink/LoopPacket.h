#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace ventrex::weatherlink {

inline constexpr std::size_t kLoopPacketSize = 18;
inline constexpr std::uint8_t kLoopStart = 0x01;
// "LOOP" and 65536 - 1 (little-endian) for a single packet, then CR.
inline constexpr std::array<std::uint8_t, 7> kLoopCommand = {'L', 'O', 'O', 'P', 0xFF, 0xFF, 0x0D};

// One LOOP packet as the console sends it; a sensor without a reading has no value.
struct LoopPacket {
    std::optional<std::int16_t> insideTenthsF;
    std::optional<std::int16_t> outsideTenthsF;
    std::uint8_t windMph = 0;
    std::optional<std::int16_t> directionDegrees;
    std::uint16_t barometerThousandths = 0; // inches of mercury, before calibration
    std::optional<std::uint8_t> insideHumidity;
    std::optional<std::uint8_t> outsideHumidity;
    std::uint16_t rainClicks = 0;
};

// The packet in its 18 bytes; nullopt when the length, the start byte or the CRC is wrong.
std::optional<LoopPacket> decodeLoopPacket(std::span<const std::uint8_t> bytes);

} // namespace ventrex::weatherlink
