// The hand-off to an APRS client, each program against its yardstick in the same run:
// - ventrex --once (settings, one poll of a download file, the beacon written) against a bare
//   C++ program that writes a file of the same size: the cost of a cron job or of a service's
//   start. Goal: at most 3 times.
// - ventrex-beacon (the file read, every field checked, its age judged) against tail -n 1 of the
//   same file: the cost of every beacon the APRS client sends. Goal: at most 2 times.
// Every run is a whole process, started and waited for. Wall time is the goal's measure; CPU time
// (user + system) is given beside it because a busy machine stretches the wall time of both sides
// unevenly.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct RunTime {
    double wall = -1; // seconds; negative when the program did not end with status 0
    double cpu = 0;
};

// Runs the program in the folder, output to /dev/null.
RunTime timedRun(const std::vector<std::string>& argv, const fs::path& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = -1;
    int status = -1;
    rusage usage{};
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0)
        wait4(pid, &status, 0, &usage);
    RunTime run;
    run.wall = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.wall = -1;
    return run;
}

struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "ventrex-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
        fs::create_directories(path / "cfg/ventrex");
        // A fresh copy: the program sends no weather from a download file older than two hours,
        // and a checkout can be older.
        fs::copy_file(DOWNLOAD_FILE, path / "download.txt");
        std::ofstream(path / "cfg/ventrex/settings.ini")
            << "[Properties]\n4=0\n5=" << (path / "download.txt").string() << "\n";
        // The program's own settings and history, and no display: as cron runs it.
        setenv("XDG_CONFIG_HOME", (path / "cfg").c_str(), 1);
        setenv("XDG_STATE_HOME", (path / "state").c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

// One pair of runs per iteration; the time reported is the program's own, the counters give
// both means and their ratio.
void compare(benchmark::State& state, const std::vector<std::string>& program,
             const std::vector<std::string>& yardstick, const char* yardstickName,
             const fs::path& folder) {
    RunTime programTotal{0, 0};
    RunTime yardstickTotal{0, 0};
    for (auto _ : state) {
        const RunTime p = timedRun(program, folder);
        const RunTime y = timedRun(yardstick, folder);
        if (p.wall < 0 || y.wall < 0) {
            state.SkipWithError("a run failed");
            break;
        }
        programTotal.wall += p.wall;
        programTotal.cpu += p.cpu;
        yardstickTotal.wall += y.wall;
        yardstickTotal.cpu += y.cpu;
        state.SetIterationTime(p.wall);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["program_ms"] = programTotal.wall / n * 1000;
    state.counters[yardstickName] = yardstickTotal.wall / n * 1000;
    state.counters["ratio"] = programTotal.wall / yardstickTotal.wall;
    state.counters["cpu_ratio"] = programTotal.cpu / yardstickTotal.cpu;
}

void onceToBeacon(benchmark::State& state) {
    const Folder folder;
    compare(state, {VENTREX_PROGRAM, "--once"}, {BARE_FILE_WRITER}, "bare_writer_ms", folder.path);
}
BENCHMARK(onceToBeacon)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void beaconCommand(benchmark::State& state) {
    const Folder folder;
    if (timedRun({VENTREX_PROGRAM, "--once"}, folder.path).wall < 0) {
        state.SkipWithError("no beacon");
        return;
    }
    compare(state, {VENTREX_BEACON_PROGRAM}, {"tail", "-n", "1", "wxaprs.txt"}, "tail_ms",
            folder.path);
}
BENCHMARK(beaconCommand)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
