#pragma once

#include <optional>

namespace ventrex {

// When the command line asks for the program without a window (--headless, --once) or for
// --help, runs it and returns the exit status; otherwise nullopt, and the desktop program runs.
// Decided before any window system is touched, so neither needs a display.
std::optional<int> runHeadlessIfAsked(int argc, char** argv);

} // namespace ventrex
