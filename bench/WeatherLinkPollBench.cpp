// Full polls through the station library (open, the eleven reads in the poll's order, close)
// against the console simulator: a Weather Monitor II at 2400 baud, a Vantage Pro2 (with its
// LOOP2 packet) at 19200 and at 2400, and an original Vantage Pro (which leaves the question for
// its firmware version unanswered) at 19200. Each time is reported beside the time its bytes
// need on the line (ten bits a byte), as their ratio: the line, not the library, should set the
// pace; the original Pro's ratio shows what the unanswered question costs. A last benchmark
// puts the search for the console (which a Monitor II poll now begins with) against the rest of
// a Monitor II poll.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/PortPath.h"
#include "platform/weatherlink/Console.h"
#include "platform/weatherlink/Detection.h"
#include "platform/weatherlink/SerialLink.h"
#include "platform/weatherlink/weatherlink.h"
#include "tools/sim/wm2/Wm2Simulator.h"

namespace {

using ventrex::weatherlink::ConsoleKind;
using Seconds = std::chrono::duration<double>;

// A settings folder of its own with the simulator linked as Com1, removed afterwards.
class Rig {
public:
    Rig(std::int32_t baud, ConsoleKind model, bool originalPro = false)
        : m_folder((std::filesystem::temp_directory_path() / "ventrex-bench-XXXXXX").string()) {
        if (::mkdtemp(m_folder.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        sim.emplace(baud, model);
        sim->console().addRain(37);
        sim->vantage().addRain(37);
        if (originalPro)
            sim->vantage().setFirmware("");
        sim->linkAs(ventrex::portLinkPath(1));
        sim->start();
    }
    ~Rig() {
        sim.reset();
        std::filesystem::remove_all(m_folder);
    }

    std::optional<ventrex::sim::Wm2Simulator> sim;

private:
    std::string m_folder;
};

// One poll as the program makes it; false when it failed.
bool poll(std::int32_t baud) {
    OpenCommPort(1, baud);
    const float temperature = GetOutsideTemp();
    benchmark::DoNotOptimize(GetBarometer());
    benchmark::DoNotOptimize(GetWindSpeed());
    benchmark::DoNotOptimize(GetHiWindSpeed());
    benchmark::DoNotOptimize(GetWindDirection());
    benchmark::DoNotOptimize(GetDailyRain());
    benchmark::DoNotOptimize(GetRainCal());
    benchmark::DoNotOptimize(GetOutsideHumidity());
    benchmark::DoNotOptimize(GetRainLastHour());
    benchmark::DoNotOptimize(GetRainLast24Hours());
    CloseCommPort();
    return temperature > -100;
}

void fullPoll(benchmark::State& state, ConsoleKind model, bool originalPro = false) {
    const auto baud = static_cast<std::int32_t>(state.range(0));
    Rig rig(baud, model, originalPro);
    auto& sim = *rig.sim;
    double seconds = 0, lineSeconds = 0;
    std::uint64_t bytesIn = 0, bytesOut = 0;
    for (auto _ : state) {
        sim.resetByteCounts();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = poll(baud);
        const Seconds took = std::chrono::steady_clock::now() - start;
        if (!ok) {
            state.SkipWithError("the poll failed");
            break;
        }
        state.SetIterationTime(took.count());
        seconds += took.count();
        bytesIn += sim.bytesIn();
        bytesOut += sim.bytesOut();
        lineSeconds += static_cast<double>(sim.bytesIn() + sim.bytesOut()) * 10.0 / baud;
    }
    const double polls = static_cast<double>(state.iterations());
    if (polls > 0) {
        state.counters["bytes_to_console"] = static_cast<double>(bytesIn) / polls;
        state.counters["bytes_from_console"] = static_cast<double>(bytesOut) / polls;
        state.counters["line_ms"] = lineSeconds * 1000.0 / polls;
        state.counters["ratio"] = lineSeconds > 0 ? seconds / lineSeconds : 0;
    }
}

void davisPoll(benchmark::State& state) {
    fullPoll(state, ConsoleKind::Monitor2);
}

void vantagePoll(benchmark::State& state) {
    fullPoll(state, ConsoleKind::VantagePro);
}

void originalVantageProPoll(benchmark::State& state) {
    fullPoll(state, ConsoleKind::VantagePro, true);
}

// The search for the console on a Monitor II (one station type request) against the rest of a
// poll: `detection_share` is the search's time over the poll's time without it.
void monitor2Detection(benchmark::State& state) {
    constexpr std::int32_t kBaud = 2400;
    Rig rig(kBaud, ConsoleKind::Monitor2);
    auto& sim = *rig.sim;
    double searchSeconds = 0, pollSeconds = 0;
    std::uint64_t searchBytes = 0, pollBytes = 0;
    for (auto _ : state) {
        sim.resetByteCounts();
        auto start = std::chrono::steady_clock::now();
        {
            ventrex::weatherlink::SerialLink link;
            link.open(sim.slavePath(), kBaud);
            ventrex::weatherlink::Console console(link, {});
            if (detectConsole(console) != ConsoleKind::Monitor2) {
                state.SkipWithError("the search failed");
                break;
            }
        }
        const Seconds search = std::chrono::steady_clock::now() - start;
        searchBytes += sim.bytesIn() + sim.bytesOut();
        sim.resetByteCounts();
        start = std::chrono::steady_clock::now();
        if (!poll(kBaud)) {
            state.SkipWithError("the poll failed");
            break;
        }
        const Seconds whole = std::chrono::steady_clock::now() - start;
        pollBytes += sim.bytesIn() + sim.bytesOut();
        state.SetIterationTime(search.count());
        searchSeconds += search.count();
        pollSeconds += whole.count();
    }
    const double rest = pollSeconds - searchSeconds;
    if (state.iterations() > 0 && rest > 0) {
        const double n = static_cast<double>(state.iterations());
        state.counters["search_ms"] = searchSeconds * 1000.0 / n;
        state.counters["poll_ms"] = pollSeconds * 1000.0 / n;
        state.counters["detection_share"] = searchSeconds / rest;
        state.counters["detection_bytes_share"] =
            static_cast<double>(searchBytes) / static_cast<double>(pollBytes - searchBytes);
    }
}

} // namespace

BENCHMARK(davisPoll)->Arg(2400)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(vantagePoll)
    ->Arg(19200)
    ->Arg(2400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(originalVantageProPoll)
    ->Arg(19200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(monitor2Detection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
