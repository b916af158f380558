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
