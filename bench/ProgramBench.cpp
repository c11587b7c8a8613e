// Start-up and idle cost of the real program, each against a bare Qt Widgets program measured
// in the same run. Both run on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

fs::path makeFolder() {
    std::string pattern = (fs::temp_directory_path() / "ventrex-bench-XXXXXX").string();
    return mkdtemp(pattern.data());
}

void writeSettings(const fs::path& folder, const std::string& lines) {
    fs::create_directories(folder / "cfg/ventrex");
    std::ofstream(folder / "cfg/ventrex/settings.ini") << "[Properties]\n" << lines;
}

pid_t spawn(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& extra, const fs::path& folder) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    for (const auto& [name, value] : extra)
        env.push_back(name + "=" + value);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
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

std::map<std::string, std::string> offscreen(const fs::path& folder) {
    return {{"QT_QPA_PLATFORM", "offscreen"},
            {"XDG_CONFIG_HOME", (folder / "cfg").string()},
            {"XDG_RUNTIME_DIR", folder.string()}};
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

bool waitForFile(const fs::path& file, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (!fs::exists(file)) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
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

void startUpToFirstBeacon(benchmark::State& state) {
    double ventrexSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        const fs::path folder = makeFolder();
        writeSettings(folder, std::string("4=0\n5=") + DOWNLOAD_FILE + "\n18=1\n");
        auto start = Clock::now();
        const pid_t ventrex = spawn(VENTREX_PROGRAM, {}, offscreen(folder), folder);
        if (!waitForFile(folder / "wxaprs.txt", 30s)) {
            state.SkipWithError("no beacon");
            stop(ventrex);
            break;
        }
        const double ventrexTime = std::chrono::duration<double>(Clock::now() - start).count();
        stop(ventrex);

        start = Clock::now();
        const pid_t bare = spawn(BARE_QT_WINDOW, {}, offscreen(folder), folder);
        waitpid(bare, nullptr, 0);
        const double bareTime = std::chrono::duration<double>(Clock::now() - start).count();

        ventrexSeconds += ventrexTime;
        bareSeconds += bareTime;
        state.SetIterationTime(ventrexTime);
        fs::remove_all(folder);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ventrex_ms"] = ventrexSeconds / n * 1000;
    state.counters["bare_qt_ms"] = bareSeconds / n * 1000;
    state.counters["ratio"] = ventrexSeconds / bareSeconds;
}
BENCHMARK(startUpToFirstBeacon)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Ten minutes after Start with Interval 5, compressed sixty times by libfaketime: the minute
// timer, the one-second refresh and the two polls all run, in ten seconds of real time. The CPU
// time is what those ten minutes of work cost; waiting costs nothing.
void idleTenMinutes(benchmark::State& state) {
    for (auto _ : state) {
        const fs::path folder = makeFolder();
        writeSettings(folder, std::string("3=5\n4=0\n5=") + DOWNLOAD_FILE + "\n9=1\n18=1\n");
        auto env = offscreen(folder);
        env["LD_PRELOAD"] = FAKETIME_LIB;
        env["FAKETIME"] = "+0 x60";
        const pid_t ventrex = spawn(VENTREX_PROGRAM, {}, env, folder);
        if (!waitForFile(folder / "wxaprs.txt", 30s)) {
            state.SkipWithError("no beacon");
            stop(ventrex);
            break;
        }
        const double cpuAtStart = cpuSeconds(ventrex);
        std::this_thread::sleep_for(10s);
        const double cpu = cpuSeconds(ventrex) - cpuAtStart;
        const long rss = statusValue(ventrex, "VmRSS");
        stop(ventrex);

        const pid_t bare = spawn(BARE_QT_WINDOW, {"--stay"}, offscreen(folder), folder);
        std::this_thread::sleep_for(1s);
        const long bareRss = statusValue(bare, "VmRSS");
        stop(bare);

        // The compression itself costs CPU at every wake-up: an empty one-second timer under the
        // same clock shows how much.
        auto yardstickEnv = offscreen(folder);
        yardstickEnv["LD_PRELOAD"] = FAKETIME_LIB;
        yardstickEnv["FAKETIME"] = "+0 x60";
        const pid_t ticking = spawn(BARE_QT_WINDOW, {"--tick"}, yardstickEnv, folder);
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
        state.counters["bare_qt_rss_kB"] = static_cast<double>(bareRss);
        state.counters["rss_ratio"] = static_cast<double>(rss) / static_cast<double>(bareRss);
        fs::remove_all(folder);
    }
}
BENCHMARK(idleTenMinutes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
