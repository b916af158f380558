// The program: the calculator on the terminal console. The exit status is
// the calculator's; what the save has to say (a failure, where the ladder
// went instead, steps also changed elsewhere) is printed here, once the
// terminal shows the user's own screen again.
#include <cstdio>
#include <exception>
#include <string>

#include "app/calculator.h"
#include "terminal/terminal_console.h"

namespace {

// Each line of text on stderr, under the program's name.
void report(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        bool named = line.compare(0, 7, "domrek:") == 0;
        std::fprintf(stderr, "%s%s\n", named ? "" : "domrek: ", line.c_str());
        start = end + 1;
    }
}

}  // namespace

int main() {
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
