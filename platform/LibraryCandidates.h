#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace ventrex {

// Where the program looks for one of its own libraries (the station library, the desktop
// program), in order: beside the program (the folder of /proc/self/exe), so that a build runs
// from its own folder, and then the installed library folder.
std::vector<std::filesystem::path> libraryCandidates(std::string_view fileName);

} // namespace ventrex
