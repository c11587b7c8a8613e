/*
 * Runs one trial of the next poll from the command line and prints labelled lines that say whether
 * that poll would write the beacon. Check connects the real settings store, serial ports, clock,
 * locale and station library loader to a Poller through a PollContext. The window is replaced by
 * NoView, messages are collected rather than shown, and the history keeps no rows. run first reads
 * and vets the stored settings, then probes and polls the source those settings choose, and last
 * checks the beacon folder. It returns 0 only when a weather line was composed and the folder can
 * be written.
 */
#include "headless/CheckCommand.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/AppIdentity.h"
#include "core/Beacon.h"
#include "core/NamedSettings.h"
#include "core/SettingsIO.h"
#include "core/State.h"
#include "headless/StderrMessages.h"
#include "platform/CLocaleFacts.h"
#include "platform/DeviceProbe.h"
#include "platform/DlStationLibraryLoader.h"
#include "platform/HistoryFile.h"
#include "platform/IniSettingsStore.h"
#include "platform/SerialPort.h"
#include "platform/StatePaths.h"
#include "platform/SystemClock.h"
#include "platform/SystemSerialPorts.h"
#include "sources/DavisFileReader.h"
#include "sources/Poller.h"
#include "sources/UltimeterLink.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;

// What the trial poll would have shown, one line each.
class CollectedMessages : public Messages, public LibraryNotice {
public:
    // Each message is passed through oneLine before it is kept, so every message prints as a
    // single labelled output line.
    void showMessage(const std::string& text) override { texts.push_back(oneLine(text)); }
    // The library notice is stored as an ordinary collected message, so it prints among the other
    // poll lines.
    void showLibraryNotice() override { showMessage(libraryNoticeLine()); }

    // Kept in call order; readSettings prints and clears it, so run later sees only what the poll
    // added.
    std::vector<std::string> texts;
};

// The weather history as the next poll reads it; the trial adds no row to it and makes no file.
class ReadOnlyHistory : public WeatherHistory {
public:
    // since reads the same file the next poll would read, while record drops every row, so the
    // trial leaves the history unchanged.
    explicit ReadOnlyHistory(fs::path file) : m_file(std::move(file)) {}
    void record(const HistoryRow&) override {}
    std::vector<HistoryRow> since(std::int64_t time) const override {
        return readHistoryFile(m_file, time);
    }

private:
    fs::path m_file;
};

// A poll without a window.
class NoView : public PollView, public ScheduleView {
public:
    // Every hook is empty; run reads the outcome from State and the collected messages instead of
    // from a window.
    void showReading() override {}
    void setProgress(int) override {}
    void setProgressVisible(bool) override {}
    void setLastUpdate(const std::string&) override {}
    void setSourceCaption(const std::string&) override {}
    void startMinuteTimer() override {}
};

// An unknown type code is printed as its number, so the output still shows what the library
// reported.
std::string consoleName(std::int16_t type, const std::string& version) {
    switch (type) {
    case kMonitor2StationType:
        return "Weather Monitor II";
    case kVantageProStationType:
        // Only a Pro2 (firmware 1.90 on) tells its version; an older one does not, nor the Pro.
        return version.empty() ? "Vantage Pro or Pro2" : "Vantage Pro2";
    case kVantageVueStationType:
        return "Vantage Vue";
    default:
        return "a console of type " + std::to_string(type);
    }
}

// Joins the names of the columns whose index presence equals found. For example, with only time
// and rain located, true gives "Time, Rain" and false gives the other six names. An empty result
// becomes "none". The table holds references, so it reflects the columns exactly as passed.
std::string columnNames(const DownloadColumns& columns, bool found) {
    const struct {
        const char* name;
        const std::optional<std::size_t>& index;
    } wanted[] = {
        {"Time", columns.time},          {"Temp Out", columns.temperature},
        {"Out Hum", columns.humidity},   {"Wind Speed", columns.speed},
        {"Wind Dir", columns.direction}, {"Hi Speed", columns.gust},
        {"Bar", columns.barometer},      {"Rain", columns.rain},
    };
    std::string text;
    for (const auto& w : wanted)
        if (w.index.has_value() == found)
            text += (text.empty() ? "" : ", ") + std::string(w.name);
    return text.empty() ? "none" : text;
}

class Check {
public:
    // Members are built in declaration order, not initializer order; every member that another one
    // takes (m_serial, m_state, m_clock, m_locale, m_messages, m_view, m_loader, m_history) is
    // declared above the member that uses it.
    explicit Check(std::ostream& out)
        : m_out(out), m_store(kAppTitle),
          m_ultimeter(m_serial), m_context{m_state, m_clock, m_locale, m_messages, m_view, true},
          m_history(historyFile()),
          m_poller(m_context, m_view, m_loader, m_messages, m_ultimeter, m_history) {}

    int run() {
        std::error_code ec;
        // The beacon folder is the current directory; the error_code form of current_path returns
        // an empty path instead of throwing, and beaconFolder then reports that folder.
        m_state.startDir = fs::current_path(ec);
        // Any separator other than a comma is treated as a dot, so decSep is only ever '.' or ','.
        m_state.decSep = m_locale.decimalSeparator() == ',' ? ',' : '.';
        readSettings();
        const Settings& settings = m_state.settings;
        bool polled = false;
        // ManualOnly overrides everything else; Source 0 means the file whatever StationType
        // holds; otherwise StationType 1 selects the Ultimeter and any other value selects a
        // console.
        if (settings.is(Setting::ManualOnly, 1)) {
            say("Source", "none: ManualOnly is on (manual input only), so nothing is polled");
        } else if (settings.is(Setting::Source, 0)) {
            say("Source", "the download file (Source = 0)");
            downloadFile();
            // Runs even when downloadFile returned early, because the poll reports the file's
            // problems itself.
            m_poller.ReadDavisFile();
            polled = true;
        } else if (settings.is(Setting::StationType, 1)) {
            say("Source", "an Ultimeter 2000 on the serial port (Source = 1, StationType = 1)");
            if (port()) {
                m_poller.ReadStation();
                polled = true;
                // The record is looked up in the text the link read during the poll; nothing is
                // printed when no whole record was found.
                if (const auto record = findUltimeterRecord(m_ultimeter.Utext()))
                    say("Station record", *record);
            }
        } else {
            say("Source", "a Weather Monitor II or Vantage console on the serial port (Source = "
                          "1, StationType = 0)");
            // console runs only after the port opens, and the poll runs only after both succeed.
            if (port() && console()) {
                m_poller.ReadStation();
                polled = true;
            }
        }
        for (const std::string& text : m_messages.texts)
            say("Poll", text);
        const bool folderOk = beaconFolder();
        const std::string& beacon = m_state.beaconText;
        // The weather line is whatever follows the first CRLF of the beacon text. Without a CRLF,
        // or without a poll, nothing counts as composed.
        const auto lineEnd = beacon.find("\r\n");
        const bool composed = polled && lineEnd != std::string::npos;
        if (composed)
            say("Weather line", beacon.substr(lineEnd + 2));
        const bool writes = composed && folderOk;
        say("Result", writes ? "the next poll would write the beacon"
                             : "the next poll would not write the beacon");
        // The exit code lets a script tell the two results apart.
        return writes ? 0 : 1;
    }

private:
    void say(const std::string& label, const std::string& text) {
        m_out << label << ": " << text << '\n';
    }

    void readSettings() {
        const std::string file = m_store.fileName().toStdString();
        say("Settings", file);
        if (nothingStored(m_store))
            say("Settings", "none saved yet, so the defaults are used; choose the source with "
                            "ventrex config (see ventrex config --help)");
        for (const NamedSetting& setting : namedSettings()) {
            const std::string stored = m_store.read(setting.section, setting.key);
            // Only non-empty stored texts are vetted. A secret setting never echoes its stored
            // text and names only what it takes.
            if (!stored.empty() && !storedText(setting, stored))
                say("Settings", setting.name +
                                    (setting.secret ? " is not what it takes: "
                                                    : " is \"" + stored +
                                                          "\", which it should not be: it takes ") +
                                    takesText(setting));
        }
        // No window exists, so the caption callback discards its text.
        loadSettings(m_state, m_store, m_messages, [](const std::string&) {});
        // What the start-up read said belongs here, not to the poll.
        for (const std::string& text : m_messages.texts)
            say("Settings", text);
        m_messages.texts.clear();
    }

    void downloadFile() {
        const std::string path = m_state.settings.text(Setting::DavisFile);
        say("Download file", path);
        struct stat status {};
        // A missing path or a path that is not a regular file is passed over here, because the
        // poll's message covers it.
        if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            return; // the poll says what is wrong with it
        // The age is counted in whole seconds from the file's modification time. For example, a
        // file written three hours ago gives 10800, which is shown through ageText and flagged
        // when it exceeds kStaleDownloadSeconds; a negative age means the clock runs behind the
        // file.
        const auto written = std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec);
        const auto age = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now() - written)
                             .count();
        say("File age", age < 0 ? "written in the future (is the clock right?)"
                                : ageText(age) + (age > kStaleDownloadSeconds
                                                      ? ", too old: a file older than 2 h is "
                                                        "not sent"
                                                      : ""));
        // fclose runs on every return from here, including the return from the catch.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
        if (!file)
            return;
        DavisScan scan;
        // A scan that throws is passed over; the poll reports the problem in its own words.
        try {
            scan = scanDavisFile(file.get(), m_state.settings.text(Setting::RainReset));
        } catch (const std::exception&) {
            return;
        }
        say("Columns", "found " + columnNames(scan.columns, true) + "; missing " +
                           columnNames(scan.columns, false));
        if (!scan.hasRecords)
            say("Layout", "the file holds no record under its header");
        else
            say("Layout", scan.byHeader ? "records read by the columns the header names"
                                        : "records read at the fixed columns of the older "
                                          "layout");
    }

    // The device behind the port, opened as a poll opens it.
    bool port() {
        const Settings& settings = m_state.settings;
        const double number = settings.number(Setting::ComPort);
        const int baud = static_cast<int>(settings.number(Setting::Baud));
        // Only whole numbers from 1 to 32767 name a port. For example, 2.5 fails the whole-number
        // test and 0 fails the range. NaN fails too, because every comparison with it is false,
        // which is why the range test is negated rather than written as its opposite.
        if (!(number >= 1 && number <= 32767) || number != static_cast<int>(number)) {
            say("Port", "ComPort = \"" + settings.text(Setting::ComPort) + "\" names no port");
            return false;
        }
        const int com = static_cast<int>(number);
        const std::string device = m_ports.portDevice(com);
        const auto link = m_ports.portLink(com);
        say("Port", "Com" + std::to_string(com) + " is " + device +
                        (link ? " (linked in " + SystemSerialPorts::linkPath(com).string() + ")"
                              : " (no link in " + SystemSerialPorts::linkPath(com).string() + ")") +
                        ", " + settings.text(Setting::Baud) + " baud");
        // Only Opens lets the poll go ahead; each other result prints its own advice and stops the
        // check.
        const DeviceProbe probe = probeDevice(device, baud, m_ports);
        using Result = DeviceProbe::Result;
        switch (probe.result) {
        case Result::Opens:
            say("Device", device + " opens");
            return true;
        case Result::Missing:
            say("Device", device + " is missing: " + probe.why +
                              ". ventrex ports lists the serial devices; make one the port with "
                              "ventrex config ComPort=DEVICE");
            return false;
        case Result::NotSerial:
            say("Device", device + " is not a serial device: " + probe.why);
            return false;
        case Result::Busy: {
            std::string holders;
            for (const DeviceHolder& holder : probe.holders)
                holders += (holders.empty() ? "" : ", ") + std::string("process ") +
                           std::to_string(holder.pid) + " (" + holder.name + ")";
            say("Device", device + " is busy: " +
                              (holders.empty() ? "another program holds it (/proc does not tell "
                                                 "which)"
                                               : "held by " + holders));
            return false;
        }
        case Result::NoPermission:
            say("Device", device + " cannot be opened: " + probe.why +
                              ". It belongs to the group " + probe.group + "; let " + probe.user +
                              " in with: sudo adduser " + probe.user + " " + probe.group +
                              " (then log in again)");
            return false;
        case Result::CannotOpen:
            say("Device", device + " cannot be opened: " + probe.why);
            return false;
        }
        // Reached only by a result value outside the enumerators listed above.
        return false;
    }

    // Which console answers and what it tells of its firmware; nothing is cleared.
    bool console() {
        // A null library means the load failed; the loader's reason is printed together with the
        // notice line.
        StationLibrary* library = m_loader.library();
        if (library == nullptr) {
            say("Station library", m_loader.failure() + ". " + libraryNoticeLine());
            return false;
        }
        // The file is named only when the library came from the dynamic loader.
        if (const auto* loaded = dynamic_cast<DlStationLibrary*>(library))
            say("Station library", loaded->file().string());
        try {
            // Any exception while opening counts as a port that cannot be opened.
            openStation(*library, m_state.settings);
        } catch (const std::exception& error) {
            say("Console", std::string("the port cannot be opened: ") + error.what());
            return false;
        }
        const std::int16_t type = library->GetStationType();
        // For an unnamed type, the outside temperature decides the outcome: a value of -100 or
        // more counts as a real reading, and a lower value is treated as a failure code and
        // described in words. The port is closed in both cases.
        if (type == kUnknownStationType) {
            const float temperature = library->GetOutsideTemp();
            library->CloseCommPort();
            if (temperature >= -100) {
                // An older copy of the library reads the console without naming it.
                say("Console", "one answered, but the station library does not tell which");
                return true;
            }
            say("Console", "none answered at " + m_state.settings.text(Setting::Baud) +
                               " baud: " + oneLine(temperatureFailureMessage(temperature, '.')) +
                               ". Is the console on and its cable in? A Vantage runs at 19200 "
                               "baud unless set otherwise, a Monitor II at 2400");
            return false;
        }
        // The version and date are read before the port closes, and either one may come back
        // empty.
        const std::string version = library->GetFirmwareVersion();
        const std::string date = library->GetFirmwareDate();
        library->CloseCommPort();
        std::string text = consoleName(type, version);
        if (!version.empty())
            text += ", firmware " + version;
        if (!date.empty())
            text += (version.empty() ? ", firmware of " : " of ") + date;
        say("Console", text);
        return true;
    }

    bool beaconFolder() {
        const fs::path& folder = m_state.startDir;
        // Only asks whether the beacon could be written there; nothing is created.
        if (const auto problem = beaconWriteProblem(folder)) {
            say("Beacon folder", folder.string() + ": " + problem->what());
            return false;
        }
        say("Beacon folder", folder.string() + ": " + std::string(kBeaconFileName) +
                                 " can be written there (this check writes nothing)");
        return true;
    }

    std::ostream& m_out;
    CLocaleFacts m_locale;
    SystemClock m_clock;
    IniSettingsStore m_store;
    SystemSerialPorts m_ports;
    State m_state;
    // Shared by loadSettings and the poller; readSettings clears it between their uses.
    CollectedMessages m_messages;
    NoView m_view;
    SerialPort m_serial;
    UltimeterLink m_ultimeter;
    DlStationLibraryLoader m_loader;
    PollContext m_context;
    ReadOnlyHistory m_history;
    Poller m_poller;
};

} // namespace

// Each call builds a fresh Check with its own state and returns the code from run.
int runCheck(std::ostream& out) {
    return Check(out).run();
}

} // namespace ventrex
