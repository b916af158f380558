// The only file that speaks to ncurses. Everything that can be worked out
// without a terminal lives elsewhere: the key decoder, the colour and cursor
// looks, the input reader and the signal handlers.
#include "terminal/terminal_console.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "screen/console.h"
#include "terminal/frame_writer.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_look.h"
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

SCREEN* terminalScreen = nullptr;
termios foundMode;
ColourDepth depth = ColourDepth::Mono;
std::string styleOn;     // the cursor-style capability, unexpanded; empty without one
std::string styleReset;  // back to the user's cursor style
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

void writeTerminal(const std::string& bytes) {
    std::fflush(stdout);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = write(STDOUT_FILENO, p, left);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return;  // the terminal is gone; nothing more to tell it
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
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
    t.foreground = [setaf](int colour) { return filledIn(setaf, colour); };
    t.background = [setab](int colour) { return filledIn(setab, colour); };
    // Blinking, as a PC text cursor: 1 block, 3 underline.
    t.cursorStyle = [](CursorStyle style) {
        return styleOn.empty() ? std::string() : filledIn(styleOn.c_str(), style == CursorStyle::Block ? 1 : 3);
    };
    t.clearUsesBackground = tigetflag("bce") > 0;
    t.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    return t;
}

class TerminalConsole : public CellGrid {
  public:
    TerminalConsole(int cols, int rows, int colourBits)
        : CellGrid(cols, rows, colourBits), writer_(terminalStrings(), depth) {
        // The set-up left the cursor hidden.
        writer_.cursorIsHidden();
    }

    bool keyHit() override {
        serviceResize();
        flush();
        return terminalInputReady();
    }

    int readChar() override {
        flush();
        while (!terminalInputReady()) {
            waitTerminalInput(-1);
            serviceResize();
        }
        return takeTerminalInput();
    }

    void tone(int hz, int ms) override {
        (void)hz;
        (void)ms;
        flush();
        beep();
    }

    // Waits ms, or less: any key ends the wait at once.
    void sleepMs(int ms) override {
        flush();
        long long end = monotonicMs() + ms;
        for (;;) {
            serviceResize();
            if (terminalInputReady()) return;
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
    void serviceResize() {
        if (!takeResizeSignal()) return;
        takeWindowSize();
        // Whatever the terminal kept of the old picture is redrawn.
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

// ncursesw writes the Unicode glyphs in the character set of LC_CTYPE. Only
// that category is taken from the environment: numbers keep their C format.
// A terminal is taken to speak UTF-8; when the environment names no UTF-8
// character set, C.UTF-8 is used.
void useUtf8Characters() {
    std::setlocale(LC_CTYPE, "");
    const char* set = nl_langinfo(CODESET);
    if (set != nullptr && std::strcmp(set, "UTF-8") == 0) return;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "en_US.UTF-8");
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
    int fg = 0;
    int bg = 0;
    // Pair 0 is fixed by the library; where the terminal allows it, it is
    // made light grey on black like the other cells, otherwise it keeps the
    // terminal's own colours.
    pairColours(0, d, &fg, &bg);
    assume_default_colors(fg, bg);
    for (int p = 1; p < pairCount(d); ++p) {
        pairColours(p, d, &fg, &bg);
        if (init_pair(static_cast<short>(p), static_cast<short>(fg), static_cast<short>(bg)) == ERR) return false;
    }
    return true;
}

ColourDepth setUpColours() {
    // SCHERM=C names the colour scheme outright, which outranks NO_COLOR:
    // on a display without colours that scheme would hide the menu bar's
    // highlight.
    const char* scheme = std::getenv("SCHERM");
    bool colourAsked = scheme != nullptr && (scheme[0] == 'C' || scheme[0] == 'c');
    bool noColour = std::getenv("NO_COLOR") != nullptr && !colourAsked;
    if (noColour || !has_colors() || start_color() != OK) return ColourDepth::Mono;
    ColourDepth d = colourDepthFor(false, true, COLORS, COLOR_PAIRS);
    while (d != ColourDepth::Mono) {
        if (definePairs(d)) return d;
        d = d == ColourDepth::Sixteen ? ColourDepth::Eight : ColourDepth::Mono;
    }
    use_default_colors();
    return ColourDepth::Mono;
}

void prepareResets() {
    std::string always;
    for (const char* name : {"sgr0", "cnorm", "rmcup"}) always += withoutPadding(capability(name));
    const char* ss = capability("Ss");
    const char* se = capability("Se");
    styleOn = ss != nullptr && se != nullptr ? ss : "";
    styleReset = styleOn.empty() ? "" : withoutPadding(se);
    styleSent = false;
    setTerminalResetBytes(always.c_str(), styleReset.c_str());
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
            } else if (v == 27) {
                return false;
            }
        }
    }
    werase(stdscr);
    return true;
}

void endTerminal() {
    if (terminalScreen == nullptr) return;
    if (styleSent) writeTerminal(styleReset);
    // Without an alternate screen the last picture would stay, with the
    // shell's prompt below it: the shell gets a blank screen instead.
    std::string wipe = capability("rmcup") == nullptr ? withoutPadding(capability("clear")) : std::string();
    curs_set(1);
    endwin();
    writeTerminal(wipe);
    delscreen(terminalScreen);
    terminalScreen = nullptr;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &foundMode);
    stopTerminalInput();
    removeTerminalSignals();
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
    useUtf8Characters();
    // Installed first, so the library leaves these signals to us.
    if (!installTerminalSignals(foundMode)) {
        *message = "domrek: cannot watch the terminal for signals";
        return 1;
    }
    terminalScreen = newterm(term, stdout, stdin);
    if (terminalScreen == nullptr) {
        removeTerminalSignals();
        *message = "domrek: terminal type \"" + printableName(term) + "\" cannot be used";
        return 1;
    }
    set_term(terminalScreen);
    raw();
    noecho();
    nonl();
    depth = setUpColours();
    prepareResets();
    startTerminalInput(keyTableFromCapabilities(capability), escDelayFromSetting(std::getenv("ESCDELAY")));
    if (!waitForWindowSize()) {
        endTerminal();
        return 1;
    }
    // Hides the cursor and sends what the library has kept back of its
    // set-up (the alternate screen): from here on the frames are written
    // straight to the terminal.
    curs_set(0);
    theConsole = std::make_unique<TerminalConsole>(COLS, LINES, depth == ColourDepth::Mono ? 1 : 4);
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
