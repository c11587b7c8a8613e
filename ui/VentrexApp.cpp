#include "ui/VentrexApp.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSocketNotifier>

#include <clocale>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "core/AppIdentity.h"
#include "platform/LibraryCandidates.h"
#include "ui/DeferredIconStyle.h"
#include "ui/DesktopApplication.h"
#include "ui/HelpManual.h"
#include "ui/RunVentrex.h"
#include "ui/Ventrexabout.h"
#include "ui/Wxoptions.h"
#include "ui/wxin.h"

namespace ventrex {
namespace {

// The write end of the pipe that turns a termination signal into an event.
int signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

VentrexApp::VentrexApp()
    : m_store(kAppTitle), m_area(QtNotificationArea::installedIconFile()),
      m_tray(m_area, m_state.startDir), m_window(m_state, m_tray), m_dialogs(&m_window),
      m_ultimeter(m_serial), m_uploadNotices(&m_window),
      m_upload(m_state, m_store, m_clock, m_uploadNotices, m_uploader, m_uploadLog),
      m_pollView(m_window, m_upload), m_context{m_state, m_clock, m_locale, m_dialogs, m_pollView},
      m_poller(m_context, m_window, m_loader, m_dialogs, m_ultimeter, m_history),
      m_program(m_state, m_store, m_dialogs, m_clock, m_locale, m_window, m_tray, m_poller),
      m_historyWindow(m_state, m_dialogs, libraryCandidates(kHistoryModuleFileName)) {
    // The tray control decodes the notification first (its MouseDown shows the window), then
    // the main window (a right press opens the pop-up menu).
    connect(&m_area, &QtNotificationArea::mouseMove, this, [this](double x) {
        m_tray.mouseMoveOnWindow(x);
        m_window.Form_MouseMove(x);
    });
    m_window.setTrayAvailable([] { return QtNotificationArea::available(); });
    connectWindow();
}

VentrexApp::~VentrexApp() = default;

void VentrexApp::connectWindow() {
    Wx1* w = &m_window;
    connect(w, &Wx1::startRequested, this, [this] { m_program.Start(); });
    connect(w, &Wx1::exitRequested, this, [this] { m_program.Exit(); });
    connect(w, &Wx1::minuteTicked, this, [this] { m_program.minuteTick(); });
    connect(w, &Wx1::modeRefreshRequested, this, [this] { m_program.ApplyMode(); });
    connect(w, &Wx1::optionsRequested, this, [this] {
        Wxoptions window(m_state, m_store, m_dialogs, &m_window);
        window.exec();
    });
    connect(w, &Wx1::manualInputRequested, this, [this] {
        wxin window(m_state, m_clock, m_locale, m_dialogs, &m_window);
        window.exec();
    });
    connect(w, &Wx1::aboutRequested, this, [this] {
        Ventrexabout window(&m_window);
        window.exec();
    });
    connect(w, &Wx1::helpRequested, this, [this] {
        if (!openManual())
            m_dialogs.showMessage("The manual " + manualFile().toStdString() +
                                  " could not be opened.");
    });
    connect(w, &Wx1::resetGustRequested, this, [this] { m_program.ResetGust(); });
    connect(w, &Wx1::resetDailyRainRequested, this, [this] { m_program.ResetDailyRain(); });
    connect(w, &Wx1::resetBothRequested, this, [this] { m_program.ResetBoth(); });
    connect(w, &Wx1::historyRequested, this, [this] { m_historyWindow.open(); });
    connect(w, &Wx1::lastUpdateShown, this, [this] { m_historyWindow.pollEnded(); });
}

void VentrexApp::startUp() {
    m_program.startUp();
}

void VentrexApp::exitOnSignals() {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_signalNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        while (::read(signalPipe[0], &byte, 1) > 0) {
        }
        m_program.Exit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int runVentrex(int argc, char** argv) {
    DesktopApplication application(argc, argv);
    // Qt takes the C library's locale from the environment; numbers are written by our own
    // rules, and the locale facts keep a locale object of their own.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("ventrex"));
    QApplication::setApplicationVersion(QString::fromStdString(versionWithPoints()));
    // The program lives in the tray: closing the last dialog while the main window is hidden
    // must not end it. Only Exit ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(new DeferredIconStyle);

    VentrexApp ventrex;
    application.keepPopUpsOpenWhile([menu = QPointer<QMenu>(ventrex.window().popUpMenu())] {
        return menu && menu->isVisible();
    });
    ventrex.exitOnSignals();
    ventrex.startUp();
    if (ventrex.program().ended())
        return 0;
    return QApplication::exec();
}

} // namespace ventrex
