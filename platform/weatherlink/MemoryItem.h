#pragma once

#include <cstdint>

namespace ventrex::weatherlink {

enum class Bank { Zero, One };

// A value in the console's memory: where it lies and how many nibbles it takes.
struct MemoryItem {
    Bank bank = Bank::Zero;
    std::uint8_t address = 0;
    std::uint8_t nibbles = 0;
    friend bool operator==(const MemoryItem&, const MemoryItem&) = default;
};

inline constexpr MemoryItem kHighWindSpeed{Bank::Zero, 0x60, 4};     // mph
inline constexpr MemoryItem kBarometerCal{Bank::One, 0x2C, 4};       // signed thousandths inHg
inline constexpr MemoryItem kOutsideTempCal{Bank::One, 0x78, 4};     // signed tenths deg F
inline constexpr MemoryItem kOutsideHumidityCal{Bank::One, 0xDA, 4}; // signed percent
inline constexpr MemoryItem kDailyRain{Bank::One, 0xD2, 4};          // clicks
inline constexpr MemoryItem kRainCal{Bank::One, 0xD6, 4};            // clicks per inch

} // namespace ventrex::weatherlink
