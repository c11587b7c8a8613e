// A full Davis poll through the station library (open, the nine reads in the poll's order,
// close) against the console simulator at 2400 baud. The time is reported beside the time its
// bytes need on the line (ten bits a byte), as their ratio: the line, not the library, should
// set the pace.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/weatherlink/weatherlink.h"
#include "tools/sim/wm2/Wm2Simulator.h"

namespace {

constexpr std::int32_t kBaud = 2400;

void davisPoll(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "ventrex-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    {
        ventrex::sim::Wm2Simulator sim(kBaud);
        sim.console().addRain(37);
        sim.linkAs(std::filesystem::path(folder) / "ventrex" / "ports" / "com1");
        sim.start();

        double seconds = 0, lineSeconds = 0;
        std::uint64_t bytesIn = 0, bytesOut = 0;
        const auto countsBefore = sim.console().counts();
        for (auto _ : state) {
            sim.resetByteCounts();
            const auto start = std::chrono::steady_clock::now();
            OpenCommPort(1, kBaud);
            const float temperature = GetOutsideTemp();
            benchmark::DoNotOptimize(GetBarometer());
            benchmark::DoNotOptimize(GetWindSpeed());
            benchmark::DoNotOptimize(GetHiWindSpeed());
            benchmark::DoNotOptimize(GetWindDirection());
            benchmark::DoNotOptimize(GetDailyRain());
            benchmark::DoNotOptimize(GetRainCal());
            benchmark::DoNotOptimize(GetOutsideHumidity());
            CloseCommPort();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (temperature < -100) {
                state.SkipWithError("the poll failed");
                break;
            }
            state.SetIterationTime(took.count());
            seconds += took.count();
            bytesIn += sim.bytesIn();
            bytesOut += sim.bytesOut();
            lineSeconds += static_cast<double>(sim.bytesIn() + sim.bytesOut()) * 10.0 / kBaud;
        }
        const auto counts = sim.console().counts();
        const double polls = static_cast<double>(state.iterations());
        if (polls > 0) {
            state.counters["bytes_to_console"] = static_cast<double>(bytesIn) / polls;
            state.counters["bytes_from_console"] = static_cast<double>(bytesOut) / polls;
            state.counters["loop_packets"] = (counts.loop - countsBefore.loop) / polls;
            state.counters["memory_items"] =
                (counts.memoryReads - countsBefore.memoryReads) / polls;
            state.counters["line_ms"] = lineSeconds * 1000.0 / polls;
            state.counters["ratio"] = lineSeconds > 0 ? seconds / lineSeconds : 0;
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(davisPoll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
