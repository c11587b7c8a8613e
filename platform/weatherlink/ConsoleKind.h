#pragma once

#include <cstdint>

namespace ventrex::weatherlink {

// Which console answers on the port: the station type byte that both families send for the
// same "WRD" 0x12 0x4D request.
enum class ConsoleKind : std::uint8_t {
    Unknown = 0xFF,  // nothing answered, or a console this library does not read
    Monitor2 = 2,    // Weather Monitor II
    VantagePro = 16, // Vantage Pro or Vantage Pro2 (the console does not tell them apart)
    VantageVue = 17,
};

inline bool isVantage(ConsoleKind kind) {
    return kind == ConsoleKind::VantagePro || kind == ConsoleKind::VantageVue;
}

} // namespace ventrex::weatherlink
