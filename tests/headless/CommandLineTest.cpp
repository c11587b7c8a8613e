// What the command line asks for, as Qt's parser reads it: the program's options, the commands
// and their own, and the lines that refuse what does not make sense.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/CommandLine.h"

namespace ventrex {
namespace {

using Kind = CommandLine::Kind;

// Builds the argc and argv that main would get. The words are taken by copy so that the char
// pointers from data() stay valid until the parse returns.
CommandLine parse(std::vector<std::string> words) {
    // argv[0] is the program's name, as a real launch gives it, so the cases list only what
    // follows.
    words.insert(words.begin(), "ventrex");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // argv[argc] is null as in a real main. argc counts only the words, so {"--once"} gives argc
    // 2.
    argv.push_back(nullptr);
    return parseCommandLine(static_cast<int>(words.size()), argv.data());
}

// Each case gives the words after the program's name, the kind they ask for and the arguments
// handed on. "--since=2d" comes back split as "--since" and "2d", the same as the spaced form.
// After "--", a word starting with "-" is kept as an argument and not read as an option. Qt's own
// options such as -platform or -reverse leave a plain Desktop run with no arguments.
TEST(CommandLine, WhatEachCommandLineAsksFor) {
    struct Case {
        std::vector<std::string> words;
        Kind kind;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {{}, Kind::Desktop, {}},
        {{"-platform", "offscreen"}, Kind::Desktop, {}},
        {{"-style", "Fusion", "-reverse"}, Kind::Desktop, {}},
        {{"--headless"}, Kind::Headless, {}},
        {{"--once"}, Kind::Once, {}},
        {{"config"}, Kind::Config, {}},
        {{"config", "Baud=2400", "comport"}, Kind::Config, {"Baud=2400", "comport"}},
        {{"config", "--", "DavisFile=-odd name"}, Kind::Config, {"DavisFile=-odd name"}},
        {{"ports"}, Kind::Ports, {}},
        {{"check"}, Kind::Check, {}},
        {{"history"}, Kind::History, {}},
        {{"history", "--since", "7d"}, Kind::History, {"--since", "7d"}},
        {{"history", "--since=2d"}, Kind::History, {"--since", "2d"}},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& w : c.words)
            line += " " + w;
        // The trace shows the whole line, e.g. "ventrex config Baud=2400 comport", so a failing
        // case can be found.
        SCOPED_TRACE("ventrex" + line);
        const CommandLine command = parse(c.words);
        EXPECT_EQ(command.kind, c.kind) << command.text;
        EXPECT_EQ(command.arguments, c.arguments);
    }
}

// Help and version are Kind::Show, with text to print. Only the start of that text is compared, so
// the rest of each help can change without breaking this test.
TEST(CommandLine, HelpAndVersion) {
    struct Case {
        std::vector<std::string> words;
        std::string start;
    };
    const Case cases[] = {
        {{"--help"}, "Usage: ventrex [--headless | --once | --help]\n"},
        {{"-h"}, "Usage: ventrex [--headless | --once | --help]\n"},
        {{"--version"}, "ventrex 2.7.1\n"},
        {{"config", "--help"}, "Usage: ventrex config\n"},
        {{"ports", "-h"}, "Usage: ventrex ports\n"},
        {{"check", "--help"}, "Usage: ventrex check\n"},
        {{"history", "--help"}, "Usage: ventrex history [--since DURATION]\n"},
    };
    for (const Case& c : cases) {
        // For a one-word case front and back are the same word, so the trace reads "--help
        // --help".
        SCOPED_TRACE(c.words.front() + " " + c.words.back());
        const CommandLine command = parse(c.words);
        EXPECT_EQ(command.kind, Kind::Show);
        EXPECT_EQ(command.text.substr(0, c.start.size()), c.start);
    }
    // The config command's help lists every setting with what it takes, in one column that
    // the longest name does not run into.
    const std::string help = parse({"config", "--help"}).text;
    // Each setting's description starts at column 18. "UploadInterval" is 14 characters plus 2
    // spaces, and "Baud" is padded with 12 spaces after the two-space indent.
    EXPECT_NE(help.find("\n  Baud            1200, 2400, 4800, 9600, 14400 or 19200\n"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("\n  AutoStart       0 or 1 (off, on)\n"), std::string::npos) << help;
    EXPECT_NE(help.find("\n  UploadInterval  a whole number of minutes from 5 to 1440\n"),
              std::string::npos)
        << help;
}

// Every refusal is Kind::Wrong. Its text is the message followed by " (see WHO --help)\n", so the
// hint points at the help of whichever command failed.
TEST(CommandLine, WhatDoesNotMakeSenseIsRefusedWithTheWordThatDoesNot) {
    struct Case {
        std::vector<std::string> words;
        std::string text;
    };
    const Case cases[] = {
        {{"--once", "--headless"}, "ventrex: --headless does not go with --once"},
        {{"--headless", "wxaprs.txt"}, "ventrex: wxaprs.txt does not go with --headless"},
        {{"--headless", "config"}, "ventrex: config does not go with --headless"},
        {{"-platform", "offscreen", "--headless"},
         "ventrex: -platform does not go with --headless"},
        {{"-platform", "offscreen", "check"}, "ventrex: check does not go with -platform"},
        {{"--bogus"}, "ventrex: Unknown option 'bogus'"},
        {{"-platform"}, "ventrex: Missing value after '-platform'"},
        {{"frobnicate"}, "ventrex: there is no command frobnicate"},
        {{"config", "--bogus"}, "ventrex config: Unknown option 'bogus'"},
        {{"ports", "extra"}, "ventrex ports: extra does not go with ports"},
        {{"check", "Baud=2400"}, "ventrex check: Baud=2400 does not go with check"},
        {{"history", "--until", "1d"}, "ventrex history: Unknown option 'until'"},
        {{"history", "--since"}, "ventrex history: Missing value after '--since'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CommandLine command = parse(c.words);
        EXPECT_EQ(command.kind, Kind::Wrong);
        // WHO is everything before the first colon. For "ventrex history: Unknown option 'until'"
        // it is "ventrex history", giving "(see ventrex history --help)".
        const std::string who = c.text.substr(0, c.text.find(':'));
        EXPECT_EQ(command.text, c.text + " (see " + who + " --help)\n");
    }
}

} // namespace
} // namespace ventrex
