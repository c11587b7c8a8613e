#pragma once

#include <cstdint>

namespace ventrex::weatherlink {

// Any line rate in bits per second, through the kernel's rate field rather than the fixed
// B-constants, which lack 14400 (a rate the Vantage consoles offer). Both work on serial
// devices and pseudo-terminals alike. False or 0 when the descriptor refuses.
bool setLineRate(int fd, std::int32_t baud);
std::int32_t lineRate(int fd);

} // namespace ventrex::weatherlink
