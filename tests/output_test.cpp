/*
 * Drives the screen output functions against a TestConsole and checks both the cells they write
 * and the state they keep between calls: a linear cursor offset, a current attribute and a cursor
 * mode. The put functions that take an attribute, and the plain ones that go on from the cursor,
 * move that offset and then bring the visible cursor along unless it is hidden. The functions that
 * touch single cells or text in place leave all of that state alone. Each case builds its
 * TestConsole before the first output call, since the calls draw on it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "screen/output.h"
#include "tests/support.h"

namespace {

// The offset counts cells row by row, so dividing by the columns gives the row and the remainder
// the column: on 80 columns, 483 is row 6, column 3.
int cursorRow() { return cursorOffset() / consoleCols(); }
int cursorCol() { return cursorOffset() % consoleCols(); }

}  // namespace

TEST(Output, GotoRowColPlacesTheCursorByOffsetArithmetic) {
    struct Case {
        int row, col, wantRow, wantCol;
    };
    // The target is (row * 80 + col) modulo 2000, brought into 0..1999 when negative. Row 2,
    // column 165 gives 325, which is row 4, column 5. The sums for INT_MAX and INT_MIN do not fit
    // in an int, so they need wider arithmetic: INT_MAX twice leaves 1407, which is row 17, column
    // 47.
    const Case cases[] = {
        {3, 7, 3, 7},
        {0, 80, 1, 0},    // past the last column: next row
        {25, 0, 0, 0},    // past the last row: back to the top
        {2, 165, 4, 5},   // several rows on
        {0, -1, 24, 79},  // before the first cell: wraps to the last
        {-1, 0, 24, 0},
        {INT_MAX, INT_MAX, 17, 47},
        {INT_MIN, INT_MIN, 6, 32},
        {INT_MAX, INT_MIN, 1, 32},
    };
    for (const Case& k : cases) {
        TestConsole c;
        gotoRowCol(k.row, k.col);
        EXPECT_EQ(cursorRow(), k.wantRow) << k.row << "," << k.col;
        EXPECT_EQ(cursorCol(), k.wantCol) << k.row << "," << k.col;
        EXPECT_EQ(c.cursorRow(), k.wantRow) << k.row << "," << k.col;
        EXPECT_EQ(c.cursorCol(), k.wantCol) << k.row << "," << k.col;
        EXPECT_EQ(c.outsideAccesses(), 0u);
    }
}

TEST(Output, PutCharWritesAGlyphAndWrapsAtTheLastCell) {
    TestConsole c;
    // The last cell is offset 1999; advancing by one gives 2000, which wraps to 0 without
    // scrolling the screen.
    putCharAt(24, 79, 0x1E, 'z');
    EXPECT_EQ(c.rowText(24, 79, 1), "z");
    EXPECT_EQ(c.attrAt(24, 79), 0x1E);
    EXPECT_EQ(cursorOffset(), 0);
    EXPECT_EQ(c.cursorRow(), 0);
    EXPECT_EQ(c.cursorCol(), 0);
    EXPECT_EQ(currentAttr(), 0x1E);

    // A control code is a glyph: 0x0A shows and advances by one column.
    gotoRowCol(3, 10);
    putChar(0x0A);
    putChar(0x141);  // only the low byte counts
    EXPECT_EQ(c.rowText(3, 10, 2), "\u25D9A");
    EXPECT_EQ(cursorRow(), 3);
    EXPECT_EQ(cursorCol(), 12);
    EXPECT_EQ(c.rowText(4, 0, 1), " ");
}

TEST(Output, PutStringIsCutAtTheScreenEndAndTheCursorWraps) {
    TestConsole c;
    // Offset 1990 is row 24, column 70, so ten of the twenty characters fit. The other ten are
    // dropped, yet the cursor counts them: (1990 + 20) % 2000 is 10.
    setCursorOffset(1990);
    setAttr(0x4F);
    putString("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(c.rowText(24, 70, 10), "ABCDEFGHIJ");
    EXPECT_EQ(c.attrAt(24, 79), 0x4F);
    EXPECT_EQ(c.rowText(0), std::string(80, ' '));
    EXPECT_EQ(cursorOffset(), 10);
    EXPECT_EQ(c.cursorRow(), 0);
    EXPECT_EQ(c.cursorCol(), 10);
}

TEST(Output, PutStringRunsAcrossRowsAndAnEmptyTextOnlySyncs) {
    TestConsole c;
    putStringAt(5, 77, 0x1F, "abcdef");
    EXPECT_EQ(c.rowText(5, 77, 3), "abc");
    EXPECT_EQ(c.rowText(6, 0, 3), "def");
    EXPECT_EQ(cursorRow(), 6);
    EXPECT_EQ(cursorCol(), 3);

    // An empty text moves nothing, but it still places the visible cursor once, hence exactly one
    // more call.
    uint64_t moves = c.cursorPosCalls();
    putString("");
    EXPECT_EQ(cursorOffset(), 6 * 80 + 3);
    EXPECT_EQ(c.cursorPosCalls(), moves + 1);
    EXPECT_EQ(c.rowText(6, 3, 1), " ");
}

TEST(Output, PutStringLongerThanTheScreenStaysOnTheScreen) {
    TestConsole c;
    std::string text;
    // Letters repeat every 26, which does not divide 2000, so text wrapped over the top would
    // show: character 2000 is a 'y' where row 0 must begin with 'a'.
    for (int i = 0; i < 4321; ++i) text += static_cast<char>('a' + i % 26);
    putStringAt(0, 0, 0x70, text.c_str());
    // The first 2000 characters fill the screen; the rest is cut, not
    // wrapped over the top.
    EXPECT_EQ(c.rowText(0), text.substr(0, 80));
    EXPECT_EQ(c.rowText(24), text.substr(1920, 80));
    EXPECT_EQ(c.outsideAccesses(), 0u);
    // The cursor still counts on by the whole length.
    EXPECT_EQ(cursorOffset(), 4321 % 2000);
}

TEST(Output, PutFieldAtCutsOrPadsToExactlyTheWidth) {
    struct Case {
        int width;
        const char* text;
        const char* shown;  // the 8 cells from column 10
        int cursorCol;
    };
    // A width of zero or less writes no cell, but the position and the attribute are still taken
    // over.
    const Case cases[] = {
        {5, "abcdefgh", "abcde...", 15}, {5, "ab", "ab   ...", 15},   {5, "", "     ...", 15},
        {0, "abc", "........", 10},      {-4, "abc", "........", 10},
    };
    for (const Case& k : cases) {
        TestConsole c;
        // This leaves the cursor at column 18, so finding it at column 10 for an empty width
        // proves that putFieldAt moved it.
        putStringAt(2, 10, 0x07, "........");
        putFieldAt(2, 10, k.width, 0x2E, k.text);
        EXPECT_EQ(c.rowText(2, 10, 8), k.shown) << k.width << " " << k.text;
        EXPECT_EQ(cursorRow(), 2);
        EXPECT_EQ(cursorCol(), k.cursorCol) << k.width << " " << k.text;
        EXPECT_EQ(currentAttr(), 0x2E);
        // The last cell of the field has the new attribute and the cell after it keeps the old
        // one.
        if (k.width > 0) {
            EXPECT_EQ(c.attrAt(2, 10 + k.width - 1), 0x2E);
            EXPECT_EQ(c.attrAt(2, 10 + k.width), 0x07);
        }
    }
}

TEST(Output, PutFieldAtWiderThanItsBufferFillsTheWholeWidth) {
    // A 300-column console: a field as wide as a row is more than the
    // composing buffer holds, and still fills the row exactly.
    TestConsole c(300, 4);
    // Rows come first here, while the TestConsole above takes columns first; both must describe
    // the same 4 by 300 screen.
    setConsoleSize(4, 300);
    // A marker in the first cell after the field, to catch a write that runs one too far.
    putStringAt(1, 0, 0x07, "#");
    std::string text(270, 'x');
    putFieldAt(0, 0, 300, 0x1B, text.c_str());
    EXPECT_EQ(c.rowText(0), text + std::string(30, ' '));
    EXPECT_EQ(c.attrAt(0, 299), 0x1B);
    EXPECT_EQ(c.rowText(1, 0, 1), "#");
    EXPECT_EQ(cursorOffset(), 300);

    // A width far past the screen is cut at the last cell.
    putFieldAt(3, 290, INT_MAX, 0x4E, "end");
    EXPECT_EQ(c.rowText(3, 290, 10), "end       ");
    EXPECT_EQ(c.attrAt(3, 299), 0x4E);
    EXPECT_EQ(c.rowText(0, 0, 3), "xxx");
    EXPECT_EQ(c.outsideAccesses(), 0u);
    // The cursor advances by the full width although the drawing was cut. 3LL keeps the sum in 64
    // bits, as 1190 + INT_MAX does not fit in an int; the result is 837.
    EXPECT_EQ(cursorOffset(), static_cast<int>((3LL * 300 + 290 + INT_MAX) % 1200));
}

TEST(Output, PutTextAtAndSetCharAtKeepAttributesCursorAndCurrentAttribute) {
    TestConsole c;
    // Two areas with attributes different from each other and from the current one set below, so a
    // write that replaced a cell's attribute would show.
    putFieldAt(0, 60, 20, 0x1F, "");
    putFieldAt(1, 0, 5, 0x4E, "");
    gotoRowCol(10, 20);
    setAttr(0x3A);
    uint64_t moves = c.cursorPosCalls();

    putTextAt(0, 70, "12:34:56");
    setCharAt(1, 2, 0xC9);
    putTextAt(24, 78, "abc");  // cut at the last cell
    EXPECT_EQ(c.rowText(0, 70, 8), "12:34:56");
    EXPECT_EQ(c.attrAt(0, 70), 0x1F);
    EXPECT_EQ(c.attrAt(0, 77), 0x1F);
    EXPECT_EQ(c.rowText(1, 2, 1), "\u2554");
    EXPECT_EQ(c.attrAt(1, 2), 0x4E);
    EXPECT_EQ(c.rowText(24, 78, 2), "ab");
    // The 'c' that did not fit is dropped, not written at the top.
    EXPECT_EQ(c.rowText(0, 0, 1), " ");
    EXPECT_EQ(cursorOffset(), 10 * 80 + 20);
    EXPECT_EQ(c.cursorPosCalls(), moves);
    EXPECT_EQ(currentAttr(), 0x3A);
}

TEST(Output, SetAttrAtKeepsTheCharacterAndGetAttrAtReadsTheCell) {
    TestConsole c;
    putStringAt(4, 4, 0x07, "Q");
    setAttr(0x11);
    setAttrAt(4, 4, 0x1F4);  // only the low byte counts
    EXPECT_EQ(c.rowText(4, 4, 1), "Q");
    EXPECT_EQ(getAttrAt(4, 4), 0xF4);
    EXPECT_EQ(c.attrAt(4, 4), 0xF4);
    EXPECT_EQ(currentAttr(), 0x11);
    // Still the cell after the Q, where putStringAt left the cursor.
    EXPECT_EQ(cursorOffset(), 4 * 80 + 5);
}

TEST(Output, CellOperationsOutsideTheConsoleWriteNothing) {
    struct Pos {
        int row, col;
    };
    // Unlike gotoRowCol, these calls do not wrap: column 80 of row 0 is outside, not the start of
    // row 1.
    const Pos outside[] = {{-1, 0}, {0, -1}, {25, 0}, {0, 80}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}};
    for (const Pos& p : outside) {
        TestConsole c;
        putTextAt(p.row, p.col, "xyz");
        setCharAt(p.row, p.col, 'x');
        setAttrAt(p.row, p.col, 0x4F);
        EXPECT_EQ(getAttrAt(p.row, p.col), 0) << p.row << "," << p.col;
        for (int r = 0; r < 25; ++r) {
            EXPECT_EQ(c.rowText(r), std::string(80, ' ')) << p.row << "," << p.col;
            // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them.
            for (int col = 0; col < 80; ++col) ASSERT_EQ(c.attrAt(r, col), 0x07);
        }
        EXPECT_EQ(cursorOffset(), 0);
    }
}

TEST(Output, CursorModesSetTheShapeFromTheCurrentOne) {
    struct Case {
        int before;  // mode set first, from the starting shape 12..15 width 3
        int mode;
        CursorShape want;
    };
    const Case cases[] = {
        {1, 0, {12, 15, 3, false}}, {1, 2, {0, 15, 3, true}},
        {2, 1, {14, 15, 3, true}},  // a two-line underline above the end line
        {1, -1, {0, 0, 3, true}},   // any other value: a line at the top
        {1, 7, {0, 0, 3, true}},
    };
    for (const Case& k : cases) {
        TestConsole c;
        c.setCursorShape({12, 15, 3, true});
        setCursorMode(k.before);
        setCursorMode(k.mode);
        CursorShape s = c.cursorShape();
        EXPECT_EQ(s.startLine, k.want.startLine) << k.before << "->" << k.mode;
        EXPECT_EQ(s.endLine, k.want.endLine) << k.before << "->" << k.mode;
        EXPECT_EQ(s.width, k.want.width) << k.before << "->" << k.mode;
        EXPECT_EQ(s.visible, k.want.visible) << k.before << "->" << k.mode;
        EXPECT_EQ(cursorMode(), k.mode);
    }
}

TEST(Output, SameCursorModeMakesNoShapeCallButStillMovesAVisibleCursor) {
    TestConsole c;
    setCursorMode(2);
    gotoRowCol(7, 9);
    // Moves only the console's cursor; the offset kept by the output functions still says row 7,
    // column 9.
    c.setCursorPos(0, 0);  // the visible cursor strayed
    uint64_t shapes = c.cursorShapeCalls();
    setCursorMode(2);
    EXPECT_EQ(c.cursorShapeCalls(), shapes);
    EXPECT_EQ(c.cursorRow(), 7);
    EXPECT_EQ(c.cursorCol(), 9);

    setCursorMode(0);
    // Counted after hiding, so only the repeated call is measured: it makes neither a shape call
    // nor a move.
    uint64_t moves = c.cursorPosCalls();
    setCursorMode(0);
    EXPECT_EQ(c.cursorShapeCalls(), shapes + 1);
    EXPECT_EQ(c.cursorPosCalls(), moves);
}

TEST(Output, HiddenCursorStaysPutAndCatchesUpWhenShown) {
    TestConsole c;
    gotoRowCol(2, 3);
    setCursorMode(0);
    EXPECT_FALSE(c.cursorShape().visible);
    gotoRowCol(20, 40);
    // Eight characters from column 0 leave the offset at row 21, column 8, while the hidden cursor
    // stays at its old place until it is shown.
    putStringAt(21, 0, 0x07, "moves on");
    EXPECT_EQ(c.cursorRow(), 2);
    EXPECT_EQ(c.cursorCol(), 3);
    setCursorMode(1);
    EXPECT_TRUE(c.cursorShape().visible);
    EXPECT_EQ(c.cursorRow(), 21);
    EXPECT_EQ(c.cursorCol(), 8);
}

TEST(Output, ClearScreenBlanksTheLayoutAreaHidesAndHomesTheCursor) {
    TestConsole c;
    const std::string hashes(80, '#');
    for (int r = 0; r < 25; ++r) putFieldAt(r, 0, 80, 0x4E, hashes.c_str());
    gotoRowCol(12, 12);
    // The layout, not the console, decides what is cleared: rows 0 to 9 and columns 0 to 39 go
    // blank, and the '#' in column 40 survives.
    setLayoutSize(10, 40);
    clearScreen(0x1B);
    EXPECT_EQ(c.rowText(0, 0, 41), std::string(40, ' ') + "#");
    EXPECT_EQ(c.rowText(9, 0, 41), std::string(40, ' ') + "#");
    EXPECT_EQ(c.attrAt(9, 39), 0x1B);
    EXPECT_EQ(c.attrAt(9, 40), 0x4E);
    EXPECT_EQ(c.rowText(10), hashes);
    EXPECT_EQ(cursorOffset(), 0);
    EXPECT_EQ(cursorMode(), 0);
    EXPECT_FALSE(c.cursorShape().visible);
    EXPECT_EQ(currentAttr(), 0x1B);

    setLayoutSize(25, 80);
    clearScreen(0x70);
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(c.rowText(r), std::string(80, ' '));
        for (int col = 0; col < 80; ++col) ASSERT_EQ(c.attrAt(r, col), 0x70);
    }
}

TEST(Output, ClearScreenWithAnEmptyOrNegativeLayoutClearsNothing) {
    // Two negative sizes multiply to a positive 9, so checking the cell count alone would let them
    // through.
    const int sizes[][2] = {{0, 80}, {25, 0}, {-3, -3}};
    for (const auto& s : sizes) {
        TestConsole c;
        putStringAt(0, 0, 0x4E, "keep");
        setLayoutSize(s[0], s[1]);
        clearScreen(0x1B);
        EXPECT_EQ(c.rowText(0, 0, 4), "keep");
        EXPECT_EQ(c.attrAt(0, 0), 0x4E);
        EXPECT_EQ(currentAttr(), 0x1B);
        // The text above moved the offset to 4, so 0 shows that the cursor is homed even when no
        // cell is cleared.
        EXPECT_EQ(cursorOffset(), 0);
        EXPECT_EQ(c.outsideAccesses(), 0u);
    }
}
