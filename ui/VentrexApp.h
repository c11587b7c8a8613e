#pragma once

#include <QObject>

#include "app/Program.h"
#include "app/UploadingPollView.h"
#include "app/WeatherUpload.h"
#include "core/State.h"
#include "platform/AprsIsUploader.h"
#include "platform/CLocaleFacts.h"
#include "platform/DlStationLibraryLoader.h"
#include "platform/IniSettingsStore.h"
#include "platform/SerialPort.h"
#include "platform/SqliteWeatherHistory.h"
#include "platform/StatePaths.h"
#include "platform/SystemClock.h"
#include "platform/UploadLogFile.h"
#include "sources/Poller.h"
#include "sources/UltimeterLink.h"
#include "tray/QtNotificationArea.h"
#include "tray/TrayArea.h"
#include "ui/Dialogs.h"
#include "ui/HistoryOpener.h"
#include "ui/UploadNotices.h"
#include "ui/Wx1.h"

class QSocketNotifier;

namespace ventrex {

// The composition root of the desktop program: the shared state, the adapters to the system, the
// main window with its tray control, the dialogs, the polls, and the connections that tie the
// window's requests to them. A QApplication must exist.
class VentrexApp : public QObject {
    Q_OBJECT
public:
    VentrexApp();
    ~VentrexApp() override;

    // Start-up; afterwards the event loop drives the program.
    void startUp();
    // Ends the program as Exit does when the session asks it to end (SIGTERM, SIGINT).
    void exitOnSignals();

    Wx1& window() { return m_window; }
    Program& program() { return m_program; }

private:
    void connectWindow();

    CLocaleFacts m_locale;
    SystemClock m_clock;
    IniSettingsStore m_store;
    State m_state;
    QtNotificationArea m_area;
    TrayArea m_tray;
    Wx1 m_window;
    Dialogs m_dialogs;
    SerialPort m_serial;
    UltimeterLink m_ultimeter;
    DlStationLibraryLoader m_loader;
    LazySqliteWeatherHistory m_history{historyFile()};
    UploadNotices m_uploadNotices;
    AprsIsUploader m_uploader;
    UploadLogFile m_uploadLog;
    WeatherUpload m_upload;
    UploadingPollView m_pollView;
    PollContext m_context;
    Poller m_poller;
    Program m_program;
    HistoryOpener m_historyWindow;
    QSocketNotifier* m_signalNotifier = nullptr;
};

} // namespace ventrex
