/*
 * Turns argv into one CommandLine: the program's own options (--headless, --once, --help,
 * --version), a command word with its arguments, or nothing at all, which means the desktop
 * program with Qt's options. parseCommandLine reads the top level with Qt's parser and lets at
 * most one of its own options through. It refuses such an option when it comes with Qt's options
 * or a command. It hands the words after a command to parseCommand, whose second parser knows only
 * that command's options. Refusals come back as Kind::Wrong with a one-line text from wrong();
 * help and version come back as Kind::Show with the text to print.
 */
#include "headless/CommandLine.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <string_view>

#include "core/AppIdentity.h"
#include "core/NamedSettings.h"

namespace ventrex {
namespace {

using Kind = CommandLine::Kind;

constexpr std::string_view kUsage =
    "Usage: ventrex [--headless | --once | --help]\n"
    "       ventrex config [NAME | NAME=VALUE]...\n"
    "       ventrex ports\n"
    "       ventrex check\n"
    "       ventrex history [--since DURATION]\n"
    "Reads the weather station set in the settings and writes the APRS weather beacon\n"
    "wxaprs.txt in the current folder.\n"
    "\n"
    "  (no option)   the desktop program, with its window and tray icon\n"
    "  --headless    no window and no tray icon: polls at once and then on the schedule of\n"
    "                the settings, messages on standard error, until SIGTERM or SIGINT;\n"
    "                SIGHUP reloads the settings and polls at once\n"
    "  --once        one poll of the configured source, then ends: status 0 when it wrote\n"
    "                the beacon (and, with Upload on, the upload was accepted or not yet\n"
    "                due), 1 when not (the reason on standard error)\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "\n"
    "Commands, each with its own --help:\n"
    "  config        lists the settings, shows some or changes them\n"
    "  ports         lists the serial devices and the ports Com1 to Com4\n"
    "  check         tries the configured source once and says what it found; writes nothing\n"
    "  history       the weather history as CSV on standard output, one line per poll\n"
    "\n"
    "With \"Only manual input\" set, or before any setting is saved, --headless and --once\n"
    "poll nothing and end with status 2.\n"
    "The settings are kept in $XDG_CONFIG_HOME/ventrex/settings.ini (~/.config/ventrex/...),\n"
    "the weather history in $XDG_STATE_HOME/ventrex/history.sqlite3 (~/.local/state/...).\n";

constexpr std::string_view kHistoryUsage =
    "Usage: ventrex history [--since DURATION]\n"
    "The weather history as CSV on standard output, one line per poll, oldest first.\n"
    "\n"
    "  --since DURATION  how far back: 24h (the default), 7d, 90m, ...\n"
    "\n"
    "The history is kept in $XDG_STATE_HOME/ventrex/history.sqlite3 (~/.local/state/...);\n"
    "reading it makes no file.\n";

constexpr std::string_view kConfigUsage =
    "Usage: ventrex config\n"
    "       ventrex config NAME...\n"
    "       ventrex config NAME=VALUE...\n"
    "Without arguments, lists every setting as NAME = value. With names, prints their values,\n"
    "one per line. With NAME=VALUE pairs, checks every value and saves them all, or, when\n"
    "one is refused, none: the refusal names the setting and the values it takes, and the\n"
    "status is 2. Names are taken in any case.\n"
    "\n"
    "ComPort=DEVICE (any serial device, /dev/serial/by-id/... included) makes the device the\n"
    "port in use, Com1 when none is: the port's link is made and its number stored.\n"
    "The desktop program takes changes at its next start, ventrex --headless when it is\n"
    "reloaded (systemctl --user reload ventrex).\n"
    "\n"
    "Settings and the values they take:\n";

constexpr std::string_view kPortsUsage =
    "Usage: ventrex ports\n"
    "Lists the serial devices of this machine, stable /dev/serial/by-id names first, each with\n"
    "the port (Com1 to Com4) that leads to it, and then the four ports with their devices.\n"
    "Make a device the port with ventrex config ComPort=DEVICE.\n";

constexpr std::string_view kCheckUsage =
    "Usage: ventrex check\n"
    "Tries the source of the settings once, as the next poll would, and says in plain lines\n"
    "what it found: the serial device and whether it opens, the console or station that\n"
    "answered, or the download file with its age and columns; the folder of the beacon and\n"
    "whether it can be written; and the weather line the next poll would write. Nothing is\n"
    "written and nothing on the station is cleared.\n"
    "Status 0 when the next poll would write the beacon, 1 when it would not.\n";

// The desktop program's options, which Qt reads; accepted so they reach it.
struct QtOption {
    const char* name;
    bool takesValue;
};
// These are registered hidden on the top-level parser so Qt's options are not refused as unknown.
// takesValue makes the parser consume the next word, as in -platform offscreen; without it,
// offscreen would stay a positional word and be refused as a command.
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"display", true},
    {"geometry", true},        {"style", true},
    {"stylesheet", true},      {"session", true},
    {"reverse", false},        {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
    {"sync", false},
};

// Pads each name to the longest name plus four columns so the values line up. With a longest name
// of 10 characters every field is 14 wide: "  ComPort" (9) gets 5 spaces and the longest name gets
// 2.
std::string configUsage() {
    std::string text(kConfigUsage);
    std::size_t longest = 0;
    for (const NamedSetting& setting : namedSettings())
        longest = std::max(longest, setting.name.size());
    for (const NamedSetting& setting : namedSettings()) {
        std::string name = "  " + setting.name;
        name.resize(longest + 4, ' ');
        text += name + takesText(setting) + "\n";
    }
    return text;
}

// Gives, for example, "ventrex: there is no command foo (see ventrex --help)".
CommandLine wrong(const std::string& who, const std::string& what) {
    return {.kind = Kind::Wrong,
            .arguments = {},
            .text = who + ": " + what + " (see " + who + " --help)\n"};
}

// Qt's words for a refused option ("Unknown option 'x'.") without the final stop.
std::string parserError(const QCommandLineParser& parser) {
    std::string text = parser.errorText().toStdString();
    // wrong() adds its own ending, so "Unknown option 'x'." becomes "ventrex: Unknown option 'x'
    // (see ventrex --help)".
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// A command: its --help, and positional arguments only where it takes them.
CommandLine parseCommand(Kind kind, const std::string& name, const QStringList& arguments) {
    const std::string who = "ventrex " + name;
    QCommandLineParser parser;
    // As at the top level, -help and -since are read like --help and --since.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    // It is built for every command but added only for history, so any other command refuses
    // --since as an unknown option.
    const QCommandLineOption since(QStringLiteral("since"), QString(), QStringLiteral("DURATION"));
    if (kind == Kind::History)
        parser.addOption(since);
    if (!parser.parse(arguments))
        return wrong(who, parserError(parser));
    // --help is tested before the positional words, so `ventrex ports --help x` shows the usage
    // instead of refusing x.
    if (parser.isSet(help)) {
        // parseCommand gets only the four command kinds, so the last branch is reached only by
        // Kind::Check.
        const std::string usage = kind == Kind::Config    ? configUsage()
                                  : kind == Kind::Ports   ? std::string(kPortsUsage)
                                  : kind == Kind::History ? std::string(kHistoryUsage)
                                                          : std::string(kCheckUsage);
        return {.kind = Kind::Show, .arguments = {}, .text = usage};
    }
    CommandLine command{.kind = kind, .arguments = {}, .text = {}};
    for (const QString& argument : parser.positionalArguments())
        command.arguments.push_back(argument.toStdString());
    // Only config takes words of its own; for the others the first extra word is named, e.g.
    // "ventrex ports: x does not go with ports (see ventrex ports --help)".
    if (kind != Kind::Config && !command.arguments.empty())
        return wrong(who, command.arguments.front() + " does not go with " + name);
    // The duration is the history command's to read.
    if (kind == Kind::History && parser.isSet(since))
        command.arguments = {"--since", parser.value(since).toStdString()};
    return command;
}

} // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // Qt's own options are words after one dash (-platform offscreen).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // A command's options are its own.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption headless(QStringLiteral("headless"));
    const QCommandLineOption once(QStringLiteral("once"));
    // -h and --help are one option, but optionNames reports whichever was typed, which is why the
    // loop below turns h into help.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({headless, once, help, version});
    for (const QtOption& qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    if (!parser.parse(arguments))
        return wrong("ventrex", parserError(parser));

    // The option that chose the mode; another of ours, or one of Qt's, does not go with it.
    std::string mode;
    std::string qtOption;
    // optionNames lists options as typed, in order and with repeats. So `--once --once` passes
    // (same as the mode), while `--once --headless` gives "--headless does not go with --once".
    // Only the first of Qt's options is kept for the message.
    for (QString name : parser.optionNames()) {
        if (name == QLatin1String("h"))
            name = QStringLiteral("help");
        const bool ours = name == QLatin1String("headless") || name == QLatin1String("once") ||
                          name == QLatin1String("help") || name == QLatin1String("version");
        // The spelling in messages is fixed whatever the user typed: ours get two dashes, and
        // --platform shows as -platform.
        const std::string option = (ours ? "--" : "-") + name.toStdString();
        if (!ours) {
            if (qtOption.empty())
                qtOption = option;
        } else if (mode.empty()) {
            mode = option;
        } else if (option != mode) {
            return wrong("ventrex", option + " does not go with " + mode);
        }
    }
    // A Qt option with one of ours is refused even when it came first: `-style x --once` gives
    // "-style does not go with --once".
    if (!mode.empty() && !qtOption.empty())
        return wrong("ventrex", qtOption + " does not go with " + mode);

    const QStringList positional = parser.positionalArguments();
    // The first positional word is the command; because options after a positional stay
    // positional, `ventrex config --help` reaches config's parser and not the program's help.
    if (!positional.isEmpty()) {
        const std::string name = positional.front().toStdString();
        const Kind kind = name == "config"    ? Kind::Config
                          : name == "ports"   ? Kind::Ports
                          : name == "check"   ? Kind::Check
                          : name == "history" ? Kind::History
                                              : Kind::Wrong;
        // The mode is tested first, so `ventrex --once foo` says "foo does not go with --once"
        // instead of that there is no command foo.
        if (!mode.empty() || kind == Kind::Wrong) {
            if (mode.empty())
                return wrong("ventrex", "there is no command " + name);
            return wrong("ventrex", name + " does not go with " + mode);
        }
        // Qt's options belong to the desktop program only.
        if (!qtOption.empty())
            return wrong("ventrex", name + " does not go with " + qtOption);
        // "ventrex NAME" goes in front to fill the program-name slot that
        // QCommandLineParser::parse skips; it is also the name shown in the command's refusals.
        QStringList rest = positional.mid(1);
        rest.prepend(QStringLiteral("ventrex ") + positional.front());
        return parseCommand(kind, name, rest);
    }

    // The loop above refused a second option of ours, so at most one of these four is set here and
    // the order of the tests does not matter.
    if (parser.isSet(help))
        return {.kind = Kind::Show, .arguments = {}, .text = std::string(kUsage)};
    if (parser.isSet(version))
        return {
            .kind = Kind::Show, .arguments = {}, .text = "ventrex " + versionWithPoints() + "\n"};
    if (parser.isSet(headless))
        return {.kind = Kind::Headless, .arguments = {}, .text = {}};
    if (parser.isSet(once))
        return {.kind = Kind::Once, .arguments = {}, .text = {}};
    // With no option of ours and no command, the result is the default Kind::Desktop; any Qt
    // options are left in argv, which this parse does not change.
    return {};
}

} // namespace ventrex
