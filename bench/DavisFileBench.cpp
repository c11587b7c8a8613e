// Usage: davis_file_bench [benchmark options]
// Runs the poll and the plain read of a generated year of records, then polls files of 10 MB and
// 100 MB in fresh processes of its own and prints their peak resident memory.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sources/DavisFileReader.h"
#include "tests/support/QuietPorts.h"

using namespace ventrex;
namespace fs = std::filesystem;

namespace {

const fs::path& workDir() {
    static const fs::path dir = [] {
        auto d = fs::temp_directory_path() / ("ventrex-bench-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Puts the value right-aligned into columns first..last (counted from 1).
void put(std::string& line, std::size_t first, std::size_t last, const std::string& value) {
    const std::size_t width = last - first + 1;
    line.replace(first - 1, width,
                 std::string(width - std::min(width, value.size()), ' ') + value.substr(0, width));
}

std::string number(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A download file of 5-minute records, as many as it takes to reach `lines` lines.
fs::path generate(const std::string& name, long long lines) {
    const fs::path file = workDir() / name;
    std::ofstream out(file, std::ios::binary);
    out << "                  Temp     Hi    Low   Out    Dew  Wind  Wind   Wind    Hi   Hi\r\n"
        << "  Date    Time     Out   Temp   Temp   Hum    Pt. Speed   Dir    Run Speed  Dir\r\n";
    static const char* const kDirections[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                              "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    for (long long i = 0; i < lines - 2; ++i) {
        const int minute = static_cast<int>(i % 288) * 5;
        std::string line(97, ' ');
        char date[16];
        std::snprintf(date, sizeof date, "%02d/%02d/01", static_cast<int>(i / 8640 % 12 + 1),
                      static_cast<int>(i / 288 % 28 + 1));
        line.replace(0, 8, date);
        char time[8];
        std::snprintf(time, sizeof time, "%2d:%02d", minute / 60, minute % 60);
        put(line, 12, 16, time);
        put(line, 24, 31, number(12.5 + static_cast<double>(i % 100) / 10, 1));
        put(line, 55, 56, std::to_string(40 + i % 60));
        put(line, 65, 69, number(static_cast<double>(i % 20), 1));
        put(line, 72, 76, number(static_cast<double>(i % 30), 1));
        put(line, 80, 82, kDirections[i % 16]);
        put(line, 84, 89, number(static_cast<double>(i % 3) / 100, 2));
        put(line, 90, 97, number(1013.2 - static_cast<double>(i % 50) / 10, 1));
        out << line << "\r\n";
    }
    return file;
}

State pollState(const fs::path& file, const char* rainReset = "06:00") {
    State state;
    state.startDir = workDir();
    state.settings.set(Setting::DavisFile, file.string());
    state.settings.set(Setting::RainReset, rainReset);
    state.settings.set(Setting::WindUnits, "Knots");
    state.settings.set(Setting::RainUnits, "mm");
    state.settings.set(Setting::TempUnits, "Celsius");
    state.settings.set(Setting::BaroUnits, "mb");
    return state;
}

void poll(const fs::path& file, const char* rainReset = "06:00") {
    State state = pollState(file, rainReset);
    quiet::FixedClock clock;
    quiet::EnglishLocale locale;
    quiet::StderrMessages messages;
    quiet::NoView view;
    PollContext context{state, clock, locale, messages, view};
    DavisFileNotices notices;
    ReadDavisFile(context, notices);
}

const fs::path& yearFile() {
    static const fs::path file = generate("year.txt", 105120);
    return file;
}

void BM_Poll(benchmark::State& st) {
    const fs::path& file = yearFile();
    for (auto _ : st)
        poll(file);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) *
                         static_cast<int64_t>(fs::file_size(file)));
}

// The worst case: no record carries the reset time, so the rain sum takes every record.
void BM_PollWithoutResetRecord(benchmark::State& st) {
    const fs::path& file = yearFile();
    for (auto _ : st)
        poll(file, "25:00");
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) *
                         static_cast<int64_t>(fs::file_size(file)));
}

void BM_PlainRead(benchmark::State& st) {
    const fs::path& file = yearFile();
    static char buffer[64 * 1024];
    for (auto _ : st) {
        const int fd = open(file.c_str(), O_RDONLY);
        long long lines = 0;
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0)
            for (ssize_t i = 0; i < got; ++i)
                lines += buffer[i] == '\n';
        close(fd);
        benchmark::DoNotOptimize(lines);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) *
                         static_cast<int64_t>(fs::file_size(file)));
}

BENCHMARK(BM_Poll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PollWithoutResetRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// Peak resident memory of a fresh process that polls the file once, in KiB.
long peakMemoryOfPoll(const char* self, const fs::path& file) {
    const pid_t child = fork();
    if (child == 0) {
        execl(self, self, "--poll-once", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--poll-once") {
        poll(argv[2]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const long bytesPerLine = static_cast<long>(fs::file_size(yearFile()) / 105120);
    for (const long megabytes : {10L, 100L}) {
        const fs::path file = generate("size.txt", megabytes * 1000 * 1000 / bytesPerLine);
        std::printf("peak memory polling a %ld MB file (%lld bytes): %ld KiB\n", megabytes,
                    static_cast<long long>(fs::file_size(file)), peakMemoryOfPoll(argv[0], file));
    }
    fs::remove_all(workDir());
    return 0;
}
