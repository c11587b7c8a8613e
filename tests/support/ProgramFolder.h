#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace ventrex::test {

// Whole-program tests: the program runs in a folder of the test's own and is watched from
// outside.

// Checks the condition every 20 ms until it holds (true) or the limit has passed (false).
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// How often the text holds what.
int count(const std::string& text, const std::string& what);

// The settings file under the folder that XDG_CONFIG_HOME names: [Properties] with the keys.
void writeSettings(const std::filesystem::path& configHome, const std::map<int, std::string>& keys);

} // namespace ventrex::test
