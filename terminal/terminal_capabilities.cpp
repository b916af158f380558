#include "terminal/terminal_capabilities.h"

#include <array>
#include <memory>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "terminal/keyboard_protocol.h"
#include "terminal/mouse_mode.h"
#include "terminal/palette.h"
#include "terminal/terminal_look.h"
#include "terminal/terminal_signals.h"

// The function-like macros of curses.h would swallow names such as move.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace Terminal {

namespace {

// The looks chosen for the terminal in use.
struct CapabilitiesState {
    ColourDepth depth = ColourDepth::Mono;
    Palette palette = Palette::Own;
    bool utf8Characters = true;  // otherwise the locale's own character set
    std::string styleOn;         // the cursor-style capability, unexpanded; empty without one
    std::string styleReset;      // back to the user's cursor style
    bool styleSent = false;
};

CapabilitiesState capabilitiesState;

// One of the sixteen colours (ANSI numbering) in the palette in use.
std::string colourString(const char* cap, bool foreground, int colour) {
    switch (capabilitiesState.palette) {
    case Palette::Own: break;
    case Palette::Indexed: return filledIn(cap, nearestIndexed(pcColour(colour)));
    case Palette::Rgb: return rgbSequence(foreground, pcColour(colour));
    }
    return filledIn(cap, colour);
}

// The readable shade of foreground pair >> 4 on background pair & 15.
std::string shadeString(const char* cap, int pair) {
    int fg = pair >> 4;
    int bg = pair & 15;
    switch (capabilitiesState.palette) {
    case Palette::Own: break;
    case Palette::Indexed: return filledIn(cap, nearestIndexed(readableShade(Palette::Indexed, fg, bg)));
    case Palette::Rgb: return rgbSequence(true, readableShade(Palette::Rgb, fg, bg));
    }
    return filledIn(cap, fg);
}

}  // namespace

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

std::string expanded(const char* s) { return s == nullptr ? std::string() : withoutPadding(s); }

// A capability with numbers filled in; empty when the terminal lacks it.
std::string filledIn(const char* cap, int a, int b) {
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
    t.cursorLeft = expanded(capability("cub1"));
    t.cursorRight = expanded(capability("cuf1"));
    t.cursorUp = expanded(capability("cuu1"));
    const char* cub = capability("cub");
    const char* cuf = capability("cuf");
    const char* cuu = capability("cuu");
    const char* cud = capability("cud");
    t.moveLeft = [cub](int count) { return filledIn(cub, count); };
    t.moveRight = [cuf](int count) { return filledIn(cuf, count); };
    t.moveUp = [cuu](int count) { return filledIn(cuu, count); };
    t.moveDown = [cud](int count) { return filledIn(cud, count); };
    const char* csr = capability("csr");
    const char* smglr = capability("smglr");
    const char* indn = capability("indn");
    const char* rin = capability("rin");
    if (csr != nullptr) t.scrollRegion = [csr](int top, int bottom) { return filledIn(csr, top, bottom); };
    if (smglr != nullptr) t.sideMargins = [smglr](int left, int right) { return filledIn(smglr, left, right); };
    t.marginsOff = expanded(capability("mgc"));
    if (indn != nullptr) t.scrollUp = [indn](int count) { return filledIn(indn, count); };
    if (rin != nullptr) t.scrollDown = [rin](int count) { return filledIn(rin, count); };
    t.scrollUpOne = expanded(capability("ind"));
    t.scrollDownOne = expanded(capability("ri"));
    // Worked out once: the frames ask for them at every change of colour.
    // Foreground codes past 15 are the readable shades of a colour on a
    // background (foregroundCode), each worked out when a frame first asks
    // for it: most pairs are never drawn shaded, and the first frame waits.
    std::array<std::string, 16> fg;
    std::array<std::string, 16> bg;
    for (int c = 0; c < 16; ++c) {
        fg[static_cast<size_t>(c)] = colourString(setaf, true, c);
        bg[static_cast<size_t>(c)] = colourString(setab, false, c);
    }
    auto shades = std::make_shared<std::array<std::optional<std::string>, 256>>();
    std::string shadeCap = setaf != nullptr ? setaf : "";
    t.foreground = [fg, shades, shadeCap](int code) {
        if (code < 16 || code >= 16 + 256) return fg[static_cast<size_t>(code & 15)];
        std::optional<std::string>& shade = (*shades)[static_cast<size_t>(code - 16)];
        if (!shade) shade = shadeString(shadeCap.c_str(), code - 16);
        return *shade;
    };
    t.background = [bg](int colour) { return bg[static_cast<size_t>(colour & 15)]; };
    // Blinking, as a PC text cursor: 1 block, 3 underline.
    t.cursorStyle = [](CursorStyle style) {
        return capabilitiesState.styleOn.empty()
                   ? std::string()
                   : filledIn(capabilitiesState.styleOn.c_str(), style == CursorStyle::Block ? 1 : 3);
    };
    t.characters = characterSet();
    t.clearUsesBackground = tigetflag("bce") > 0;
    t.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    return t;
}

CharacterSet characterSet() {
    if (capabilitiesState.utf8Characters) return CharacterSet{};
    return localeCharacterSet(characterInLocale, capability("acsc"), expanded(capability("smacs")).c_str(),
                              expanded(capability("rmacs")).c_str(), expanded(capability("enacs")).c_str());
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
// keypad mode, the keyboard protocol (where the terminal speaks it) and
// mouse reporting (where it was on). The frame after it sets the cursor and
// draws every cell.
std::string takeOverBytes() {
    return expanded(capability("smcup")) + keypadOn() + keyboardProtocolReturn() + mouseModeReturn();
}

// Whether leaving may need the screen blanked first: a terminal without an
// alternate screen, and GNU screen (STY set inside it), which ignores it
// unless "altscreen on", would otherwise keep the form under the shell's
// prompt. Elsewhere the user's own screen comes back whole, so a blanking
// nobody sees is not sent.
static bool blankBeforeLeaving() {
    const char* sty = std::getenv("STY");
    return expanded(capability("rmcup")).empty() || (sty != nullptr && *sty != '\0');
}

// Whether leaving the alternate screen puts back the attributes and
// character sets of the user's screen itself: xterm's mode 1049 restores the
// cursor saved on entering it, rendition and character sets included.
static bool leavingRestoresAttributes() {
    return !blankBeforeLeaving() && expanded(capability("rmcup")).find("\x1b[?1049l") != std::string::npos;
}

// The cursor shown again. Where the user's own cursor style was just put
// back, only the part of cnorm that shows the cursor is sent: its other
// switches (xterm's stops blinking) would undo that style.
static std::string shownCursor() {
    std::string normal = expanded(capability("cnorm"));
    const std::string show = "\x1b[?25h";
    if (capabilitiesState.styleSent && normal.size() > show.size() && normal.find(show) != std::string::npos) return show;
    return normal;
}

// What gives the terminal back to the shell, for a stop and at the end: the
// user's cursor style, the keyboard protocol (popped while the alternate
// screen whose flag it is still shows), mouse reporting and keypad mode off,
// attrsOff unless leaving the alternate screen restores them anyway, the
// screen blanked where that is needed (above), the cursor shown and the
// user's own screen. Each reset once.
std::string handBackBytes(const std::string& attrsOff) {
    std::string out = capabilitiesState.styleSent ? capabilitiesState.styleReset : std::string();
    out += keyboardProtocolLeave();
    out += mouseModeLeave();
    out += keypadOff();
    if (!leavingRestoresAttributes()) out += attrsOff;
    if (blankBeforeLeaving()) out += expanded(capability("clear"));
    out += shownCursor();
    out += expanded(capability("rmcup"));
    return out;
}

// What a fatal signal writes before the mode is put back.
void prepareResets() {
    std::string always = keyboardProtocolOn() ? keyboardProtocolPop() : "";
    if (mouseModeOn()) always += mouseModeOff();
    for (const char* name : {"rmkx", "sgr0", "clear", "cnorm", "rmcup"}) {
        if (std::string(name) == "clear" && !blankBeforeLeaving()) continue;
        // The cursor shown as at the hand-back: once the user's style is
        // put back, cnorm's blink reset would undo it.
        always += std::string(name) == "cnorm" ? shownCursor() : withoutPadding(capability(name));
    }
    setTerminalResetBytes(always.c_str(), capabilitiesState.styleReset.c_str());
}

std::string cursorStyleQuery() {
    // Only a terminal with a cursor style is asked; its answer is read with
    // the keys (KeyDecoder::cursorStyleAnswer).
    return capabilitiesState.styleOn.empty() ? std::string() : std::string("\x1bP$q q\x1b\\");
}

void noteUsersCursorStyle(int style) {
    if (capabilitiesState.styleOn.empty()) return;
    capabilitiesState.styleReset = "\x1b[" + std::to_string(style) + " q";
}

void prepareCursorStyle(const char* term) {
    CursorStyleStrings strings = cursorStyleStrings(term, capability("Ss"), capability("Se"));
    capabilitiesState.styleOn = strings.set;
    capabilitiesState.styleReset = withoutPadding(strings.reset.c_str());
    capabilitiesState.styleSent = false;
}

void useUtf8Characters(bool utf8) { capabilitiesState.utf8Characters = utf8; }

void useColours(ColourDepth depth, Palette palette) {
    capabilitiesState.depth = depth;
    capabilitiesState.palette = palette;
}

ColourDepth colourDepthInUse() { return capabilitiesState.depth; }

Palette paletteInUse() { return capabilitiesState.palette; }

void noteCursorStyleSent() {
    if (capabilitiesState.styleSent) return;
    capabilitiesState.styleSent = true;
    noteCursorStyleChanged();
    prepareResets();
}

void resetCapabilities() { capabilitiesState = CapabilitiesState{}; }

}  // namespace Terminal
