#include "headless/RunHeadless.h"

#include <QCoreApplication>

#include <clocale>
#include <ctime>
#include <iostream>
#include <string_view>
#include <vector>

#include "core/AppIdentity.h"
#include "headless/CheckCommand.h"
#include "headless/CommandLine.h"
#include "headless/ConfigCommand.h"
#include "headless/HeadlessProgram.h"
#include "headless/HistoryCommand.h"
#include "headless/PortsCommand.h"
#include "platform/IniSettingsStore.h"
#include "platform/StatePaths.h"
#include "platform/SystemSerialPorts.h"

namespace ventrex {

std::optional<int> runHeadlessIfAsked(int argc, char** argv) {
    using Kind = CommandLine::Kind;
    const CommandLine command = parseCommandLine(argc, argv);
    switch (command.kind) {
    case Kind::Desktop:
        return std::nullopt;
    case Kind::Show:
        std::cout << command.text;
        return 0;
    case Kind::Wrong:
        std::cerr << command.text;
        return kCommandRefused;
    case Kind::History: {
        // Reads a file and prints it: no application object needed.
        const std::vector<std::string_view> arguments(command.arguments.begin(),
                                                      command.arguments.end());
        return runHistoryCommand(arguments, historyFile(), std::time(nullptr), std::cout,
                                 std::cerr);
    }
    default:
        break;
    }

    QCoreApplication application(argc, argv);
    // As in the desktop program: numbers are written by our own rules, and the locale facts
    // keep a locale object of their own.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName(QStringLiteral("ventrex"));
    QCoreApplication::setApplicationVersion(QString::fromStdString(versionWithPoints()));

    switch (command.kind) {
    case Kind::Config: {
        IniSettingsStore store(kAppTitle);
        SystemSerialPorts ports;
        return runConfig(command.arguments, store, ports, store.fileName().toStdString(), std::cout,
                         std::cerr);
    }
    case Kind::Ports: {
        const IniSettingsStore store(kAppTitle);
        return runPorts(store, SystemSerialPorts(), std::cout);
    }
    case Kind::Check:
        return runCheck(std::cout);
    default: {
        HeadlessProgram program(std::cerr);
        return command.kind == Kind::Once ? program.runOnce() : program.runService();
    }
    }
}

} // namespace ventrex
