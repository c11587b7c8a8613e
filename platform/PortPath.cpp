#include "platform/PortPath.h"

#include <cstdlib>
#include <string>

namespace ventrex {

std::filesystem::path portDevice(int number) {
    namespace fs = std::filesystem;
    fs::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr)
        config = fs::path(home) / ".config";
    if (!config.empty()) {
        const fs::path link = config / "ventrex" / "ports" / ("com" + std::to_string(number));
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(link, ec)))
            return link; // opening the link opens the device it names
    }
    return "/dev/ttyS" + std::to_string(number - 1);
}

} // namespace ventrex
