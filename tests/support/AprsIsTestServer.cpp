/*
 * Provides a loopback APRS-IS server for tests, plus helpers for a refused port and a port that
 * never answers. The constructor binds a free port and starts serve on its own thread. serve
 * accepts one connection at a time and hands it to handle, which follows the chosen
 * ServerBehaviour and records what the client sent. Results reach the test thread under m_mutex,
 * and m_changed wakes waitForConnections after each connection ends. An eventfd is the stop
 * signal: the destructor writes to it, which ends every poll in serve and readLine, and then joins
 * the thread.
 */
#include "tests/support/AprsIsTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <sstream>
#include <stdexcept>

namespace ventrex::test {
namespace {

using Steady = std::chrono::steady_clock;

// No test waits longer than this on one connection.
constexpr auto kConnectionLimit = std::chrono::seconds(30);

// Port 0 lets bind pick a free port, which listenOnLoopback reads back with getsockname.
sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening socket on 127.0.0.1 and a free port; returns the socket, sets the port.
int listenOnLoopback(int backlog, int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    port = ntohs(address.sin_port);
    return fd;
}

void sendText(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; on any error
        // the rest of the text is dropped without notice.
        const ssize_t sent = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        done += static_cast<std::size_t>(sent);
    }
}

// Reads from the client into `received` until a whole line is there (true), or the client
// closed or the stop word came or the time ran out (false).
bool readLine(int fd, int stop, std::string& received, std::size_t from,
              Steady::time_point deadline) {
    // Searching from `from` skips line ends already in the buffer, so passing received.size()
    // requires a new line end in freshly read data.
    while (received.find('\n', from) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
        if (left.count() <= 0)
            return false;
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
        // The stop eventfd is never read, so once written it stays readable and every later wait
        // returns false at once.
        if (::poll(fds, 2, static_cast<int>(left.count())) <= 0 || fds[1].revents != 0)
            return false;
        char chunk[1024];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        received.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
}

std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

int expectedPasscode(std::string_view call) {
    // Keeps at most nine characters before the SSID dash and upper-cases them, so "ab1c-7" hashes
    // "AB1C".
    std::string base(call.substr(0, call.find('-')).substr(0, 9));
    for (char& c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    base.push_back('\0'); // an odd length pairs its last letter with a zero
    std::uint16_t hash = 0x73E2;
    // XORs the text into the seed two bytes at a time; "AB1C" plus the zero has size 5, so the
    // pairs AB and 1C are used and the zero is skipped, while "ABC" pairs C with the zero. The
    // mask clears the top bit, keeping the result in 0..32767.
    for (std::size_t i = 0; i + 1 < base.size(); i += 2) {
        const auto high = static_cast<std::uint8_t>(base[i]);
        const auto low = static_cast<std::uint8_t>(base[i + 1]);
        hash = static_cast<std::uint16_t>(hash ^ ((high << 8) | low));
    }
    return hash & 0x7FFF;
}

// The listener, port and stop eventfd all exist before the thread starts, so port() and server()
// work right after construction.
AprsIsTestServer::AprsIsTestServer(ServerBehaviour behaviour) : m_behaviour(behaviour) {
    m_listener = listenOnLoopback(8, m_port);
    m_stop = ::eventfd(0, EFD_CLOEXEC);
    m_thread = std::thread([this] { serve(); });
}

AprsIsTestServer::~AprsIsTestServer() {
    const std::uint64_t one = 1;
    // The eventfd write is what lets join return; a connection still being handled also ends at
    // its next poll.
    [[maybe_unused]] const auto written = ::write(m_stop, &one, sizeof one);
    m_thread.join();
    ::close(m_listener);
    ::close(m_stop);
}

std::string AprsIsTestServer::server() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

void AprsIsTestServer::setBehaviour(ServerBehaviour behaviour) {
    const std::lock_guard lock(m_mutex);
    m_behaviour = behaviour;
}

int AprsIsTestServer::accepted() const {
    const std::lock_guard lock(m_mutex);
    return m_accepted;
}

std::vector<ServerConnection> AprsIsTestServer::connections() const {
    const std::lock_guard lock(m_mutex);
    return m_connections;
}

bool AprsIsTestServer::waitForConnections(std::size_t count,
                                          std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_connections.size() >= count; });
}

void AprsIsTestServer::serve() {
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_stop, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0)
            return;
        // Handled inline on this thread, so a second client waits in the listen queue until this
        // connection ends.
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ServerBehaviour behaviour;
        {
            const std::lock_guard lock(m_mutex);
            behaviour = m_behaviour;
            // Counted at accept, before handling, so accepted() can be one ahead of
            // connections().size() while a connection is open.
            ++m_accepted;
        }
        ServerConnection connection = handle(fd, behaviour);
        ::close(fd);
        const std::lock_guard lock(m_mutex);
        m_connections.push_back(std::move(connection));
        m_changed.notify_all();
    }
}

ServerConnection AprsIsTestServer::handle(int fd, ServerBehaviour behaviour) {
    ServerConnection c;
    const auto deadline = Steady::now() + kConnectionLimit;
    // Reads lines until close, stop or deadline, keeping every byte received, including a last
    // line that lacks its line end.
    const auto recordToEnd = [&] {
        while (readLine(fd, m_stop, c.received, c.received.size(), deadline)) {
        }
    };
    if (behaviour == ServerBehaviour::Silent) {
        recordToEnd();
        return c;
    }
    sendText(fd, "# ventrex-test-server 1.0\r\n# 21 Oct 2001 15:13:00 GMT TESTSRV 127.0.0.1\r\n");
    if (!readLine(fd, m_stop, c.received, 0, deadline))
        return c;
    c.login = firstLine(c.received);
    if (behaviour == ServerBehaviour::CloseAfterLogin)
        return c;

    std::istringstream words(c.login);
    std::string user, call, pass, passcode;
    // Expects "user CALL pass CODE"; missing words leave the strings empty, which fails the check
    // and yields an unverified answer.
    words >> user >> call >> pass >> passcode;
    c.verified =
        user == "user" && pass == "pass" && passcode == std::to_string(expectedPasscode(call));
    c.answered = true;
    sendText(fd, "# filter is not set\r\n# logresp " + call +
                     (c.verified ? " verified" : " unverified") + ", server TESTSRV\r\n");
    // The login ends at the first newline, which readLine above guaranteed; the next complete line
    // marks when the packet arrived.
    const std::size_t afterLogin = c.received.find('\n') + 1;
    if (readLine(fd, m_stop, c.received, afterLogin, deadline))
        c.packetAt = Steady::now();
    recordToEnd();
    return c;
}

std::vector<std::string> packetsOf(const ServerConnection& connection) {
    std::vector<std::string> packets;
    std::string_view rest = connection.received;
    // Drops the login line; each later line becomes a packet with its CR removed, and a final line
    // without a newline is kept.
    rest.remove_prefix(std::min(rest.size(), rest.find('\n') + 1));
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        packets.emplace_back(line);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return packets;
}

// The port was free when it was bound, and after the close nothing listens there, so connecting
// there is refused.
int closedPort() {
    int port = 0;
    ::close(listenOnLoopback(1, port));
    return port;
}

UnansweredPort::UnansweredPort() {
    m_listener = listenOnLoopback(0, m_port);
    // The queue of a listener with backlog 0 holds one connection; once it is full, the
    // kernel drops further connection requests, and the client waits in vain.
    for (int i = 0; i < 2; ++i) {
        // Non-blocking, so connect returns at once even when the queue is full and the handshake
        // cannot complete.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopback(m_port);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        m_fillers.push_back(fd);
    }
    // The first filler's handshake completes at once on loopback; the queue is full after it.
    pollfd first = {m_fillers.front(), POLLOUT, 0};
    ::poll(&first, 1, 1000);
}

UnansweredPort::~UnansweredPort() {
    for (const int fd : m_fillers)
        ::close(fd);
    ::close(m_listener);
}

} // namespace ventrex::test
