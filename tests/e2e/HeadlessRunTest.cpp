// The program without a window, started as cron or a service manager starts it: no display at
// all, a settings folder of its own, a download file as the source.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/AprsDecoder.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kWeather = "225/007g014t056r002p...P003h85b10132/Ventrex-2.71";
const std::string kNoDownload = "ventrex: No Download.txt file ?\n";

using test::count;
using test::waitFor;

class HeadlessRun : public ::testing::Test {
protected:
    void settings(const std::map<int, std::string>& keys) {
        test::writeSettings(dir / "cfg", keys);
    }

    // No display of any kind; a clock from libfaketime when given.
    test::EnvironmentChange environment(const std::string& faketime = {}) const {
        test::EnvironmentChange env;
        env.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"};
        env.set = {{"XDG_CONFIG_HOME", (dir / "cfg").string()}, {"LC_ALL", "en_GB.UTF-8"}};
        if (!faketime.empty()) {
            env.set["LD_PRELOAD"] = VENTREX_FAKETIME_LIB;
            env.set["FAKETIME"] = faketime;
            env.set["FAKETIME_NO_CACHE"] = "1";
            env.set["ASAN_OPTIONS"] = test::kFaketimeAsanOptions;
        }
        return env;
    }

    std::string beacon() const { return test::readFile(dir / "wxaprs.txt"); }

    test::TempDir dir;
    fs::path download = fs::path(VENTREX_TEST_DATA) / "e2e/download.txt";
};

TEST_F(HeadlessRun, OnceWritesTheBeaconAndEnds) {
    settings({{4, "0"}, {5, download.string()}});
    const auto end = test::runProgram({VENTREX_PROGRAM, "--once"}, dir.path(),
                                      environment("@2001-10-21 15:13:00"));
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(end.err, "");
    EXPECT_EQ(beacon(), "Oct 21 2001 15:13\r\n" + kWeather + "\r\n");
}

// A Vantage console played by the simulator as a program of its own on Com1: one poll, and what
// receivers read from the beacon. A Vue keeps its own rain of the last hour and day; an original
// Vantage Pro keeps none, so its r and p are dots, not "no rain".
TEST_F(HeadlessRun, OnceSendsTheVantageConsolesOwnRainOfTheLastHourAndDay) {
    struct Case {
        const char* console;
        const char* lastHourClicks; // of 0.01 in
        std::optional<double> lastHourIn, last24HoursIn;
        const char* fields;
    };
    const Case cases[] = {
        {"vue", "12", 0.12, 0.85, "r012p085P040"},
        {"vantage-pro2", "0", 0.0, 0.85, "r000p085P040"},
        {"vantage-pro", "12", std::nullopt, std::nullopt, "r...p...P040"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.console);
        test::TempDir run;
        const fs::path config = run / "cfg";
        test::writeSettings(config, {{1, "1"}, {2, "19200"}, {4, "1"}, {6, "0"}, {16, "0"}});
        test::ChildProgram console({VENTREX_WM2SIM, "--console", c.console, "--port", "1", "--rain",
                                    "40", "--rain-hour", c.lastHourClicks, "--rain-24h", "85"},
                                   run.path(),
                                   {.set = {{"XDG_CONFIG_HOME", config.string()}}, .unset = {}});
        ASSERT_TRUE(waitFor([&] { return fs::exists(config / "ventrex/ports/com1"); }, 5s))
            << console.err();

        test::EnvironmentChange env = environment();
        env.set["XDG_CONFIG_HOME"] = config.string();
        env.set["XDG_STATE_HOME"] = (run / "state").string();
        const auto end = test::runProgram({VENTREX_PROGRAM, "--once"}, run.path(), env);
        ASSERT_EQ(end.status, 0) << end.err << console.err();

        const std::string text = test::readFile(run / "wxaprs.txt");
        const auto start = text.find("\r\n") + 2;
        const std::string line = text.substr(start, text.size() - start - 2);
        EXPECT_NE(line.find(c.fields), std::string::npos) << line;
        const test::AprsWeather decoded = test::decodeAprs(line);
        EXPECT_EQ(decoded.rainLastHourIn, c.lastHourIn) << decoded.raw;
        EXPECT_EQ(decoded.rainLast24HoursIn, c.last24HoursIn) << decoded.raw;
        EXPECT_EQ(decoded.rainSinceMidnightIn, std::optional<double>(0.4)) << decoded.raw;
        console.signal(SIGTERM);
        EXPECT_EQ(console.waitExit(5s), std::optional<int>(0)) << console.err();
    }
}

TEST_F(HeadlessRun, OnceReportsAFailedPollOnStandardError) {
    settings({{4, "0"}, {5, (dir / "missing.txt").string()}});
    const auto end = test::runProgram({VENTREX_PROGRAM, "--once"}, dir.path(), environment());
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.err, kNoDownload);
    EXPECT_FALSE(fs::exists(dir / "wxaprs.txt"));
}

// Manual input only leaves nothing to poll: both refuse, and the manual beacon stays.
TEST_F(HeadlessRun, ManualModeRefusesToRun) {
    settings({{4, "0"}, {5, download.string()}, {6, "1"}, {18, "1"}});
    test::writeFile(dir / "wxaprs.txt", "manual\r\n");
    for (const char* mode : {"--once", "--headless"}) {
        SCOPED_TRACE(mode);
        const auto end = test::runProgram({VENTREX_PROGRAM, mode}, dir.path(), environment());
        EXPECT_EQ(end.status, 2);
        EXPECT_EQ(count(end.err, "\n"), 1) << end.err;
        EXPECT_NE(end.err.find("\"Only manual input\" is set"), std::string::npos) << end.err;
        EXPECT_EQ(beacon(), "manual\r\n");
    }
}

TEST_F(HeadlessRun, HelpAndWrongCombinations) {
    const auto help = test::runProgram({VENTREX_PROGRAM, "--help"}, dir.path(), environment());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: ventrex [--headless | --once | --help]\n", 0), 0u);
    const auto both =
        test::runProgram({VENTREX_PROGRAM, "--once", "--headless"}, dir.path(), environment());
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err, "ventrex: --headless does not go with --once (see ventrex --help)\n");
    const auto stray =
        test::runProgram({VENTREX_PROGRAM, "--headless", "wxaprs.txt"}, dir.path(), environment());
    EXPECT_EQ(stray.status, 2);
    EXPECT_EQ(stray.err, "ventrex: wxaprs.txt does not go with --headless (see ventrex --help)\n");
}

// The program links the headless front end only; Qt Gui and Qt Widgets come with the desktop
// module, so --once, --headless and --help never load them. The dynamic loader lists what the
// program loads and stops before main.
TEST_F(HeadlessRun, LoadsNoWindowSystemLibrary) {
    auto env = environment();
    env.set["LD_TRACE_LOADED_OBJECTS"] = "1";
    const auto end = test::runProgram({VENTREX_PROGRAM}, dir.path(), env);
    ASSERT_EQ(end.status, 0) << end.err;
    EXPECT_NE(end.out.find("libQt6Core.so"), std::string::npos) << end.out;
    EXPECT_EQ(end.out.find("libQt6Gui.so"), std::string::npos) << end.out;
    EXPECT_EQ(end.out.find("libQt6Widgets.so"), std::string::npos) << end.out;
}

// Without the desktop module the program says where it looked and ends, whatever the reason.
TEST_F(HeadlessRun, DesktopModuleThatDoesNotLoad) {
    const fs::path program = dir / "bin/ventrex";
    fs::create_directories(program.parent_path());
    fs::copy_file(VENTREX_PROGRAM, program);
    const fs::path module = dir / "bin/libventrex-desktop.so";
    const std::string start = "ventrex: cannot start the desktop program: ";
    const auto end = test::runProgram({program.string()}, dir.path(), environment());
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.err.rfind(start + module.string() + " is missing; ", 0), 0u) << end.err;
    EXPECT_EQ(count(end.err, "\n"), 1) << end.err;

    test::writeFile(module, "not a shared library\n");
    const auto broken = test::runProgram({program.string()}, dir.path(), environment());
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err.rfind(start + module.string() + ": ", 0), 0u) << broken.err;
    EXPECT_EQ(count(broken.err, "\n"), 1) << broken.err;
    EXPECT_FALSE(fs::exists(dir / "wxaprs.txt"));
}

// Sixty times as fast, Interval 1: a poll about every second. A failure is reported once however
// often it repeats, the recovery once, and the same failure again after it.
TEST_F(HeadlessRun, ServicePollsOnScheduleReportsEachFailureOnceAndStopsOnSignals) {
    const fs::path source = dir / "download.txt";
    settings({{3, "1"}, {4, "0"}, {5, source.string()}, {9, "0"}});
    test::ChildProgram ventrex({VENTREX_PROGRAM, "--headless"}, dir.path(),
                               environment("@2024-03-05 10:00:00 x60"));
    const auto polls = [&](int n) {
        // Each poll of a missing file stats it; wait for the minutes instead, by the clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100 * n));
    };
    ASSERT_TRUE(waitFor([&] { return !ventrex.err().empty(); }, 10s));
    polls(3);
    EXPECT_EQ(ventrex.err(), kNoDownload);

    fs::copy_file(download, source);
    ASSERT_TRUE(waitFor([&] { return fs::exists(dir / "wxaprs.txt"); }, 10s)) << ventrex.err();
    EXPECT_EQ(beacon().substr(beacon().find("\r\n") + 2), kWeather + "\r\n");
    ASSERT_TRUE(waitFor([&] { return count(ventrex.err(), "\n") == 2; }, 5s)) << ventrex.err();
    EXPECT_EQ(count(ventrex.err(), "ventrex: the beacon was written again at 10:"), 1)
        << ventrex.err();

    fs::remove(source);
    ASSERT_TRUE(waitFor([&] { return count(ventrex.err(), kNoDownload) == 2; }, 10s))
        << ventrex.err();
    polls(3);
    EXPECT_EQ(count(ventrex.err(), "\n"), 3) << ventrex.err();

    ventrex.signal(SIGTERM);
    EXPECT_EQ(ventrex.waitExit(10s), std::optional<int>(0)) << ventrex.err();
}

TEST_F(HeadlessRun, ServiceWritesAtOnceAndEndsOnCtrlC) {
    settings({{4, "0"}, {5, download.string()}});
    test::ChildProgram ventrex({VENTREX_PROGRAM, "--headless"}, dir.path(), environment());
    ASSERT_TRUE(waitFor([&] { return fs::exists(dir / "wxaprs.txt"); }, 10s)) << ventrex.err();
    ventrex.signal(SIGINT);
    EXPECT_EQ(ventrex.waitExit(10s), std::optional<int>(0)) << ventrex.err();
    EXPECT_EQ(ventrex.err(), "");
}

} // namespace
} // namespace ventrex
