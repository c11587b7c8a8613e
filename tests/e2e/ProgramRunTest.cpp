#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/AprsDecoder.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace ventrex {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using test::count;
using test::waitFor;

// A program started in a folder of its own with extra environment, its output in a file.
class Process {
public:
    Process(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            const fs::path& folder, const fs::path& output) {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            if (env.count(entry.substr(0, entry.find('='))) == 0)
                environment.push_back(entry);
        }
        for (const auto& [name, value] : env)
            environment.push_back(name + "=" + value);
        m_pid = fork();
        if (m_pid == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            FILE* out = std::fopen(output.c_str(), "w");
            if (out != nullptr) {
                dup2(fileno(out), 1);
                dup2(fileno(out), 2);
            }
            std::vector<char*> argv;
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (auto& e : environment)
                envp.push_back(e.data());
            envp.push_back(nullptr);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }
    ~Process() {
        if (!m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    void terminate() { kill(m_pid, SIGTERM); }
    bool running() {
        poll();
        return !m_status;
    }
    // The exit code (128 + the signal for a killed process), or nullopt while it runs.
    std::optional<int> waitExit(std::chrono::milliseconds limit) {
        waitFor([this] { return !running(); }, limit);
        return m_status;
    }

private:
    void poll() {
        int status = 0;
        if (!m_status && waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Beacon {
    std::string dateLine;
    std::string weatherLine;
    ino_t inode = 0;
};

std::optional<Beacon> readBeacon(const fs::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0)
        return std::nullopt;
    const std::string text = readAll(file);
    const auto first = text.find("\r\n");
    if (first == std::string::npos || text.size() < first + 4 ||
        text.substr(text.size() - 2) != "\r\n")
        return std::nullopt;
    return Beacon{text.substr(0, first), text.substr(first + 2, text.size() - first - 4),
                  info.st_ino};
}

// Minutes since midnight of the date line's "hh:mm".
int minuteOf(const std::string& dateLine) {
    const std::string hhmm = dateLine.substr(dateLine.size() - 5);
    return std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(3, 2));
}

class ProgramRun : public ::testing::Test {
protected:
    void settings(const std::map<int, std::string>& keys) {
        test::writeSettings(dir / "cfg", keys);
    }

    // The program's environment; a fake clock from the given time description or file.
    std::map<std::string, std::string> environment(const std::string& faketime = {},
                                                   const fs::path& faketimeFile = {}) const {
        std::map<std::string, std::string> env = {
            {"QT_QPA_PLATFORM", "offscreen"},
            {"XDG_CONFIG_HOME", (dir / "cfg").string()},
            {"XDG_STATE_HOME", (dir / "state").string()},
            {"XDG_RUNTIME_DIR", dir.path().string()},
            {"LANG", "en_GB.UTF-8"},
            {"LC_ALL", "en_GB.UTF-8"},
        };
        if (!faketime.empty() || !faketimeFile.empty()) {
            env["LD_PRELOAD"] = VENTREX_FAKETIME_LIB;
            if (!faketimeFile.empty())
                env["FAKETIME_TIMESTAMP_FILE"] = faketimeFile.string();
            else
                env["FAKETIME"] = faketime;
            env["FAKETIME_NO_CACHE"] = "1";
            env["ASAN_OPTIONS"] = test::kFaketimeAsanOptions;
        }
        return env;
    }

    std::unique_ptr<Process> startVentrex(const std::string& faketime = {},
                                          const fs::path& faketimeFile = {}) {
        return std::make_unique<Process>(std::vector<std::string>{VENTREX_PROGRAM},
                                         environment(faketime, faketimeFile), dir.path(),
                                         dir / "ventrex.log");
    }

    std::string log() const { return readAll(dir / "ventrex.log"); }

    // A copy of the stored download file, written now as the station software would keep
    // writing it: the program sends no weather from a file older than two hours.
    fs::path freshDownload() const {
        const fs::path copy = dir / "download.txt";
        fs::copy_file(fs::path(VENTREX_TEST_DATA) / "e2e/download.txt", copy,
                      fs::copy_options::overwrite_existing);
        return copy;
    }

    test::TempDir dir;
    fs::path download = freshDownload();
};

TEST_F(ProgramRun, AutoStartWithADownloadFileWritesTheBeaconAtStartUp) {
    settings({{4, "0"}, {5, download.string()}, {18, "1"}});
    auto ventrex = startVentrex("@2001-10-21 15:13:00");
    std::optional<Beacon> beacon;
    ASSERT_TRUE(waitFor([&] { return (beacon = readBeacon(dir / "wxaprs.txt")).has_value(); }, 10s))
        << log();

    EXPECT_EQ(beacon->dateLine, "Oct 21 2001 15:13");
    // The last record: SW, 6 and 12 knots (6.9 and 13.8 mph), 13.4 C, 85 %, 0.8 mm since 06:00
    // and 0.6 mm in the last hour, 1013.2 mb; the file holds no whole day.
    EXPECT_EQ(beacon->weatherLine, "225/007g014t056r002p...P003h85b10132/Ventrex-2.71");
    const auto decoded = test::decodeAprs(beacon->weatherLine);
    ASSERT_TRUE(decoded.direction && decoded.gustMph && decoded.temperatureF && decoded.humidity &&
                decoded.barometerInHg)
        << decoded.raw;
    EXPECT_EQ(*decoded.direction, 225);
    EXPECT_NEAR(std::stod(beacon->weatherLine.substr(4, 3)), 6 * 1.150779, 0.5);
    EXPECT_EQ(*decoded.gustMph, 14);
    EXPECT_EQ(*decoded.temperatureF, 56);
    EXPECT_EQ(*decoded.humidity, 85);
    EXPECT_NEAR(*decoded.rainSinceMidnightIn, 0.03, 1e-9);
    EXPECT_NEAR(decoded.rainLastHourIn.value_or(-1), 0.02, 1e-9);
    EXPECT_FALSE(decoded.rainLast24HoursIn);
    EXPECT_NEAR(*decoded.barometerInHg, test::tenthsMbToInHg(10132), 0.01);

    // The session's end runs Exit: the program ends at once, without a message.
    ventrex->terminate();
    EXPECT_EQ(ventrex->waitExit(10s), std::optional<int>(0)) << log();
}

TEST_F(ProgramRun, FastMinutesRewriteTheBeaconEveryInterval) {
    settings({{3, "2"}, {4, "0"}, {5, download.string()}, {9, "0"}, {18, "1"}});
    // Sixty times as fast: a minute of the program's clock passes in a second.
    auto ventrex = startVentrex("@2024-03-05 10:00:00 x60");
    std::vector<Beacon> written;
    waitFor(
        [&] {
            const auto beacon = readBeacon(dir / "wxaprs.txt");
            if (beacon && (written.empty() || written.back().inode != beacon->inode))
                written.push_back(*beacon);
            return written.size() >= 3;
        },
        15s);
    ASSERT_GE(written.size(), 3u) << log();
    // Every write replaced the file whole, Interval minutes after the one before.
    for (std::size_t i = 1; i < written.size(); ++i) {
        SCOPED_TRACE(written[i].dateLine);
        EXPECT_EQ(minuteOf(written[i].dateLine) - minuteOf(written[i - 1].dateLine), 2);
        EXPECT_EQ(written[i].weatherLine, written[0].weatherLine);
    }
    ventrex->terminate();
    EXPECT_EQ(ventrex->waitExit(10s), std::optional<int>(0)) << log();
}

TEST_F(ProgramRun, AutomaticResetsClearTheStationOnceAtTheirMinute) {
    settings({{1, "1"},
              {3, "99"},
              {4, "1"},
              {7, "06:00"},
              {8, "06:00"},
              {9, "1"},
              {16, "0"},
              {18, "1"}});
    Process console({VENTREX_WM2SIM, "--port", "1", "--high-wind", "25", "--rain", "40"},
                    {{"XDG_CONFIG_HOME", (dir / "cfg").string()}}, dir.path(), dir / "console.log");
    ASSERT_TRUE(waitFor([&] { return fs::exists(dir / "cfg/ventrex/ports/com1"); }, 5s));
    const auto consoleLog = [&] { return readAll(dir / "console.log"); };

    // The program's clock runs at its normal pace, so the console's line keeps its timing, and
    // jumps to just before each minute tick: the tick comes within a second instead of a minute.
    const fs::path clock = dir / "clock";
    test::writeFile(clock, "@2024-03-05 05:59:30\n");
    auto ventrex = startVentrex({}, clock);
    ASSERT_TRUE(waitFor([&] { return readBeacon(dir / "wxaprs.txt").has_value(); }, 10s))
        << consoleLog() << log();
    EXPECT_EQ(count(consoleLog(), "LOOP"), 1);

    // The tick within 06:00: the gust reset and the rain reset, each with its poll; the second
    // poll's beacon carries both cleared values.
    test::writeFile(clock, "@2024-03-05 06:00:29\n");
    const auto cleared = [&] {
        const auto beacon = readBeacon(dir / "wxaprs.txt");
        return count(consoleLog(), "LOOP") >= 3 && beacon &&
               beacon->weatherLine.find("g000") != std::string::npos &&
               beacon->weatherLine.find("P000") != std::string::npos;
    };
    ASSERT_TRUE(waitFor(cleared, 10s)) << consoleLog() << log();
    // The tick a minute later resets nothing.
    test::writeFile(clock, "@2024-03-05 06:01:29\n");
    std::this_thread::sleep_for(2500ms);

    const std::string answered = consoleLog();
    EXPECT_EQ(count(answered, "LOOP"), 3) << answered;
    const auto gustClear = answered.find("WWR bank 0 0x60");
    const auto rainClear = answered.find("WWR bank 1 0xD2");
    ASSERT_NE(gustClear, std::string::npos) << answered;
    ASSERT_NE(rainClear, std::string::npos) << answered;
    EXPECT_LT(gustClear, rainClear);

    const auto beacon = readBeacon(dir / "wxaprs.txt");
    ASSERT_TRUE(beacon);
    EXPECT_EQ(beacon->dateLine, "Mar 5 2024 06:00");
    const auto decoded = test::decodeAprs(beacon->weatherLine);
    EXPECT_EQ(decoded.gustMph, std::optional<double>(0)) << decoded.raw;
    EXPECT_EQ(decoded.rainSinceMidnightIn, std::optional<double>(0)) << decoded.raw;
    ventrex->terminate();
    EXPECT_EQ(ventrex->waitExit(10s), std::optional<int>(0)) << log();
}

} // namespace
} // namespace ventrex
