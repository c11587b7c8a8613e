/*
 * Computes the LOOP packet check bit by bit, without a table.
 */
#include "platform/weatherlink/Crc16.h"

namespace ventrex::weatherlink {

std::uint16_t crc16Xmodem(std::span<const std::uint8_t> data) {
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : data) {
        // Each byte enters the high byte, and a set top bit shifted out folds in 0x1021. Empty
        // data gives 0.
        crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) != 0 ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                      : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

} // namespace ventrex::weatherlink
