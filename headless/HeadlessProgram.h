#pragma once

#include <QTimer>

#include <optional>
#include <ostream>

#include "app/Program.h"
#include "app/UploadingPollView.h"
#include "app/WeatherUpload.h"
#include "core/State.h"
#include "headless/HeadlessView.h"
#include "headless/PortHintMessages.h"
#include "headless/StderrMessages.h"
#include "platform/AprsIsUploader.h"
#include "platform/CLocaleFacts.h"
#include "platform/DlStationLibraryLoader.h"
#include "platform/IniSettingsStore.h"
#include "platform/SerialPort.h"
#include "platform/SqliteWeatherHistory.h"
#include "platform/StatePaths.h"
#include "platform/SystemClock.h"
#include "platform/SystemSerialPorts.h"
#include "platform/UploadLogFile.h"
#include "sources/Poller.h"
#include "sources/UltimeterLink.h"

namespace ventrex {

// Exit statuses of the program without a window.
inline constexpr int kNoBeaconStatus = 1;      // --once: the poll wrote no beacon
inline constexpr int kNothingToPollStatus = 2; // manual input only, or nothing set up yet
inline constexpr int kNotUploadedStatus = 1;   // --once: Upload is on and the upload failed
// How long --once waits for its upload.
inline constexpr int kOnceUploadSeconds = 30;

// The program without a window or tray icon: the same start-up, polls, schedule and automatic
// resets as the desktop program, its messages on the error stream. Needs a QCoreApplication.
class HeadlessProgram {
public:
    explicit HeadlessProgram(std::ostream& messages);

    // One poll of the configured source: 0 when it wrote the beacon and, with Upload on, the
    // upload was accepted or not yet due.
    int runOnce();
    // Polls at once and then on the schedule of the settings, until SIGTERM or SIGINT; SIGHUP
    // reads the settings again and polls at once.
    int runService();

private:
    // Start-up as on the desktop; the exit status when there is nothing to poll.
    std::optional<int> startUp();
    // The exit status when the settings leave nothing to poll, said on the error stream.
    std::optional<int> nothingToPoll();
    // SIGHUP, between two polls: the settings afresh, then a poll.
    void reload();
    // Start, unless start-up already ran it (AutoStart).
    void startPolling();
    void handleSignals();
    // Waits for the upload of the poll, if one is under way; whether it did not fail.
    bool finishUpload();

    std::ostream& m_out;
    QTimer m_minuteTimer;
    CLocaleFacts m_locale;
    SystemClock m_clock;
    IniSettingsStore m_store;
    SystemSerialPorts m_ports;
    State m_state;
    StderrMessages m_messages;
    PortHintMessages m_pollMessages;
    HeadlessView m_view;
    SerialPort m_serial;
    UltimeterLink m_ultimeter;
    DlStationLibraryLoader m_loader;
    LazySqliteWeatherHistory m_history{historyFile()};
    AprsIsUploader m_uploader;
    UploadLogFile m_uploadLog;
    WeatherUpload m_upload;
    UploadingPollView m_pollView;
    PollContext m_context;
    Poller m_poller;
    Program m_program;
};

} // namespace ventrex
