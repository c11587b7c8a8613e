/*
 * Builds the search list: the program's own folder when /proc/self/exe can be read, then the
 * folder fixed at build time, which is always on the list.
 */
#include "platform/LibraryCandidates.h"

#include <system_error>

#ifndef VENTREX_LIBRARY_DIR
#error "VENTREX_LIBRARY_DIR names the installed library folder (set by the build)"
#endif

namespace ventrex {

std::vector<std::filesystem::path> libraryCandidates(std::string_view fileName) {
    std::vector<std::filesystem::path> candidates;
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link, the list holds only the installed folder.
    if (!ec && program.has_parent_path())
        candidates.push_back(program.parent_path() / fileName);
    candidates.push_back(std::filesystem::path(VENTREX_LIBRARY_DIR) / fileName);
    return candidates;
}

} // namespace ventrex
