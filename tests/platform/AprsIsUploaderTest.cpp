// The uploader against an APRS-IS test server on a loopback port: what goes over the wire, and
// every way the server can fail it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <optional>
#include <thread>

#include "core/AprsIs.h"
#include "platform/AprsIsUploader.h"
#include "tests/support/AprsDecoder.h"
#include "tests/support/AprsIsTestServer.h"
#include "tests/support/ProgramFolder.h"

namespace ventrex {
namespace {

using namespace std::chrono_literals;
using test::AprsIsTestServer;
using test::ServerBehaviour;

const std::string kWeather = "225/006g012t056r000p000P003h85b10132/Ventrex-2.71";
// 2001-10-21 15:13:40 UTC
constexpr std::time_t kPollTime = 1003677220;

// Short limits, so that the silent cases end quickly.
const UploadTimeouts kQuick{.connect = 500ms, .answer = 500ms, .send = 500ms, .close = 500ms};

UploadJob jobFor(const std::string& call, int passcode, int port, bool cwop = false) {
    UploadJob job;
    job.host = "127.0.0.1";
    job.port = std::to_string(port);
    job.login = loginLine(call, passcode);
    job.packet = weatherPacket(call, kPollTime, *parseCoordinate("42^37.14N", Axis::Latitude),
                               *parseCoordinate("071^20.83W", Axis::Longitude), kWeather);
    job.acceptUnverified = cwop;
    return job;
}

TEST(AprsIsUploader, LogsInAndSendsOnePacketAsTheServerExpects) {
    AprsIsTestServer server;
    const auto result = uploadNow(jobFor("N0CALL-13", 13023, server.port()), kQuick);
    EXPECT_EQ(result.outcome, UploadOutcome::Accepted) << result.detail;
    ASSERT_TRUE(server.waitForConnections(1, 5s));
    const auto connection = server.connections().at(0);

    EXPECT_EQ(connection.login, "user N0CALL-13 pass 13023 vers Ventrex 2.7.1");
    EXPECT_TRUE(connection.verified);
    // Two lines, each ending in CR LF, nothing else.
    const std::string& bytes = connection.received;
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(test::count(bytes, "\r\n"), 2);
    EXPECT_EQ(test::count(bytes, "\n"), 2);
    const auto packets = test::packetsOf(connection);
    ASSERT_EQ(packets.size(), 1u);
    const std::string& packet = packets[0];
    EXPECT_LE(packet.size(), kAprsIsLineLimit);
    // The source is the login's call, the path TCPIP* alone.
    EXPECT_EQ(packet.rfind("N0CALL-13>APZVTX,TCPIP*:/211513z", 0), 0u) << packet;
    const auto report = test::decodeAprsPacket(packet);
    ASSERT_TRUE(report.latitude && report.longitude) << report.output;
    EXPECT_NEAR(*report.latitude, 42 + 37.14 / 60, 1e-6);
    EXPECT_NEAR(*report.longitude, -(71 + 20.83 / 60), 1e-6);
    EXPECT_EQ(report.weather.raw, test::decodeAprs(kWeather).raw);
}

// Every way an upload can end short of the packet, and the CWOP id that the server does not
// verify but takes all the same.
TEST(AprsIsUploader, EachFaultEndsTheUploadWithItsOutcome) {
    struct Case {
        const char* name;
        std::optional<ServerBehaviour> behaviour; // nullopt: no test server
        std::string call;
        int passcode;
        bool cwop;
        UploadOutcome outcome;
        bool packetSent;
    };
    const Case cases[] = {
        {"CWOP id, unverified", ServerBehaviour::Normal, "CW1234", -1, true,
         UploadOutcome::Accepted, true},
        {"licensed call, wrong passcode", ServerBehaviour::Normal, "N0CALL-13", 12345, false,
         UploadOutcome::Unverified, false},
        {"licensed call, no passcode", ServerBehaviour::Normal, "N0CALL", -1, false,
         UploadOutcome::Unverified, false},
        {"silent server", ServerBehaviour::Silent, "N0CALL", 13023, false, UploadOutcome::Silent,
         false},
        {"closes before the answer", ServerBehaviour::CloseAfterLogin, "N0CALL", 13023, false,
         UploadOutcome::Closed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AprsIsTestServer server(*c.behaviour);
        const auto result = uploadNow(jobFor(c.call, c.passcode, server.port(), c.cwop), kQuick);
        EXPECT_EQ(result.outcome, c.outcome) << result.detail;
        ASSERT_TRUE(server.waitForConnections(1, 5s));
        const auto connection = server.connections().at(0);
        EXPECT_EQ(test::packetsOf(connection).size(), c.packetSent ? 1u : 0u)
            << connection.received;
        if (c.behaviour != ServerBehaviour::Silent) {
            EXPECT_EQ(connection.login, loginLine(c.call, c.passcode));
        } else {
            // Nothing is said to a server that has not greeted us.
            EXPECT_EQ(connection.received, "");
        }
    }
}

TEST(AprsIsUploader, ServersThatCannotBeReached) {
    const auto refused = uploadNow(jobFor("N0CALL", 13023, test::closedPort()), kQuick);
    EXPECT_EQ(refused.outcome, UploadOutcome::Refused) << refused.detail;

    test::UnansweredPort unanswered;
    const auto unreachable = uploadNow(jobFor("N0CALL", 13023, unanswered.port()), kQuick);
    EXPECT_EQ(unreachable.outcome, UploadOutcome::Unreachable) << unreachable.detail;
    EXPECT_EQ(unreachable.detail, "no connection within 500 ms");

    // A name the resolver refuses without asking anyone: it holds no dot and a blank.
    auto job = jobFor("N0CALL", 13023, 14580);
    job.host = "no such host";
    EXPECT_EQ(uploadNow(job, kQuick).outcome, UploadOutcome::NotFound);
}

class AprsIsUploaderLoop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "platform_tests";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
    }

    // Runs the event loop until the condition holds or the limit has passed.
    static bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition() && std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
};

// The program's uploader returns at once and hands the result back on the thread that asked.
TEST_F(AprsIsUploaderLoop, UploaderHandsTheResultBackThroughTheEventLoop) {
    AprsIsTestServer server;
    AprsIsUploader uploader(kQuick);
    std::optional<UploadResult> result;
    std::thread::id resultThread;
    uploader.upload(jobFor("N0CALL", 13023, server.port()), [&](const UploadResult& r) {
        result = r;
        resultThread = std::this_thread::get_id();
    });
    EXPECT_FALSE(result); // not before the event loop runs
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }, 5s));
    EXPECT_EQ(result->outcome, UploadOutcome::Accepted) << result->detail;
    EXPECT_EQ(resultThread, std::this_thread::get_id());
}

// An uploader that goes while its upload waits on a silent server ends that upload and drops
// its result.
TEST_F(AprsIsUploaderLoop, UploaderThatGoesEndsItsUploadsAndHandsBackNothing) {
    AprsIsTestServer server(ServerBehaviour::Silent);
    bool called = false;
    {
        AprsIsUploader uploader(UploadTimeouts{});
        uploader.upload(jobFor("N0CALL", 13023, server.port()),
                        [&](const UploadResult&) { called = true; });
        // Connected and waiting for the banner, which never comes.
        ASSERT_TRUE(runUntil([&] { return server.accepted() == 1; }, 5s));
    }
    // The silent server sees the connection end long before the 15 s answer time.
    EXPECT_TRUE(server.waitForConnections(1, 5s));
    runUntil([] { return false; }, 100ms);
    EXPECT_FALSE(called);
}

} // namespace
} // namespace ventrex
