// The upload after a poll, against an APRS-IS test server on a loopback port, with the settings
// file and the state folder of a real run:
// - pollHandOff: the CPU time that the poll's own thread spends on the upload (the settings and
//   the time of the last upload read from their files, the packet made, the upload's thread
//   started), and the wall time from there to the packet at the server.
// - uploadThread: the CPU time of the upload itself on its thread (the name looked up, connect,
//   banner, login, answer, packet, close).
// Together they are the CPU time an upload adds to a poll. Goal: at most 5 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/WeatherUpload.h"
#include "core/AprsIs.h"
#include "core/State.h"
#include "core/UploadSettings.h"
#include "platform/AprsIsUploader.h"
#include "platform/IniSettingsStore.h"
#include "platform/SystemClock.h"
#include "platform/UploadLogFile.h"
#include "tests/support/AprsIsTestServer.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class NoMessages : public Messages {
public:
    void showMessage(const std::string& text) override { last = text; }
    std::string last;
};

void pollHandOff(benchmark::State& state) {
    test::AprsIsTestServer server;
    test::TempDir dir;
    IniSettingsStore store(QString::fromStdString((dir / "settings.ini").string()));
    UploadSettings settings;
    settings[UploadKey::Upload] = "1";
    settings[UploadKey::Callsign] = "N0CALL-13";
    settings[UploadKey::Passcode] = std::to_string(aprsPasscode("N0CALL"));
    settings[UploadKey::Latitude] = "42^37.14N";
    settings[UploadKey::Longitude] = "071^20.83W";
    settings[UploadKey::UploadServer] = server.server();
    writeUploadSettings(store, settings);
    State shared;
    shared.beaconText = "Oct 21 2001 15:13\r\n225/006g012t056r000p000P003h85b10132/Ventrex-2.71";
    SystemClock clock;
    NoMessages messages;
    AprsIsUploader uploader;
    UploadLogFile log(dir / "state/ventrex/last-upload");
    WeatherUpload upload(shared, store, clock, messages, uploader, log);

    double cpu = 0;
    double latency = 0;
    std::size_t connections = 0;
    for (auto _ : state) {
        // Every poll finds an upload due.
        fs::remove(log.file());
        const auto start = Steady::now();
        const double before = threadCpuSeconds();
        upload.beaconWritten();
        const double spent = threadCpuSeconds() - before;
        while (upload.status() == WeatherUpload::Status::Uploading)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        if (upload.status() != WeatherUpload::Status::Accepted ||
            !server.waitForConnections(++connections, std::chrono::seconds(5))) {
            state.SkipWithError(("not accepted: " + messages.last).c_str());
            break;
        }
        cpu += spent;
        latency +=
            std::chrono::duration<double>(server.connections().back().packetAt - start).count();
        state.SetIterationTime(spent);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["handoff_cpu_us"] = cpu / n * 1e6;
    state.counters["poll_to_packet_ms"] = latency / n * 1e3;
}
BENCHMARK(pollHandOff)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void uploadThread(benchmark::State& state) {
    test::AprsIsTestServer server;
    UploadJob job;
    job.host = "127.0.0.1";
    job.port = std::to_string(server.port());
    job.login = loginLine("N0CALL-13", aprsPasscode("N0CALL"));
    job.packet = weatherPacket("N0CALL-13", 1003677180, *parseCoordinate("42.619", Axis::Latitude),
                               *parseCoordinate("-71.347", Axis::Longitude),
                               "225/006g012t056r000p000P003h85b10132/Ventrex-2.71");
    double cpu = 0;
    for (auto _ : state) {
        const double before = threadCpuSeconds();
        const UploadResult result = uploadNow(job, UploadTimeouts{});
        const double spent = threadCpuSeconds() - before;
        if (result.outcome != UploadOutcome::Accepted) {
            state.SkipWithError("not accepted");
            break;
        }
        cpu += spent;
        state.SetIterationTime(spent);
    }
    state.counters["upload_cpu_us"] = cpu / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(uploadThread)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace ventrex

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
