// Setting a station up from the command line, through the program as a user runs it: ventrex
// config, ports and check, the first start, and --headless told to read its settings again.
// Serial devices are pseudo-terminals with the simulators on their other side.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/OptionsLoad.h"
#include "platform/IniSettingsStore.h"
#include "platform/weatherlink/MemoryItem.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/Fakes.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"
#include "tools/sim/ultimeter/UltimeterSimulator.h"
#include "tools/sim/wm2/Wm2Simulator.h"

namespace ventrex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::count;
using test::waitFor;
using weatherlink::ConsoleKind;

// The weather line these tests expect from the stored download file under the settings they save.
// The SIGHUP test shows it changes once WindUnits is mph, so it holds only while the wind units
// are left as they are.
const std::string kWeather = "225/007g014t056r002p...P003h85b10132/Ventrex-2.71";

// Substring test. An empty part is found in any text, the empty text included, because find of ""
// returns 0.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The first line of a text that starts with the label and ": "; "" when none does.
std::string lineOf(const std::string& text, const std::string& label) {
    // Walks the text line by line. Example: "A: 1\nPort: x\n" with label "Port" skips "A: 1",
    // moves at to 5, and returns "Port: x". A text ending in '\n' stops when at reaches its size.
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find('\n', at);
        // On the last line, with no '\n' after it, end is npos and substr takes the rest of the
        // text. Otherwise it takes end - at characters, which leaves the '\n' out.
        const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
        // rfind from position 0 is a prefix test. Because ": " is part of the prefix, "Weather
        // line" does not match a line that only starts with those words, such as "Weather lines:
        // ...".
        if (line.rfind(label + ": ", 0) == 0)
            return line;
        // A last line without '\n' ends the walk here, so at never goes past npos.
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return {};
}

// Every test gets a fresh temporary folder. The settings live under cfg, and the station folder is
// the one each command runs in, where the beacon file is looked for.
class SetupCommands : public ::testing::Test {
protected:
    // The station folder is made before any run, since every ventrex() call hands it to runProgram
    // as the folder to run in.
    SetupCommands() { fs::create_directories(station); }

    test::EnvironmentChange environment() const { return test::headlessEnvironment(dir.path()); }
    // The arguments are taken by value so the program's path can be put in front without touching
    // the caller's list; the rest of the list is passed as given.
    test::ProgramEnd ventrex(std::vector<std::string> arguments,
                             const test::EnvironmentChange& env) const {
        arguments.insert(arguments.begin(), VENTREX_PROGRAM);
        return test::runProgram(arguments, station, env);
    }
    // The usual run, with the fixture's environment; callers that need extra variables build one
    // from environment() and use the overload above.
    test::ProgramEnd ventrex(const std::vector<std::string>& arguments) const {
        return ventrex(arguments, environment());
    }
    // Sets up through the command, as a user would.
    void configure(const std::vector<std::string>& pairs) {
        std::vector<std::string> arguments{"config"};
        arguments.insert(arguments.end(), pairs.begin(), pairs.end());
        const auto end = ventrex(arguments);
        ASSERT_EQ(end.status, 0) << end.err;
    }
    // Opens the file afresh on each call so it sees what the latest command wrote. Numbered
    // settings are read from the Properties group under their number as the name.
    std::string stored(int key) const {
        return IniSettingsStore(QString::fromStdString(settingsFile.string()))
            .read("Properties", std::to_string(key));
    }
    // Example: 2 gives cfg/ventrex/ports/com2, the link that the check reports as "linked in" for
    // Com2.
    fs::path portLink(int number) const {
        return config / "ventrex/ports" / ("com" + std::to_string(number));
    }
    // A port's link made by hand.
    void linkPort(int number, const fs::path& target) const {
        fs::create_directories(portLink(number).parent_path());
        fs::remove(portLink(number));
        fs::create_symlink(target, portLink(number));
    }

    // Members are set up in declaration order, so dir must stay first: config, settingsFile and
    // station are all made from it.
    test::TempDir dir;
    fs::path config = dir / "cfg";
    fs::path settingsFile = config / "ventrex/settings.ini";
    fs::path station = dir / "station";
    // The stored test data, never changed by a test; tests that age, cut or remove the file work
    // on a copy in dir.
    fs::path download = fs::path(VENTREX_TEST_DATA) / "e2e/download.txt";
};

// --- ventrex config ------------------------------------------------------------------------

TEST_F(SetupCommands, EverySettingRoundTripsAndTheOptionsWindowTakesIt) {
    // given is what the user types. stored is what the listing prints and the file holds, which
    // can differ: "file" is stored as 0, and the call sign is upper-cased.
    struct Row {
        const char* name;
        std::string given;
        std::string stored;
    };
    // The order matters. The first kSettingCount rows are the numbered settings 1 to kSettingCount
    // in order, checked against Properties below; the rest are read from the Upload group by name.
    const std::vector<Row> rows = {
        {"ComPort", "3", "3"},
        {"Baud", "19200", "19200"},
        {"Interval", "10", "10"},
        {"Source", "file", "0"},
        {"DavisFile", download.string(), download.string()},
        {"ManualOnly", "on", "1"},
        {"GustReset", "08:00", "08:00"},
        {"RainReset", "23:00", "23:00"},
        {"AutoReset", "off", "0"},
        {"WindUnits", "mph", "mph"},
        {"RainUnits", "in", "in"},
        {"TempUnits", "fahrenheit", "Fahrenheit"},
        {"BaroUnits", "hPa", "hPa"},
        {"UnitsMetric", "off", "0"},
        {"HideIcon", "off", "0"},
        {"StationType", "ultimeter", "1"},
        {"DateStyle", "us", "US"},
        {"AutoStart", "on", "1"},
        // The upload's group, named in the file too.
        {"Upload", "on", "1"},
        {"Callsign", "n0call-13", "N0CALL-13"},
        {"Passcode", "13023", "13023"},
        {"Latitude", "42^37.14N", "42^37.14N"},
        {"Longitude", "-71.347", "-71.347"},
        {"UploadServer", "127.0.0.1:14580", "127.0.0.1:14580"},
        {"UploadInterval", "15", "15"},
    };
    // "config" is put in front here because the ventrex() overload used only adds the program's
    // path.
    std::vector<std::string> pairs{"config"};
    std::string listing;
    // The expected listing is built in the rows' order, one "NAME = value" line each, so the
    // output must list the settings in exactly this order.
    for (const Row& row : rows) {
        pairs.push_back(std::string(row.name) + "=" + row.given);
        // The passcode is never shown.
        listing += std::string(row.name) + " = " +
                   (row.name == std::string("Passcode") ? "****" : row.stored) + "\n";
    }
    // One command sets every setting at once. Its output is the full listing followed by the line
    // saying where it was saved.
    const auto saved = ventrex(pairs);
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, listing + "Saved in " + settingsFile.string() +
                             ". The desktop program takes the change at its next start, ventrex "
                             "--headless when it is reloaded (systemctl --user reload ventrex).\n");
    EXPECT_EQ(saved.err, "");
    // With a passcode in it, the file is its owner's alone.
    EXPECT_EQ(fs::status(settingsFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // With no names, config prints only the listing, with no "Saved in" line.
    const auto listed = ventrex({"config"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, listing);
    const IniSettingsStore file(QString::fromStdString(settingsFile.string()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        // The name is lowered so each lookup also shows that names are matched without regard to
        // case.
        std::string lower = rows[i].name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto one = ventrex({"config", lower});
        EXPECT_EQ(one.status, 0);
        const bool secret = rows[i].name == std::string("Passcode");
        EXPECT_EQ(one.out, (secret ? "****" : rows[i].stored) + "\n");
        // Row i is setting number i + 1. Example: row 0, ComPort, is key 1, the key the port test
        // reads as stored(1).
        if (i < static_cast<std::size_t>(kSettingCount))
            EXPECT_EQ(stored(static_cast<int>(i) + 1), rows[i].stored);
        else
            EXPECT_EQ(file.read("Upload", rows[i].name), rows[i].stored);
    }
    // The passcode's digits appear in no output or error of either command, not only in place of
    // the listing's value.
    EXPECT_FALSE(contains(listed.out + listed.err + saved.out + saved.err, "13023"));
    // Several names print their values one per line, in the order given.
    const auto two = ventrex({"config", "Baud", "AutoStart"});
    EXPECT_EQ(two.out, "19200\n1\n");

    // The desktop program's options window opens with all of it.
    IniSettingsStore store(QString::fromStdString(settingsFile.string()));
    // The options window's own loader must take the file as complete and show no message, so
    // values written by config are ones the window accepts.
    State state;
    test::RecordingMessages messages;
    EXPECT_TRUE(loadOptions(state, store, messages).complete);
    EXPECT_TRUE(messages.shown.empty());
}

// All or nothing: a refusal names the setting, the value and what it takes, ends with status
// 2, and leaves the file byte for byte as it was, not even written again.
TEST_F(SetupCommands, EveryRefusalLeavesTheSettingsFileAsItWas) {
    // A valid file is saved first, so each refusal below is checked against a file that exists
    // with known content.
    configure({"Source=file", "DavisFile=" + download.string(), "Interval=10"});
    const std::string before = test::readFile(settingsFile);
    // The inode and modification time are kept to show later that the file was neither replaced
    // nor written again, not just that its bytes match.
    struct stat was {};
    ASSERT_EQ(::stat(settingsFile.c_str(), &was), 0);
    const std::string takesBaud = "it takes 1200, 2400, 4800, 9600, 14400 or 19200";
    const std::string takesPort = "it takes 1, 2, 3, 4 or the path of a serial device";

    struct Case {
        std::vector<std::string> pairs;
        std::string says;
    };
    // Some cases pair a valid value with a bad one, such as Interval=20 with Baud=300, to show
    // nothing is saved when any pair is refused. "baud" and "Baud" count as the same name given
    // twice.
    const Case cases[] = {
        {{"Baud=9000"}, "Baud cannot be \"9000\": " + takesBaud},
        {{"Interval=20", "Baud=300"}, "Baud cannot be \"300\": " + takesBaud},
        {{"Source=files"}, "Source cannot be \"files\": it takes 0 or 1 (file, station)"},
        {{"StationType=2"}, "StationType cannot be \"2\": it takes 0 or 1 (davis, ultimeter)"},
        {{"AutoStart=yes"}, "AutoStart cannot be \"yes\": it takes 0 or 1 (off, on)"},
        {{"ManualOnly="}, "ManualOnly cannot be \"\": it takes 0 or 1 (off, on)"},
        {{"Interval=abc"},
         "Interval cannot be \"abc\": it takes a whole number of minutes, 0 "
         "to 1440"},
        {{"GustReset=6:00"}, "GustReset cannot be \"6:00\": it takes 00:00 to 23:00"},
        {{"WindUnits=furlongs"},
         "WindUnits cannot be \"furlongs\": it takes m/s, Knots, km/hr "
         "or mph"},
        {{"DateStyle=UK"}, "DateStyle cannot be \"UK\": it takes SYS or US"},
        {{"DavisFile="}, "DavisFile cannot be \"\": it takes the path of the download file"},
        {{"ComPort=5"}, "ComPort cannot be \"5\": " + takesPort},
        {{"ComPort=/dev/null"},
         "ComPort cannot be \"/dev/null\" (it is a device of another "
         "kind: mem): " +
             takesPort},
        {{"ComPort=" + (dir / "gone").string()},
         "ComPort cannot be \"" + (dir / "gone").string() + "\" (it does not exist): " + takesPort},
        {{"ComPort=" + settingsFile.string()},
         "ComPort cannot be \"" + settingsFile.string() +
             "\" (it is an ordinary file): " + takesPort},
        {{"Colour=red"}, "there is no setting called \"Colour\" (ventrex config lists them)"},
        {{"baud=2400", "Baud=4800"}, "Baud is given more than once"},
        // The upload's values, alone and together, as the options window's Internet part
        // takes them; a passcode is never repeated.
        {{"Passcode=12x45"},
         "Passcode cannot be what was given: it takes a number from 0 to 32767, or -1 for none"},
        {{"UploadInterval=4"},
         "UploadInterval cannot be \"4\": it takes a whole number of minutes from 5 to 1440"},
        {{"Upload=yes"}, "Upload cannot be \"yes\": it takes 0 or 1 (off, on)"},
        {{"Callsign=N0CALL-16"},
         "Callsign cannot be \"N0CALL-16\": it takes a call sign with an optional SSID "
         "(N0CALL-13) or a CWOP id (CW1234)"},
        {{"Latitude=91^00.00N"},
         "Latitude cannot be \"91^00.00N\": it takes degrees^minutes and N or S (42^37.14N), "
         "or decimal degrees (42.619)"},
        {{"UploadServer=rotate.aprs2.net"},
         "UploadServer cannot be \"rotate.aprs2.net\": it takes host:port, or nothing for the "
         "usual server of the call"},
        {{"Callsign=N0CALL"},
         "Callsign N0CALL is a licensed call: APRS-IS drops the packets of a login without a "
         "passcode, so give its Passcode."},
        {{"Upload=on", "Callsign=CW1234"},
         "Upload is on, but the station's Latitude and Longitude are not both given."},
    };
    // Each case must end with status 2, print nothing on stdout, and give the reason followed by
    // the "nothing was saved" line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> arguments{"config"};
        arguments.insert(arguments.end(), c.pairs.begin(), c.pairs.end());
        const auto end = ventrex(arguments);
        EXPECT_EQ(end.status, 2);
        EXPECT_EQ(end.out, "");
        EXPECT_EQ(end.err, "ventrex config: " + c.says + "\nventrex config: nothing was saved\n");
        // Checked for every case, so the bad passcode never shows up in any message, not only in
        // its own.
        EXPECT_FALSE(contains(end.err, "12x45"));
    }
    // A bare name among NAME=VALUE pairs is refused rather than read as a lookup.
    const auto mixed = ventrex({"config", "Interval=20", "Baud"});
    EXPECT_EQ(mixed.status, 2);
    EXPECT_TRUE(contains(mixed.err, "Baud does not go with NAME=VALUE pairs")) << mixed.err;
    // An unknown name on its own, as a lookup, also ends with status 2.
    const auto unknown = ventrex({"config", "Colour"});
    EXPECT_EQ(unknown.status, 2);

    // After all the refusals above the file is unchanged in content, inode and modification time.
    EXPECT_EQ(test::readFile(settingsFile), before);
    struct stat now {};
    ASSERT_EQ(::stat(settingsFile.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino) << "the file was replaced";
    EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    EXPECT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
    // No refusal, the ComPort ones included, makes the ports folder, so checking a device path
    // creates no link on its own.
    EXPECT_FALSE(fs::exists(config / "ventrex/ports"));
}

// A serial device given as the port becomes the port in use, Com1 when none is: its link is made
// or replaced and the number stored. ventrex ports then shows it from both sides.
TEST_F(SetupCommands, ADeviceGivenAsThePortIsLinked) {
    // A pseudo-terminal stands in for a serial adapter: its slave path is a real terminal device
    // that config accepts as a port.
    test::Pty adapter;
    // No port number is saved yet, so the device becomes Com1. Its link is made, and 1 is stored
    // as the port.
    const auto first = ventrex({"config", "ComPort=" + adapter.slavePath()});
    ASSERT_EQ(first.status, 0) << first.err;
    // Only the first line is compared; the rest of the output is the listing.
    EXPECT_EQ(first.out.substr(0, first.out.find('\n')),
              "ComPort = 1 (Com1 is now " + adapter.slavePath() + ")");
    EXPECT_EQ(fs::read_symlink(portLink(1)), adapter.slavePath());
    EXPECT_EQ(stored(1), "1");

    // A stable name of the device is kept as it is given.
    const fs::path byId = dir / "by-id/usb-FTDI_FT232R_USB_UART_A600-if00-port0";
    fs::create_directories(byId.parent_path());
    fs::create_symlink(adapter.slavePath(), byId);
    // Com3 becomes the port in use first, so the device path given next goes to Com3's link and
    // leaves Com1's link as it was. The lower-case name shows that a device value is also taken
    // with any case of the name.
    configure({"ComPort=3"});
    configure({"comport=" + byId.string()});
    // The link points at the stable name itself, not at the terminal it resolves to.
    EXPECT_EQ(fs::read_symlink(portLink(3)), byId);
    EXPECT_EQ(fs::read_symlink(portLink(1)), adapter.slavePath());
    EXPECT_EQ(stored(1), "3");

    // The ports listing shows the device on its own line, which ports link to it, each port's link
    // with "(in use)" on the stored one, and a port with no link made.
    const auto ports = ventrex({"ports"});
    EXPECT_EQ(ports.status, 0);
    EXPECT_TRUE(contains(ports.out, "\n  " + adapter.slavePath() + "  ")) << ports.out;
    EXPECT_TRUE(contains(ports.out, "Com1, Com3\n")) << ports.out;
    EXPECT_TRUE(contains(ports.out, "\n  Com3  " + byId.string() + " (in use)\n")) << ports.out;
    EXPECT_TRUE(contains(ports.out, "\n  Com1  " + adapter.slavePath() + "\n")) << ports.out;
    EXPECT_TRUE(contains(ports.out, "\n  Com2  /dev/ttyS1 (no link")) << ports.out;
}

// --- ventrex check -------------------------------------------------------------------------

TEST_F(SetupCommands, CheckFindsEachConsoleAndWritesNothing) {
    // Each case is one console model at its own speed. The firmware and rain fields set what the
    // check's Console and Weather line must show for that model.
    struct Case {
        const char* what;
        ConsoleKind model;
        int baud;
        std::string firmware; // NVER's answer; "" for a console without it
        std::string console;
        std::string rain; // of the last hour and day: only a console with LOOP2 keeps them
    };
    const Case cases[] = {
        {"Monitor II", ConsoleKind::Monitor2, 2400, "", "Weather Monitor II", "r...p..."},
        {"Pro2", ConsoleKind::VantagePro, 19200, "3.12",
         "Vantage Pro2, firmware 3.12 of Apr 10 2012", "r000p000"},
        {"Pro", ConsoleKind::VantagePro, 19200, "", "Vantage Pro or Pro2, firmware of Apr 10 2012",
         "r...p..."},
        {"Vue", ConsoleKind::VantageVue, 9600, "3.12", "Vantage Vue, firmware 3.12 of Apr 10 2012",
         "r000p000"},
    };
    // Each case gets a fresh simulator on com2 and saves the settings again, so one model's state
    // does not carry into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Wm2Simulator console(c.baud, c.model);
        // High wind is set to 5 both in the console's memory and in the daily high, so either way
        // of reading it gives the same gust in the weather line.
        console.console().setItem(weatherlink::kHighWindSpeed, 5);
        console.vantage().setDailyHighWind(5);
        console.vantage().setFirmware(c.firmware);
        console.linkAs(portLink(2));
        console.start();
        configure(
            {"Source=station", "StationType=davis", "ComPort=2", "Baud=" + std::to_string(c.baud)});
        // Kept to show that the check leaves the settings file as it was.
        const std::string settings = test::readFile(settingsFile);

        // Without a Poll line the check found nothing wrong; the Result line says a poll would
        // succeed.
        const auto end = ventrex({"check"});
        EXPECT_EQ(end.status, 0) << end.out;
        EXPECT_EQ(lineOf(end.out, "Port"), "Port: Com2 is " + console.slavePath() + " (linked in " +
                                               portLink(2).string() + "), " +
                                               std::to_string(c.baud) + " baud");
        EXPECT_EQ(lineOf(end.out, "Device"), "Device: " + console.slavePath() + " opens");
        EXPECT_EQ(lineOf(end.out, "Console"), "Console: " + c.console);
        EXPECT_EQ(lineOf(end.out, "Weather line"),
                  "Weather line: 180/005g005t068" + c.rain + "P000h60b10133/Ventrex-2.71");
        EXPECT_EQ(lineOf(end.out, "Result"), "Result: the next poll would write the beacon");
        EXPECT_EQ(lineOf(end.out, "Poll"), "");
        EXPECT_EQ(end.err, "");

        // The check writes nothing anywhere: no beacon, no state folder for history, no settings
        // change, and no clear or memory write on the console.
        EXPECT_FALSE(fs::exists(station / "wxaprs.txt"));
        EXPECT_FALSE(fs::exists(dir / "state")) << "no weather history is made";
        EXPECT_EQ(test::readFile(settingsFile), settings);
        EXPECT_EQ(console.vantage().counts().clearHighs, 0);
        EXPECT_EQ(console.vantage().counts().clearDayRain, 0);
        EXPECT_EQ(console.console().counts().memoryWrites, 0);
    }
}

// The Ultimeter simulator is linked as com1 and no ComPort is given in this test's settings; its
// records come every 300 ms.
TEST_F(SetupCommands, CheckReadsTheUltimetersRecord) {
    sim::UltimeterSimOptions options;
    options.link = portLink(1);
    options.interval = 300ms;
    sim::UltimeterSimulator ultimeter(options);
    ultimeter.start();
    configure({"Source=station", "StationType=ultimeter", "Baud=2400"});

    const auto end = ventrex({"check"});
    EXPECT_EQ(end.status, 0) << end.out;
    // Only the first 50 characters of the simulator's default record are expected on the Station
    // record line.
    EXPECT_EQ(lineOf(end.out, "Station record"),
              "Station record: " + sim::ultimeterRecord({}).substr(0, 50));
    EXPECT_TRUE(contains(end.out, "\nWeather line: ")) << end.out;
    EXPECT_FALSE(fs::exists(station / "wxaprs.txt"));
}

TEST_F(SetupCommands, CheckSaysWhatIsWrongWithTheDevice) {
    configure({"Source=station", "StationType=davis", "ComPort=1", "Baud=2400"});
    // The link points at a path that does not exist, so opening the device fails with ENOENT.
    linkPort(1, dir / "gone");
    const auto missing = ventrex({"check"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(lineOf(missing.out, "Device"),
              "Device: " + (dir / "gone").string() +
                  " is missing: No such file or directory. ventrex ports lists the serial "
                  "devices; make one the port with ventrex config ComPort=DEVICE");
    EXPECT_EQ(lineOf(missing.out, "Result"), "Result: the next poll would not write the beacon");
    // With the device missing, the check stops before it asks the console anything.
    EXPECT_EQ(lineOf(missing.out, "Console"), "") << "nothing is asked of a missing device";

    // Another program holds the device locked, as a running poll or a terminal program does.
    test::Pty line;
    // The same port is relinked to a live terminal for the busy case.
    linkPort(1, line.slavePath());
    // --no-fork: the lock is held by the sleep itself, which ends with the test.
    test::ChildProgram holder({"/usr/bin/flock", "--no-fork", line.slavePath(), "sleep", "30"},
                              dir.path());
    // flock -n exits with status 1 when it cannot take the lock. The wait therefore ends only once
    // the holder really holds the lock, so the check cannot run before it does.
    ASSERT_TRUE(waitFor(
        [&] {
            return test::runProgram({"/usr/bin/flock", "-n", line.slavePath(), "true"}, dir.path())
                       .status == 1;
        },
        10s));
    const auto busy = ventrex({"check"});
    EXPECT_EQ(busy.status, 1);
    const std::string device = lineOf(busy.out, "Device");
    // The message must start with the prefix; the process number after it changes from run to run,
    // so only the command is checked below.
    EXPECT_EQ(device.rfind("Device: " + line.slavePath() + " is busy: held by process ", 0), 0u)
        << busy.out;
    EXPECT_TRUE(contains(device, " (sleep 30)")) << device;
}

TEST_F(SetupCommands, CheckTellsTheDownloadFilesAgeColumnsAndFaults) {
    const fs::path copy = dir / "download.txt";
    // A copy whose modification time the test can change; copy_file gives it a fresh time, hence
    // the "0 h 0 min" age.
    fs::copy_file(download, copy);
    configure({"Source=file", "DavisFile=" + copy.string()});
    const auto good = ventrex({"check"});
    EXPECT_EQ(good.status, 0) << good.out;
    EXPECT_EQ(lineOf(good.out, "Download file"), "Download file: " + copy.string());
    EXPECT_EQ(lineOf(good.out, "File age"), "File age: 0 h 0 min");
    EXPECT_EQ(lineOf(good.out, "Columns"),
              "Columns: found Time, Temp Out, Out Hum, Wind Speed, Wind Dir, Hi Speed, Bar, "
              "Rain; missing none");
    EXPECT_EQ(lineOf(good.out, "Weather line"), "Weather line: " + kWeather);

    // Three hours old: nothing the station software writes any more.
    const auto old = fs::file_time_type::clock::now() - 3h;
    fs::last_write_time(copy, old);
    const auto stale = ventrex({"check"});
    EXPECT_EQ(stale.status, 1);
    EXPECT_EQ(lineOf(stale.out, "File age"),
              "File age: 3 h 0 min, too old: a file older than 2 h is not sent");
    EXPECT_TRUE(contains(lineOf(stale.out, "Poll"), "has not changed for 3 h 0 min")) << stale.out;
    EXPECT_EQ(lineOf(stale.out, "Weather line"), "");

    // A last record cut short while it was written.
    fs::copy_file(fs::path(VENTREX_TEST_DATA) / "davisfile/cut-last-record.txt", copy,
                  fs::copy_options::overwrite_existing);
    const auto cut = ventrex({"check"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_TRUE(
        contains(lineOf(cut.out, "Poll"), "the file's columns are not ones Ventrex can read"))
        << cut.out;
    EXPECT_EQ(lineOf(cut.out, "Result"), "Result: the next poll would not write the beacon");

    // With the file gone, the Poll line carries the program's own message for a missing file.
    fs::remove(copy);
    const auto gone = ventrex({"check"});
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(lineOf(gone.out, "Poll"), "Poll: No Download.txt file ?");
}

TEST_F(SetupCommands, CheckFindsAReadOnlyBeaconFolder) {
    fs::copy_file(download, dir / "download.txt");
    configure({"Source=file", "DavisFile=" + (dir / "download.txt").string()});
    // The station folder becomes read-only, so writing the beacon fails with EACCES.
    ASSERT_EQ(::chmod(station.c_str(), 0555), 0);
    const auto end = ventrex({"check"});
    ::chmod(station.c_str(), 0755);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(lineOf(end.out, "Beacon folder"),
              "Beacon folder: " + station.string() + ": Cannot write the beacon file " +
                  (station / "wxaprs.txt").string() + ": Permission denied");
    // The weather line is still built and shown; only the Beacon folder line and the Result line
    // report the failure.
    EXPECT_EQ(lineOf(end.out, "Weather line"), "Weather line: " + kWeather);
    EXPECT_EQ(lineOf(end.out, "Result"), "Result: the next poll would not write the beacon");
}

// --- first start, failures on the command line, reload -------------------------------------

TEST_F(SetupCommands, AFirstStartSaysWhatToChooseAndPollsNothing) {
    // Both modes end with status 2 when no settings file exists. They tell where it would be and
    // how to set it up, and write no beacon.
    for (const char* mode : {"--once", "--headless"}) {
        SCOPED_TRACE(mode);
        const auto end = ventrex({mode});
        EXPECT_EQ(end.status, 2);
        EXPECT_TRUE(contains(end.err, "no settings are saved yet in " + settingsFile.string()))
            << end.err;
        EXPECT_TRUE(contains(end.err, "  ventrex config Source=file DavisFile=")) << end.err;
        EXPECT_TRUE(contains(end.err, "ventrex check")) << end.err;
        // The error code is not shown to the user in place of the explanation.
        EXPECT_FALSE(contains(end.err, "-104")) << end.err;
        EXPECT_FALSE(fs::exists(station / "wxaprs.txt"));
    }
}

TEST_F(SetupCommands, AFailedStationPollNamesThePortAndItsDevice) {
    configure({"Source=station", "StationType=davis", "ComPort=2", "Baud=2400"});
    // The port is set, but its link points at nothing, so the poll fails to open the device.
    linkPort(2, dir / "gone");
    const auto end = ventrex({"--once"});
    EXPECT_EQ(end.status, 1);
    // The error names the port and the device it links to, and points to the check.
    EXPECT_EQ(end.err, "ventrex: ComPort Error (101) (port Com2, device " +
                           (dir / "gone").string() + "; ventrex check tells what is wrong)\n");
}

// SIGHUP between two polls: the settings afresh and a poll at once; settings that leave
// nothing to poll end the program with status 2.
TEST_F(SetupCommands, HeadlessReadsItsSettingsAgainOnSighup) {
    fs::copy_file(download, dir / "download.txt");
    // An interval of 60 minutes keeps any timed poll out of the test's ten-second waits, so each
    // new beacon comes from the start-up poll or a SIGHUP.
    configure({"Source=file", "DavisFile=" + (dir / "download.txt").string(), "Interval=60"});
    test::ChildProgram service({VENTREX_PROGRAM, "--headless"}, station, environment());
    const fs::path beacon = station / "wxaprs.txt";
    // The beacon's second part, after its first CRLF: the weather line with its own CRLF. It gives
    // "" while the file is missing or has no CRLF.
    const auto weather = [&] {
        const std::string text = test::readFile(beacon);
        const auto start = text.find("\r\n");
        return start == std::string::npos ? std::string() : text.substr(start + 2);
    };
    ASSERT_TRUE(waitFor([&] { return weather() == kWeather + "\r\n"; }, 10s)) << service.err();

    // The file's wind read as miles an hour, as the beacon carries it, not as knots.
    configure({"WindUnits=mph"});
    service.signal(SIGHUP);
    ASSERT_TRUE(waitFor(
        [&] { return weather() == "225/006g012t056r002p...P003h85b10132/Ventrex-2.71\r\n"; }, 10s))
        << weather() << service.err();
    // The reload is announced with exactly one line on stderr, and nothing else is written there.
    EXPECT_EQ(service.err(),
              "ventrex: reading the settings again from " + settingsFile.string() + "\n");

    // With only manual input set, nothing is left to poll, so the program ends with status 2 after
    // the reload.
    configure({"ManualOnly=on"});
    service.signal(SIGHUP);
    EXPECT_EQ(service.waitExit(10s), std::optional<int>(2)) << service.err();
    EXPECT_TRUE(contains(service.err(), "\"Only manual input\" is set")) << service.err();
}

// --- what the commands load ------------------------------------------------------------------

// The dynamic loader's own account of every library it loads, the station library opened at
// run time included: config, ports and check load no Qt Gui.
TEST_F(SetupCommands, TheCommandsLoadNoWindowSystemLibrary) {
    // A console on com1 lets the check really poll, so the station library is loaded at run time.
    sim::Wm2Simulator console(2400, ConsoleKind::Monitor2);
    console.linkAs(portLink(1));
    console.start();
    configure({"Source=station", "StationType=davis", "ComPort=1", "Baud=2400"});
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"config"}, {"config", "Baud=2400"}, {"ports"}, {"check"}}) {
        SCOPED_TRACE(command.back());
        const fs::path log = dir / ("loader-" + command.back());
        auto env = environment();
        // glibc's loader writes its account of every library it loads to files named after
        // LD_DEBUG_OUTPUT with "." and a process number added.
        env.set["LD_DEBUG"] = "files";
        env.set["LD_DEBUG_OUTPUT"] = log.string();
        const auto end = ventrex(command, env);
        EXPECT_EQ(end.status, 0) << end.err;
        std::string loaded;
        // Every file whose name starts with this command's log name and "." is collected, so
        // libraries loaded by any child process count too.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind(log.filename().string() + ".", 0) == 0)
                loaded += test::readFile(entry.path());
        // Qt Core being listed shows that the log was really captured. Without this, an empty log
        // would pass the checks for missing libraries.
        EXPECT_TRUE(contains(loaded, "file=libQt6Core.so")) << loaded.substr(0, 2000);
        EXPECT_FALSE(contains(loaded, "libQt6Gui")) << loaded;
        EXPECT_FALSE(contains(loaded, "libQt6Widgets")) << loaded;
        EXPECT_FALSE(contains(loaded, "libventrex-desktop")) << loaded;
        // Only the check loads the station library, which shows it polled rather than stopping
        // early.
        if (command.front() == "check") {
            EXPECT_TRUE(contains(loaded, "libweatherlink.so")) << "the check has really polled";
        }
    }
}

} // namespace
} // namespace ventrex
