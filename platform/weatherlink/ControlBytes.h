#pragma once

#include <cstdint>

namespace ventrex::weatherlink {

// The single bytes both console families answer with or end their lines with.
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kRefused = 0x21; // the Vantage documents call it NAK
inline constexpr std::uint8_t kLf = 0x0A;
inline constexpr std::uint8_t kCr = 0x0D;

} // namespace ventrex::weatherlink
