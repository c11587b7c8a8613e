#include <iostream>
#include <string>

#include "headless/RunHeadless.h"
#include "platform/DesktopModule.h"

int main(int argc, char** argv) {
    // --headless, --once, the commands and --help run before any window system is touched.
    if (const auto status = ventrex::runHeadlessIfAsked(argc, argv))
        return *status;
    std::string failure;
    const ventrex::DesktopMain desktopMain = ventrex::loadDesktopMain(failure);
    if (desktopMain == nullptr) {
        std::cerr << "ventrex: cannot start the desktop program: " << failure
                  << " (ventrex --headless, --once and the commands config, ports and check run "
                     "without it)"
                  << std::endl;
        return 1;
    }
    return desktopMain(argc, argv);
}
