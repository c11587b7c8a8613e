/*
 * Starts the program: first the history command, then the modes without a window, and only after
 * these the desktop module. That module is loaded at run time, so the headless paths never load
 * it.
 */
#include <ctime>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "headless/HistoryCommand.h"
#include "headless/RunHeadless.h"
#include "platform/DesktopModule.h"
#include "platform/StatePaths.h"

int main(int argc, char** argv) {
    // Only a first argument of exactly "history" takes this path; the arguments after it go to the
    // command.
    if (argc > 1 && std::string_view(argv[1]) == "history")
        return ventrex::runHistoryCommand(std::vector<std::string_view>(argv + 2, argv + argc),
                                          ventrex::historyFile(), std::time(nullptr), std::cout,
                                          std::cerr);
    // --headless, --once and --help run before any window system is touched.
    if (const auto status = ventrex::runHeadlessIfAsked(argc, argv))
        return *status;
    std::string failure;
    const ventrex::DesktopMain desktopMain = ventrex::loadDesktopMain(failure);
    if (desktopMain == nullptr) {
        std::cerr << "ventrex: cannot start the desktop program: " << failure
                  << " (ventrex --headless and --once run without it)" << std::endl;
        return 1;
    }
    return desktopMain(argc, argv);
}
