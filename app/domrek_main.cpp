// The program: the calculator on the terminal console. The exit status is
// the calculator's; a ladder that could not be saved is reported here, once
// the terminal shows the user's own screen again.
#include <cstdio>
#include <exception>
#include <string>

#include "app/calculator.h"
#include "app/command_line.h"
#include "app/ladder.h"
#include "terminal/terminal_console.h"

namespace {

// --help and --version print without touching the terminal; a failed write
// (a closed or full output) is a failure, not a silent success.
int print(const char* text) {
    bool written = std::fputs(text, stdout) >= 0;
    written = std::fflush(stdout) == 0 && written;
    if (!written) std::fprintf(stderr, "domrek: cannot write to standard output\n");
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = parseCommandLine(argc, argv);
    switch (line.action) {
    case CommandAction::Help: return print(calculatorHelp);
    case CommandAction::Version: return print(calculatorVersion);
    case CommandAction::UsageError:
        std::fprintf(stderr, "domrek: %s\nUsage: domrek [FILE]; \"domrek --help\" tells more.\n", line.problem.c_str());
        return 2;
    case CommandAction::Run: break;
    }
    if (!line.ladder.empty()) setLadderPath(line.ladder.c_str());
    std::string message;
    if (openTerminalConsole(&message) != 0) {
        if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    std::string saveError;
    int status = 1;
    try {
        status = runCalculator(&saveError);
    } catch (const std::exception& e) {
        saveError = e.what();
        status = 1;
    }
    closeTerminalConsole();
    if (status != 0 && !saveError.empty()) {
        bool named = saveError.compare(0, 7, "domrek:") == 0;
        reportAfterTerminal((named ? "" : "domrek: ") + saveError);
    }
    return status;
}
