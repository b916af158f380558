#include "terminal/terminal_look.h"
#include "terminal/palette.h"

#include "screen/colours.h"
#include "screen/screen.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace {

TEST(TerminalLook, ColourDepth) {
    struct Case {
        bool noColour;
        bool hasColours;
        int colours;
        int pairs;
        ColourDepth depth;
    };
    const Case cases[] = {
        {false, true, 256, 65536, ColourDepth::Sixteen}, {false, true, 16, 256, ColourDepth::Sixteen},
        {false, true, 16, 64, ColourDepth::Eight},       {false, true, 8, 64, ColourDepth::Eight},
        {false, true, 8, 63, ColourDepth::Mono},         {false, true, 2, 64, ColourDepth::Mono},
        {false, false, 0, 0, ColourDepth::Mono},         {true, true, 256, 65536, ColourDepth::Mono},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colourDepthFor(c.noColour, c.hasColours, c.colours, c.pairs), c.depth)
            << c.noColour << " " << c.colours << " colours, " << c.pairs << " pairs";
    }
}

TEST(TerminalLook, CgaColoursInAnsiOrder) {
    // black blue green cyan red magenta brown grey, then the bright ones
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int cga = 0; cga < 16; ++cga) EXPECT_EQ(ansiFromCga(cga), ansi[cga]) << cga;
}

// Every attribute lands on a pair the depth defines, and the pair holds the
// attribute's colours; the pairs cover each colour combination once.
TEST(TerminalLook, EveryAttributeHasItsPair) {
    for (ColourDepth depth : {ColourDepth::Eight, ColourDepth::Sixteen}) {
        int n = depth == ColourDepth::Eight ? 8 : 16;
        ASSERT_EQ(pairCount(depth), n * n);
        std::set<std::pair<int, int>> combinations;
        for (int p = 0; p < pairCount(depth); ++p) {
            auto [fg, bg] = pairColours(p, depth);
            ASSERT_TRUE(fg >= 0 && fg < n && bg >= 0 && bg < n) << p;
            combinations.insert({fg, bg});
        }
        EXPECT_EQ(combinations.size(), static_cast<size_t>(n * n));
        PairColours base = pairColours(0, depth);
        EXPECT_EQ(base.foreground, 7);  // pair 0, the library's fixed one, is grey on black
        EXPECT_EQ(base.background, 0);

        for (int attr = 0; attr < 256; ++attr) {
            CellLook look = cellLook(attr, depth);
            ASSERT_GE(look.pair, 0);
            ASSERT_LT(look.pair, pairCount(depth));
            auto [fg, bg] = pairColours(look.pair, depth);
            int wantFg = ansiFromCga(attr & 0x0F);
            int wantBg = ansiFromCga(attr >> 4);
            if (depth == ColourDepth::Eight) {
                // Bright foregrounds are bold, bright backgrounds dark.
                EXPECT_EQ(look.bold, (attr & 0x08) != 0) << attr;
                wantFg &= 7;
                wantBg &= 7;
            } else {
                EXPECT_FALSE(look.bold) << attr;
            }
            EXPECT_EQ(fg, wantFg) << attr;
            EXPECT_EQ(bg, wantBg) << attr;
            EXPECT_FALSE(look.underline || look.reverse || look.blank) << attr;
        }
    }
}

TEST(TerminalLook, MonochromeDisplay) {
    struct Case {
        int attr;
        bool bold;
        bool underline;
        bool reverse;
        bool blank;
    };
    const Case cases[] = {
        {0x07, false, false, false, false}, {0x0F, true, false, false, false}, {0x70, false, false, true, false},
        {0x01, false, true, false, false},  {0x09, true, true, false, false},  {0x00, false, false, false, true},
        {0x02, false, false, false, false}, {0x71, false, false, true, false}, {0x1F, true, false, true, false},
        {0x4E, true, false, true, false},   {0xF0, false, false, true, false},
    };
    for (const Case& c : cases) {
        CellLook look = cellLook(c.attr, ColourDepth::Mono);
        EXPECT_EQ(look.pair, 0) << c.attr;
        EXPECT_EQ(look.bold, c.bold) << c.attr;
        EXPECT_EQ(look.underline, c.underline) << c.attr;
        EXPECT_EQ(look.reverse, c.reverse) << c.attr;
        EXPECT_EQ(look.blank, c.blank) << c.attr;
    }
}

TEST(TerminalLook, CursorStyle) {
    struct Case {
        CursorShape shape;
        CursorStyle style;
    };
    const Case cases[] = {
        {{14, 15, 1, true}, CursorStyle::Underline},  // cursor mode 1
        {{0, 15, 1, true}, CursorStyle::Block},       // cursor mode 2
        {{0, 0, 1, true}, CursorStyle::Underline},    // the fixed shape at exit
        {{8, 15, 1, true}, CursorStyle::Block},      {{9, 15, 1, true}, CursorStyle::Underline},
        {{12, 3, 1, true}, CursorStyle::Block},  // a split cursor
        {{0, 15, 1, false}, CursorStyle::Hidden},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cursorStyleOf(c.shape), c.style) << c.shape.startLine << "-" << c.shape.endLine;
    }
}

}  // namespace

TEST(Palette, ChosenByColoursAndColourTerm) {
    struct Case {
        int colours;
        const char* colourTerm;
        Palette palette;
    };
    const Case cases[] = {
        {8, nullptr, Palette::Own},   {16, "truecolor", Palette::Own},    {256, nullptr, Palette::Indexed},
        {256, "", Palette::Indexed},  {256, "yes", Palette::Indexed},     {256, "truecolor", Palette::Rgb},
        {256, "24bit", Palette::Rgb}, {0x1000000, nullptr, Palette::Rgb},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paletteFor(c.colours, c.colourTerm), c.palette)
            << c.colours << " " << (c.colourTerm ? c.colourTerm : "(unset)");
    }
}

// The PC colours and their nearest 256-colour entries, in ANSI order.
TEST(Palette, PcColoursAndTheirNearestEntries) {
    struct Case {
        RgbColour rgb;
        int indexed;
    };
    const Case cases[16] = {
        {{0, 0, 0}, 16},     {{170, 0, 0}, 124},    {{0, 170, 0}, 34},    {{170, 85, 0}, 130},
        {{0, 0, 170}, 19},   {{170, 0, 170}, 127},  {{0, 170, 170}, 37},  {{170, 170, 170}, 248},
        {{85, 85, 85}, 240}, {{255, 85, 85}, 203},  {{85, 255, 85}, 83},  {{255, 255, 85}, 227},
        {{85, 85, 255}, 63}, {{255, 85, 255}, 207}, {{85, 255, 255}, 87}, {{255, 255, 255}, 231},
    };
    for (int ansi = 0; ansi < 16; ++ansi) {
        RgbColour c = pcColour(ansi);
        EXPECT_TRUE(c.red == cases[ansi].rgb.red && c.green == cases[ansi].rgb.green && c.blue == cases[ansi].rgb.blue)
            << ansi;
        EXPECT_EQ(nearestIndexed(c), cases[ansi].indexed) << ansi;
    }
    EXPECT_EQ(rgbSequence(true, pcColour(11)), "\x1b[38;2;255;255;85m");
    EXPECT_EQ(rgbSequence(false, pcColour(7)), "\x1b[48;2;170;170;170m");
}

TEST(TerminalLook, CursorStyleStrings) {
    struct Case {
        const char* term;
        const char* ss;
        const char* se;
        const char* set;
        const char* reset;
    };
    const char* standard = "\x1b[%p1%d q";
    const char* own = "\x1b[0 q";
    const Case cases[] = {
        // The entry's standard sequence: back to the terminal's own shape,
        // not to the entry's steady block.
        {"xterm-256color", standard, "\x1b[2 q", standard, own},
        {"tmux-256color", standard, "\x1b[2 q", standard, own},
        {"xterm", standard, nullptr, standard, own},
        // Some other sequence keeps the entry's reset, and needs one.
        {"xterm-256color", "S", "E", "S", "E"},
        {"xterm-256color", "S", nullptr, "", ""},
        // No entry of its own: the standard sequence where it is taken.
        {"screen", nullptr, nullptr, standard, own},
        {"screen-256color", nullptr, nullptr, standard, own},
        {"screen.xterm-256color", nullptr, nullptr, standard, own},
        {"xterm-kitty", nullptr, nullptr, standard, own},
        {"kitty", nullptr, nullptr, standard, own},
        {"rxvt-unicode-256color", nullptr, nullptr, standard, own},
        {"screenfull", nullptr, nullptr, "", ""},
        {"vt100", nullptr, nullptr, "", ""},
        {"linux", nullptr, nullptr, "", ""},
        {nullptr, nullptr, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        CursorStyleStrings s = cursorStyleStrings(c.term, c.ss, c.se);
        EXPECT_EQ(s.set, c.set) << (c.term ? c.term : "(null)");
        EXPECT_EQ(s.reset, c.reset) << (c.term ? c.term : "(null)");
    }
}

// The shown foreground of a look on a terminal of its own colours: on 8, a
// bold foreground is the bright one, as xterm shows it.
namespace {

PairColours shownColours(const CellLook& look, ColourDepth depth) {
    PairColours c = pairColours(look.pair, depth);
    if (depth == ColourDepth::Eight && look.bold) c.foreground |= 8;
    return c;
}

}  // namespace

namespace {

// The guidelines' contrast, worked out here from the colours themselves.
double guidelineContrast(RgbColour a, RgbColour b) {
    auto linear = [](int channel) {
        double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto luminance = [&linear](RgbColour c) {
        return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
    };
    double la = luminance(a) + 0.05;
    double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

}  // namespace

TEST(Palette, ContrastAsTheGuidelinesCountIt) {
    for (int a = 0; a < 16; ++a) {
        for (int b = 0; b < 16; ++b)
            EXPECT_NEAR(xtermContrast(a, b), guidelineContrast(xtermColour(a), xtermColour(b)), 1e-4) << a << " " << b;
    }
    EXPECT_NEAR(xtermContrast(0, 15), 21.0, 1e-9);
    // Bright yellow on xterm's light grey, as the net premium was drawn.
    EXPECT_NEAR(xtermContrast(11, 7), 1.17, 0.01);
}

TEST(TerminalLook, ReadableOnTheTerminalsOwnColours) {
    for (ColourDepth depth : {ColourDepth::Eight, ColourDepth::Sixteen}) {
        for (int attr = 0; attr < 256; ++attr) {
            CellLook as = cellLook(attr, depth);
            CellLook readable = readableCellLook(attr, depth);
            PairColours before = shownColours(as, depth);
            PairColours after = shownColours(readable, depth);
            double was = xtermContrast(before.foreground, before.background);
            double is = xtermContrast(after.foreground, after.background);
            // The background stays; a readable pair, or one of a single
            // colour (a character meant not to show), stays whole.
            EXPECT_EQ(after.background, before.background) << attr;
            if (was >= leastContrast || before.foreground == before.background) {
                EXPECT_EQ(readable.pair, as.pair) << attr;
                EXPECT_EQ(readable.bold, as.bold) << attr;
            } else {
                EXPECT_GE(is, leastContrast) << attr;
            }
        }
    }
    // The net premium, yellow on light grey: xterm's red3 on 8 colours, not
    // bold; blue on black becomes cyan.
    CellLook premium = readableCellLook(0x7E, ColourDepth::Eight);
    EXPECT_EQ(pairColours(premium.pair, ColourDepth::Eight).foreground, 1);
    EXPECT_FALSE(premium.bold);
    EXPECT_EQ(pairColours(readableCellLook(0x01, ColourDepth::Sixteen).pair, ColourDepth::Sixteen).foreground, 6);
    // Monochrome is as ever.
    CellLook mono = readableCellLook(0x7E, ColourDepth::Mono);
    CellLook plain = cellLook(0x7E, ColourDepth::Mono);
    EXPECT_TRUE(mono.pair == plain.pair && mono.bold == plain.bold && mono.reverse == plain.reverse);
}

namespace {

// What a cell of this attribute shows on a terminal with that depth and
// palette: its foreground and background colour, and whether it is
// underlined. The terminal's own colours are judged in xterm's.
struct Shown {
    RgbColour foreground;
    RgbColour background;
    bool underline;
};

Shown shownOn(int attr, ColourDepth depth, Palette palette) {
    CellLook look = terminalCellLook(attr, depth, palette);
    PairColours pair = shownColours(look, depth);
    if (palette == Palette::Own)
        return {xtermColour(pair.foreground), xtermColour(pair.background), look.underline};
    RgbColour fg = look.shaded ? readableShade(palette, pair.foreground, pair.background)
                               : shownColour(palette, pcColour(pair.foreground));
    return {fg, shownColour(palette, pcColour(pair.background)), look.underline};
}

// The order of a colour's channels, which a darker or lighter shade keeps:
// its hue, told apart as far as a terminal's colours go.
int channelOrder(RgbColour c) {
    auto sign = [](int a, int b) { return a > b ? 2 : a == b ? 1 : 0; };
    return sign(c.red, c.green) * 9 + sign(c.green, c.blue) * 3 + sign(c.red, c.blue);
}

int distanceOf(RgbColour a, RgbColour b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

// Whether the 256-colour entries have a colour of c's hue readable on
// ground: a yellow dark enough for light grey they have not.
bool entryOfHueReadable(RgbColour c, RgbColour ground) {
    const int levels[6] = {0, 95, 135, 175, 215, 255};
    for (int r : levels) {
        for (int g : levels) {
            for (int b : levels) {
                RgbColour e{r, g, b};
                if (channelOrder(e) == channelOrder(c) && guidelineContrast(e, ground) >= leastContrast) return true;
            }
        }
    }
    return false;
}

struct Terminal {
    const char* name;
    ColourDepth depth;
    Palette palette;
};
constexpr Terminal terminals[] = {
    {"8 colours", ColourDepth::Eight, Palette::Own},
    {"16 colours", ColourDepth::Sixteen, Palette::Own},
    {"256 colours", ColourDepth::Sixteen, Palette::Indexed},
    {"24-bit", ColourDepth::Sixteen, Palette::Rgb},
};

}  // namespace

// Every role of the colour scheme, in each display state, read from the
// roles themselves: each text and bar reaches 4.5:1 on its background on
// every kind of colour terminal, a shade keeps its colour's hue, and a hot
// key stands out from its title.
TEST(TerminalLook, EveryRoleReadableOnEveryPalette) {
    struct Role {
        const char* name;
        int (*role)();
    };
    const Role roles[] = {
        {"attrText", attrText},
        {"attrOutput", attrOutput},
        {"attrField", attrField},
        {"attrButtonHotKey", attrButtonHotKey},
        {"attrButtonSelected", attrButtonSelected},
        {"attrButtonSelectedHotKey", attrButtonSelectedHotKey},
        {"attrMenuItem", attrMenuItem},
        {"attrMenuHotKey", attrMenuHotKey},
        {"attrMenuOpen", attrMenuOpen},
        {"attrMenuSelected", attrMenuSelected},
        {"attrMenuSelectedHotKey", attrMenuSelectedHotKey},
        {"attrTitle", attrTitle},
        {"attrCredit", attrCredit},
        {"attrStatusLine", attrStatusLine},
        {"attrFieldInvalid", attrFieldInvalid},
    };
    // Each hot key and the title it marks a letter of.
    const std::pair<int (*)(), int (*)()> hotKeys[] = {
        {attrButtonHotKey, attrButton},
        {attrButtonSelectedHotKey, attrButtonSelected},
        {attrMenuHotKey, attrMenuItem},
        {attrMenuSelectedHotKey, attrMenuSelected},
    };
    TestConsole console;
    SchermSetting colour(nullptr);
    screenOpen();
    ASSERT_EQ(attrText(), 0x71);
    for (int state = 0; state < 3; ++state) {
        if (state == 1) enterPopupColours();
        if (state == 2) enterHelpColours();
        for (const Terminal& t : terminals) {
            for (const Role& r : roles) {
                int attr = r.role();
                Shown s = shownOn(attr, t.depth, t.palette);
                EXPECT_GE(guidelineContrast(s.foreground, s.background), leastContrast)
                    << r.name << " " << std::hex << attr << " state " << state << " on " << t.name;
                RgbColour asked = pcColour(ansiFromCga(attr & 15));
                bool chromatic = channelOrder(asked) != channelOrder({0, 0, 0});
                if (t.palette == Palette::Indexed) chromatic = chromatic && entryOfHueReadable(asked, s.background);
                if (t.palette != Palette::Own && chromatic) {
                    EXPECT_EQ(channelOrder(s.foreground), channelOrder(pcColour(ansiFromCga(attr & 15))))
                        << r.name << " state " << state << " on " << t.name;
                }
            }
            for (const auto& [hot, title] : hotKeys) {
                Shown h = shownOn(hot(), t.depth, t.palette);
                Shown ti = shownOn(title(), t.depth, t.palette);
                EXPECT_TRUE(distanceOf(h.foreground, ti.foreground) >= 100 || h.underline != ti.underline)
                    << std::hex << hot() << " on " << title() << " state " << state << " on " << t.name;
            }
        }
    }
    leaveHelpColours();
}

// The shades themselves: the readable classic pairs stay as they are, the
// others get the least shade that reaches 4.5:1, darker on a light
// background and lighter on a dark one; a colour on itself stays.
TEST(Palette, ReadableShadesOfTheRolesColours) {
    for (Palette p : {Palette::Indexed, Palette::Rgb}) {
        for (int fg = 0; fg < 16; ++fg) {
            for (int bg = 0; bg < 16; ++bg) {
                RgbColour asked = shownColour(p, pcColour(fg));
                RgbColour ground = shownColour(p, pcColour(bg));
                RgbColour shade = readableShade(p, fg, bg);
                if (fg == bg || guidelineContrast(asked, ground) >= leastContrast) {
                    EXPECT_FALSE(needsShade(p, fg, bg)) << fg << " on " << bg;
                    continue;
                }
                EXPECT_TRUE(needsShade(p, fg, bg)) << fg << " on " << bg;
                EXPECT_GE(guidelineContrast(shade, ground), leastContrast) << fg << " on " << bg;
                EXPECT_NEAR(contrast(shade, ground), guidelineContrast(shade, ground), 1e-6);
                if (p == Palette::Indexed) {
                    EXPECT_EQ(distanceOf(shownColour(p, shade), shade), 0) << "not an entry: " << fg << " on " << bg;
                }
            }
        }
    }
    // Yellow on light grey (the net premium) darker; light grey on red (the
    // highlighted menu title) lighter; red on black (the selected button's
    // hot key) lighter, still red.
    RgbColour premium = readableShade(Palette::Rgb, 11, 7);
    EXPECT_LT(premium.red, 255);
    EXPECT_EQ(premium.red, premium.green);
    RgbColour menu = readableShade(Palette::Rgb, 7, 1);
    EXPECT_GT(menu.red, 170);
    RgbColour hot = readableShade(Palette::Rgb, 1, 0);
    EXPECT_GT(hot.red, 170);
    EXPECT_EQ(hot.green, 0);
}

// On a terminal's own 8 colours the menu bar's red hot key has no readable
// red on cyan: it is underlined, so it differs from the title's black.
TEST(TerminalLook, HotKeyUnderlinedWhereNoReadableRed) {
    CellLook menuHotKey = readableCellLook(0x34, ColourDepth::Eight);
    EXPECT_TRUE(menuHotKey.underline);
    EXPECT_FALSE(readableCellLook(0x30, ColourDepth::Eight).underline);
    // Red that stays red is not underlined; a readable pair keeps its look.
    EXPECT_FALSE(readableCellLook(0x74, ColourDepth::Eight).underline);
    EXPECT_FALSE(readableCellLook(0x44, ColourDepth::Sixteen).underline);
}
