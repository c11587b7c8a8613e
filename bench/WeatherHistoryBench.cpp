// Usage: weather_history_bench [benchmark options]
// What the weather history costs a station poll: the rain windows read from the store and the
// poll's row written into it, on a store that already holds eight days of 1-minute polls (the
// most it keeps). Reports the median and the 99th percentile of one poll's history work, and the
// store's size on disk after those eight days. The store goes to a temporary folder, removed at
// the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/SqliteWeatherHistory.h"
#include "sources/CounterRain.h"

using namespace ventrex;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kStart = 1'700'000'000;
constexpr std::int64_t kPollSeconds = 60;

// A poll of an Ultimeter: every column filled, the counter rising through a shower now and then.
HistoryRow pollAt(std::int64_t minute) {
    HistoryRow row;
    row.time = kStart + minute * kPollSeconds;
    row.source = "ultimeter";
    row.windDirection = 225;
    row.windMph = 7;
    row.gustMph = 18;
    row.temperatureF = 56;
    row.rainLastHourInches = 0.03;
    row.rainLast24HoursInches = 0.41;
    row.rainOfDayInches = 0.22;
    row.humidity = 85;
    row.pressureHpa = 1013.2;
    row.rainTotalInches = 12.0 + static_cast<double>(minute / 97) * 0.01;
    return row;
}

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// The history's part of one poll, as the poller runs it.
void historyOfOnePoll(WeatherHistory& history, HistoryRow row) {
    const CounterRain windows = counterRainFrom(history, row, kPollSeconds);
    benchmark::DoNotOptimize(windows);
    history.record(row);
}

void BM_HistoryPerPoll(benchmark::State& state) {
    const fs::path dir =
        fs::temp_directory_path() / ("ventrex-history-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "history.sqlite3";
    std::int64_t minute = 0;
    {
        SqliteWeatherHistory history(file);
        // Eight days of polls: from here on every new row prunes one.
        for (; minute < SqliteWeatherHistory::kKeptSeconds / kPollSeconds; ++minute)
            history.record(pollAt(minute));
    }
    state.counters["rows_after_8_days"] =
        static_cast<double>(SqliteWeatherHistory(file).since(0).size());
    state.counters["file_bytes_after_8_days"] = static_cast<double>(sizeOf(file));
    state.counters["wal_bytes_after_8_days"] = static_cast<double>(sizeOf(file.string() + "-wal"));

    SqliteWeatherHistory history(file);
    std::vector<double> micros;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        historyOfOnePoll(history, pollAt(minute++));
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    state.counters["file_bytes_at_end"] = static_cast<double>(sizeOf(file));
    // While the poller runs, the journal beside it grows to SQLite's checkpoint size.
    state.counters["wal_bytes_at_end"] = static_cast<double>(sizeOf(file.string() + "-wal"));
    fs::remove_all(dir);
}
BENCHMARK(BM_HistoryPerPoll)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
