/*
 * Derives the per-user state folder from the environment and builds the history file's path inside
 * it; an empty path passes through so callers can treat it as no folder.
 */
#include "platform/StatePaths.h"

#include <cstdlib>

namespace ventrex {

std::filesystem::path stateFolder() {
    // A relative XDG_STATE_HOME is ignored and falls through to HOME.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/')
        return std::filesystem::path(xdg) / "ventrex";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "state" / "ventrex";
    return {};
}

std::filesystem::path historyFile() {
    const auto folder = stateFolder();
    return folder.empty() ? folder : folder / "history.sqlite3";
}

} // namespace ventrex
