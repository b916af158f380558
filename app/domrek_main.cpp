// The program: the calculator on the terminal console. The exit status is
// the calculator's; a ladder that could not be saved is reported here, once
// the terminal shows the user's own screen again.
#include <cstdio>
#include <exception>
#include <string>

#include "app/calculator.h"
#include "terminal/terminal_console.h"

int main() {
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
        std::fprintf(stderr, "%s%s\n", named ? "" : "domrek: ", saveError.c_str());
    }
    return status;
}
