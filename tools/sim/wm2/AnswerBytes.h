#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/weatherlink/Crc16.h"
#include "platform/weatherlink/LittleEndian.h"

namespace ventrex::sim {

// Building the simulated consoles' answers. The byte order and the CRC come from the library; the
// layout of each answer stays written out in its console, so that a field the library reads at
// the wrong place shows.

inline void appendWord(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.resize(bytes.size() + 2);
    weatherlink::putWordAt(bytes, bytes.size() - 2, value);
}

// The CRC-16/XMODEM of the bytes from `from` on, high byte first; `damaged` spoils it as a noisy
// line would.
inline void appendCrc(std::vector<std::uint8_t>& bytes, std::size_t from, bool damaged = false) {
    std::uint16_t crc = weatherlink::crc16Xmodem(std::span(bytes).subspan(from));
    if (damaged)
        crc ^= 0x0101;
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
}

} // namespace ventrex::sim
