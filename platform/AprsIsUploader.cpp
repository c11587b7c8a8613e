/*
 * Uploads a beacon packet to an APRS-IS server with nonblocking POSIX sockets. uploadNow() runs
 * one upload through connectTo(), a LineReader for the server's lines, sendLine() and
 * closeGently(). Every wait goes through waitFor(), so a word on the cancel descriptor stops it.
 * AprsIsUploader runs each uploadNow() on a detached thread and shares a Channel with those
 * threads. The Channel's eventfd is the cancel word for all of them, and its mutex-guarded
 * receiver carries each result back through a queued Qt call.
 */
#include "platform/AprsIsUploader.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "core/AprsIs.h"

namespace ventrex {
namespace {

using Steady = std::chrono::steady_clock;
using Deadline = Steady::time_point;

// A longer line from the server is no answer of APRS-IS: it is dropped in pieces.
constexpr std::size_t kLongestLine = 4096;

std::string systemText(int error) {
    return std::generic_category().message(error);
}

std::string secondsText(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

class Socket {
public:
    explicit Socket(int fd = -1) : m_fd(fd) {}
    ~Socket() { reset(); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

enum class Wait { Ready, TimedOut, Cancelled };

// Waits for the events on the socket until the deadline, or for a word on `cancel`.
Wait waitFor(int fd, short events, Deadline deadline, int cancel) {
    // The time left is recomputed on each turn, rounded up to whole milliseconds, so a poll
    // interrupted by a signal does not restart the full wait. The cancel descriptor takes part
    // only when it is not negative. Any event on the socket, error or hang-up included, counts as
    // Ready, and the caller finds out which it was.
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady::now()).count();
        if (left <= 0)
            return Wait::TimedOut;
        pollfd fds[2] = {{fd, events, 0}, {cancel, POLLIN, 0}};
        const int ready = ::poll(fds, cancel >= 0 ? 2 : 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Wait::Cancelled;
        // Cancellation is checked before readiness, so a cancel wins when both arrive in the same
        // poll.
        if (cancel >= 0 && fds[1].revents != 0)
            return Wait::Cancelled;
        if (fds[0].revents != 0)
            return Wait::Ready;
    }
}

UploadResult outcome(UploadOutcome kind, std::string detail = {}) {
    return {kind, std::move(detail)};
}

const UploadResult kCancelled = {UploadOutcome::Failed, "the program is ending"};

// Connects to one of the name's addresses within the connect time.
UploadResult connectTo(const UploadJob& job, const UploadTimeouts& timeouts, int cancel,
                       Socket& socket) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const int looked = ::getaddrinfo(job.host.c_str(), job.port.c_str(), &hints, &found);
    if (looked != 0)
        return outcome(UploadOutcome::NotFound,
                       looked == EAI_SYSTEM ? systemText(errno) : ::gai_strerror(looked));
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);

    // One deadline covers all addresses: a slow first address uses up the time of the rest, which
    // is why a timeout ends the loop instead of moving to the next address.
    const Deadline deadline = Steady::now() + timeouts.connect;
    bool refused = false;
    std::string detail;
    for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
        socket.reset(
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (socket.get() < 0) {
            detail = systemText(errno);
            continue;
        }
        const int on = 1;
        ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        int error = 0;
        if (::connect(socket.get(), a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            // A nonblocking connect reports EINPROGRESS. The socket becomes writable when the
            // attempt ends, and SO_ERROR then holds its result, 0 for a connection.
            if (error == EINPROGRESS) {
                const Wait wait = waitFor(socket.get(), POLLOUT, deadline, cancel);
                if (wait == Wait::Cancelled)
                    return kCancelled;
                if (wait == Wait::TimedOut) {
                    detail = "no connection within " + secondsText(timeouts.connect);
                    break;
                }
                socklen_t size = sizeof error;
                if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                    error = errno;
            }
        }
        // Accepted here only means connected; uploadNow() goes on with the open socket.
        if (error == 0)
            return outcome(UploadOutcome::Accepted);
        // A refusal by any address makes the result Refused, even when a later address failed in
        // another way.
        refused = refused || error == ECONNREFUSED;
        detail = systemText(error);
    }
    socket.reset();
    if (refused)
        return outcome(UploadOutcome::Refused);
    return outcome(UploadOutcome::Unreachable, detail);
}

// The server's lines, one at a time, without their line ends.
class LineReader {
public:
    enum class Status { Line, Closed, TimedOut, Cancelled, Broken };

    LineReader(int fd, int cancel) : m_fd(fd), m_cancel(cancel) {}

    // A line already in the buffer is returned before reading again, so one receive holding
    // several lines is handed out line by line. A trailing CR is dropped, so both CR LF and LF end
    // a line.
    Status next(std::string& line, Deadline deadline) {
        for (;;) {
            const auto end = m_buffer.find('\n');
            if (end != std::string::npos) {
                line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                return Status::Line;
            }
            // A buffer above kLongestLine with no line end is thrown away; the rest of that line,
            // once its end arrives, comes back as a line of its own.
            if (m_buffer.size() > kLongestLine)
                m_buffer.clear();
            const Wait wait = waitFor(m_fd, POLLIN, deadline, m_cancel);
            if (wait == Wait::TimedOut)
                return Status::TimedOut;
            if (wait == Wait::Cancelled)
                return Status::Cancelled;
            char chunk[1024];
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got == 0)
                return Status::Closed;
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (got < 0) {
                m_error = errno;
                return Status::Broken;
            }
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }
    int error() const { return m_error; }

private:
    int m_fd;
    int m_cancel;
    std::string m_buffer;
    int m_error = 0;
};

// Sends the line and its CR LF; 0 or the error (ETIMEDOUT when the time ran out).
int sendLine(int fd, const std::string& text, std::chrono::milliseconds limit, int cancel) {
    const std::string line = text + "\r\n";
    std::string_view rest = line;
    const Deadline deadline = Steady::now() + limit;
    // Sending resumes where the last partial send stopped. MSG_NOSIGNAL turns a write to a closed
    // connection into EPIPE instead of a SIGPIPE that would end the process.
    while (!rest.empty()) {
        const ssize_t sent = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent >= 0) {
            rest.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return errno;
        const Wait wait = waitFor(fd, POLLOUT, deadline, cancel);
        if (wait == Wait::TimedOut)
            return ETIMEDOUT;
        if (wait == Wait::Cancelled)
            return ECANCELED;
    }
    return 0;
}

// What a line status means before the login has been answered.
UploadResult beforeAnswer(LineReader::Status status, const LineReader& reader) {
    switch (status) {
    case LineReader::Status::TimedOut:
        return outcome(UploadOutcome::Silent);
    case LineReader::Status::Cancelled:
        return kCancelled;
    case LineReader::Status::Broken:
        return outcome(UploadOutcome::Closed, systemText(reader.error()));
    default:
        return outcome(UploadOutcome::Closed);
    }
}

// After the last line: reads what the server still sends until it closes, so that nothing
// unread turns our close into a reset that could cost the server our packet.
void closeGently(int fd, std::chrono::milliseconds limit, int cancel) {
    ::shutdown(fd, SHUT_WR);
    // The limit starts after our side is shut for writing, which tells the server no more lines
    // come. The loop ends on the server's close, a read error, the limit or a cancel.
    const Deadline deadline = Steady::now() + limit;
    char chunk[1024];
    while (waitFor(fd, POLLIN, deadline, cancel) == Wait::Ready) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            return;
    }
}

} // namespace

// The steps run in a fixed order, and any result other than an accepted one ends the upload there.
// Socket's destructor closes the connection on every path.
UploadResult uploadNow(const UploadJob& job, const UploadTimeouts& timeouts, int cancel) {
    Socket socket;
    if (UploadResult connected = connectTo(job, timeouts, cancel, socket);
        connected.outcome != UploadOutcome::Accepted)
        return connected;

    LineReader reader(socket.get(), cancel);
    std::string line;
    // The banner comes first; the login goes after it.
    if (const auto status = reader.next(line, Steady::now() + timeouts.answer);
        status != LineReader::Status::Line)
        return beforeAnswer(status, reader);
    // A login that cannot be sent counts as Closed and a packet that cannot be sent as Failed; a
    // cancel gives kCancelled either way.
    if (const int error = sendLine(socket.get(), job.login, timeouts.send, cancel))
        return error == ECANCELED ? kCancelled : outcome(UploadOutcome::Closed, systemText(error));

    // The answer time starts afresh after the login. Lines that loginAnswer() reads as None are
    // skipped until an answer comes or the deadline passes.
    const Deadline answerBy = Steady::now() + timeouts.answer;
    LoginAnswer answer = LoginAnswer::None;
    while (answer == LoginAnswer::None) {
        if (const auto status = reader.next(line, answerBy); status != LineReader::Status::Line)
            return beforeAnswer(status, reader);
        answer = loginAnswer(line);
    }
    // Unless the job accepts it, an unverified login ends the upload before the packet is sent.
    if (answer == LoginAnswer::Unverified && !job.acceptUnverified)
        return outcome(UploadOutcome::Unverified);

    if (const int error = sendLine(socket.get(), job.packet, timeouts.send, cancel))
        return error == ECANCELED ? kCancelled : outcome(UploadOutcome::Failed, systemText(error));
    closeGently(socket.get(), timeouts.close, cancel);
    return outcome(UploadOutcome::Accepted);
}

// What the uploader shares with its threads: the receiver of their results in the thread of
// the uploader, and the word that ends them. A thread may outlive the uploader; it then finds
// the channel closed and hands back nothing.
struct AprsIsUploader::Channel {
    // Once the destructor writes to the eventfd, its counter stays above zero, so it stays
    // readable to every thread that polls it, now or later.
    Channel() : cancel(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Channel() {
        if (cancel >= 0)
            ::close(cancel);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    std::mutex mutex;
    QObject* receiver = nullptr; // null once the uploader has gone
    const int cancel;
};

AprsIsUploader::AprsIsUploader(UploadTimeouts timeouts)
    : m_timeouts(timeouts), m_channel(std::make_shared<Channel>()) {
    // The receiver is a plain QObject made in the constructor's thread, so queued calls to it run
    // in that thread's event loop.
    m_channel->receiver = new QObject;
}

AprsIsUploader::~AprsIsUploader() {
    // The receiver is taken out under the mutex, so no thread is inside invokeMethod while it is
    // deleted, and any thread coming later finds null and drops its result.
    QObject* receiver = nullptr;
    {
        const std::lock_guard lock(m_channel->mutex);
        std::swap(receiver, m_channel->receiver);
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto woken = ::write(m_channel->cancel, &one, sizeof one);
    // Results already posted to it go with it.
    delete receiver;
}

void AprsIsUploader::upload(UploadJob job, std::function<void(const UploadResult&)> done) {
    // The mutex is held across invokeMethod, so the receiver cannot be deleted between the null
    // check and the post.
    const auto hand = [](const std::shared_ptr<Channel>& channel,
                         std::function<void(const UploadResult&)> callback, UploadResult result) {
        const std::lock_guard lock(channel->mutex);
        if (channel->receiver == nullptr)
            return;
        QMetaObject::invokeMethod(
            channel->receiver,
            [callback = std::move(callback), result = std::move(result)] { callback(result); },
            Qt::QueuedConnection);
    };
    try {
        // done is copied rather than moved into the thread's lambda, so it is still there for the
        // catch when the thread cannot start.
        std::thread([channel = m_channel, timeouts = m_timeouts, job = std::move(job), done,
                     hand]() mutable {
            UploadResult result = uploadNow(job, timeouts, channel->cancel);
            hand(channel, std::move(done), std::move(result));
        }).detach();
    } catch (const std::system_error& error) {
        hand(m_channel, std::move(done), {UploadOutcome::Failed, error.what()});
    }
}

} // namespace ventrex
