#include "terminal/terminal_handover.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "terminal/charset.h"
#include "terminal/key_decoder.h"
#include "terminal/keyboard_protocol.h"
#include "terminal/mouse_mode.h"
#include "terminal/palette.h"
#include "terminal/size_notice.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_console.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_look.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminal_state.h"

// The function-like macros of curses.h would swallow names such as move.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace Terminal {

namespace {

std::string printableName(const char* term) {
    std::string out;
    for (const char* p = term; *p != '\0' && out.size() < 40; ++p) {
        out += (*p >= 0x20 && *p < 0x7F) ? *p : '?';
    }
    return out;
}

// Whether TERM names a terminal that can place its cursor; otherwise the
// line for standard error.
bool usableTerminal(const char* term, std::string* message) {
    if (term == nullptr || *term == '\0') {
        *message = "domrek: TERM is not set; DOMREK needs a terminal";
        return false;
    }
    int err = 0;
    if (setupterm(term, STDOUT_FILENO, &err) != OK) {
        *message = "domrek: unknown terminal type \"" + printableName(term) + "\"";
        return false;
    }
    bool ok = capability("cup") != nullptr && tigetflag("hc") <= 0 && tigetflag("gn") <= 0;
    del_curterm(cur_term);
    if (!ok) *message = "domrek: terminal type \"" + printableName(term) + "\" cannot show a full screen";
    return ok;
}

bool definePairs(ColourDepth d) {
    // Pair 0 is fixed by the library; where the terminal allows it, it is
    // made light grey on black like the other cells, otherwise it keeps the
    // terminal's own colours.
    PairColours base = pairColours(0, d);
    assume_default_colors(base.foreground, base.background);
    for (int p = 1; p < pairCount(d); ++p) {
        PairColours c = pairColours(p, d);
        if (init_pair(static_cast<short>(p), static_cast<short>(c.foreground), static_cast<short>(c.background)) == ERR)
            return false;
    }
    return true;
}

ColourDepth setUpColours() {
    // SCHERM=C names the colour scheme outright, which outranks NO_COLOR:
    // on a display without colours that scheme would hide the menu bar's
    // highlight.
    const char* scheme = std::getenv("SCHERM");
    bool colourAsked = scheme != nullptr && (scheme[0] == 'C' || scheme[0] == 'c');
    const char* noColor = std::getenv("NO_COLOR");  // set but empty asks for nothing
    bool noColour = noColor != nullptr && noColor[0] != '\0' && !colourAsked;
    if (noColour || !has_colors() || start_color() != OK) return ColourDepth::Mono;
    ColourDepth d = colourDepthFor(false, true, COLORS, COLOR_PAIRS);
    while (d != ColourDepth::Mono) {
        if (definePairs(d)) return d;
        d = d == ColourDepth::Sixteen ? ColourDepth::Eight : ColourDepth::Mono;
    }
    use_default_colors();
    return ColourDepth::Mono;
}

// A terminal whose description names a mouse key reports the mouse. GNU
// screen (STY is set inside it) is left out: with mouse reporting on it
// holds a lone Esc back until the next key arrives.
bool terminalReportsMouse() {
    const char* sty = std::getenv("STY");
    return capability("kmous") != nullptr && (sty == nullptr || *sty == '\0');
}

}  // namespace

bool leaving() { return leaveSignalled() || terminalKeyboardGone(); }

// Writes bytes to the terminal, waiting for it as long as it takes, but no
// longer than graceMs (-1: no limit of its own) and, once the user is
// leaving, no longer than the leave deadline. A stop or continue coming
// meanwhile drops the rest: the next wait deals with it, and repaints.
// False when not all of it was written.
bool writeTerminal(const std::string& bytes, int graceMs) {
    std::fflush(stdout);
    if (terminalState.output.gone) return false;
    const char* p = bytes.data();
    size_t left = bytes.size();
    long long ownDeadline = graceMs >= 0 ? monotonicMs() + graceMs : -1;
    while (left > 0) {
        long long deadline = ownDeadline;
        if (leaving()) {
            if (terminalState.output.leaveDeadline < 0)
                terminalState.output.leaveDeadline = monotonicMs() + leaveGraceMs;
            deadline = deadline < 0 ? terminalState.output.leaveDeadline
                                    : std::min(deadline, terminalState.output.leaveDeadline);
        }
        switch (writeTerminalOutput(&p, &left, deadline)) {
        case OutputResult::Written: return true;
        case OutputResult::Gone: terminalState.output.gone = true; return false;
        case OutputResult::TimedOut: terminalState.output.stalled = true; return false;
        case OutputResult::Signalled:
            drainSignalWake();
            if (!leaving() && (stopRequested() || continueSignalled())) return false;
            break;
        }
    }
    return true;
}

// The last bytes before the terminal changes hands: where the terminal has
// stopped reading, what it has not taken of earlier frames is thrown away
// to make room for them.
void writeHandingBack(const std::string& bytes, int graceMs) {
    if (terminalState.output.stalled) discardTerminalOutput();
    if (writeTerminal(bytes, graceMs) || terminalState.output.gone) return;
    discardTerminalOutput();
    writeTerminal(bytes, 0);
}

void takeWindowSize() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        resizeterm(ws.ws_row, ws.ws_col);
    }
}

// Hands the terminal back for a stop, stops, and returns once continued.
void stopHandingBack() {
    writeHandingBack(handBackBytes(expanded(capability("sgr0"))), stopGraceMs);
    tcsetattr(STDIN_FILENO, terminalState.output.stalled ? TCSANOW : TCSADRAIN, &terminalState.foundMode);
    stopProgram();
}

// After a stop, whoever had the terminal meanwhile may have changed its mode
// and drawn over the screen: the mode is set again and the alternate screen
// and keypad mode entered again; the caller repaints.
void takeModesAgain() {
    tcsetattr(STDIN_FILENO, TCSANOW, &terminalState.programMode);
    writeTerminal(takeOverBytes());
}

void endTerminal(const std::string* attrsOff) {
    if (terminalState.terminalScreen == nullptr) return;
    // Written here rather than by the library's end, which would send its
    // own resets again; the mode is put back below. The library's screen is
    // then only freed.
    writeHandingBack(handBackBytes(attrsOff != nullptr ? *attrsOff : expanded(capability("sgr0"))), leaveGraceMs);
    delscreen(terminalState.terminalScreen);
    terminalState.terminalScreen = nullptr;
    tcsetattr(STDIN_FILENO, terminalState.output.stalled ? TCSANOW : TCSADRAIN, &terminalState.foundMode);
    stopTerminalInput();
    removeTerminalSignals();
    closeTerminalOutput();
}

int takeTerminal(std::string* message) {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0 ||
        tcgetattr(STDIN_FILENO, &terminalState.foundMode) != 0) {
        *message = "domrek: standard input and output must be a terminal";
        return 1;
    }
    const char* term = std::getenv("TERM");
    if (!usableTerminal(term, message)) return 1;
    terminalState.utf8Characters = chooseLocaleCharacters();
    openTerminalOutput();
    terminalState.output = TerminalState::Output{};
    // Installed first, so the library leaves these signals to us.
    if (!installTerminalSignals(terminalState.foundMode)) {
        closeTerminalOutput();
        *message = "domrek: cannot watch the terminal for signals";
        return 1;
    }
    terminalState.terminalScreen = newterm(term, stdout, stdin);
    if (terminalState.terminalScreen == nullptr) {
        removeTerminalSignals();
        closeTerminalOutput();
        *message = "domrek: terminal type \"" + printableName(term) + "\" cannot be used";
        return 1;
    }
    set_term(terminalState.terminalScreen);
    raw();
    noecho();
    nonl();
    tcgetattr(STDIN_FILENO, &terminalState.programMode);
    terminalState.depth = setUpColours();
    terminalState.palette =
        terminalState.depth == ColourDepth::Sixteen ? paletteFor(COLORS, std::getenv("COLORTERM")) : Palette::Own;
    prepareCursorStyle(term);
    prepareResets();
    writeTerminal(keypadOn());
    startTerminalInput(keyTableFromCapabilities(capability), escDelayFromSetting(std::getenv("ESCDELAY")));
    if (!terminalState.utf8Characters) useSingleByteInput(typedHighBytes(characterOfLocaleByte));
    if (!waitForWindowSize()) {
        endTerminal();
        return 1;
    }
    // Hides the cursor and sends what the library has kept back of its
    // set-up (the alternate screen): from here on the frames are written
    // straight to the terminal. A terminal that cannot hide its cursor gets
    // that set-up through an update of the library's own blank screen.
    if (curs_set(0) == ERR) doupdate();
    writeTerminal(keyboardProtocolStart());
    writeTerminal(cursorStyleQuery());
    writeTerminal(mouseModeStart(terminalReportsMouse()));
    prepareResets();
    return 0;
}

}  // namespace Terminal

KeyTable keyTableForTerminal(const char* term) {
    KeyTable table;
    TERMINAL* before = cur_term;
    int err = 0;
    if (term != nullptr && setupterm(term, STDERR_FILENO, &err) == OK) {
        table = keyTableFromCapabilities(Terminal::capability);
        del_curterm(cur_term);
    }
    set_curterm(before);
    return table;
}
