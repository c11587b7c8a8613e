#pragma once

#include <QObject>

#include "app/Program.h"
#include "core/State.h"
#include "platform/CLocaleFacts.h"
#include "platform/DlStationLibraryLoader.h"
#include "platform/IniSettingsStore.h"
#include "platform/SerialPort.h"
#include "platform/SystemClock.h"
#include "sources/Poller.h"
#include "sources/UltimeterLink.h"
#include "tray/QtNotificationArea.h"
#include "tray/TrayArea.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalLibraryNotice.h"
#include "ui/ProgramMessages.h"
#include "ui/Wx1.h"

class QSocketNotifier;

namespace ventrex {

// The whole program: the shared state, the adapters to the system, the main window with its
// tray control, the polls, and the commands that tie them together. A QApplication must exist.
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
    void wireCommands();

    CLocaleFacts m_locale;
    SystemClock m_clock;
    IniSettingsStore m_store;
    State m_state;
    QtNotificationArea m_area;
    TrayArea m_tray;
    Wx1 m_window;
    MessageBoxes m_boxes;
    ModalLibraryNotice m_notice;
    ProgramMessages m_messages;
    SerialPort m_serial;
    UltimeterLink m_ultimeter;
    DlStationLibraryLoader m_loader;
    PollContext m_context;
    Poller m_poller;
    Program m_program;
    QSocketNotifier* m_signalNotifier = nullptr;
};

} // namespace ventrex
