#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ventrex::weatherlink {

// A Vantage console's answers after their ACK: the LOOP and LOOP2 packets, the HILOWS record and
// the setup byte read from its EEPROM, each ending in a CRC-16/XMODEM sent high byte first.
inline constexpr std::size_t kVantageLoopSize = 99; // LOOP2 packets have the same size
inline constexpr std::size_t kHiLowsSize = 436 + 2;
inline constexpr std::size_t kSetupReplySize = 1 + 2;

// The readings of one LOOP packet in the console's own units, calibration applied by the
// console; a sensor without a reading has no value.
struct VantageLoop {
    std::optional<std::int16_t> outsideTenthsF;
    std::optional<std::uint8_t> windMph;
    std::optional<std::int16_t> directionDegrees; // 1..360, 360 = north
    std::optional<std::uint16_t> barometerThousandths;
    std::optional<std::uint8_t> outsideHumidity;
    std::optional<std::uint16_t> dayRainClicks;
};

// The console's own rain of the last hour and of the last 24 hours from a LOOP2 packet, in clicks
// of its rain collector; a dashed figure has no value.
struct VantageLoop2 {
    std::optional<std::uint16_t> lastHourClicks;
    std::optional<std::uint16_t> last24HoursClicks;
};

// nullopt unless the bytes are a whole LOOP (not LOOP2) packet beginning "LOO" whose CRC holds.
std::optional<VantageLoop> decodeVantageLoop(std::span<const std::uint8_t> bytes);
// nullopt unless the bytes are a whole LOOP2 packet (type 1) beginning "LOO" whose CRC holds:
// the two packets share their size and their first bytes, but not the meaning of the rest.
std::optional<VantageLoop2> decodeVantageLoop2(std::span<const std::uint8_t> bytes);
// Whether the firmware version that NVER answers (such as "1.90") is one that sends LOOP2
// packets: 1.90 or later. Anything that is not a version is not.
bool firmwareHasLoop2(std::string_view version);
// Today's high wind speed in mph from a HILOWS record; nullopt when the record is broken.
std::optional<std::uint8_t> decodeDailyHighWind(std::span<const std::uint8_t> bytes);
// The setup byte (EEPROM 0x2B) from an "EEBRD 2B 01" answer; nullopt when it is broken.
std::optional<std::uint8_t> decodeSetupByte(std::span<const std::uint8_t> bytes);
// Clicks per inch of the rain collector that the setup byte names (bits 5:4): 100 for
// 0.01 in, 127 for 0.2 mm, 254 for 0.1 mm; nullopt for the value the console does not use.
std::optional<std::uint16_t> clicksPerInchOfSetup(std::uint8_t setupByte);

} // namespace ventrex::weatherlink
