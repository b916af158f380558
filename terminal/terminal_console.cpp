// The console over the terminal: the grid sent as frames of differences
// whenever the program is about to wait, keys read as they are decoded, and
// stops, continues and new window sizes dealt with where the program waits.
// Set-up and hand-back are in terminal_handover.cpp, the control strings in
// terminal_capabilities.cpp, the notice about the window size in
// size_notice.cpp.
#include "terminal/terminal_console.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

#include "screen/console.h"
#include "terminal/frame_writer.h"
#include "terminal/keyboard_protocol.h"
#include "terminal/size_notice.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_handover.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_look.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_signals.h"

// The function-like macros of curses.h would swallow names such as move.
#define NCURSES_NOMACROS
#include <curses.h>

namespace Terminal {

namespace {

// Whether input is waiting; a terminal that has just answered the keyboard
// protocol query gets the protocol switched on.
bool inputReady() {
    bool ready = terminalInputReady();
    if (takeKeyboardProtocolAnswer()) {
        writeTerminal(keyboardProtocolAnswered());
        prepareResets();
    }
    if (int style = takeCursorStyleAnswer(); style >= 0) {
        noteUsersCursorStyle(style);
        prepareResets();
    }
    return ready;
}

}  // namespace

class TerminalConsole : public CellGrid {
  public:
    TerminalConsole(int cols, int rows, int colourBits)
        : CellGrid(cols, rows, colourBits),
          writer_(terminalStrings(), colourDepthInUse(), paletteInUse()) {
        // The set-up left the cursor hidden.
        writer_.cursorIsHidden();
    }

    bool keyHit() override {
        serviceSignals();
        flush();
        return inputReady();
    }

    // A value already taken in is handed out without looking again: the
    // key test before has just looked.
    int readChar() override {
        flush();
        while (!terminalInputHeld() && !inputReady()) {
            waitTerminalInput(-1);
            serviceSignals();
        }
        return takeTerminalInput();
    }

    bool inputGone() override { return terminalKeyboardGone(); }

    // The terminal's bell, written as a frame is: it never blocks.
    void tone(int hz, int ms) override {
        (void)hz;
        (void)ms;
        flush();
        writeTerminal(bellBytes());
    }

    // Waits ms, or less: any key ends the wait at once.
    // The input is not looked at before the first wait: the wait itself
    // ends at once for what has come.
    void sleepMs(int ms) override {
        flush();
        long long end = monotonicMs() + ms;
        bool look = false;
        for (;;) {
            serviceSignals();
            if (look ? inputReady() : terminalInputHeld()) return;
            look = true;
            long long left = end - monotonicMs();
            if (left <= 0) return;
            waitTerminalInput(static_cast<int>(left));
        }
    }

    // Rounded up, so a wake-up after this long is in the next second.
    int msToNextSecond() override {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        long ms = (1000000000L - ts.tv_nsec + 999999) / 1000000;
        return static_cast<int>(std::clamp(ms, 1L, 1000L));
    }

    long long monotonicMs() override { return ::monotonicMs(); }

    void timeOfDay(char out[9]) override {
        // The same clock msToNextSecond counts by: time() may read a coarser
        // one that still gives the old second just after the wake-up, which
        // would leave the clock a whole second behind.
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        time_t now = ts.tv_sec;
        tm local{};
        if (localtime_r(&now, &local) == nullptr || std::strftime(out, 9, "%H:%M:%S", &local) != 8) {
            std::memcpy(out, "00:00:00", 9);
        }
    }

    // Sends the cells that changed since the last frame, and the cursor.
    void flush() {
        CursorStyle style = cursorStyleOf(shape_);
        bool cursorChanged = !cursorKnown_ || style != shownStyle_ ||
                             (style != CursorStyle::Hidden && (cursorRow_ != shownRow_ || cursorCol_ != shownCol_));
        if (!anyDirty_ && !cursorChanged) return;
        if (repaint_) {
            WindowPlace place = placeInWindow(LINES, COLS, rows_, cols_);
            placePointerCells(place, rows_, cols_);
            writer_.redrawAll(LINES, COLS, place);
        }
        repaint_ = false;
        anyDirty_ = false;
        cursorKnown_ = true;
        shownStyle_ = style;
        shownRow_ = cursorRow_;
        shownCol_ = cursorCol_;
        writeTerminal(writer_.frame(cells_, rows_, cols_, cursorRow_, cursorCol_, style));
        if (writer_.styleSent()) noteCursorStyleSent();
    }

    // What puts normal attributes back, so none is left over for the
    // user's screen.
    std::string finish() { return writer_.finish(); }

  protected:
    void cellsChanged(int first, int count) override {
        (void)first;
        if (count > 0) anyDirty_ = true;
    }

  private:
    // A stop asked for, a continue after any stop, a new window size.
    // Once the user is leaving, a stop is no longer carried out.
    void serviceSignals() {
        bool stop = takeStopRequest() && !leaving();
        if (stop) {
            suspend();
        } else if (takeContinueSignal()) {
            takeTerminalAgain();
        }
        if (!takeResizeSignal()) return;
        takeWindowSize();
        // Whatever the terminal kept of the old picture is redrawn.
        repaint_ = true;
        anyDirty_ = true;
        flush();
    }

    void suspend() {
        stopHandingBack();
        takeTerminalAgain();
    }

    // The modes set again, and every cell repainted.
    void takeTerminalAgain() {
        takeModesAgain();
        takeWindowSize();
        writer_.forgetTerminal();
        cursorKnown_ = false;
        repaint_ = true;
        anyDirty_ = true;
        flush();
    }

    FrameWriter writer_;
    bool anyDirty_ = true;
    bool repaint_ = true;  // the first frame, and after a resize: every cell
    bool cursorKnown_ = false;
    CursorStyle shownStyle_ = CursorStyle::Hidden;
    int shownRow_ = -1;
    int shownCol_ = -1;
};

namespace {

// The console in use while the terminal is the program's.
struct ConsoleState {
    std::unique_ptr<TerminalConsole> theConsole;
};

ConsoleState consoleState;

}  // namespace

}  // namespace Terminal

int openTerminalConsole(std::string* message) {
    using namespace Terminal;
    message->clear();
    if (consoleState.theConsole != nullptr) return 0;
    if (int r = takeTerminal(message); r != 0) return r;
    int rows = layoutRows;
    int cols = neededCols;
    consoleSize(&rows, &cols);
    consoleState.theConsole =
        std::make_unique<TerminalConsole>(cols, rows, colourDepthInUse() == ColourDepth::Mono ? 1 : 4);
    installConsole(consoleState.theConsole.get());
    return 0;
}

void closeTerminalConsole() {
    using namespace Terminal;
    if (consoleState.theConsole == nullptr) {
        endTerminal();
        return;
    }
    std::string attrsOff = consoleState.theConsole->finish();
    installConsole(nullptr);
    consoleState.theConsole.reset();
    endTerminal(&attrsOff);
}

void reportAfterTerminal(const std::string& line) { writeErrorLine(line.c_str(), Terminal::leaveGraceMs); }
