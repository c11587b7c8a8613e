#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ventrex::test {

// What the test server does with a connection.
enum class ServerBehaviour {
    // A banner and a keepalive line, then it reads the login, sends another comment line and
    // answers "verified" when the passcode is the call's, "unverified" otherwise; then it records
    // what comes until the client closes.
    Normal,
    // Accepts and says nothing; records until the client closes.
    Silent,
    // A banner, then it reads the login and closes without an answer.
    CloseAfterLogin,
};

// One connection as the server saw it.
struct ServerConnection {
    std::string received; // every byte the client sent
    std::string login;    // the first line, without its line end
    bool answered = false;
    bool verified = false;
    // When the first line after the login arrived (the packet), if one did.
    std::chrono::steady_clock::time_point packetAt{};
};

// An APRS-IS server on a loopback port for the tests, on a thread of its own. It takes one
// connection at a time.
class AprsIsTestServer {
public:
    explicit AprsIsTestServer(ServerBehaviour behaviour = ServerBehaviour::Normal);
    ~AprsIsTestServer();
    AprsIsTestServer(const AprsIsTestServer&) = delete;
    AprsIsTestServer& operator=(const AprsIsTestServer&) = delete;

    int port() const { return m_port; }
    // "127.0.0.1:<port>", as the UploadServer setting takes it.
    std::string server() const;
    void setBehaviour(ServerBehaviour behaviour);

    // How many connections the server has taken so far.
    int accepted() const;
    // The connections that have ended, oldest first.
    std::vector<ServerConnection> connections() const;
    // Waits until `count` connections have ended; false when the limit passed first.
    bool waitForConnections(std::size_t count, std::chrono::milliseconds limit) const;

private:
    void serve();
    ServerConnection handle(int fd, ServerBehaviour behaviour);

    int m_listener = -1;
    int m_stop = -1;
    int m_port = 0;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    ServerBehaviour m_behaviour;
    std::vector<ServerConnection> m_connections;
    int m_accepted = 0;
    std::thread m_thread;
};

// The passcode of a call, worked out here on its own from the public description of the hash,
// so that the program's hash is checked against another reading of it.
int expectedPasscode(std::string_view call);

// A loopback port that nothing listens on: connecting there is refused.
int closedPort();

// A loopback listener that never accepts and whose queue is full: a connection there is
// neither refused nor answered.
class UnansweredPort {
public:
    UnansweredPort();
    ~UnansweredPort();
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;
    int port() const { return m_port; }

private:
    int m_listener = -1;
    std::vector<int> m_fillers;
    int m_port = 0;
};

// The packets of a connection: its lines after the login, without their line ends.
std::vector<std::string> packetsOf(const ServerConnection& connection);

} // namespace ventrex::test
