#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "tests/support/ChildProgram.h"

namespace ventrex::test {

// Whole-program tests: the program runs in a folder of the test's own and is watched from
// outside.

// Checks the condition every 20 ms until it holds (true) or the limit has passed (false).
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// How often the text holds what.
int count(const std::string& text, const std::string& what);

// ASAN_OPTIONS for a sanitizer build of the program run under libfaketime. The faked clock is
// loaded before the sanitizer's runtime, so that runtime must not insist on coming first. And the
// allocator must not read the clock: the first read initialises libfaketime, which allocates, and
// when that happens inside the allocator's own first allocation of a size (as soon as a library's
// constructor allocates before anything else has read the clock) the program hangs for good.
inline constexpr const char* kFaketimeAsanOptions =
    "verify_asan_link_order=0:detect_leaks=0:allocator_release_to_os_interval_ms=-1";

// The program's environment without a display of any kind: its settings under home/cfg, its
// state under home/state, British English.
EnvironmentChange headlessEnvironment(const std::filesystem::path& home);
// The program's clock from libfaketime (the library at `library`), set by a FAKETIME text.
void fakeClock(EnvironmentChange& env, const std::string& library, const std::string& faketime);

// The settings file under the folder that XDG_CONFIG_HOME names: [Properties] with the keys.
void writeSettings(const std::filesystem::path& configHome, const std::map<int, std::string>& keys);

} // namespace ventrex::test
