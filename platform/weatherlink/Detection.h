#pragma once

#include <array>
#include <cstdint>

#include "platform/weatherlink/Console.h"
#include "platform/weatherlink/ConsoleKind.h"

namespace ventrex::weatherlink {

// "WRD", 1 nibble of bank 0 at 0x4D, CR: the Monitor II's memory read of its model code, which
// a Vantage console answers alike (it takes the CR as the end of the command too).
inline constexpr std::array<std::uint8_t, 6> kStationTypeCommand = {'W',  'R',  'D',
                                                                    0x12, 0x4D, 0x0D};

// Finds out which console answers. The station type request goes first: a Monitor II answers
// it at once and has no wake-up, so it pays for nothing else. Silence or noise may be a Vantage
// that slept through the request: it is woken (LF answered LF CR) and asked again. When nothing
// answers, or the console is of another kind, the console is given up and Unknown returned.
ConsoleKind detectConsole(Console& console);

} // namespace ventrex::weatherlink
