#pragma once

#include <string>
#include <vector>

namespace ventrex {

// What the command line asks for.
struct CommandLine {
    enum class Kind {
        Desktop,  // no option of ours: the desktop program, with Qt's own options
        Headless, // --headless
        Once,     // --once
        Config,   // ventrex config [Name | Name=value]...
        Ports,    // ventrex ports
        Check,    // ventrex check
        History,  // ventrex history [--since DURATION]
        Show,     // --help or --version of the program or a command: `text` to standard output
        Wrong,    // `text` says what is wrong, to standard error, and the program ends with 2
    };
    Kind kind = Kind::Desktop;
    // The command's own: config's names and pairs, history's --since and its value.
    std::vector<std::string> arguments;
    std::string text;
};

// Reads the command line with Qt's parser: the program's options, or a command and its own
// options and arguments. Each has its --help; unknown options and arguments that do not
// belong are refused with a line that says which.
CommandLine parseCommandLine(int argc, char** argv);

} // namespace ventrex
