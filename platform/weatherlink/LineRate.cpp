// Kept apart from the rest of the serial code: the kernel's termios2 header cannot be included
// beside the C library's <termios.h>.
#include "platform/weatherlink/LineRate.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace ventrex::weatherlink {

bool setLineRate(int fd, std::int32_t baud) {
    if (baud <= 0)
        return false;
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    return ::ioctl(fd, TCSETS2, &tio) == 0;
}

std::int32_t lineRate(int fd) {
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return 0;
    return static_cast<std::int32_t>(tio.c_ospeed);
}

} // namespace ventrex::weatherlink
