#include "terminal/terminal_look.h"

#include <cstring>

#include "terminal/palette.h"

ColourDepth colourDepthFor(bool noColourSetting, bool hasColours, int colours, int pairs) {
    if (noColourSetting || !hasColours) return ColourDepth::Mono;
    if (colours >= 16 && pairs >= 256) return ColourDepth::Sixteen;
    if (colours >= 8 && pairs >= 64) return ColourDepth::Eight;
    return ColourDepth::Mono;
}

namespace {

int coloursPerSide(ColourDepth depth) { return depth == ColourDepth::Sixteen ? 16 : 8; }

// Pairs are numbered background-major with the foreground's low three bits
// flipped, so light grey on black, the grid's blank cell, is pair 0.
int pairOf(int foreground, int background, ColourDepth depth) {
    return background * coloursPerSide(depth) + (foreground ^ 7);
}

}  // namespace

int pairCount(ColourDepth depth) {
    if (depth == ColourDepth::Mono) return 0;
    int n = coloursPerSide(depth);
    return n * n;
}

PairColours pairColours(int pair, ColourDepth depth) {
    int n = coloursPerSide(depth);
    return {(pair % n) ^ 7, pair / n};
}

int ansiFromCga(int cga) { return (cga & 0x0A) | ((cga & 1) << 2) | ((cga & 4) >> 2); }

CellLook cellLook(int attr, ColourDepth depth) {
    CellLook look{0, false, false, false, false};
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x0F;
    switch (depth) {
    case ColourDepth::Sixteen: look.pair = pairOf(ansiFromCga(fg), ansiFromCga(bg), depth); break;
    case ColourDepth::Eight:
        look.pair = pairOf(ansiFromCga(fg & 7), ansiFromCga(bg & 7), depth);
        look.bold = (fg & 8) != 0;
        break;
    case ColourDepth::Mono:
        // As a monochrome display: intensity is bold; a light background
        // is reverse video; on black, blue is underlined and black hides
        // the character.
        look.bold = (fg & 8) != 0;
        if ((bg & 7) != 0) {
            look.reverse = true;
        } else if ((fg & 7) == 1) {
            look.underline = true;
        } else if ((fg & 7) == 0) {
            look.blank = true;
        }
        break;
    }
    return look;
}

CellLook readableCellLook(int attr, ColourDepth depth) {
    CellLook look = cellLook(attr, depth);
    if (depth == ColourDepth::Mono) return look;
    bool eight = depth == ColourDepth::Eight;
    PairColours colours = pairColours(look.pair, depth);
    int shown = readableForeground(colours.foreground | (eight && look.bold ? 8 : 0), colours.background);
    if (eight) {
        look.bold = shown >= 8;
        shown &= 7;
    }
    bool red = (colours.foreground & 7) == 1;
    look.pair = pairOf(shown, colours.background, depth);
    if (red && (shown & 7) != 1) look.underline = true;
    return look;
}

CellLook terminalCellLook(int attr, ColourDepth depth, Palette palette) {
    if (palette == Palette::Own || depth != ColourDepth::Sixteen) return readableCellLook(attr, depth);
    CellLook look = cellLook(attr, depth);
    PairColours colours = pairColours(look.pair, depth);
    RgbColour shade = readableShade(palette, colours.foreground, colours.background);
    RgbColour shown = shownColour(palette, pcColour(colours.foreground));
    look.shaded = !sameColour(shade, shown);
    // A red hot key darkened to be readable comes close to its title's
    // black: underlined, it still stands out.
    if (look.shaded && (colours.foreground & 7) == 1) look.underline = shade.red < shown.red;
    return look;
}

int foregroundCode(const CellLook& look, ColourDepth depth) {
    PairColours colours = pairColours(look.pair, depth);
    return look.shaded ? 16 + 16 * colours.foreground + colours.background : colours.foreground;
}

CursorStyle cursorStyleOf(const CursorShape& shape) {
    if (!shape.visible) return CursorStyle::Hidden;
    if (shape.startLine > shape.endLine) return CursorStyle::Block;
    return shape.endLine - shape.startLine + 1 >= 8 ? CursorStyle::Block : CursorStyle::Underline;
}

namespace {

// The standard cursor-style sequence (DECSCUSR) and the style that puts the
// terminal's own shape back.
constexpr const char* standardStyle = "\x1b[%p1%d q";
constexpr const char* ownStyle = "\x1b[0 q";

// Whether term is one of the family, or a variant of it (screen-256color,
// screen.xterm-256color, xterm-kitty).
bool inFamily(const char* term, const char* family) {
    size_t n = std::strlen(family);
    return std::strncmp(term, family, n) == 0 && (term[n] == '\0' || term[n] == '-' || term[n] == '.');
}

// Terminals that take the standard sequence whatever their entry says: the
// multiplexers, which pass it on to the terminal outside, and the emulators
// known to show it.
bool takesStandardStyle(const char* term) {
    for (const char* family : {"screen", "tmux", "xterm", "kitty", "alacritty", "foot", "wezterm", "contour", "ghostty",
                               "rxvt-unicode", "st", "vte", "konsole", "iterm2", "mintty"}) {
        if (inFamily(term, family)) return true;
    }
    return false;
}

// Whether a cursor-style capability is the standard sequence, padding and
// all left aside.
bool isStandardStyle(const char* setCap) {
    const char* end = std::strstr(setCap, "%d q");
    return std::strncmp(setCap, "\x1b[", 2) == 0 && end != nullptr && end[4] == '\0';
}

}  // namespace

CursorStyleStrings cursorStyleStrings(const char* term, const char* setCap, const char* resetCap) {
    // The entry's reset is a fixed shape (xterm's is a steady block): the
    // standard sequence gets the terminal's own shape back instead.
    if (setCap != nullptr) {
        const char* reset = isStandardStyle(setCap) ? ownStyle : resetCap;
        return reset != nullptr ? CursorStyleStrings{setCap, reset} : CursorStyleStrings{};
    }
    if (term != nullptr && takesStandardStyle(term)) return {standardStyle, ownStyle};
    return {};
}
