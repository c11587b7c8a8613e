#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ventrex {

// Loads the first of `candidates` that holds a module (dlopen with `flags`) and returns the
// address of its `entry`; nullptr when none loads, with `failure` saying what happened at each
// place. A module that loads stays loaded until the process ends.
void* loadModuleEntry(const std::vector<std::filesystem::path>& candidates, const char* entry,
                      int flags, std::string& failure);

} // namespace ventrex
