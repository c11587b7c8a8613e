/*
 * Decides from the command line whether the program runs without a window and, if so, runs it.
 * choose() scans the arguments once into a mode, the option that chose it and any argument that
 * does not go with it. runHeadlessIfAsked() answers help and refusals itself. For --headless and
 * --once it sets up a Qt core application and hands over to HeadlessProgram, which writes its
 * messages to standard error.
 */
#include "headless/RunHeadless.h"

#include <QCoreApplication>

#include <clocale>
#include <iostream>
#include <string_view>

#include "core/AppIdentity.h"
#include "headless/HeadlessProgram.h"

namespace ventrex {
namespace {

enum class Mode { Desktop, Headless, Once, Help };

constexpr std::string_view kUsage =
    "Usage: ventrex [--headless | --once | --help]\n"
    "       ventrex history [--since DURATION]\n"
    "Reads the weather station set in the options and writes the APRS weather beacon\n"
    "wxaprs.txt in the current folder.\n"
    "\n"
    "  (no option)   the desktop program, with its window and tray icon\n"
    "  --headless    no window and no tray icon: polls at once and then on the schedule of\n"
    "                the options, messages on standard error, until SIGTERM or SIGINT\n"
    "  --once        one poll of the configured source, then ends: status 0 when it wrote\n"
    "                the beacon (and, with Upload on, the upload was accepted or not yet\n"
    "                due), 1 when not (the reason on standard error)\n"
    "  --help        this text\n"
    "  history       the weather history as CSV on standard output, one line per poll;\n"
    "                --since how far back: 24h (the default), 7d, 90m, ...\n"
    "\n"
    "With \"Only manual input\" set, --headless and --once poll nothing and end with status 2.\n"
    "The options are kept in $XDG_CONFIG_HOME/ventrex/settings.ini (~/.config/ventrex/...),\n"
    "the weather history in $XDG_STATE_HOME/ventrex/history.sqlite3 (~/.local/state/...).\n";

struct Choice {
    Mode mode = Mode::Desktop;
    std::string_view option;  // the option that chose the mode
    std::string_view problem; // an argument that does not go with it
};

// Arguments other than the four options are passed over while no mode is chosen, so "-style fusion
// --once" still gives Once. After --headless or --once, any other argument is refused, and so is a
// second, different mode. "--once --help" gives Help with "--help" as the problem, while "--once
// --once" stays Once.
Choice choose(int argc, char** argv) {
    Choice choice;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        Mode mode = Mode::Desktop;
        if (arg == "--headless")
            mode = Mode::Headless;
        else if (arg == "--once")
            mode = Mode::Once;
        else if (arg == "--help" || arg == "-h")
            mode = Mode::Help;
        else if (choice.mode == Mode::Headless || choice.mode == Mode::Once)
            return {Mode::Help, choice.option, arg};
        else
            continue; // the desktop program's own (Qt's -platform, -style, ...)
        if (choice.mode != Mode::Desktop && choice.mode != mode)
            return {Mode::Help, choice.option, arg};
        choice.mode = mode;
        choice.option = arg;
    }
    return choice;
}

} // namespace

std::optional<int> runHeadlessIfAsked(int argc, char** argv) {
    const Choice choice = choose(argc, argv);
    if (choice.mode == Mode::Desktop)
        return std::nullopt;
    if (choice.mode == Mode::Help) {
        if (!choice.problem.empty()) {
            std::cerr << "ventrex: " << choice.problem << " does not go with " << choice.option
                      << " (see ventrex --help)" << std::endl;
            // A refused command line ends with kNothingToPollStatus, and the usage text is not
            // printed.
            return kNothingToPollStatus;
        }
        std::cout << kUsage;
        return 0;
    }

    // QCoreApplication sets the process locale from the environment when it is constructed, so the
    // numeric locale is put back to "C" only after it. The application object lives until the
    // chosen run returns.
    QCoreApplication application(argc, argv);
    // As in the desktop program: numbers are written by our own rules, and the locale facts
    // keep a locale object of their own.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName(QStringLiteral("ventrex"));
    QCoreApplication::setApplicationVersion(QString::fromStdString(versionWithPoints()));

    HeadlessProgram program(std::cerr);
    return choice.mode == Mode::Once ? program.runOnce() : program.runService();
}

} // namespace ventrex
