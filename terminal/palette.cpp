#include "terminal/palette.h"

#include <algorithm>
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

// sRGB channels 0..255 as linear light, worked out when the program is
// compiled: c^2.4 as the fifth root of c^12, found by Newton's method (the
// power function would cost the program pages of the maths library).
constexpr double fifthRoot(double a) {
    if (a <= 0.0) return 0.0;
    double y = a < 1.0 ? 1.0 : a;
    for (int i = 0; i < 60; ++i) y = (4.0 * y + a / (y * y * y * y)) / 5.0;
    return y;
}

constexpr double linearOf(int channel) {
    double c = channel / 255.0;
    if (c <= 0.04045) return c / 12.92;
    double x = (c + 0.055) / 1.055;
    double x2 = x * x;
    double x4 = x2 * x2;
    return fifthRoot(x4 * x4 * x4);
}

struct LinearTable {
    double value[256];
};

constexpr LinearTable makeLinearTable() {
    LinearTable t{};
    for (int c = 0; c < 256; ++c) t.value[c] = linearOf(c);
    return t;
}

constexpr LinearTable linearChannels = makeLinearTable();

double luminance(RgbColour c) {
    return 0.2126 * linearChannels.value[c.red & 255] + 0.7152 * linearChannels.value[c.green & 255] +
           0.0722 * linearChannels.value[c.blue & 255];
}

// Steps along a shade's way from the colour to black or white.
constexpr int shadeSteps = 128;

// Step k of shadeSteps from c towards black: every channel scaled down, so
// the hue and its saturation stay.
RgbColour darker(RgbColour c, int k) {
    int keep = shadeSteps - k;
    return {c.red * keep / shadeSteps, c.green * keep / shadeSteps, c.blue * keep / shadeSteps};
}

// Step k of shadeSteps from c towards white: first every channel scaled up
// until the brightest is full, then mixed with white.
RgbColour lighter(RgbColour c, int k) {
    int top = std::max({c.red, c.green, c.blue});
    int half = shadeSteps / 2;
    if (top == 0) {
        int v = 255 * k / shadeSteps;
        return {v, v, v};
    }
    if (k <= half) {
        int target = top + (255 - top) * k / half;
        return {c.red * target / top, c.green * target / top, c.blue * target / top};
    }
    RgbColour full{c.red * 255 / top, c.green * 255 / top, c.blue * 255 / top};
    int m = k - half;
    auto mix = [m, half](int v) { return v + (255 - v) * m / half; };
    return {mix(full.red), mix(full.green), mix(full.blue)};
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

RgbColour xtermColour(int ansi) { return xtermColours[ansi & 15]; }

double xtermContrast(int a, int b) {
    double la = xtermLuminance[a & 15];
    double lb = xtermLuminance[b & 15];
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

RgbColour shownColour(Palette palette, RgbColour c) {
    return palette == Palette::Indexed ? indexedColour(nearestIndexed(c)) : c;
}

double contrast(RgbColour a, RgbColour b) {
    double la = luminance(a);
    double lb = luminance(b);
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

namespace {

// The least shade of asked, darker or lighter, that reaches leastContrast
// on ground, in 24-bit colour.
RgbColour exactShade(RgbColour asked, RgbColour ground) {
    // One of black and white reaches 4.5:1 on any background (the lesser
    // of the two best contrasts is the square root of 21), so the way
    // towards it always ends readable.
    bool darken = contrast({0, 0, 0}, ground) >= contrast({255, 255, 255}, ground);
    for (int k = 1; k < shadeSteps; ++k) {
        RgbColour c = darken ? darker(asked, k) : lighter(asked, k);
        if (contrast(c, ground) >= leastContrast) return c;
    }
    return darken ? RgbColour{0, 0, 0} : RgbColour{255, 255, 255};
}

// The order of a colour's channels: its hue, as far as the few levels of
// the 256-colour cube can tell hues apart.
int channelOrder(RgbColour c) {
    auto sign = [](int a, int b) { return a > b ? 2 : a == b ? 1 : 0; };
    return sign(c.red, c.green) * 9 + sign(c.green, c.blue) * 3 + sign(c.red, c.blue);
}

// The entry readable on ground nearest to the exact shade, one of the
// same hue where the entries have one (a yellow dark enough for light grey
// they have not).
RgbColour indexedShade(RgbColour asked, RgbColour ground) {
    RgbColour ideal = exactShade(asked, ground);
    int best = -1;
    bool bestHue = false;
    for (int i = 16; i < 256; ++i) {
        RgbColour c = indexedColour(i);
        if (contrast(c, ground) < leastContrast) continue;
        bool hue = channelOrder(c) == channelOrder(asked);
        if (best >= 0 && bestHue && !hue) continue;
        if (best < 0 || (hue && !bestHue) || distance(c, ideal) < distance(indexedColour(best), ideal)) {
            best = i;
            bestHue = hue;
        }
    }
    return indexedColour(best);
}

}  // namespace

RgbColour readableShade(Palette palette, int fg, int bg) {
    RgbColour asked = pcColour(fg);
    RgbColour ground = shownColour(palette, pcColour(bg));
    RgbColour shown = shownColour(palette, asked);
    if ((fg & 15) == (bg & 15) || contrast(shown, ground) >= leastContrast) return shown;
    return palette == Palette::Indexed ? indexedShade(asked, ground) : exactShade(asked, ground);
}

bool sameColour(RgbColour a, RgbColour b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

bool needsShade(Palette palette, int fg, int bg) {
    return !sameColour(readableShade(palette, fg, bg), shownColour(palette, pcColour(fg)));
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
