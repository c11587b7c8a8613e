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
#include <vector>

#include "platform/SqliteWeatherHistory.h"
#include "tests/support/AprsDecoder.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/HistoryRows.h"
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
        test::EnvironmentChange env = test::headlessEnvironment(dir.path());
        if (!faketime.empty())
            test::fakeClock(env, VENTREX_FAKETIME_LIB, faketime);
        return env;
    }

    std::string beacon() const { return test::readFile(dir / "wxaprs.txt"); }

    test::TempDir dir;
    // A fresh copy where the station software would write it: the program sends no weather from
    // a download file older than two hours, and a checkout can be older.
    test::TempDir station;
    fs::path download = [this] {
        const fs::path copy = station / "download.txt";
        fs::copy_file(fs::path(VENTREX_TEST_DATA) / "e2e/download.txt", copy);
        return copy;
    }();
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

// A weather history that cannot be kept (its folder is a file) is said once, beside beacons that
// go on every minute and are no failed polls.
TEST_F(HeadlessRun, AHistoryThatCannotBeKeptIsReportedOnceAndTheBeaconsGoOn) {
    const fs::path source = dir / "download.txt";
    fs::copy_file(download, source); // written now, as the station software keeps writing it
    settings({{3, "1"}, {4, "0"}, {5, source.string()}, {9, "0"}});
    test::writeFile(dir / "state", "not a folder\n");
    test::ChildProgram ventrex({VENTREX_PROGRAM, "--headless"}, dir.path(),
                               environment("@2024-03-05 10:00:00 x60"));
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string b = fs::exists(dir / "wxaprs.txt") ? beacon() : "";
            return b.rfind("Mar 5 2024 10:03\r\n", 0) == 0;
        },
        20s))
        << ventrex.err();
    EXPECT_EQ(beacon().substr(beacon().find("\r\n") + 2), kWeather + "\r\n");
    const std::string err = ventrex.err();
    EXPECT_EQ(count(err, "\n"), 1) << err;
    EXPECT_EQ(err.rfind("ventrex: Cannot open the weather history " +
                            (dir / "state/ventrex/history.sqlite3").string() + ": ",
                        0),
              0u)
        << err;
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

// Runs killed between writing their temporary file and the rename (a power cut, kill -9) leave
// it behind; the next run that writes the beacon takes those files away.
TEST_F(HeadlessRun, WhatKilledRunsLeftIsGoneAfterTheNextRun) {
    settings({{4, "0"}, {5, download.string()}});
    const std::vector<std::string> once{VENTREX_KILL_AT_RENAME, VENTREX_PROGRAM, "--once"};
    const auto leftovers = [&] {
        int files = 0;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            files += entry.path().filename().string().starts_with(".wxaprs.txt.") ? 1 : 0;
        return files;
    };
    for (int run = 1; run <= 3; ++run) {
        const auto killed = test::runProgram(once, dir.path(), environment("@2001-10-21 15:13:00"));
        if (killed.status == 77)
            GTEST_SKIP() << killed.err;
        EXPECT_EQ(killed.status, 128 + SIGSYS) << killed.err;
        EXPECT_EQ(leftovers(), run);
    }
    EXPECT_FALSE(fs::exists(dir / "wxaprs.txt"));

    const auto clean = test::runProgram({VENTREX_PROGRAM, "--once"}, dir.path(),
                                        environment("@2001-10-21 15:13:00"));
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(beacon(), "Oct 21 2001 15:13\r\n" + kWeather + "\r\n");
    EXPECT_EQ(leftovers(), 0);
}

// `ventrex history` against a store of two polls, at a pinned moment in a pinned zone: 13:00 on
// 10 March 2026 in Amsterdam. One poll lies two hours back, the other more than a day.
class HistoryCommand : public HeadlessRun {
protected:
    static constexpr const char* kHeader = "time,source,wind_dir,wind_mph,gust_mph,temp_f,"
                                           "rain_1h_in,rain_24h_in,rain_day_in,humidity,"
                                           "pressure_hpa\n";
    static constexpr const char* kRecent =
        "2026-03-10T10:00:00+01:00,vantage,225,6,12,-3.5,0.02,0.35,0.12,85,1013.2\n";
    static constexpr const char* kOlder = "2026-03-09T07:15:00+01:00,file,,,,56,,,,,1009.9\n";

    fs::path store() const { return dir / "state/ventrex/history.sqlite3"; }

    void seed() const {
        SqliteWeatherHistory history(store());
        const HistoryRow recent = test::fullVantageRow(1773133200); // 2026-03-10 09:00 UTC
        HistoryRow older;
        older.time = 1773036900; // 2026-03-09 06:15 UTC
        older.source = "file";
        older.temperatureF = 56;
        older.pressureHpa = 1009.9;
        history.record(older);
        history.record(recent);
    }

    test::ProgramEnd history(const std::vector<std::string>& args,
                             const char* locale = "nl_NL.UTF-8") const {
        auto env = environment("@2026-03-10 13:00:00");
        env.set["XDG_STATE_HOME"] = (dir / "state").string();
        env.set["TZ"] = "Europe/Amsterdam";
        env.set["LC_ALL"] = locale;
        std::vector<std::string> argv{VENTREX_PROGRAM, "history"};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::runProgram(argv, dir.path(), env);
    }
};

TEST_F(HistoryCommand, PrintsTheStoreAsCsvWithADecimalPointInEveryLocale) {
    seed();
    struct Case {
        std::vector<std::string> args;
        const char* locale;
        std::string out;
    };
    const Case cases[] = {
        {{}, "nl_NL.UTF-8", std::string(kHeader) + kRecent},
        {{}, "de_DE.UTF-8", std::string(kHeader) + kRecent},
        {{"--since", "7d"}, "nl_NL.UTF-8", std::string(kHeader) + kOlder + kRecent},
        {{"--since=2d"}, "fi_FI.UTF-8", std::string(kHeader) + kOlder + kRecent},
        {{"--since", "90m"}, "en_US.UTF-8", kHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " " + c.locale);
        const auto end = history(c.args, c.locale);
        EXPECT_EQ(end.status, 0) << end.err;
        EXPECT_EQ(end.err, "");
        EXPECT_EQ(end.out, c.out);
    }
}

TEST_F(HistoryCommand, SaysWhyItCannotAndMakesNoStore) {
    // Nothing has polled yet: the header alone, and no store made by looking.
    const auto none = history({});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, kHeader);
    EXPECT_FALSE(fs::exists(store()));

    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--since", "7x"}, {"--since"}, {"--until", "1d"}, {"--since=-1d"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto wrong = history(args);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_EQ(wrong.out, "");
        EXPECT_EQ(wrong.err.rfind("ventrex history: ", 0), 0u) << wrong.err;
        EXPECT_EQ(count(wrong.err, "\n"), 1) << wrong.err;
    }

    fs::create_directories(store().parent_path());
    test::writeFile(store(), std::string(4096, 'x'));
    const auto broken = history({});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "");
    EXPECT_NE(broken.err.find(store().string()), std::string::npos) << broken.err;
}

// Not at start-up, not later: the dynamic loader lists every library it loads, also by dlopen.
TEST_F(HistoryCommand, LoadsNoWindowSystemLibrary) {
    seed();
    auto env = environment("@2026-03-10 13:00:00");
    env.set["XDG_STATE_HOME"] = (dir / "state").string();
    env.set["LD_DEBUG"] = "files";
    const auto end = test::runProgram({VENTREX_PROGRAM, "history"}, dir.path(), env);
    EXPECT_EQ(end.status, 0);
    EXPECT_NE(end.err.find("file=libQt6Core.so"), std::string::npos) << end.err;
    for (const char* library :
         {"libQt6Gui", "libQt6Widgets", "libventrex-desktop", "libventrex-history", "libQt6Charts"})
        EXPECT_EQ(end.err.find(library), std::string::npos) << library;
}

} // namespace
} // namespace ventrex
