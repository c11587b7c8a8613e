/*
 * Runs the shared Program without a window, either for one poll (runOnce) or as a service on Qt's
 * event loop (runService). HeadlessView turns the scheduler's view calls into the minute timer,
 * the end of the loop and a count of beacons written. runOnce reads that count right after Start
 * returns, then waits a bounded time for an upload under way. In service mode SIGTERM, SIGINT and
 * SIGHUP arrive through a signalfd watched by the loop, so Exit and reload run as loop events and
 * not inside a signal handler.
 */
#include "headless/HeadlessProgram.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

#include "core/AppIdentity.h"
#include "core/NamedSettings.h"

namespace ventrex {

namespace {

constexpr int kMinute = 60 * 1000;

} // namespace

// The parts are built the way the desktop program builds them, with the window, the message
// boxes and the library notice replaced by their headless stand-ins.
HeadlessProgram::HeadlessProgram(std::ostream& messages)
    : m_out(messages), m_store(kAppTitle), m_messages(messages),
      m_pollMessages(m_messages, m_state.settings, m_ports),
      m_view(
          {.startMinuteTimer =
               [this] {
                   // Calling start on an active QTimer restarts its interval, so a second call
                   // leaves the running minute as it is.
                   if (!m_minuteTimer.isActive())
                       m_minuteTimer.start();
               },
           .endProgram =
               [this] {
                   m_minuteTimer.stop();
                   QCoreApplication::exit(0);
               },
           .beaconWritten = [this](const std::string& time) { m_messages.beaconWritten(time); }}),
      m_ultimeter(m_serial),
      m_upload(m_state, m_store, m_clock, m_messages, m_uploader, m_uploadLog),
      m_pollView(m_view, m_upload),
      m_context{m_state, m_clock, m_locale, m_pollMessages, m_pollView},
      m_poller(m_context, m_view, m_loader, m_messages, m_ultimeter, m_history),
      m_program(m_state, m_store, m_messages, m_clock, m_locale, m_view, m_view, m_poller) {
    // The members above are built in the header's order, so each reference handed on points at a
    // member that is already built; reordering the header would break that.
    m_minuteTimer.setInterval(kMinute);
    QObject::connect(&m_minuteTimer, &QTimer::timeout, [this] { m_program.minuteTick(); });
}

std::optional<int> HeadlessProgram::startUp() {
    // Before any default is taken for a choice: polling a console on /dev/ttyS0 is no way to
    // greet a new user.
    if (const auto status = nothingToPoll())
        return status;
    // The check runs again after start-up, because the ManualOnly test reads the state, which
    // startUp may have changed.
    m_program.startUp();
    return nothingToPoll();
}

std::optional<int> HeadlessProgram::nothingToPoll() {
    if (nothingStored(m_store)) {
        m_out << "ventrex: no settings are saved yet in " << m_store.fileName().toStdString()
              << ", so there is nothing to poll. Choose the source first, for example:\n"
                 "  ventrex config Source=file DavisFile=/path/to/download.txt\n"
                 "  ventrex config Source=station StationType=davis ComPort=/dev/ttyUSB0 "
                 "Baud=19200\n"
                 "  ventrex config Source=station StationType=ultimeter ComPort=/dev/ttyUSB0 "
                 "Baud=2400\n"
                 "(ventrex ports lists the serial devices), then try it with ventrex check."
              << std::endl;
        return kNothingToPollStatus;
    }
    if (m_state.settings.is(Setting::ManualOnly, 1)) {
        m_out << "ventrex: \"Only manual input\" is set in the options, so there is no source to "
                 "poll; without a window there is no manual input either. Clear it, or run "
                 "ventrex with its window."
              << std::endl;
        return kNothingToPollStatus;
    }
    return std::nullopt;
}

void HeadlessProgram::startPolling() {
    if (!m_view.minuteTimerOn())
        m_program.Start();
}

int HeadlessProgram::runOnce() {
    if (const auto status = startUp())
        return *status;
    startPolling();
    // No further polls run. The beacon count is read right after Start returns, with no event loop
    // run, so only a poll done inside Start counts.
    m_minuteTimer.stop();
    if (m_view.beaconsWritten() > 0)
        return finishUpload() ? 0 : kNotUploadedStatus;
    // When the messages already report a failure the reason is on the error stream, so the general
    // line is left out.
    if (!m_messages.failing())
        m_out << "ventrex: the poll wrote no beacon; check the source in the options ("
              << m_store.fileName().toStdString() << ")" << std::endl;
    return kNoBeaconStatus;
}

bool HeadlessProgram::finishUpload() {
    if (m_upload.status() == WeatherUpload::Status::Uploading) {
        // The local loop ends when the upload finishes or after kOnceUploadSeconds, whichever
        // comes first.
        QEventLoop loop;
        QTimer::singleShot(kOnceUploadSeconds * 1000, &loop, &QEventLoop::quit);
        m_upload.onFinished([&loop] { loop.quit(); });
        loop.exec();
        // The handler holds the local loop by reference, so it is cleared before the loop goes out
        // of scope.
        m_upload.onFinished({});
        m_upload.gaveUp(kOnceUploadSeconds);
    }
    // Any status but Failed, including an upload not yet due, counts as success.
    return m_upload.status() != WeatherUpload::Status::Failed;
}

int HeadlessProgram::runService() {
    // The signals are routed to the signalfd before start-up, so one arriving during the first
    // poll waits until the loop reads it.
    handleSignals();
    if (const auto status = startUp())
        return *status;
    startPolling();
    // QCoreApplication::exit does nothing before exec, so an end during start-up is caught here,
    // and 0 is returned instead of entering the loop.
    if (m_program.ended())
        return 0;
    return QCoreApplication::exec();
}

void HeadlessProgram::reload() {
    m_out << "ventrex: reading the settings again from " << m_store.fileName().toStdString()
          << std::endl;
    m_store.reread();
    m_program.reloadSettings();
    if (const auto status = nothingToPoll()) {
        m_minuteTimer.stop();
        // This runs from the signal notifier while the loop is running, so exit ends runService
        // with the nothing-to-poll status.
        QCoreApplication::exit(*status);
        return;
    }
    // A failure the old settings had is news again under the new ones.
    m_messages.forget();
    m_program.Start();
}

// SIGTERM (systemd stopping the service) and SIGINT (Ctrl+C) run Exit, and SIGHUP (systemctl
// reload) reads the settings again, between two polls, never in the middle of one.
void HeadlessProgram::handleSignals() {
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGINT);
    sigaddset(&handled, SIGHUP);
    // signalfd receives a signal only while it is blocked; if either call fails, the function
    // returns without a notifier.
    if (pthread_sigmask(SIG_BLOCK, &handled, nullptr) != 0)
        return;
    // The descriptor is non-blocking, so the read loop below ends once the queued signals are
    // drained.
    const int fd = signalfd(-1, &handled, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0)
        return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [this, fd] {
        signalfd_siginfo info{};
        bool stop = false;
        bool reread = false;
        while (::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            if (info.ssi_signo == SIGHUP)
                reread = true;
            else
                stop = true;
        }
        // SIGTERM or SIGINT wins: a SIGHUP read in the same batch is dropped, and no reload runs
        // once the program has ended.
        if (stop)
            m_program.Exit();
        else if (reread && !m_program.ended())
            reload();
    });
}

} // namespace ventrex
