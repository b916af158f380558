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

// The function-like macros of curses.h would swallow names such as move.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace Terminal {

namespace {

// The terminal as the program found it and as it set it, and how writing
// to it has gone.
struct HandoverState {
    ::screen* terminalScreen = nullptr;
    termios foundMode{};
    termios programMode{};  // raw, no echo: the mode set again after a stop
    // How writing has gone; cleared each time the terminal is taken over.
    struct Output {
        long long leaveDeadline = -1;  // set when the user is first seen leaving
        bool gone = false;             // the terminal cannot be written any more
        bool stalled = false;          // the terminal stopped taking what was written
    };
    Output output;
};

HandoverState handoverState;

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
    if (handoverState.output.gone) return false;
    const char* p = bytes.data();
    size_t left = bytes.size();
    long long ownDeadline = graceMs >= 0 ? monotonicMs() + graceMs : -1;
    while (left > 0) {
        long long deadline = ownDeadline;
        if (leaving()) {
            if (handoverState.output.leaveDeadline < 0)
                handoverState.output.leaveDeadline = monotonicMs() + leaveGraceMs;
            deadline = deadline < 0 ? handoverState.output.leaveDeadline
                                    : std::min(deadline, handoverState.output.leaveDeadline);
        }
        switch (writeTerminalOutput(&p, &left, deadline)) {
        case OutputResult::Written: return true;
        case OutputResult::Gone: handoverState.output.gone = true; return false;
        case OutputResult::TimedOut: handoverState.output.stalled = true; return false;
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
    if (handoverState.output.stalled) discardTerminalOutput();
    if (writeTerminal(bytes, graceMs) || handoverState.output.gone) return;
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
    tcsetattr(STDIN_FILENO, handoverState.output.stalled ? TCSANOW : TCSADRAIN, &handoverState.foundMode);
    stopProgram();
}

// After a stop, whoever had the terminal meanwhile may have changed its mode
// and drawn over the screen: the mode is set again and the alternate screen
// and keypad mode entered again; the caller repaints.
void takeModesAgain() {
    tcsetattr(STDIN_FILENO, TCSANOW, &handoverState.programMode);
    writeTerminal(takeOverBytes());
}

void endTerminal(const std::string* attrsOff) {
    if (handoverState.terminalScreen == nullptr) return;
    // Written here rather than by the library's end, which would send its
    // own resets again; the mode is put back below. The library's screen is
    // then only freed.
    writeHandingBack(handBackBytes(attrsOff != nullptr ? *attrsOff : expanded(capability("sgr0"))), leaveGraceMs);
    delscreen(handoverState.terminalScreen);
    handoverState.terminalScreen = nullptr;
    tcsetattr(STDIN_FILENO, handoverState.output.stalled ? TCSANOW : TCSADRAIN, &handoverState.foundMode);
    stopTerminalInput();
    removeTerminalSignals();
    closeTerminalOutput();
}

int takeTerminal(std::string* message) {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0 ||
        tcgetattr(STDIN_FILENO, &handoverState.foundMode) != 0) {
        *message = "domrek: standard input and output must be a terminal";
        return 1;
    }
    const char* term = std::getenv("TERM");
    if (!usableTerminal(term, message)) return 1;
    bool utf8 = chooseLocaleCharacters();
    useUtf8Characters(utf8);
    openTerminalOutput();
    handoverState.output = HandoverState::Output{};
    // Installed first, so the library leaves these signals to us.
    if (!installTerminalSignals(handoverState.foundMode)) {
        closeTerminalOutput();
        *message = "domrek: cannot watch the terminal for signals";
        return 1;
    }
    handoverState.terminalScreen = newterm(term, stdout, stdin);
    if (handoverState.terminalScreen == nullptr) {
        removeTerminalSignals();
        closeTerminalOutput();
        *message = "domrek: terminal type \"" + printableName(term) + "\" cannot be used";
        return 1;
    }
    set_term(handoverState.terminalScreen);
    raw();
    noecho();
    nonl();
    tcgetattr(STDIN_FILENO, &handoverState.programMode);
    ColourDepth depth = setUpColours();
    useColours(depth, depth == ColourDepth::Sixteen ? paletteFor(COLORS, std::getenv("COLORTERM")) : Palette::Own);
    prepareCursorStyle(term);
    prepareResets();
    writeTerminal(keypadOn());
    startTerminalInput(keyTableFromCapabilities(capability), escDelayFromSetting(std::getenv("ESCDELAY")));
    if (!utf8) useSingleByteInput(typedHighBytes(characterOfLocaleByte));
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

void resetHandover() {
    endTerminal();
    handoverState = HandoverState{};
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
