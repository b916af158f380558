// The calculator's command line: one optional ladder file, --no-mouse,
// --help and --version.
#pragma once

#include <string>

enum class CommandAction { Run, Help, Version, UsageError };

struct CommandLine {
    CommandAction action = CommandAction::Run;
    std::string ladder;   // the file named, empty for the default
    std::string problem;  // for a usage error: what was wrong
    bool mouse = true;    // false: --no-mouse, the terminal's mouse left alone
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// The texts --help and --version print.
extern const char* const calculatorHelp;
extern const char* const calculatorVersion;
