// How the grid looks on a terminal: attribute bytes as terminal colours or,
// on a terminal without colours, as a monochrome display shows them; the
// cursor shape as a cursor style. Pure functions, so the terminal backend
// only carries them out.
#pragma once

#include <string>

#include "screen/console.h"
#include "terminal/palette.h"

// What the terminal can show, as the backend uses it.
enum class ColourDepth {
    Mono,     // attributes as a monochrome display: normal, bold, underline, reverse
    Eight,    // 8 colours; a bright foreground is bold, a bright background dark
    Sixteen,  // 16 colours; bright foregrounds and backgrounds are colours 8-15
};

// NO_COLOR set or no colours: Mono. At least 16 colours and 256 pairs:
// Sixteen. At least 8 colours and 64 pairs: Eight. Anything less: Mono.
ColourDepth colourDepthFor(bool noColourSetting, bool hasColours, int colours, int pairs);

// The colour pairs a depth uses: numbers 0 .. pairCount - 1. Pair 0 is light
// grey on black, which the backend sets as the terminal's default pair; the
// others are set one by one.
int pairCount(ColourDepth depth);
// A pair's terminal colours (ANSI numbering: 0 black, 1 red, 2 green, 3
// yellow, 4 blue, 5 magenta, 6 cyan, 7 white, +8 bright).
struct PairColours {
    int foreground;
    int background;
};
PairColours pairColours(int pair, ColourDepth depth);

// The ANSI number of a CGA colour 0..15 (the two orders differ by red and
// blue).
int ansiFromCga(int cga);

struct CellLook {
    int pair;  // colour pair; 0 on Mono
    bool bold;
    bool underline;
    bool reverse;
    bool blank;  // the character is not shown (black on black on Mono)
    // The foreground is drawn in a shade of its colour that is readable on
    // this background (256 colours and 24-bit: readableShade).
    bool shaded = false;
};
CellLook cellLook(int attr, ColourDepth depth);
// The look on a terminal that keeps its own 8 or 16 colours: a pair hard to
// read in xterm's default palette gets the nearest readable foreground (on
// 8 colours a bright one is bold, as ever). Mono as cellLook.
// Red is the hot keys' colour: where no readable red exists on that
// background, the letter is underlined, so it still stands out from its
// title.
CellLook readableCellLook(int attr, ColourDepth depth);
// The look a terminal with this palette gets: readableCellLook on its own
// colours; on 256 colours and 24-bit every pair that needs it shaded.
CellLook terminalCellLook(int attr, ColourDepth depth, Palette palette);
// The foreground code a pen of that look sends: the ANSI colour 0..15, or
// for a shaded one 16 + 16 * foreground + background.
int foregroundCode(const CellLook& look, ColourDepth depth);

enum class CursorStyle { Hidden, Underline, Block };
// Visible shapes of 8 or more of the 16 scan lines are a block, thinner
// ones an underline.
CursorStyle cursorStyleOf(const CursorShape& shape);

// The cursor-style capability and its reset. A terminal's own entry decides
// whether there is one; where it is the standard sequence, the reset is
// that sequence's own "the terminal's default shape" (CSI 0 q), not the
// entry's fixed shape. Entries without one get the standard sequence where
// the terminal is known to take it: the multiplexers (screen, tmux), which
// pass it on to the terminal outside, and emulators such as kitty whose
// entries leave it out. Both empty: no cursor style.
struct CursorStyleStrings {
    std::string set;  // unexpanded, with the style number as its parameter
    std::string reset;
};
CursorStyleStrings cursorStyleStrings(const char* term, const char* setCap, const char* resetCap);
