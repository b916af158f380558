#include "terminal/palette.h"

#include <cstdio>
#include <cstring>

namespace {

// In ANSI order: black, red, green, brown, blue, magenta, cyan, light grey,
// then the bright ones. Brown is the PC's dark yellow with its green halved.
constexpr RgbColour pcColours[16] = {
    {0, 0, 0},     {170, 0, 0},     {0, 170, 0},    {170, 85, 0},    {0, 0, 170},   {170, 0, 170},
    {0, 170, 170}, {170, 170, 170}, {85, 85, 85},   {255, 85, 85},   {85, 255, 85}, {255, 255, 85},
    {85, 85, 255}, {255, 85, 255},  {85, 255, 255}, {255, 255, 255},
};

// xterm's defaults, in ANSI order: red3, green3, yellow3, blue2, magenta3,
// cyan3, gray90, gray50, then red, green, yellow, #5c5cff, magenta, cyan,
// white.
constexpr RgbColour xtermColours[16] = {
    {0, 0, 0},     {205, 0, 0},     {0, 205, 0},     {205, 205, 0},   {0, 0, 238}, {205, 0, 205},
    {0, 205, 205}, {229, 229, 229}, {127, 127, 127}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {92, 92, 255}, {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// The levels of the 6 x 6 x 6 colour cube (entries 16..231).
constexpr int cubeLevels[6] = {0, 95, 135, 175, 215, 255};

RgbColour indexedColour(int index) {
    if (index >= 232) {
        int grey = 8 + 10 * (index - 232);
        return {grey, grey, grey};
    }
    int i = index - 16;
    return {cubeLevels[i / 36], cubeLevels[(i / 6) % 6], cubeLevels[i % 6]};
}

int distance(RgbColour a, RgbColour b) {
    int r = a.red - b.red;
    int g = a.green - b.green;
    int bl = a.blue - b.blue;
    return r * r + g * g + bl * bl;
}

// Their relative luminance as the web's accessibility guidelines define it
// (sRGB channels as linear light, weighted 0.2126, 0.7152, 0.0722), worked
// out beforehand: the power function would cost the program pages of the
// maths library for sixteen fixed numbers.
constexpr double xtermLuminance[16] = {
    0.000000, 0.129791, 0.436626, 0.566418, 0.061730, 0.173869, 0.480704, 0.783538,
    0.212231, 0.212600, 0.715200, 0.927800, 0.171496, 0.284800, 0.787400, 1.000000,
};

}  // namespace

Palette paletteFor(int colours, const char* colourTerm) {
    if (colours < 256) return Palette::Own;
    bool trueColour =
        colourTerm != nullptr && (std::strcmp(colourTerm, "truecolor") == 0 || std::strcmp(colourTerm, "24bit") == 0);
    // An entry with a colour for every 24-bit value says so itself.
    if (trueColour || colours >= 0x1000000) return Palette::Rgb;
    return Palette::Indexed;
}

RgbColour pcColour(int ansi) { return pcColours[ansi & 15]; }

int nearestIndexed(RgbColour c) {
    // The entries 0..15 are left out: they are the terminal's own colours.
    int best = 16;
    for (int i = 17; i < 256; ++i) {
        if (distance(indexedColour(i), c) < distance(indexedColour(best), c)) best = i;
    }
    return best;
}

std::string rgbSequence(bool foreground, RgbColour c) {
    char out[32];
    std::snprintf(out, sizeof out, "\x1b[%d;2;%d;%d;%dm", foreground ? 38 : 48, c.red, c.green, c.blue);
    return out;
}

RgbColour xtermColour(int ansi) { return xtermColours[ansi & 15]; }

double xtermContrast(int a, int b) {
    double la = xtermLuminance[a & 15];
    double lb = xtermLuminance[b & 15];
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

int readableForeground(int fg, int bg) {
    fg &= 15;
    bg &= 15;
    if (fg == bg || xtermContrast(fg, bg) >= leastContrast) return fg;
    // Black or white always reaches it, so one is found.
    int best = -1;
    for (int c = 0; c < 16; ++c) {
        if (xtermContrast(c, bg) < leastContrast) continue;
        if (best < 0 || distance(xtermColour(c), xtermColour(fg)) < distance(xtermColour(best), xtermColour(fg)))
            best = c;
    }
    return best;
}
