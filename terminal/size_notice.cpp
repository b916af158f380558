#include "terminal/size_notice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input/keys.h"
#include "screen/console.h"
#include "screen/screen.h"
#include "terminal/terminal_handover.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_signals.h"

// The function-like macros of curses.h would swallow names such as move.
#define NCURSES_NOMACROS
#include <curses.h>

namespace Terminal {

namespace {

void drawSizeNotice() {
    char sizes[96];
    std::snprintf(sizes, sizeof sizes, "dit venster is %d x %d.", COLS, LINES);
    char need[96];
    std::snprintf(need, sizeof need, "DOMREK heeft een venster van minstens %d x %d nodig;", neededCols, neededRows);
    const char* text[] = {need, sizes, "Maak het venster groter, of druk op Esc."};
    werase(stdscr);
    int top = std::max(0, (LINES - 3) / 2);
    for (int i = 0; i < 3 && top + i < LINES; ++i) {
        int len = static_cast<int>(std::strlen(text[i]));
        int x = std::max(0, (COLS - len) / 2);
        mvwaddnstr(stdscr, top + i, x, text[i], COLS - x);
    }
    curs_set(0);
    wnoutrefresh(stdscr);
    doupdate();
}

}  // namespace

// Until the window is at least 80 x 24: the notice. False when the user
// leaves instead (Esc, Ctrl-C, a hang-up or end of input).
bool waitForWindowSize() {
    takeWindowSize();  // the window's own size, whatever LINES and COLUMNS say
    while (LINES < neededRows || COLS < neededCols) {
        drawSizeNotice();
        for (;;) {
            bool stopped = takeStopRequest() && !leaving();
            if (stopped) stopHandingBack();
            if (takeContinueSignal() || stopped) {
                // Back after a stop: the notice again, whole.
                takeModesAgain();
                clearok(curscr, TRUE);
                takeWindowSize();
                break;
            }
            if (takeResizeSignal()) {
                takeWindowSize();
                break;
            }
            if (!terminalInputReady()) {
                waitTerminalInput(-1);
                continue;
            }
            int v = takeTerminalInput();
            if (v == 0) {
                takeTerminalInput();  // an extended key: no use here
            } else if (v == Key::Esc) {
                return false;
            }
        }
    }
    werase(stdscr);
    return true;
}

// The screens are laid out for 80 x 25, and so is the console, drawn at the
// top left of a larger window, unless "SCHERM" asks for a larger layout;
// that much of the window it then takes. A 24-row window gets a console of
// its own 24 rows.
void consoleSize(int* rows, int* cols) {
    layoutSizeFromSetting(std::getenv("SCHERM"), rows, cols);
    *rows = std::clamp(*rows, neededRows, std::max(neededRows, std::min(LINES, maxConsoleSide)));
    *cols = std::clamp(*cols, neededCols, std::max(neededCols, std::min(COLS, maxConsoleSide)));
}

}  // namespace Terminal
