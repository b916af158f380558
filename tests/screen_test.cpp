#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "screen/output.h"
#include "screen/screen.h"
#include "tests/support.h"

namespace {

// Notes row 0 of the screen each time cells are written back in a run
// from the top-left cell, i.e. at every restore of a saved screen.
class RestoreRecorder : public ScriptedConsole {
  public:
    using ScriptedConsole::ScriptedConsole;
    void writeCells(const uint8_t* cells, int byteCount, int row, int col) override {
        ScriptedConsole::writeCells(cells, byteCount, row, col);
        restored.push_back(rowText(0, 0, 8));
    }
    std::vector<std::string> restored;
};

}  // namespace

TEST(Screen, OpenMeasuresTheDisplayAndHidesTheCursor) {
    struct Case {
        int colourBits;
        int mono;
    };
    const Case cases[] = {{1, 1}, {2, 1}, {4, 0}, {8, 0}};
    SchermSetting none(nullptr);
    for (const Case& k : cases) {
        TestConsole c(100, 30, k.colourBits);
        screenOpen();
        EXPECT_EQ(screenMono(), k.mono) << k.colourBits;
        EXPECT_EQ(screenPlainMono(), 0);
        EXPECT_EQ(consoleRows(), 30);
        EXPECT_EQ(consoleCols(), 100);
        EXPECT_EQ(screenRows(), 30);
        EXPECT_EQ(screenCols(), 100);
        EXPECT_EQ(saveStackDepth(), 1);
        EXPECT_EQ(cursorMode(), 0);
        EXPECT_FALSE(c.cursorShape().visible);
        // Offsets follow the measured width.
        gotoRowCol(0, 100);
        EXPECT_EQ(cursorOffset(), 100);
        screenClose();
    }
}

TEST(Screen, SchermSettingForcesTheSchemeAndSetsTheLayout) {
    struct Case {
        const char* value;
        int colourBits;
        int mono, plain, rows, cols;
    };
    const Case cases[] = {
        {"", 4, 0, 0, 25, 80},           {"c", 2, 0, 0, 25, 80},  // lower case counts: colour on a few-colour display
        {"C", 1, 0, 0, 25, 80},          {"M", 4, 1, 0, 25, 80},
        {"m", 4, 1, 0, 25, 80},          {"L", 4, 0, 1, 25, 80},        // plain monochrome leaves the detected flag
        {"l", 2, 1, 1, 25, 80},          {"x", 2, 1, 0, 25, 80},        // any other letter changes neither flag
        {"C,4", 4, 0, 0, 25, 80},                                       // 3 characters: a flag at most
        {"C,43", 4, 0, 0, 43, 80},                                      // 4 to 6 characters: the rows
        {"M,43,8", 4, 1, 0, 43, 80},     {"C,43,60", 4, 0, 0, 43, 60},  // 7 characters: rows and columns
        {"Q123456789", 4, 0, 0, 23, 56},                                // 2nd and 5th skipped, the rest ignored
        {"C, 7, 9", 4, 0, 0, 7, 9},                                     // leading blanks skipped
        {"C,+7,5x", 4, 0, 0, 7, 5},                                     // a sign, digits up to a non-digit
        {"C,ab,cd", 4, 0, 0, 0, 0},                                     // no digits: 0
        {"C,-5,-1", 4, 0, 0, 25, 80},                                   // negative: ignored
        {"C,-0,12", 4, 0, 0, 0, 12},
    };
    for (const Case& k : cases) {
        SchermSetting setting(k.value);
        TestConsole testConsole(80, 25, k.colourBits);
        screenOpen();
        EXPECT_EQ(screenMono(), k.mono) << '"' << k.value << '"';
        EXPECT_EQ(screenPlainMono(), k.plain) << '"' << k.value << '"';
        EXPECT_EQ(screenRows(), k.rows) << '"' << k.value << '"';
        EXPECT_EQ(screenCols(), k.cols) << '"' << k.value << '"';
        // The setting changes the layout only, never the console size.
        EXPECT_EQ(consoleRows(), 25);
        EXPECT_EQ(consoleCols(), 80);
        screenClose();
    }
}

TEST(Screen, CloseHandsBackTheScreenAndTheCursorFoundAtStart) {
    SchermSetting none(nullptr);
    TestConsole c;
    c.writeCharsAttr("found at start", 14, 0, 0, 0x1E);  // there before the program
    c.setStartCursor(1, 11);                             // 1-based: row 10, column 0
    screenOpen();
    EXPECT_EQ(cursorOffset(), 10 * 80);
    clearScreen(0x71);
    putStringAt(5, 5, 0x71, "view");
    setCursorMode(2);
    gotoRowCol(3, 3);

    screenClose();
    EXPECT_EQ(c.rowText(0, 0, 14), "found at start");
    EXPECT_EQ(c.attrAt(0, 0), 0x1E);
    EXPECT_EQ(c.rowText(5, 5, 4), "    ");
    EXPECT_EQ(c.cursorRow(), 10);
    EXPECT_EQ(c.cursorCol(), 0);
    EXPECT_EQ(currentAttr(), 0x07);
    EXPECT_EQ(saveStackDepth(), 0);
    // Visible, with the fixed thin shape at the top of the cell.
    EXPECT_EQ(cursorMode(), -1);
    EXPECT_TRUE(c.cursorShape().visible);
    EXPECT_EQ(c.cursorShape().startLine, 0);
    EXPECT_EQ(c.cursorShape().endLine, 0);
}

TEST(Screen, StartCursorOutsideTheConsoleStillGivesAnOffsetOnIt) {
    const int starts[][2] = {{0, 0}, {81, 1}, {1, 26}, {-5, 2}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}};
    SchermSetting none(nullptr);
    for (const auto& s : starts) {
        TestConsole c;
        c.setStartCursor(s[0], s[1]);
        screenOpen();
        EXPECT_GE(cursorOffset(), 0) << s[0] << "," << s[1];
        EXPECT_LT(cursorOffset(), 2000) << s[0] << "," << s[1];
        screenClose();
        EXPECT_EQ(c.outsideAccesses(), 0u);
    }
}

TEST(Screen, PopBringsBackCellsCursorCursorModeAndAttribute) {
    SchermSetting none(nullptr);
    TestConsole c;
    screenOpen();
    putStringAt(7, 2, 0x1F, "below");
    setCursorMode(1);
    gotoRowCol(7, 4);
    setAttr(0x2A);

    pushScreen();
    EXPECT_EQ(saveStackDepth(), 2);
    EXPECT_EQ(c.rowText(7, 2, 5), "below");  // saving changes nothing
    clearScreen(0x4E);
    putStringAt(7, 2, 0x30, "above!");
    setCursorMode(2);
    gotoRowCol(20, 60);
    setAttr(0x5C);

    popScreen();
    EXPECT_EQ(saveStackDepth(), 1);
    EXPECT_EQ(c.rowText(7, 0, 9), "  below  ");
    EXPECT_EQ(c.attrAt(7, 2), 0x1F);
    EXPECT_EQ(c.attrAt(7, 7), 0x07);
    EXPECT_EQ(c.attrAt(24, 79), 0x07);
    EXPECT_EQ(cursorOffset(), 7 * 80 + 4);
    EXPECT_EQ(c.cursorRow(), 7);
    EXPECT_EQ(c.cursorCol(), 4);
    EXPECT_EQ(cursorMode(), 1);
    EXPECT_EQ(c.cursorShape().startLine, c.cursorShape().endLine - 1);
    EXPECT_TRUE(c.cursorShape().visible);
    EXPECT_EQ(currentAttr(), 0x2A);
    screenClose();
}

TEST(Screen, CloseAfterThreePushesRestoresFourTimesNewestFirst) {
    SchermSetting none(nullptr);
    TestConsole testConsole;
    RestoreRecorder c;
    installConsole(&c);
    putTextAt(0, 0, "start   ");
    screenOpen();
    const char* views[] = {"view 1  ", "view 2  ", "view 3  "};
    for (const char* v : views) {
        putTextAt(0, 0, v);
        pushScreen();
    }
    putTextAt(0, 0, "view 4  ");
    EXPECT_EQ(saveStackDepth(), 4);

    screenClose();
    const std::vector<std::string> want = {"view 3  ", "view 2  ", "view 1  ", "start   "};
    EXPECT_EQ(c.restored, want);
    EXPECT_EQ(saveStackDepth(), 0);
    // An unmatched pop on the empty stack does nothing.
    popScreen();
    EXPECT_EQ(c.restored.size(), 4u);
    EXPECT_EQ(c.rowText(0, 0, 8), "start   ");
}

TEST(Screen, ScreensLargerThanTheOldFixedCapacityAreSavedWhole) {
    // 200 x 60 is 12,000 cells: more than a fixed 7,920-cell record holds.
    SchermSetting none(nullptr);
    TestConsole c(200, 60);
    screenOpen();
    putStringAt(0, 0, 0x1F, "first");
    putStringAt(59, 195, 0x2E, "last!");
    pushScreen();
    clearScreen(0x70);
    EXPECT_EQ(c.rowText(59, 195, 5), "     ");
    popScreen();
    EXPECT_EQ(c.rowText(0, 0, 5), "first");
    EXPECT_EQ(c.rowText(59, 195, 5), "last!");
    EXPECT_EQ(c.attrAt(59, 199), 0x2E);
    screenClose();
}

TEST(Screen, LayoutFromTheSettingDrivesClearScreen) {
    // A layout of 10 x 30 on an 80 x 25 console: only that area is cleared.
    SchermSetting setting("C,10,30");
    TestConsole c;
    const std::string hashes(80, '#');
    for (int r = 0; r < 25; ++r) putTextAt(r, 0, hashes.c_str());
    screenOpen();
    clearScreen(0x1B);
    EXPECT_EQ(c.rowText(9), std::string(30, ' ') + std::string(50, '#'));
    EXPECT_EQ(c.rowText(10), hashes);
    screenClose();
    EXPECT_EQ(c.rowText(9), hashes);
}
