#pragma once

#include <cstdint>
#include <span>

namespace ventrex::weatherlink {

// CRC-16/XMODEM (polynomial 0x1021, initial 0, no reflection, no final xor), the check of the
// console's LOOP packets. Over data followed by its CRC (high byte first) it comes out 0.
std::uint16_t crc16Xmodem(std::span<const std::uint8_t> data);

} // namespace ventrex::weatherlink
