// The program: the calculator on the terminal console. The exit status is
// the calculator's; what the save has to say (a failure, where the ladder
// went instead, steps also changed elsewhere) is printed here, once the
// terminal shows the user's own screen again.
#include <cstdio>
#include <exception>
#include <string>

#include "app/calculator.h"
#include "app/command_line.h"
#include "core/message_text.h"
#include "storage/fatal_rescue.h"
#include "storage/ladder.h"
#include "terminal/mouse_mode.h"
#include "terminal/terminal_console.h"
#include "terminal/terminal_handover.h"
#include "terminal/terminal_signals.h"

namespace {

// --help and --version print without touching the terminal; a failed write
// (a closed or full output) is a failure, not a silent success.
int print(const char* text) {
    bool written = std::fputs(text, stdout) >= 0;
    written = std::fflush(stdout) == 0 && written;
    if (!written) std::fprintf(stderr, "domrek: cannot write to standard output\n");
    return written ? 0 : 1;
}

// Each line of text on stderr, under the program's name; a terminal that
// has stopped reading is not waited for long.
void report(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        bool named = line.compare(0, 7, "domrek:") == 0;
        reportAfterTerminal((named ? "" : "domrek: ") + line);
        start = end + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = parseCommandLine(argc, argv);
    switch (line.action) {
    case CommandAction::Help: return print(calculatorHelp);
    case CommandAction::Version: return print(calculatorVersion);
    case CommandAction::UsageError:
        std::fprintf(stderr, "domrek: %s\nUsage: domrek [--no-mouse] [FILE]; \"domrek --help\" tells more.\n",
                     shownText(line.problem, 400).c_str());
        return 2;
    case CommandAction::Run: break;
    }
    if (!line.ladder.empty()) setLadderPath(line.ladder.c_str());
    // Ended by a signal or a terminal gone, the save waits for another
    // instance's lock only briefly: the exit stays prompt, the edit saved.
    setLadderSaveHurry(Terminal::leaving);
    wantMouse(line.mouse);
    // A crash keeps the ladder last committed in a rescue file before the
    // terminal is put back, and says where once it is.
    setFatalSignalHooks(writeFatalRescue, reportFatalRescue);
    std::string messages;
    // A ladder that cannot be read is refused before the screen is taken.
    if (!loadCalculatorLadder(&messages)) {
        report(messages);
        return 1;
    }
    if (openTerminalConsole(&messages) != 0) {
        if (!messages.empty()) std::fprintf(stderr, "%s\n", messages.c_str());
        return 1;
    }
    int status = 1;
    try {
        status = runCalculator(&messages);
    } catch (const std::exception& e) {
        messages = e.what();
        status = 1;
    }
    closeTerminalConsole();
    report(messages);
    return status;
}
