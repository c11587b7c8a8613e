#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/weatherlink/ControlBytes.h"
#include "platform/weatherlink/MemoryItem.h"

namespace ventrex::weatherlink {

// "WRD", (nibbles << 4) | bank code (2 bank 0, 4 bank 1), address, CR.
std::vector<std::uint8_t> readCommand(MemoryItem item);
// "WWR", (nibbles << 4) | bank code (1 bank 0, 3 bank 1), address, the value low byte first, CR.
std::vector<std::uint8_t> writeCommand(MemoryItem item, std::uint16_t value);
// The data bytes that follow the ACK of a read: one per two nibbles, rounded up.
std::size_t replyDataLength(MemoryItem item);
// The value of a read's data bytes, low byte first, cut to the item's nibbles.
std::uint16_t memoryValue(MemoryItem item, std::span<const std::uint8_t> data);
// A 4-nibble value read as a two's complement number.
inline std::int16_t signedValue(std::uint16_t value) {
    return static_cast<std::int16_t>(value);
}

} // namespace ventrex::weatherlink
