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
