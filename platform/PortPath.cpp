/*
 * Finds the per-user configuration folder from the environment and maps a port number to the
 * user's link or to the standard serial device.
 */
#include "platform/PortPath.h"

#include <cstdlib>
#include <string>

namespace ventrex {

std::filesystem::path configHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        return xdg;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".config";
    return {};
}

std::filesystem::path portLinkPath(int number) {
    const auto config = configHome();
    if (config.empty())
        return {};
    return config / "ventrex" / "ports" / ("com" + std::to_string(number));
}

std::filesystem::path portDevice(int number) {
    namespace fs = std::filesystem;
    if (const fs::path link = portLinkPath(number); !link.empty()) {
        std::error_code ec;
        // symlink_status does not follow the link, so a link is used even when its target is gone.
        if (fs::is_symlink(fs::symlink_status(link, ec)))
            return link; // opening the link opens the device it names
    }
    // Port numbers start at 1 and ttyS devices at 0, so Com1 maps to /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(number - 1);
}

} // namespace ventrex
