// Start-up and idle cost of the real program, each against a bare Qt Widgets program (one empty
// window) measured in the same run, on the same desktop, with the same environment; its memory
// also against the bare program's window with parts like the main window's (menu bar, toolbar
// with the style's pictures, labels and line edits with text), where what is left is our own:
// - tray_area: an X server of the bench's own (Xvfb) with a tray host (trayer). AutoStart's start
//   shows the wait window, polls, and hides the main window behind its tray icon: what users run.
// - no_tray_area: the same X server without a tray host; AutoStart shows the main window, since
//   nothing else could bring it back.
// - offscreen: Qt's offscreen platform, which has no tray area either, so the window shows too;
//   it runs where there is no Xvfb.
// The X desktops need Xvfb, trayer and xdotool (scripts/install-deps); without them those runs
// are skipped with a message. Start-up ends when the file each program writes (the beacon; the
// bare program's mark once its event loop runs) exists, watched the same way for both; the CPU
// time both used by then is given beside the wall time, since a busy machine stretches the wall
// time of both unevenly. Resident memory is read a second after that for both, and after ten
// minutes of polling for the program.
// The history window, which comes in a module of its own, is opened on a week of one-minute polls
// (openHistoryWindow): its time and memory, and that nothing of it is loaded before.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/SqliteWeatherHistory.h"
#include "tools/sim/weather/SimulatedWeather.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using Environment = std::map<std::string, std::string>;

enum class Desktop { Offscreen, TrayArea, NoTrayArea };

// How long both programs run after their start-up before their memory is read: the tray icon is
// drawn, the window painted, the first timers have run.
constexpr auto kSettle = 1s;

// A fresh folder with the program's settings and its own copy of the download file (the program
// sends no weather from a download file older than two hours, and a checkout can be older).
struct Folder {
    explicit Folder(const std::string& settings) {
        std::string pattern = (fs::temp_directory_path() / "ventrex-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
        fs::create_directories(path / "cfg/ventrex");
        fs::copy_file(DOWNLOAD_FILE, path / "download.txt");
        std::ofstream(path / "cfg/ventrex/settings.ini")
            << "[Properties]\n4=0\n5=" << (path / "download.txt").string() << "\n"
            << settings;
    }
    ~Folder() { fs::remove_all(path); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    fs::path path;
};

// The environment the bench runs in, with `extra` set over it.
std::vector<std::string> environmentWith(const Environment& extra) {
    Environment all;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const auto equals = entry.find('=');
        if (equals != std::string::npos)
            all[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    for (const auto& [name, value] : extra)
        all[name] = value;
    std::vector<std::string> out;
    for (const auto& [name, value] : all)
        out.push_back(name + "=" + value);
    return out;
}

// Starts the program in the folder, its output to /dev/null; `keepFd` stays open in the child.
pid_t spawn(const std::string& program, const std::vector<std::string>& args,
            const Environment& extra, const fs::path& folder, int keepFd = -1) {
    std::vector<std::string> env = environmentWith(extra);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        if (keepFd >= 0)
            fcntl(keepFd, F_SETFD, 0);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Ends the program and returns the CPU time it used, in seconds.
double stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The program's exit status, or -1.
int run(const std::string& program, const std::vector<std::string>& args, const Environment& env) {
    const pid_t pid = spawn(program, args, env, fs::temp_directory_path());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<fs::path> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((fs::path(folder) / name).c_str(), X_OK) == 0)
            return fs::path(folder) / name;
    return std::nullopt;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool waitForFile(const fs::path& file, std::chrono::seconds limit) {
    return waitFor([&] { return fs::exists(file); }, limit);
}

// From /proc/<pid>/status, in kB.
long statusValue(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    return -1;
}

// CPU time so far, in seconds, from /proc/<pid>/stat.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stol(field);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// CPU time so far of all the program's threads, in seconds, from their schedstat (nanoseconds).
double threadSeconds(pid_t pid) {
    std::error_code error;
    double seconds = 0;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "schedstat");
        double nanoseconds = 0;
        if (in >> nanoseconds)
            seconds += nanoseconds / 1e9;
    }
    return seconds;
}

// Xvfb on a display it picks itself, for the whole run; with the tools that look at it.
class XServer {
public:
    // The running server, or nothing with the reason in `why`.
    static XServer* get(std::string& why) {
        static std::unique_ptr<XServer> server;
        static std::string failure;
        if (!server && failure.empty()) {
            auto started = std::make_unique<XServer>();
            failure = started->start();
            if (failure.empty())
                server = std::move(started);
        }
        why = failure;
        return server.get();
    }

    ~XServer() {
        if (m_pid > 0)
            stop(m_pid);
    }

    Environment environment() const { return {{"DISPLAY", m_display}, {"QT_QPA_PLATFORM", "xcb"}}; }
    const fs::path& trayer() const { return m_trayer; }

    // Runs xdotool with the arguments; true when it found what it searched for.
    bool xdotool(const std::vector<std::string>& args) const {
        return run(m_xdotool, args, environment()) == 0;
    }

private:
    std::string start() {
        const auto xvfb = findProgram("Xvfb");
        const auto trayer = findProgram("trayer");
        const auto xdotool = findProgram("xdotool");
        if (!xvfb || !trayer || !xdotool)
            return "needs Xvfb, trayer and xdotool (scripts/install-deps)";
        m_trayer = *trayer;
        m_xdotool = *xdotool;
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return "no pipe";
        m_pid = spawn(*xvfb,
                      {"-displayfd", std::to_string(ready[1]), "-screen", "0", "1024x768x24",
                       "-nolisten", "tcp", "-noreset"},
                      {}, fs::temp_directory_path(), ready[1]);
        close(ready[1]);
        std::string number;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (number.empty())
            return "Xvfb did not start";
        m_display = ":" + number;
        return {};
    }

    pid_t m_pid = -1;
    std::string m_display;
    fs::path m_trayer;
    fs::path m_xdotool;
};

// trayer's panel on the X server while it lives.
class TrayHost {
public:
    explicit TrayHost(const XServer& x) : m_x(x) {
        m_pid = spawn(x.trayer(),
                      {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                       "120", "--height", "32", "--expand", "false", "--SetDockType", "true",
                       "--transparent", "false"},
                      x.environment(), fs::temp_directory_path());
    }
    ~TrayHost() { stop(m_pid); }
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    bool waitUntilUp() const {
        return waitFor([this] { return m_x.xdotool({"search", "--name", "^panel$"}); }, 5000ms);
    }

private:
    const XServer& m_x;
    pid_t m_pid;
};

// The desktop a benchmark runs on, set up for its whole run.
struct Session {
    Session(benchmark::State& state, Desktop desktop) {
        if (desktop == Desktop::Offscreen) {
            env = {{"QT_QPA_PLATFORM", "offscreen"}};
            return;
        }
        std::string why;
        x = XServer::get(why);
        if (x == nullptr) {
            state.SkipWithError(why.c_str());
            return;
        }
        env = x->environment();
        if (desktop == Desktop::TrayArea) {
            tray = std::make_unique<TrayHost>(*x);
            if (!tray->waitUntilUp())
                state.SkipWithError("trayer did not start");
        }
    }

    // The program's settings, state and runtime folders are the folder's own.
    Environment in(const Folder& folder) const {
        Environment all = env;
        all["XDG_CONFIG_HOME"] = (folder.path / "cfg").string();
        all["XDG_STATE_HOME"] = (folder.path / "state").string();
        all["XDG_RUNTIME_DIR"] = folder.path.string();
        return all;
    }

    // 1 when the program shows a window titled as the main window, 0 when not, -1 when it
    // cannot be seen (offscreen).
    double mainWindowShown(pid_t pid) const {
        if (x == nullptr)
            return -1;
        return x->xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(pid),
                           "--name", "^ventrex +[0-9]"})
                   ? 1
                   : 0;
    }

    XServer* x = nullptr;
    std::unique_ptr<TrayHost> tray;
    Environment env;
};

struct Started {
    pid_t pid = -1;
    double seconds = -1; // negative when its file did not come
    double cpuSeconds = 0;
};

Started startUntilFile(const std::string& program, const std::vector<std::string>& args,
                       const Environment& env, const Folder& folder, const fs::path& file) {
    const auto start = Clock::now();
    Started started;
    started.pid = spawn(program, args, env, folder.path);
    if (waitForFile(file, 30s)) {
        started.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        started.cpuSeconds = threadSeconds(started.pid);
    }
    return started;
}

// A bare window (empty, or with parts like the main window's: --parts) to its first event loop
// run; its resident memory a second later, -1 when it did not start.
struct BareRun {
    Started started;
    double rss = -1;
};
BareRun runBare(const Session& session, const Folder& folder, bool parts) {
    const fs::path mark = folder.path / (parts ? "parts-ready" : "bare-ready");
    std::vector<std::string> args{"--ready", mark.string()};
    if (parts)
        args.push_back("--parts");
    BareRun run;
    run.started = startUntilFile(BARE_QT_WINDOW, args, session.in(folder), folder, mark);
    if (run.started.seconds >= 0) {
        std::this_thread::sleep_for(kSettle);
        run.rss = static_cast<double>(statusValue(run.started.pid, "VmRSS"));
    }
    stop(run.started.pid);
    return run;
}

// The median, least and greatest of the values as counters <name>_median, _min and _max.
void spread(benchmark::State& state, const std::string& name, std::vector<double> values) {
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    state.counters[name + "_median"] =
        n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    state.counters[name + "_min"] = values.front();
    state.counters[name + "_max"] = values.back();
}

// AutoStart from a download file to the first beacon, against the bare program to its first
// event loop run; then the memory of both a second later, and of the bare window with parts like
// the main window's (the fair yardstick for the shown window: the same kinds of widgets, text
// and pictures, so that what is left over is the program's own).
void startUpToFirstBeacon(benchmark::State& state, Desktop desktop) {
    const Session session(state, desktop);
    double ventrexSeconds = 0;
    double bareSeconds = 0;
    double ventrexCpu = 0;
    double bareCpu = 0;
    double rss = 0;
    double bareRssSum = 0;
    double partsRssSum = 0;
    double shown = 0;
    std::vector<double> rssRatios;
    std::vector<double> partsRatios;
    std::vector<double> rssValues;
    for (auto _ : state) {
        const Folder folder("18=1\n");
        const Started ventrex = startUntilFile(VENTREX_PROGRAM, {}, session.in(folder), folder,
                                               folder.path / "wxaprs.txt");
        if (ventrex.seconds < 0) {
            state.SkipWithError("no beacon");
            stop(ventrex.pid);
            break;
        }
        std::this_thread::sleep_for(kSettle);
        const auto ventrexRss = static_cast<double>(statusValue(ventrex.pid, "VmRSS"));
        shown += session.mainWindowShown(ventrex.pid);
        stop(ventrex.pid);

        const BareRun plain = runBare(session, folder, false);
        const BareRun parts = runBare(session, folder, true);
        if (plain.rss < 0 || parts.rss < 0) {
            state.SkipWithError("the bare program did not start");
            break;
        }
        const Started& bare = plain.started;
        const double barePlainRss = plain.rss;
        const double partsRss = parts.rss;

        rss += ventrexRss;
        bareRssSum += barePlainRss;
        partsRssSum += partsRss;
        rssValues.push_back(ventrexRss);
        rssRatios.push_back(ventrexRss / barePlainRss);
        partsRatios.push_back(ventrexRss / partsRss);
        ventrexSeconds += ventrex.seconds;
        bareSeconds += bare.seconds;
        ventrexCpu += ventrex.cpuSeconds;
        bareCpu += bare.cpuSeconds;
        state.SetIterationTime(ventrex.seconds);
    }
    const auto n = static_cast<double>(state.iterations());
    if (n == 0 || rssRatios.empty())
        return;
    state.counters["ventrex_ms"] = ventrexSeconds / n * 1000;
    state.counters["bare_qt_ms"] = bareSeconds / n * 1000;
    state.counters["ratio"] = ventrexSeconds / bareSeconds;
    state.counters["cpu_ms"] = ventrexCpu / n * 1000;
    state.counters["bare_qt_cpu_ms"] = bareCpu / n * 1000;
    state.counters["cpu_ratio"] = ventrexCpu / bareCpu;
    state.counters["rss_kB"] = rss / n;
    state.counters["bare_qt_rss_kB"] = bareRssSum / n;
    state.counters["rss_ratio"] = rss / bareRssSum;
    state.counters["parts_qt_rss_kB"] = partsRssSum / n;
    state.counters["parts_rss_ratio"] = rss / partsRssSum;
    spread(state, "rss_kB", rssValues);
    spread(state, "rss_ratio", rssRatios);
    spread(state, "parts_rss_ratio", partsRatios);
    state.counters["main_window_shown"] = shown / n;
}
BENCHMARK_CAPTURE(startUpToFirstBeacon, tray_area, Desktop::TrayArea)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startUpToFirstBeacon, no_tray_area, Desktop::NoTrayArea)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startUpToFirstBeacon, offscreen, Desktop::Offscreen)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Ten minutes after AutoStart with Interval 5, compressed sixty times by libfaketime: the minute
// timer, the one-second refresh and the two polls all run, in ten seconds of real time. The CPU
// time is what those ten minutes of work cost; waiting costs nothing.
void idleTenMinutes(benchmark::State& state, Desktop desktop) {
    const Session session(state, desktop);
    for (auto _ : state) {
        const Folder folder("3=5\n9=1\n18=1\n");
        Environment env = session.in(folder);
        env["LD_PRELOAD"] = FAKETIME_LIB;
        env["FAKETIME"] = "+0 x60";
        const Started ventrex =
            startUntilFile(VENTREX_PROGRAM, {}, env, folder, folder.path / "wxaprs.txt");
        if (ventrex.seconds < 0) {
            state.SkipWithError("no beacon");
            stop(ventrex.pid);
            break;
        }
        const double cpuAtStart = cpuSeconds(ventrex.pid);
        std::this_thread::sleep_for(10s);
        const double cpu = cpuSeconds(ventrex.pid) - cpuAtStart;
        const long rss = statusValue(ventrex.pid, "VmRSS");
        stop(ventrex.pid);

        const double barePlainRss = runBare(session, folder, false).rss;
        const double partsRss = runBare(session, folder, true).rss;

        // The compression itself costs CPU at every wake-up: an empty one-second timer under the
        // same clock shows how much.
        Environment yardstickEnv = session.in(folder);
        yardstickEnv["LD_PRELOAD"] = FAKETIME_LIB;
        yardstickEnv["FAKETIME"] = "+0 x60";
        const pid_t ticking = spawn(BARE_QT_WINDOW, {"--tick"}, yardstickEnv, folder.path);
        std::this_thread::sleep_for(1s);
        const double tickingAtStart = cpuSeconds(ticking);
        std::this_thread::sleep_for(10s);
        const double yardstick = cpuSeconds(ticking) - tickingAtStart;
        stop(ticking);
        state.counters["empty_timer_cpu_s"] = yardstick;
        state.counters["cpu_s_above_empty_timer"] = cpu - yardstick;

        state.SetIterationTime(cpu);
        state.counters["cpu_s_10min"] = cpu;
        state.counters["rss_kB"] = static_cast<double>(rss);
        state.counters["bare_qt_rss_kB"] = barePlainRss;
        state.counters["rss_ratio"] = static_cast<double>(rss) / barePlainRss;
        state.counters["parts_qt_rss_kB"] = partsRss;
        state.counters["parts_rss_ratio"] = static_cast<double>(rss) / partsRss;
    }
}
BENCHMARK_CAPTURE(idleTenMinutes, tray_area, Desktop::TrayArea)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(idleTenMinutes, offscreen, Desktop::Offscreen)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Whether the program has the library mapped, from /proc/<pid>/maps.
bool mapsHold(pid_t pid, const std::string& library) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    const std::string maps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return maps.find(library) != std::string::npos;
}

// A week of one-minute polls up to now, made once per run (on a memory file system when there
// is one: ten thousand commits) and copied into each program's state folder.
const fs::path& seededWeek() {
    // Its folder goes when the bench ends.
    struct Made {
        Made() {
            const fs::path under =
                fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
            std::string pattern = (under / "ventrex-week-XXXXXX").string();
            folder = mkdtemp(pattern.data());
        }
        ~Made() { fs::remove_all(folder); }
        fs::path folder;
    };
    static const Made made;
    static const fs::path file = [] {
        const fs::path store = made.folder / "history.sqlite3";
        const std::int64_t now = std::time(nullptr);
        ventrex::SqliteWeatherHistory history(store);
        for (const ventrex::HistoryRow& row :
             ventrex::sim::simulatedWeather(now - 7 * 24 * 3600, now, 60))
            history.record(row);
        return store;
    }();
    return file;
}

// CPU time the program goes on using until it has been idle for `quiet`, in seconds.
double cpuUntilIdle(pid_t pid, std::chrono::milliseconds quiet, std::chrono::seconds limit) {
    const double start = threadSeconds(pid);
    double last = start;
    auto since = Clock::now();
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        std::this_thread::sleep_for(20ms);
        const double now = threadSeconds(pid);
        if (now - last > 0.002) {
            last = now;
            since = Clock::now();
        } else if (Clock::now() - since >= quiet) {
            break;
        }
    }
    return last - start;
}

// The history window on a week of one-minute polls (10,081 rows), opened from the shown main
// window with Ctrl+H on an X server without a tray host: the time until it shows and the CPU
// time the program spent on it, then its last 7 days (Alt+D) until the program is idle again,
// and the resident memory before, after opening and with the week shown. Whether the window's
// module is loaded before the window opens, and after, is read from the program's maps.
void openHistoryWindow(benchmark::State& state) {
    const Session session(state, Desktop::NoTrayArea);
    if (session.x == nullptr)
        return;
    const fs::path& week = seededWeek();
    double openSeconds = 0;
    double openCpu = 0;
    double weekCpu = 0;
    double rssBefore = 0;
    double rssOpen = 0;
    double rssWeek = 0;
    double loadedBefore = 0;
    double loadedAfter = 0;
    for (auto _ : state) {
        const Folder folder("18=1\n");
        fs::create_directories(folder.path / "state/ventrex");
        fs::copy_file(week, folder.path / "state/ventrex/history.sqlite3");
        Environment env = session.in(folder);
        env["XDG_STATE_HOME"] = (folder.path / "state").string();
        const Started ventrex =
            startUntilFile(VENTREX_PROGRAM, {}, env, folder, folder.path / "wxaprs.txt");
        const std::string pid = std::to_string(ventrex.pid);
        const std::vector<std::string> mainWindow = {"search", "--sync", "--onlyvisible", "--pid",
                                                     pid, "--name", "^ventrex +[0-9]"};
        if (ventrex.seconds < 0 || !session.x->xdotool(mainWindow)) {
            state.SkipWithError("no beacon or no main window");
            stop(ventrex.pid);
            break;
        }
        std::this_thread::sleep_for(kSettle);
        rssBefore += static_cast<double>(statusValue(ventrex.pid, "VmRSS"));
        loadedBefore += mapsHold(ventrex.pid, "libventrex-history.so") ? 1 : 0;

        const double cpuAtStart = threadSeconds(ventrex.pid);
        const auto start = Clock::now();
        std::vector<std::string> press = mainWindow;
        press.insert(press.end(), {"windowfocus", "--sync", "key", "ctrl+h"});
        session.x->xdotool(press);
        const bool shown = waitFor(
            [&] {
                return session.x->xdotool(
                    {"search", "--onlyvisible", "--pid", pid, "--name", "^Ventrex History$"});
            },
            30000ms);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!shown) {
            state.SkipWithError("the history window did not show");
            stop(ventrex.pid);
            break;
        }
        cpuUntilIdle(ventrex.pid, 300ms, 10s);
        openCpu += threadSeconds(ventrex.pid) - cpuAtStart;
        openSeconds += seconds;
        std::this_thread::sleep_for(kSettle);
        rssOpen += static_cast<double>(statusValue(ventrex.pid, "VmRSS"));
        loadedAfter += mapsHold(ventrex.pid, "libventrex-history.so") ? 1 : 0;

        // The new window has the focus.
        session.x->xdotool({"key", "alt+d"});
        weekCpu += cpuUntilIdle(ventrex.pid, 300ms, 20s);
        std::this_thread::sleep_for(kSettle);
        rssWeek += static_cast<double>(statusValue(ventrex.pid, "VmRSS"));
        stop(ventrex.pid);
        state.SetIterationTime(seconds);
    }
    const auto n = static_cast<double>(state.iterations());
    if (n == 0)
        return;
    state.counters["open_ms"] = openSeconds / n * 1000;
    state.counters["open_cpu_ms"] = openCpu / n * 1000;
    state.counters["week_cpu_ms"] = weekCpu / n * 1000;
    state.counters["rss_before_kB"] = rssBefore / n;
    state.counters["rss_open_kB"] = rssOpen / n;
    state.counters["rss_week_kB"] = rssWeek / n;
    state.counters["module_before_open"] = loadedBefore / n;
    state.counters["module_after_open"] = loadedAfter / n;
}
BENCHMARK(openHistoryWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
