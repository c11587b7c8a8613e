// Usage: davis_file_bench [benchmark options]
// Runs the poll and the plain read of a generated year of 5-minute records in the layout the
// vendor software exports, then polls files of 10 MB and 100 MB in fresh processes of its own and
// prints their peak resident memory. The files go to a temporary folder, removed at the end.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

std::string number(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The columns of a station with the common sensors, as the vendor software exports them: the
// words of the two header lines and each column's width.
struct Column {
    const char* top;
    const char* bottom;
    int width;
};
constexpr Column kColumns[] = {
    {"", "Date", 8},      {"", "Time", 7},          {"Temp", "Out", 7},  {"Hi", "Temp", 7},
    {"Low", "Temp", 7},   {"Out", "Hum", 6},        {"Dew", "Pt.", 7},   {"Wind", "Speed", 6},
    {"Wind", "Dir", 6},   {"Wind", "Run", 7},       {"Hi", "Speed", 6},  {"Hi", "Dir", 6},
    {"Wind", "Chill", 7}, {"Heat", "Index", 7},     {"THW", "Index", 7}, {"", "Bar", 8},
    {"", "Rain", 6},      {"Rain", "Rate", 6},      {"Heat", "D-D", 8},  {"Cool", "D-D", 8},
    {"In", "Temp", 7},    {"In", "Hum", 6},         {"In", "Dew", 7},    {"In", "Heat", 7},
    {"In", "EMC", 7},     {"In Air", "Density", 8}, {"Wind", "Samp", 6}, {"Wind", "Tx", 5},
    {"ISS", "Recept", 8}, {"Arc.", "Int.", 6}};

void appendRight(std::string& line, const std::string& text, int width) {
    line.append(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), ' ');
    line += text;
}

// A download file of 5-minute records from 1 January 2001 on, with m/dd/yy dates and 12-hour
// times, as many as it takes to reach `lines` lines.
fs::path generate(const std::string& name, long long lines) {
    const fs::path file = workDir() / name;
    std::ofstream out(file, std::ios::binary);
    std::string top;
    std::string bottom;
    for (const Column& c : kColumns) {
        appendRight(top, c.top, c.width);
        appendRight(bottom, c.bottom, c.width);
    }
    out << top << "\r\n" << bottom << "\r\n" << std::string(bottom.size(), '-') << "\r\n";
    static const char* const kDirections[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                              "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    std::string line;
    for (long long i = 0; i < lines - 3; ++i) {
        const int minute = static_cast<int>(i % 288) * 5;
        const int hour12 = (minute / 60) % 12 == 0 ? 12 : (minute / 60) % 12;
        using namespace std::chrono;
        const year_month_day day{sys_days{year{2001} / 1 / 1} + days{i / 288}};
        char date[16];
        std::snprintf(date, sizeof date, "%u/%02u/%02d", static_cast<unsigned>(day.month()),
                      static_cast<unsigned>(day.day()), static_cast<int>(day.year()) % 100);
        char time[16];
        std::snprintf(time, sizeof time, "%d:%02d%c", hour12, minute % 60,
                      minute < 720 ? 'a' : 'p');
        const std::string temperature = number(12.5 + static_cast<double>(i % 100) / 10, 1);
        const char* direction = kDirections[i % 16];
        const std::string values[] = {date,
                                      time,
                                      temperature,
                                      temperature,
                                      temperature,
                                      std::to_string(40 + i % 60),
                                      "8.1",
                                      number(static_cast<double>(i % 20), 1),
                                      direction,
                                      "0.42",
                                      number(static_cast<double>(i % 30), 1),
                                      direction,
                                      temperature,
                                      temperature,
                                      temperature,
                                      number(1013.2 - static_cast<double>(i % 50) / 10, 1),
                                      number(static_cast<double>(i % 3) / 100, 2),
                                      "0.0",
                                      "0.031",
                                      "0.000",
                                      "21.4",
                                      "38",
                                      "6.3",
                                      "20.1",
                                      "7.12",
                                      "1.1893",
                                      "117",
                                      "1",
                                      "100.0",
                                      "5"};
        line.clear();
        for (std::size_t k = 0; k < std::size(values); ++k)
            appendRight(line, values[k], kColumns[k].width);
        out << line << " \r\n";
    }
    return file;
}

State pollState(const fs::path& file, const char* rainReset = "06:00") {
    State state;
    // The beacon goes beside the file, so a child process that polls once leaves nothing behind.
    state.startDir = file.parent_path();
    state.settings.set(Setting::DavisFile, file.string());
    state.settings.set(Setting::RainReset, rainReset);
    state.settings.set(Setting::WindUnits, "Knots");
    state.settings.set(Setting::RainUnits, "mm");
    state.settings.set(Setting::TempUnits, "Celsius");
    state.settings.set(Setting::BaroUnits, "mb");
    return state;
}

MainReading poll(const fs::path& file, const char* rainReset = "06:00") {
    State state = pollState(file, rainReset);
    quiet::FixedClock clock;
    quiet::EnglishLocale locale;
    quiet::StderrMessages messages;
    quiet::NoView view;
    PollContext context{state, clock, locale, messages, view};
    quiet::FilePoller(context).poller.ReadDavisFile();
    return state.reading;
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

// The worst case: no record carries the reset time (an hour that does not exist), so the rain
// sum reads every record of the year.
void BM_PollWithoutResetRecord(benchmark::State& st) {
    const fs::path& file = yearFile();
    for (auto _ : st)
        poll(file, "25:00");
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) *
                         static_cast<int64_t>(fs::file_size(file)));
}

// The same worst case, checked to carry the rain of the last hour and day: the windows read the
// records of the last 24 hours again for their dates and archive intervals.
void BM_PollWithRainWindows(benchmark::State& st) {
    const fs::path& file = yearFile();
    for (auto _ : st) {
        const MainReading reading = poll(file, "25:00");
        if (reading.rainHour == "..." || reading.rain24h == "...") {
            st.SkipWithError("the rain of the last hour and day are not known");
            break;
        }
    }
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
BENCHMARK(BM_PollWithRainWindows)->Unit(benchmark::kMillisecond);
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
