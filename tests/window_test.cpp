/*
 * Drives the window code on a scripted console and checks the screen cell by cell, characters and
 * attributes apart. The usual path fills the screen with a pattern, takes a copy of its cells,
 * opens a window, and after closing it compares the screen with the copy. Display state, cursor,
 * current attribute and save stack are shared by all windows, so openings and closings must pair
 * up, the innermost window closing first. The last test only measures text and needs no console.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "screen/colours.h"
#include "screen/output.h"
#include "screen/screen.h"
#include "tests/support.h"
#include "widgets/window.h"

namespace {

// The screen of c started, filled with a pattern of characters
// in 0x1F so the window, its shadow and what it covers are told apart.
void startScreen(ScriptedConsole& c) {
    int cols = c.cols();
    screenOpen();
    for (int r = 0; r < 25; ++r) {
        std::string line;
        // Neighbouring cells differ both across and down, so a cell restored one row or column off
        // shows up in the comparison.
        for (int k = 0; k < cols; ++k) line += static_cast<char>('a' + (r + k) % 26);
        putStringAt(r, 0, 0x1F, line.c_str());
    }
}

// Which cells of the screen the window's shadow covers, for the window
// (5, 10, 20, 6): the columns right of it from row 6 and the row under it.
bool inShadow(int cols, int r, int k) {
    // On 80 columns the shadow is columns 30 and 31 beside the window and columns 12 to 31 under
    // it; on 40 it is column 30 and columns 11 to 30.
    int shift = cols > 40 ? 2 : 1;
    bool side = r >= 6 && r <= 10 && k >= 30 && k < 30 + shift;
    bool under = r == 11 && k >= 10 + shift && k <= 29 + shift;
    return side || under;
}

}  // namespace

TEST(Window, FrameInteriorAndShadowOnWideAndNarrowScreens) {
    for (int cols : {80, 40}) {
        SCOPED_TRACE(cols);
        SchermSetting none(nullptr);
        TestConsole c(cols, 25);
        startScreen(c);
        std::vector<uint8_t> before = takeScreen(c).cells;
        openWindow(5, 10, 20, 6);
        EXPECT_EQ(c.rowText(5, 10, 20), "╔══════════════════╗");
        for (int r = 6; r <= 9; ++r) EXPECT_EQ(c.rowText(r, 10, 20), "║                  ║");
        EXPECT_EQ(c.rowText(10, 10, 20), "╚══════════════════╝");
        for (int r = 0; r < 25; ++r) {
            for (int k = 0; k < cols; ++k) {
                // Two bytes a cell, the character first and then its attribute: row 6, column 30
                // on 80 columns starts at (480 + 30) * 2 = 1020.
                size_t at = (static_cast<size_t>(r) * cols + k) * 2;
                bool inWindow = r >= 5 && r <= 10 && k >= 10 && k <= 29;
                if (inWindow) {
                    ASSERT_EQ(c.attrAt(r, k), 0x31) << r << "," << k;
                } else if (inShadow(cols, r, k)) {
                    // The character stays; white on blue dims to light grey on black.
                    ASSERT_EQ(c.charAt(r, k), before[at]) << r << "," << k;
                    ASSERT_EQ(c.attrAt(r, k), 0x07) << r << "," << k;
                } else {
                    ASSERT_EQ(c.charAt(r, k), before[at]) << r << "," << k;
                    ASSERT_EQ(c.attrAt(r, k), before[at + 1]) << r << "," << k;
                }
            }
        }
        EXPECT_EQ(displayState(), DisplayState::Popup);
        EXPECT_EQ(cursorMode(), 0);
        EXPECT_EQ(currentAttr(), 0x31);
        EXPECT_EQ(c.outsideAccesses(), 0u);
        // Left open, this window would carry the Popup state into the next width, whose window
        // would then come out in the other colours.
        closeWindow();
    }
}

TEST(Window, ShadowDimsForegroundAndBlanksBackground) {
    // Bright foregrounds 9 to 15 lose their intensity bit, so 0x7E gives 6. For 0x08 that would
    // leave black on black; it becomes 7, as the dark foregrounds here do.
    const struct {
        int attr;
        int shadowed;
    } cases[] = {{0x1F, 0x07}, {0x71, 0x07}, {0x7E, 0x06}, {0x3B, 0x03}, {0xF9, 0x01}, {0x08, 0x07}, {0x00, 0x07}};
    TestConsole c;
    for (const auto& t : cases) {
        putCharAt(3, 4, t.attr, 'Q');
        shadowCell(3, 4);
        EXPECT_EQ(c.attrAt(3, 4), t.shadowed) << std::hex << t.attr;
        EXPECT_EQ(c.charAt(3, 4), 'Q');
    }
    // Off the screen there is nothing to dim and nothing is written.
    shadowCell(25, 0);
    shadowCell(0, 80);
    EXPECT_EQ(c.attrAt(24, 79), 0x07);
}

TEST(Window, CloseRestoresScreenCursorModeAttributeAndState) {
    SchermSetting none(nullptr);
    TestConsole c(80, 25);
    startScreen(c);
    // Position, mode and attribute all differ from what an open window sets (mode 0, attribute
    // 0x31), so leftovers cannot pass for restored values.
    gotoRowCol(7, 12);
    setCursorMode(2);
    setAttr(0x4E);
    std::vector<uint8_t> before = takeScreen(c).cells;
    openWindow(5, 10, 20, 6);
    putStringAt(6, 11, attrText(), "inside");
    closeWindow();
    EXPECT_EQ(takeScreen(c).cells, before);
    EXPECT_EQ(c.cursorRow(), 7);
    EXPECT_EQ(c.cursorCol(), 12);
    EXPECT_EQ(cursorOffset(), 7 * 80 + 12);
    EXPECT_EQ(cursorMode(), 2);
    EXPECT_EQ(currentAttr(), 0x4E);
    EXPECT_EQ(displayState(), DisplayState::Base);
    // The resting depth is 1, not 0; a higher one would mean an opening whose save was never taken
    // back.
    EXPECT_EQ(saveStackDepth(), 1);
}

TEST(Window, NestedWindowsAlternateColoursAndUnwindInOrder) {
    SchermSetting none(nullptr);
    TestConsole c(80, 25);
    startScreen(c);
    std::vector<uint8_t> base = takeScreen(c).cells;
    openWindow(2, 2, 30, 10);
    std::vector<uint8_t> outer = takeScreen(c).cells;
    EXPECT_EQ(c.attrAt(3, 3), 0x31);
    openWindow(4, 6, 12, 4);
    // The state flips with each nested window, so Base here does not mean that no window is open.
    EXPECT_EQ(displayState(), DisplayState::Base);
    EXPECT_EQ(c.attrAt(5, 7), 0x71);
    // The inner window ends at column 17 and its side shadow starts one row below its top, which
    // makes this the shadow's first cell.
    EXPECT_EQ(c.attrAt(5, 18), 0x07);  // the outer window's 0x31 under the inner shadow
    closeWindow();
    EXPECT_EQ(displayState(), DisplayState::Popup);
    EXPECT_EQ(takeScreen(c).cells, outer);
    closeWindow();
    EXPECT_EQ(displayState(), DisplayState::Base);
    EXPECT_EQ(takeScreen(c).cells, base);
}

TEST(Window, InHelpColoursTheWindowKeepsThem) {
    SchermSetting none(nullptr);
    TestConsole c(80, 25);
    startScreen(c);
    enterHelpColours();
    openWindow(5, 10, 20, 6);
    EXPECT_EQ(displayState(), DisplayState::Help);
    EXPECT_EQ(c.attrAt(6, 11), 0x1B);
    closeWindow();
    EXPECT_EQ(displayState(), DisplayState::Help);
    // Help colours are left only after the window is closed, since closing brings back the state
    // found at opening.
    leaveHelpColours();
    EXPECT_EQ(displayState(), DisplayState::Base);
}

TEST(Window, OddGeometryIsDrawnBoundedAndClosesCleanly) {
    // Far off, huge, empty and negative windows: each is drawn as far as it
    // lands on the screen and closes cleanly.
    const int cases[][4] = {
        {20, 70, 30, 10}, {-3, -5, 10, 6}, {0, 0, 1000000, 1000000}, {2147483600, 2147483600, 100, 100},
        {3, 3, 0, 5},     {3, 3, -4, -4}};
    for (const auto& w : cases) {
        SchermSetting none(nullptr);
        TestConsole c(80, 25);
        startScreen(c);
        std::vector<uint8_t> before = takeScreen(c).cells;
        // The order is row, column, width, height. In the fourth case 2147483600 + 100 exceeds the
        // largest int, 2147483647, so edges cannot simply be added up as int.
        openWindow(w[0], w[1], w[2], w[3]);
        closeWindow();
        EXPECT_EQ(takeScreen(c).cells, before);
        EXPECT_EQ(displayState(), DisplayState::Base);
        EXPECT_EQ(saveStackDepth(), 1);
    }
}

TEST(Window, MeasureTextCountsPiecesButNotAnEmptyLast) {
    // The text is split at each newline and only an empty piece after the last one is dropped:
    // "ab\nc\n\n" counts "ab", "c" and one empty line, so 3 lines of width 2.
    const struct {
        const char* text;
        int width;
        int lines;
    } cases[] = {
        {"", 0, 0},
        {"abc", 3, 1},
        {"abc\n", 3, 1},
        {"ab\nc\n\n", 2, 3},
        {"one\n\nthree", 5, 3},
        {"\nxy", 2, 2},
        {"\n", 0, 1},
        {"a\nlonger line\nb", 11, 3},
    };
    for (const auto& t : cases) {
        // Starting at -1 shows that both results are written even for empty text, where they must
        // be 0.
        int width = -1;
        int lines = -1;
        measureText(t.text, &width, &lines);
        EXPECT_EQ(width, t.width) << t.text;
        EXPECT_EQ(lines, t.lines) << t.text;
    }
}
