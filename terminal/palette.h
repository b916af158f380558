// The sixteen colours of the cells as the screens were designed in: the
// classic PC text-mode palette. A terminal with 256 colours gets the nearest
// entries of its fixed colour cube and grey ramp, one with 24-bit colour the
// exact values; terminals with 8 or 16 colours keep their own.
#pragma once

#include <string>

enum class Palette {
    Own,      // the terminal's 16 colours as they are set there
    Indexed,  // the nearest of the 256-colour entries 16..255
    Rgb,      // the exact colours, as 24-bit values
};

// Which palette a terminal of that many colours gets; colourTerm is the
// COLORTERM setting (null when unset), which names 24-bit colour as
// "truecolor" or "24bit".
Palette paletteFor(int colours, const char* colourTerm);

struct RgbColour {
    int red;
    int green;
    int blue;
};
// The PC colour of an ANSI colour number 0..15 (0 black, 1 red, ... 7 light
// grey, 8 dark grey, ... 15 white).
RgbColour pcColour(int ansi);
// The 256-colour entry (16..255) nearest to c.
int nearestIndexed(RgbColour c);

// The select-graphic-rendition sequence for the foreground or background in
// a 24-bit colour.
std::string rgbSequence(bool foreground, RgbColour c);

// xterm's default sixteen colours: the palette a terminal that keeps its own
// colours most likely shows, and so the one readability is judged in.
RgbColour xtermColour(int ansi);
// The contrast of two of those colours as the web's accessibility
// guidelines count it: 1 (the same) to 21 (black and white).
double xtermContrast(int a, int b);
// The least contrast a pair of the terminal's own colours is drawn with.
constexpr double leastContrast = 4.5;
// The foreground (ANSI 0..15) drawn on background bg instead of fg: fg
// itself where the pair is readable in xterm's palette, or where the two
// are the same colour (a character meant not to show); otherwise the
// foreground nearest to fg that reaches leastContrast.
int readableForeground(int fg, int bg);

// The colour a terminal shows for c in the 256-colour or 24-bit palette:
// the nearest entry's colour, or c itself.
RgbColour shownColour(Palette palette, RgbColour c);
// The contrast of any two colours, counted as xtermContrast does.
double contrast(RgbColour a, RgbColour b);
// The foreground colour (ANSI fg 0..15) drawn on background bg in the
// 256-colour or 24-bit palette: the PC colour itself where it is readable
// there, or the same colour as the background (a character meant not to
// show); otherwise the least darker or lighter shade of it that reaches
// leastContrast, so the hue stays. Darker where black stands out more on
// that background than white does, lighter otherwise. For Indexed the
// colour of an entry, which nearestIndexed gives back exactly.
RgbColour readableShade(Palette palette, int fg, int bg);
// Whether that shade is another colour than the PC colour as shown.
bool needsShade(Palette palette, int fg, int bg);
bool sameColour(RgbColour a, RgbColour b);
