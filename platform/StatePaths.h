#pragma once

#include <filesystem>

namespace ventrex {

// The folder of what must outlive one run (the weather history, the time of the last upload):
// $XDG_STATE_HOME/ventrex when that variable is an absolute path, otherwise
// ~/.local/state/ventrex; empty when neither variable is set.
std::filesystem::path stateFolder();

// The weather history's file in the state folder; empty when there is no state folder.
std::filesystem::path historyFile();

} // namespace ventrex
