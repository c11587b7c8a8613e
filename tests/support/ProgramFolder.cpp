/*
 * Helpers for whole-program tests: waiting for a condition, counting substrings, and building the
 * environment and settings file that a program run is given.
 */
#include "tests/support/ProgramFolder.h"

#include <fstream>
#include <thread>

namespace ventrex::test {

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tried before the clock, so a condition already true succeeds even with a
    // zero limit.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one past each match, so overlaps count: "aa" occurs twice in "aaa".
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

EnvironmentChange headlessEnvironment(const std::filesystem::path& home) {
    EnvironmentChange env;
    env.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"};
    env.set = {{"XDG_CONFIG_HOME", (home / "cfg").string()},
               {"XDG_STATE_HOME", (home / "state").string()},
               {"LC_ALL", "en_GB.UTF-8"}};
    return env;
}

void fakeClock(EnvironmentChange& env, const std::string& library, const std::string& faketime) {
    env.set["LD_PRELOAD"] = library;
    env.set["FAKETIME"] = faketime;
    env.set["FAKETIME_NO_CACHE"] = "1";
    // Replaces any ASAN_OPTIONS set earlier in env.
    env.set["ASAN_OPTIONS"] = kFaketimeAsanOptions;
}

void writeSettings(const std::filesystem::path& configHome,
                   const std::map<int, std::string>& keys) {
    std::filesystem::create_directories(configHome / "ventrex");
    // Truncates an existing file, and the map writes its keys in ascending order.
    std::ofstream ini(configHome / "ventrex/settings.ini");
    ini << "[Properties]\n";
    for (const auto& [key, value] : keys)
        ini << key << "=" << value << "\n";
}

} // namespace ventrex::test
