#pragma once

#include <optional>

namespace ventrex {

// Runs what the command line asks for when it is not the desktop program: --headless, --once,
// a command (config, ports, check, history), --help or --version, or the refusal of a command line
// that does not make sense; returns the exit status. nullopt for the desktop program. Decided and
// run before any window system is touched, so none of them needs a display.
std::optional<int> runHeadlessIfAsked(int argc, char** argv);

} // namespace ventrex
