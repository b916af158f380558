// The only file that speaks to ncurses. Everything that can be worked out
// without a terminal lives elsewhere: the key decoder, the colour and cursor
// looks, the palette, the character set, the keyboard protocol, the input
// reader and the signal handlers.
#include "terminal/terminal_console.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "input/keys.h"
#include "screen/console.h"
#include "screen/screen.h"
#include "terminal/charset.h"
#include "terminal/frame_writer.h"
#include "terminal/keyboard_protocol.h"
#include "terminal/palette.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_look.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_signals.h"

// The function-like macros of curses.h would swallow names such as move.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>
// term.h names every capability as a macro; this one is a method of ours.
#undef tone

namespace {

constexpr int neededCols = 80;
constexpr int neededRows = 25;

// Once the user is leaving, what is still to be written gets this long in
// all, so a terminal that does not read cannot hold the program.
constexpr int leaveGraceMs = 250;
// How long handing the terminal back before a stop may wait for it.
constexpr int stopGraceMs = 250;

SCREEN* terminalScreen = nullptr;
termios foundMode;
termios programMode;  // raw, no echo: the mode set again after a stop
ColourDepth depth = ColourDepth::Mono;
Palette palette = Palette::Own;
bool utf8Characters = true;  // otherwise the locale's own character set
std::string styleOn;         // the cursor-style capability, unexpanded; empty without one
std::string styleReset;      // back to the user's cursor style
bool styleSent = false;

// A string capability of the current terminal, or null.
const char* capability(const char* name) {
    char* s = tigetstr(name);
    return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// Capability text without its padding marks ($<5>, $<2*/>): written by
// hand, they would show as text.
std::string withoutPadding(const char* s) {
    std::string out;
    if (s == nullptr) return out;
    for (const char* p = s; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close != nullptr) {
                p = close;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

long long leaveDeadline = -1;  // set when the user is first seen leaving
bool outputGone = false;       // the terminal cannot be written any more
bool outputStalled = false;    // the terminal stopped taking what was written

bool leaving() { return leaveSignalled() || terminalKeyboardGone(); }

// Writes bytes to the terminal, waiting for it as long as it takes, but no
// longer than graceMs (-1: no limit of its own) and, once the user is
// leaving, no longer than the leave deadline. A stop or continue coming
// meanwhile drops the rest: the next wait deals with it, and repaints.
// False when not all of it was written.
bool writeTerminal(const std::string& bytes, int graceMs = -1) {
    std::fflush(stdout);
    if (outputGone) return false;
    const char* p = bytes.data();
    size_t left = bytes.size();
    long long ownDeadline = graceMs >= 0 ? monotonicMs() + graceMs : -1;
    while (left > 0) {
        long long deadline = ownDeadline;
        if (leaving()) {
            if (leaveDeadline < 0) leaveDeadline = monotonicMs() + leaveGraceMs;
            deadline = deadline < 0 ? leaveDeadline : std::min(deadline, leaveDeadline);
        }
        switch (writeTerminalOutput(&p, &left, deadline)) {
        case OutputResult::Written: return true;
        case OutputResult::Gone: outputGone = true; return false;
        case OutputResult::TimedOut: outputStalled = true; return false;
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
    if (outputStalled) discardTerminalOutput();
    if (writeTerminal(bytes, graceMs) || outputGone) return;
    discardTerminalOutput();
    writeTerminal(bytes, 0);
}

void takeWindowSize() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        resizeterm(ws.ws_row, ws.ws_col);
    }
}

std::string expanded(const char* s) { return s == nullptr ? std::string() : withoutPadding(s); }

// A capability with numbers filled in; empty when the terminal lacks it.
std::string filledIn(const char* cap, int a, int b = 0) {
    return cap == nullptr ? std::string() : expanded(tiparm(cap, a, b));
}

// One of the sixteen colours (ANSI numbering) in the palette in use.
std::string colourString(const char* cap, bool foreground, int colour) {
    switch (palette) {
    case Palette::Own: break;
    case Palette::Indexed: return filledIn(cap, nearestIndexed(pcColour(colour)));
    case Palette::Rgb: return rgbSequence(foreground, pcColour(colour));
    }
    return filledIn(cap, colour);
}

CharacterSet characterSet();

// The control strings the frame writer uses, from the terminfo entry.
TerminalStrings terminalStrings() {
    TerminalStrings t;
    t.clearScreen = expanded(capability("clear"));
    t.attrsOff = expanded(capability("sgr0"));
    t.boldOn = expanded(capability("bold"));
    t.underlineOn = expanded(capability("smul"));
    t.reverseOn = expanded(capability("rev"));
    t.cursorHidden = expanded(capability("civis"));
    t.cursorNormal = expanded(capability("cnorm"));
    t.cursorVeryVisible = expanded(capability("cvvis"));
    t.eraseToEnd = expanded(capability("el"));
    const char* cup = capability("cup");
    const char* hpa = capability("hpa");
    const char* ech = capability("ech");
    const char* setaf = capability("setaf");
    const char* setab = capability("setab");
    t.moveTo = [cup](int row, int col) { return filledIn(cup, row, col); };
    t.moveToColumn = [hpa](int col) { return filledIn(hpa, col); };
    t.eraseChars = [ech](int count) { return filledIn(ech, count); };
    // Worked out once: the frames ask for them at every change of colour.
    std::array<std::string, 16> fg;
    std::array<std::string, 16> bg;
    for (int c = 0; c < 16; ++c) {
        fg[static_cast<size_t>(c)] = colourString(setaf, true, c);
        bg[static_cast<size_t>(c)] = colourString(setab, false, c);
    }
    t.foreground = [fg](int colour) { return fg[static_cast<size_t>(colour & 15)]; };
    t.background = [bg](int colour) { return bg[static_cast<size_t>(colour & 15)]; };
    // Blinking, as a PC text cursor: 1 block, 3 underline.
    t.cursorStyle = [](CursorStyle style) {
        return styleOn.empty() ? std::string() : filledIn(styleOn.c_str(), style == CursorStyle::Block ? 1 : 3);
    };
    t.characters = characterSet();
    t.clearUsesBackground = tigetflag("bce") > 0;
    t.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    return t;
}

// The bell, or the screen's flash where there is none.
std::string bellBytes() {
    const char* bel = capability("bel");
    return expanded(bel != nullptr ? bel : capability("flash"));
}

// Keypad transmit mode: the keys then send what the terminfo entry
// describes (on some terminals only then are all function keys told apart
// from digits).
std::string keypadOn() { return expanded(capability("smkx")); }
std::string keypadOff() { return expanded(capability("rmkx")); }

// What takes the terminal over again after a stop: the alternate screen,
// keypad mode and the keyboard protocol (where the terminal speaks it). The
// frame after it sets the cursor and draws every cell.
std::string takeOverBytes() { return expanded(capability("smcup")) + keypadOn() + keyboardProtocolReturn(); }

// The screen is blanked before the alternate screen is left: a terminal
// that ignores the alternate screen would otherwise keep the form under the
// shell's prompt.
std::string leavingBytes() {
    std::string out = withoutPadding(capability("sgr0"));
    out += withoutPadding(capability("clear"));
    return out;
}

// What gives the terminal back to the shell for a stop: the user's cursor
// and attributes, the keyboard protocol and keypad mode off, and the user's
// own screen; without an alternate screen, a blank one instead of the form
// under the prompt.
std::string handBackBytes() {
    std::string out = styleSent ? styleReset : std::string();
    out += keyboardProtocolLeave();
    out += expanded(capability("sgr0")) + expanded(capability("cnorm")) + keypadOff();
    const char* rmcup = capability("rmcup");
    out += rmcup != nullptr ? leavingBytes() + expanded(rmcup) : expanded(capability("clear"));
    return out;
}

// Hands the terminal back for a stop, stops, and returns once continued.
void stopHandingBack() {
    writeHandingBack(handBackBytes(), stopGraceMs);
    tcsetattr(STDIN_FILENO, outputStalled ? TCSANOW : TCSADRAIN, &foundMode);
    stopProgram();
}

// After a stop, whoever had the terminal meanwhile may have changed its mode
// and drawn over the screen: the mode is set again and the alternate screen
// and keypad mode entered again; the caller repaints.
void takeModesAgain() {
    tcsetattr(STDIN_FILENO, TCSANOW, &programMode);
    writeTerminal(takeOverBytes());
}

void prepareResets();

// Whether input is waiting; a terminal that has just answered the keyboard
// protocol query gets the protocol switched on.
bool inputReady() {
    bool ready = terminalInputReady();
    if (takeKeyboardProtocolAnswer()) {
        writeTerminal(keyboardProtocolAnswered());
        prepareResets();
    }
    return ready;
}

class TerminalConsole : public CellGrid {
  public:
    TerminalConsole(int cols, int rows, int colourBits)
        : CellGrid(cols, rows, colourBits), writer_(terminalStrings(), depth) {
        // The set-up left the cursor hidden.
        writer_.cursorIsHidden();
    }

    bool keyHit() override {
        serviceSignals();
        flush();
        return inputReady();
    }

    int readChar() override {
        flush();
        while (!inputReady()) {
            waitTerminalInput(-1);
            serviceSignals();
        }
        return takeTerminalInput();
    }

    // The terminal's bell, written as a frame is: it never blocks.
    void tone(int hz, int ms) override {
        (void)hz;
        (void)ms;
        flush();
        writeTerminal(bellBytes());
    }

    // Waits ms, or less: any key ends the wait at once.
    void sleepMs(int ms) override {
        flush();
        long long end = monotonicMs() + ms;
        for (;;) {
            serviceSignals();
            if (inputReady()) return;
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
        if (repaint_) writer_.redrawAll(LINES, COLS);
        repaint_ = false;
        anyDirty_ = false;
        cursorKnown_ = true;
        shownStyle_ = style;
        shownRow_ = cursorRow_;
        shownCol_ = cursorCol_;
        writeTerminal(writer_.frame(cells_, rows_, cols_, cursorRow_, cursorCol_, style));
        if (writer_.styleSent() && !styleSent) {
            styleSent = true;
            noteCursorStyleChanged();
        }
    }

    // Normal attributes again, so none is left over for the user's screen.
    void finish() { writeTerminal(writer_.finish()); }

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

std::unique_ptr<TerminalConsole> theConsole;

CharacterSet characterSet() {
    if (utf8Characters) return CharacterSet{};
    return localeCharacterSet(characterInLocale, capability("acsc"), expanded(capability("smacs")).c_str(),
                              expanded(capability("rmacs")).c_str(), expanded(capability("enacs")).c_str());
}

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

// What a fatal signal writes before the mode is put back.
void prepareResets() {
    std::string always;
    for (const char* name : {"sgr0", "cnorm", "rmkx"}) always += withoutPadding(capability(name));
    if (keyboardProtocolOn()) always += keyboardProtocolPop();
    always += leavingBytes();
    always += withoutPadding(capability("rmcup"));
    setTerminalResetBytes(always.c_str(), styleReset.c_str());
}

void prepareCursorStyle(const char* term) {
    CursorStyleStrings strings = cursorStyleStrings(term, capability("Ss"), capability("Se"));
    styleOn = strings.set;
    styleReset = withoutPadding(strings.reset.c_str());
    styleSent = false;
}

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

// Until the window is at least 80 x 25: the notice. False when the user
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
// that much of the window it then takes.
void consoleSize(int* rows, int* cols) {
    layoutSizeFromSetting(std::getenv("SCHERM"), rows, cols);
    *rows = std::clamp(*rows, neededRows, std::max(neededRows, std::min(LINES, maxConsoleSide)));
    *cols = std::clamp(*cols, neededCols, std::max(neededCols, std::min(COLS, maxConsoleSide)));
}

void endTerminal() {
    if (terminalScreen == nullptr) return;
    // The library's own last bytes then find room, also on a terminal that
    // stopped reading. The keyboard protocol is popped while the alternate
    // screen, whose flags they are, is still in use.
    bool alternate = capability("rmcup") != nullptr;
    std::string last = styleSent ? styleReset : std::string();
    last += keyboardProtocolLeave() + keypadOff();
    if (alternate) last += leavingBytes();
    writeHandingBack(last, leaveGraceMs);
    // Without an alternate screen the last picture would stay, with the
    // shell's prompt below it: the shell gets a blank screen instead.
    std::string wipe = alternate ? std::string() : withoutPadding(capability("clear"));
    curs_set(1);
    endwin();
    writeTerminal(wipe);
    delscreen(terminalScreen);
    terminalScreen = nullptr;
    tcsetattr(STDIN_FILENO, outputStalled ? TCSANOW : TCSADRAIN, &foundMode);
    stopTerminalInput();
    removeTerminalSignals();
    closeTerminalOutput();
}

}  // namespace

KeyTable keyTableForTerminal(const char* term) {
    KeyTable table;
    TERMINAL* before = cur_term;
    int err = 0;
    if (term != nullptr && setupterm(term, STDERR_FILENO, &err) == OK) {
        table = keyTableFromCapabilities(capability);
        del_curterm(cur_term);
    }
    set_curterm(before);
    return table;
}

int openTerminalConsole(std::string* message) {
    message->clear();
    if (theConsole != nullptr) return 0;
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0 || tcgetattr(STDIN_FILENO, &foundMode) != 0) {
        *message = "domrek: standard input and output must be a terminal";
        return 1;
    }
    const char* term = std::getenv("TERM");
    if (!usableTerminal(term, message)) return 1;
    utf8Characters = chooseLocaleCharacters();
    openTerminalOutput();
    leaveDeadline = -1;
    outputGone = false;
    outputStalled = false;
    // Installed first, so the library leaves these signals to us.
    if (!installTerminalSignals(foundMode)) {
        closeTerminalOutput();
        *message = "domrek: cannot watch the terminal for signals";
        return 1;
    }
    terminalScreen = newterm(term, stdout, stdin);
    if (terminalScreen == nullptr) {
        removeTerminalSignals();
        closeTerminalOutput();
        *message = "domrek: terminal type \"" + printableName(term) + "\" cannot be used";
        return 1;
    }
    set_term(terminalScreen);
    raw();
    noecho();
    nonl();
    tcgetattr(STDIN_FILENO, &programMode);
    depth = setUpColours();
    palette = depth == ColourDepth::Sixteen ? paletteFor(COLORS, std::getenv("COLORTERM")) : Palette::Own;
    prepareCursorStyle(term);
    prepareResets();
    writeTerminal(keypadOn());
    startTerminalInput(keyTableFromCapabilities(capability), escDelayFromSetting(std::getenv("ESCDELAY")));
    if (!utf8Characters) useSingleByteInput(typedHighBytes(characterOfLocaleByte));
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
    int rows = neededRows;
    int cols = neededCols;
    consoleSize(&rows, &cols);
    theConsole = std::make_unique<TerminalConsole>(cols, rows, depth == ColourDepth::Mono ? 1 : 4);
    installConsole(theConsole.get());
    return 0;
}

void closeTerminalConsole() {
    if (theConsole != nullptr) {
        theConsole->finish();
        installConsole(nullptr);
        theConsole.reset();
    }
    endTerminal();
}

void reportAfterTerminal(const std::string& line) { writeErrorLine(line.c_str(), leaveGraceMs); }
