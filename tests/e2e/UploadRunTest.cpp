// The weather uploaded by the real program to an APRS-IS test server on a loopback port: once
// from cron (--once), as a service (--headless) and from the desktop program.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "tests/support/AprsDecoder.h"
#include "tests/support/AprsIsTestServer.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::AprsIsTestServer;
using test::count;
using test::ServerBehaviour;
using test::waitFor;

constexpr const char* kPasscode = "13023";
const std::string kPosition = "4237.14N/07120.83W_";

class UploadRun : public ::testing::Test {
protected:
    // The download file as the source, and [Upload] with these keys over a working licensed
    // call's.
    void settings(const std::string& server, const std::map<std::string, std::string>& upload = {},
                  const std::map<int, std::string>& properties = {}) {
        std::map<int, std::string> keys = {{4, "0"}, {5, download.string()}};
        for (const auto& [key, value] : properties)
            keys[key] = value;
        test::writeSettings(dir / "cfg", keys);
        std::map<std::string, std::string> values = {
            {"Upload", "1"},           {"Callsign", "N0CALL-13"},   {"Passcode", kPasscode},
            {"Latitude", "42^37.14N"}, {"Longitude", "071^20.83W"}, {"UploadServer", server}};
        for (const auto& [key, value] : upload)
            values[key] = value;
        std::ofstream ini(dir / "cfg/ventrex/settings.ini", std::ios::app);
        ini << "[Upload]\n";
        for (const auto& [key, value] : values)
            ini << key << "=" << value << "\n";
    }

    // No display, the test's own folders, UTC, and a clock from libfaketime.
    test::EnvironmentChange environment(const std::string& faketime) const {
        test::EnvironmentChange env = test::headlessEnvironment(dir.path());
        env.set["TZ"] = "UTC";
        test::fakeClock(env, VENTREX_FAKETIME_LIB, faketime);
        return env;
    }

    test::ProgramEnd once(const std::string& faketime) {
        return test::runProgram({VENTREX_PROGRAM, "--once"}, dir.path(), environment(faketime));
    }

    std::string weatherLine() const {
        const std::string beacon = test::readFile(dir / "wxaprs.txt");
        const auto start = beacon.find("\r\n") + 2;
        return beacon.substr(start, beacon.size() - start - 2);
    }

    test::TempDir dir;
    fs::path download = freshDownload();

private:
    // A copy written now: with time sped up, libfaketime ages the file's time stamp by the same
    // factor, and an old checkout's file would be too old to send.
    fs::path freshDownload() const {
        const fs::path copy = dir / "download.txt";
        fs::copy_file(fs::path(VENTREX_TEST_DATA) / "e2e/download.txt", copy);
        return copy;
    }
};

TEST_F(UploadRun, OnceUploadsTheBeaconsWeatherThenKeepsTheInterval) {
    AprsIsTestServer server;
    settings(server.server());
    const auto first = once("@2001-10-21 15:13:00");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    ASSERT_TRUE(server.waitForConnections(1, 10s));
    const auto connection = server.connections().at(0);
    EXPECT_EQ(connection.login, "user N0CALL-13 pass 13023 vers Ventrex 2.7.1");
    EXPECT_TRUE(connection.verified);
    const auto packets = test::packetsOf(connection);
    ASSERT_EQ(packets.size(), 1u) << connection.received;
    EXPECT_EQ(packets[0], "N0CALL-13>APZVTX,TCPIP*:/211513z" + kPosition + weatherLine());
    EXPECT_EQ(count(connection.received, "\r\n"), 2);

    // What the decoder reads from the packet is what it reads from the beacon.
    const auto report = test::decodeAprsPacket(packets[0]);
    ASSERT_TRUE(report.latitude && report.longitude) << report.output;
    EXPECT_NEAR(*report.latitude, 42.619, 0.0001);
    EXPECT_NEAR(*report.longitude, -71.347167, 0.0001);
    EXPECT_EQ(report.weather.raw, test::decodeAprs(weatherLine()).raw) << report.output;
    // 2001-10-21 15:13:00 UTC, kept for the next run.
    EXPECT_EQ(test::readFile(dir / "state/ventrex/last-upload"), "1003677180\n");

    // Five minutes later: the beacon is written, but no connection is made.
    const auto notDue = once("@2001-10-21 15:18:00");
    EXPECT_EQ(notDue.status, 0) << notDue.err;
    EXPECT_EQ(notDue.err, "");
    EXPECT_NE(test::readFile(dir / "wxaprs.txt").find("15:18"), std::string::npos);
    // Ten minutes after the first: the next upload, with its own time.
    const auto due = once("@2001-10-21 15:23:00");
    EXPECT_EQ(due.status, 0) << due.err;
    ASSERT_TRUE(server.waitForConnections(2, 10s));
    EXPECT_EQ(server.accepted(), 2);
    EXPECT_EQ(
        test::packetsOf(server.connections().at(1)),
        std::vector<std::string>{"N0CALL-13>APZVTX,TCPIP*:/211523z" + kPosition + weatherLine()});
}

TEST_F(UploadRun, CwopIdGoesOutWithoutPasscode) {
    AprsIsTestServer server;
    settings(server.server(), {{"Callsign", "CW1234"}, {"Passcode", "-1"}});
    const auto end = once("@2001-10-21 15:13:00");
    EXPECT_EQ(end.status, 0) << end.err;
    ASSERT_TRUE(server.waitForConnections(1, 10s));
    const auto connection = server.connections().at(0);
    EXPECT_EQ(connection.login, "user CW1234 pass -1 vers Ventrex 2.7.1");
    EXPECT_FALSE(connection.verified);
    EXPECT_EQ(test::packetsOf(connection).size(), 1u);
}

// Every fault of --once: status 1, one line on the error stream, and never the passcode.
// Time runs ten times as fast, so the silent server's 15 s pass in a moment and a half.
TEST_F(UploadRun, OnceFaultsEndWithStatusOneAndSayWhy) {
    struct Case {
        const char* name;
        ServerBehaviour behaviour;
        std::map<std::string, std::string> upload;
        std::string says;
    };
    const Case cases[] = {
        {"refused",
         ServerBehaviour::Normal,
         {{"UploadServer", "127.0.0.1:CLOSED"}},
         "127.0.0.1:CLOSED refused the connection."},
        {"wrong passcode",
         ServerBehaviour::Normal,
         {{"Passcode", "12345"}},
         "SERVER did not verify the login of N0CALL-13, so nothing was sent. Check the Passcode "
         "in the options."},
        {"silent", ServerBehaviour::Silent, {}, "SERVER did not answer the login in time."},
        {"closes",
         ServerBehaviour::CloseAfterLogin,
         {},
         "SERVER closed the connection before answering the login."},
        {"settings",
         ServerBehaviour::Normal,
         {{"Passcode", "-1"}},
         "Callsign N0CALL-13 is a licensed call: APRS-IS drops the packets of a login without a "
         "passcode, so give its Passcode."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AprsIsTestServer server(c.behaviour);
        const std::string closed = "127.0.0.1:" + std::to_string(test::closedPort());
        auto upload = c.upload;
        if (upload.count("UploadServer"))
            upload["UploadServer"] = closed;
        settings(server.server(), upload);
        std::string says = c.says;
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{"SERVER", server.server()},
              {"127.0.0.1:CLOSED", closed}}) {
            if (const auto at = says.find(from); at != std::string::npos)
                says.replace(at, from.size(), to);
        }
        const auto end = once("@2001-10-21 15:13:00 x10");
        EXPECT_EQ(end.status, 1);
        EXPECT_EQ(end.err, "ventrex: The weather was not uploaded: " + says + "\n");
        EXPECT_EQ(end.err.find("12345"), std::string::npos);
        EXPECT_EQ(end.err.find(kPasscode), std::string::npos);
        // The beacon was written all the same; nothing of the upload was kept.
        EXPECT_TRUE(fs::exists(dir / "wxaprs.txt"));
        EXPECT_FALSE(fs::exists(dir / "state/ventrex/last-upload"));
        for (const auto& connection : server.connections())
            EXPECT_TRUE(test::packetsOf(connection).empty()) << connection.received;
        fs::remove(dir / "wxaprs.txt");
    }
}

// Off: the beacon is written, and nothing connects.
TEST_F(UploadRun, OffMakesNoConnection) {
    AprsIsTestServer server;
    settings(server.server(), {{"Upload", "0"}});
    const auto end = once("@2001-10-21 15:13:00");
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(end.err, "");
    EXPECT_TRUE(fs::exists(dir / "wxaprs.txt"));
    EXPECT_EQ(server.accepted(), 0);
}

// The service polls every minute and uploads every five, sixty times as fast. A server that
// closes on every login is reported once however often it happens; when it takes the login again
// that is said once, and what goes out is the weather of that poll, nothing kept from before.
TEST_F(UploadRun, ServiceReportsAFaultOnceAndSendsNothingOldAfterIt) {
    AprsIsTestServer server(ServerBehaviour::CloseAfterLogin);
    settings(server.server(), {{"UploadInterval", "5"}}, {{3, "1"}, {9, "0"}});
    test::ChildProgram ventrex({VENTREX_PROGRAM, "--headless"}, dir.path(),
                               environment("@2001-10-21 15:13:00 x60"));
    ASSERT_TRUE(server.waitForConnections(3, 20s)) << ventrex.err();
    EXPECT_EQ(ventrex.err(), "ventrex: The weather was not uploaded: " + server.server() +
                                 " closed the connection before answering the login.\n");

    server.setBehaviour(ServerBehaviour::Normal);
    const auto tried = server.connections().size();
    ASSERT_TRUE(waitFor([&] { return count(ventrex.err(), "\n") == 2; }, 20s)) << ventrex.err();
    EXPECT_EQ(count(ventrex.err(),
                    "ventrex: The weather is uploaded to " + server.server() + " again.\n"),
              1)
        << ventrex.err();
    ventrex.signal(SIGTERM);
    EXPECT_EQ(ventrex.waitExit(10s), std::optional<int>(0)) << ventrex.err();

    // One packet in all, from a poll after the failed ones, stamped with that poll's time.
    std::vector<std::string> packets;
    for (const auto& connection : server.connections()) {
        for (const auto& packet : test::packetsOf(connection))
            packets.push_back(packet);
    }
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_GE(tried, 3u);
    const std::string start = "N0CALL-13>APZVTX,TCPIP*:/21";
    ASSERT_EQ(packets[0].rfind(start, 0), 0u) << packets[0];
    EXPECT_GT(packets[0].substr(start.size(), 4), "1515") << packets[0];
    EXPECT_EQ(test::readFile(dir / "state/ventrex/last-upload").size(), 11u);
}

// The desktop program (offscreen, AutoStart) uploads after its first poll too.
TEST_F(UploadRun, DesktopProgramUploadsAfterItsPoll) {
    AprsIsTestServer server;
    settings(server.server(), {}, {{18, "1"}});
    auto env = environment("@2001-10-21 15:13:00");
    env.unset.erase(std::remove(env.unset.begin(), env.unset.end(), "QT_QPA_PLATFORM"),
                    env.unset.end());
    env.set["QT_QPA_PLATFORM"] = "offscreen";
    test::ChildProgram ventrex({VENTREX_PROGRAM}, dir.path(), env);
    ASSERT_TRUE(server.waitForConnections(1, 20s)) << ventrex.err();
    ventrex.signal(SIGTERM);
    EXPECT_EQ(ventrex.waitExit(10s), std::optional<int>(0)) << ventrex.err();
    EXPECT_EQ(
        test::packetsOf(server.connections().at(0)),
        std::vector<std::string>{"N0CALL-13>APZVTX,TCPIP*:/211513z" + kPosition + weatherLine()});
}

} // namespace
} // namespace ventrex
