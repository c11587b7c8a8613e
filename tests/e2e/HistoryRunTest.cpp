// A day and an hour of a station without rain figures of its own, polled hourly by ventrex --once
// as cron would run it: every poll a program of its own, the clock set by libfaketime, the
// station a simulator on a pseudo-terminal whose rain counter the test sets for each hour. The
// rain of the last hour and day come from the weather history that the runs leave behind.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/AprsDecoder.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Station {
    const char* name;
    const char* stationType; // setting 16
    const char* baud;
    // The simulator's command line for a rain counter of so many hundredths of an inch.
    std::function<std::vector<std::string>(int hundredths)> simulator;
};

std::vector<std::string> console(const char* model, int hundredths) {
    // A collector of 0.01 in: a click is a hundredth.
    return {VENTREX_WM2SIM, "--console", model, "--port", "1", "--rain", std::to_string(hundredths),
            "--quiet"};
}

const Station kStations[] = {
    {"Monitor2", "0", "2400", [](int h) { return console("monitor2", h); }},
    {"VantagePro", "0", "19200", [](int h) { return console("vantage-pro", h); }},
    {"Ultimeter", "1", "2400",
     [](int h) {
         // Its long-term total is the counter; today's rain the same, for the beacon's P.
         return std::vector<std::string>{VENTREX_ULTIMETERSIM, "--port", "1",
                                         "--interval",         "100",    "--rain-total",
                                         std::to_string(h),    "--rain", std::to_string(h)};
     }},
};

// One hourly poll: the counter then, and the r and p the beacon must carry (nullopt: "...").
struct Hour {
    int counter;
    std::optional<int> hour;
    std::optional<int> day = std::nullopt;
};

// From 22:00 one day to 22:00 the next. At midnight the counter drops to 0 (the console's day
// ends, or someone clears the counter): that never counts as rain, and what fell before it stays
// in the day's window.
std::vector<Hour> aDayAndAnHour() {
    std::vector<Hour> hours = {
        {10, std::nullopt}, // the first poll: nothing to count from
        {14, 4},
        {0, 0},
        {3, 3},
    };
    hours.insert(hours.end(), 16, Hour{3, 0}); // a dry day
    hours.insert(hours.end(), {
                                  {8, 5},
                                  {20, 12},
                                  {20, 0},
                                  {20, 0, std::nullopt}, // 23 hours of samples: not yet the day
                                  {21, 1, 4 + 3 + 5 + 12 + 1},
                              });
    return hours;
}

void PrintTo(const Station& station, std::ostream* out) {
    *out << station.name;
}

class HistoryRun : public ::testing::TestWithParam<Station> {
protected:
    void SetUp() override {
        fs::create_directories(dir / "sim");
        fs::create_directories(dir / "run");
        test::writeSettings(dir / "cfg", {{1, "1"},
                                          {2, GetParam().baud},
                                          {3, "60"},
                                          {4, "1"},
                                          {6, "0"},
                                          {9, "0"},
                                          {16, GetParam().stationType}});
    }

    // ventrex --once at the given hour after the start, the station showing `counter`.
    test::ProgramEnd pollAt(int hour, int counter) {
        test::EnvironmentChange stationEnv;
        stationEnv.set = {{"XDG_CONFIG_HOME", (dir / "cfg").string()}};
        test::ChildProgram station(GetParam().simulator(counter), dir / "sim", stationEnv);
        const fs::path link = dir / "cfg/ventrex/ports/com1";
        EXPECT_TRUE(test::waitFor([&] { return fs::exists(link); }, 10s)) << station.err();
        char when[64];
        std::snprintf(when, sizeof when, "@2024-03-%02d %02d:00:00", 4 + (22 + hour) / 24,
                      (22 + hour) % 24);
        test::EnvironmentChange env = test::headlessEnvironment(dir.path());
        env.set["TZ"] = "UTC";
        test::fakeClock(env, VENTREX_FAKETIME_LIB, when);
        auto end = test::runProgram({VENTREX_PROGRAM, "--once"}, dir / "run", env);
        station.signal(SIGTERM);
        station.waitExit(10s);
        // The simulator takes its link away as it ends; the next one makes it anew.
        EXPECT_TRUE(test::waitFor([&] { return !fs::exists(link); }, 10s));
        return end;
    }

    std::string weatherLine() const {
        const std::string beacon = test::readFile(dir / "run/wxaprs.txt");
        const auto start = beacon.find("\r\n") + 2;
        return beacon.substr(start, beacon.size() - start - 2);
    }

    test::TempDir dir;
};

std::string field(const std::optional<int>& hundredths) {
    if (!hundredths)
        return "...";
    char text[8];
    std::snprintf(text, sizeof text, "%03d", *hundredths);
    return text;
}

TEST_P(HistoryRun, TheRainOfTheLastHourAndDayComeFromTheHistoryOfThePolls) {
    const std::vector<Hour> hours = aDayAndAnHour();
    for (int hour = 0; hour < static_cast<int>(hours.size()); ++hour) {
        const Hour& h = hours[static_cast<std::size_t>(hour)];
        SCOPED_TRACE("hour " + std::to_string(hour));
        const test::ProgramEnd end = pollAt(hour, h.counter);
        ASSERT_EQ(end.status, 0) << end.err;
        EXPECT_EQ(end.err, "");
        const std::string line = weatherLine();
        SCOPED_TRACE(line);
        // Fixed width, dots where unknown.
        EXPECT_NE(line.find("r" + field(h.hour) + "p" + field(h.day) + "P" + field(h.counter)),
                  std::string::npos);

        const test::AprsWeather w = test::decodeAprs(line);
        SCOPED_TRACE(w.raw);
        EXPECT_TRUE(w.temperatureF && w.humidity && w.barometerInHg && w.windMph)
            << "the fields after the rain decode in their places";
        ASSERT_TRUE(w.rainSinceMidnightIn);
        EXPECT_NEAR(*w.rainSinceMidnightIn, h.counter / 100.0, 1e-9);
        EXPECT_EQ(w.rainLastHourIn.has_value(), h.hour.has_value());
        if (h.hour && w.rainLastHourIn) {
            EXPECT_NEAR(*w.rainLastHourIn, *h.hour / 100.0, 1e-9);
        }
        EXPECT_EQ(w.rainLast24HoursIn.has_value(), h.day.has_value());
        if (h.day && w.rainLast24HoursIn) {
            EXPECT_NEAR(*w.rainLast24HoursIn, *h.day / 100.0, 1e-9);
        }
    }
    EXPECT_TRUE(fs::exists(dir / "state/ventrex/history.sqlite3"));
}

INSTANTIATE_TEST_SUITE_P(Stations, HistoryRun, ::testing::ValuesIn(kStations),
                         [](const ::testing::TestParamInfo<Station>& station) {
                             return std::string(station.param.name);
                         });

} // namespace
} // namespace ventrex
