#pragma once

namespace ventrex {

// Sets both speeds of the terminal to a rate that has no B<rate> constant (14400, the rate
// some consoles offer). Kept apart because the kernel's termios2 header cannot be included
// together with <termios.h>. False when the driver refuses or does not keep the rate.
bool setOtherSpeed(int fd, unsigned baud);
// The output speed the terminal is set to, whatever the rate; 0 when the driver does not say.
unsigned lineSpeed(int fd);

} // namespace ventrex
