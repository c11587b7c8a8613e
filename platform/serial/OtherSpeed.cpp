#include "platform/serial/OtherSpeed.h"

// Only the kernel's own definitions here: glibc's <termios.h> has no termios2 and clashes with
// <asm/termbits.h>.
#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace ventrex {

bool setOtherSpeed(int fd, unsigned baud) {
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = baud;
    tio.c_ospeed = baud;
    if (ioctl(fd, TCSETS2, &tio) != 0)
        return false;
    termios2 set{};
    return ioctl(fd, TCGETS2, &set) == 0 && set.c_ispeed == baud && set.c_ospeed == baud;
}

unsigned lineSpeed(int fd) {
    termios2 tio{};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return 0;
    return tio.c_ospeed;
}

} // namespace ventrex
