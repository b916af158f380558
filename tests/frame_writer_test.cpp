#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "terminal/frame_writer.h"

namespace {

// ANSI-like control strings; the cursor ones are marked so they read
// plainly in an expected text.
TerminalStrings testStrings() {
    TerminalStrings t;
    t.clearScreen = "<clear>";
    t.attrsOff = "\x1b[m";
    t.boldOn = "\x1b[1m";
    t.underlineOn = "\x1b[4m";
    t.reverseOn = "\x1b[7m";
    t.cursorHidden = "<hide>";
    t.cursorNormal = "<show>";
    t.cursorVeryVisible = "<block>";
    t.eraseToEnd = "\x1b[K";
    t.moveTo = [](int row, int col) { return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H"; };
    t.moveToColumn = [](int col) { return "\x1b[" + std::to_string(col + 1) + "G"; };
    t.eraseChars = [](int count) { return "\x1b[" + std::to_string(count) + "X"; };
    t.foreground = [](int c) { return "\x1b[" + std::to_string(c < 8 ? 30 + c : 90 + c - 8) + "m"; };
    t.background = [](int c) { return "\x1b[" + std::to_string(c < 8 ? 40 + c : 100 + c - 8) + "m"; };
    t.cursorStyle = [](CursorStyle s) { return std::string(s == CursorStyle::Block ? "<s1>" : "<s3>"); };
    t.clearUsesBackground = true;
    return t;
}

struct Grid {
    int rows;
    int cols;
    std::vector<uint8_t> cells;

    Grid(int r, int c) : rows(r), cols(c), cells(static_cast<size_t>(2 * r * c)) {
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 0x07;
        }
    }
    void put(int row, int col, const char* text, uint8_t attr = 0x07) {
        for (size_t k = 0; text[k] != '\0'; ++k) {
            size_t i = 2 * (static_cast<size_t>(row * cols + col) + k);
            cells[i] = static_cast<uint8_t>(text[k]);
            cells[i + 1] = attr;
        }
    }
};

std::string frameOf(FrameWriter& w, const Grid& g, CursorStyle style = CursorStyle::Hidden, int row = 0, int col = 0) {
    return w.frame(g.cells, g.rows, g.cols, row, col, style);
}

// A writer that has drawn g on a terminal of g's size, cursor hidden.
FrameWriter drawn(const Grid& g, TerminalStrings strings = testStrings(), ColourDepth depth = ColourDepth::Sixteen) {
    FrameWriter w(std::move(strings), depth);
    w.redrawAll(g.rows, g.cols);
    w.cursorIsHidden();
    frameOf(w, g);
    return w;
}

}  // namespace

TEST(FrameWriter, FirstFrameClearsInTheCommonestAttributeAndSendsOnlyTheOtherCells) {
    Grid g(3, 10);
    g.put(1, 2, "AB", 0x70);
    FrameWriter w(testStrings(), ColourDepth::Sixteen);
    w.redrawAll(3, 10);
    w.cursorIsHidden();
    // Light grey on black, then black on light grey, each in one sequence.
    EXPECT_EQ(frameOf(w, g), "\x1b[0;37;40m<clear>\x1b[2;3H\x1b[30;47mAB");
    EXPECT_EQ(frameOf(w, g), "");
}

TEST(FrameWriter, ACharacterTypedWhereTheCursorIsCostsOneByte) {
    Grid g(3, 10);
    g.put(1, 0, "[    ]");
    g.put(1, 1, "0.00", 0x70);
    FrameWriter w = drawn(g);
    EXPECT_EQ(frameOf(w, g, CursorStyle::Underline, 1, 1), "\x1b[2G<show><s3>");
    // The first character brings the field's attribute back; after that it
    // stays in force and the cursor moves on by itself, so each further
    // character is the one byte of its glyph.
    g.put(1, 1, "1", 0x70);
    EXPECT_EQ(frameOf(w, g, CursorStyle::Underline, 1, 2), "\x1b[30;47m1");
    g.put(1, 2, "2", 0x70);
    EXPECT_EQ(frameOf(w, g, CursorStyle::Underline, 1, 3), "2");
    g.put(1, 3, "3", 0x70);
    EXPECT_EQ(frameOf(w, g, CursorStyle::Underline, 1, 4), "3");
    EXPECT_TRUE(w.styleSent());
}

TEST(FrameWriter, TheCursorGoesTheShortestWay) {
    struct Change {
        int row;
        int col;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Change> changes;
        const char* expected;
    };
    const Case cases[] = {
        // The first frame leaves the cursor after "abcdef" on row 1.
        {"back to the row start", {{1, 0, "X"}}, "\rX"},
        {"over a short gap of unchanged cells", {{1, 0, "X"}, {1, 3, "Y"}}, "\rXbcY"},
        {"far along the row", {{1, 0, "X"}, {1, 15, "Y"}}, "\rX\x1b[16GY"},
        {"to another row", {{2, 5, "Z"}}, "\x1b[3;6HZ"},
        {"on from where it is", {{1, 6, "gh"}}, "gh"},
    };
    for (const Case& c : cases) {
        Grid g(3, 20);
        g.put(1, 0, "abcdef");
        FrameWriter w = drawn(g);
        for (const Change& ch : c.changes) g.put(ch.row, ch.col, ch.text);
        EXPECT_EQ(frameOf(w, g), c.expected) << c.name;
    }
}

TEST(FrameWriter, AfterTheLastColumnTheNextMoveIsAbsolute) {
    Grid g(2, 4);
    FrameWriter w = drawn(g);
    g.put(0, 3, "A");
    g.put(1, 0, "B");
    EXPECT_EQ(frameOf(w, g), "   A\x1b[2;1HB");
}

TEST(FrameWriter, TheBottomRightCellIsLeftOutWhereDrawingItScrolls) {
    TerminalStrings strings = testStrings();
    strings.lastCellScrolls = true;
    Grid g(2, 4);
    FrameWriter w = drawn(g, strings);
    g.put(1, 2, "CD");
    EXPECT_EQ(frameOf(w, g), "\x1b[2;3HC");
    EXPECT_EQ(frameOf(w, g), "");
}

TEST(FrameWriter, ModesAreSwitchedOffTogetherAndNeverLeftForTheUser) {
    Grid g(1, 4);
    FrameWriter w = drawn(g, testStrings(), ColourDepth::Mono);
    // Monochrome: bright is bold, a light background reverse, blue on black
    // underlined; no colours are sent.
    g.put(0, 0, "a", 0x0F);
    g.put(0, 1, "b", 0x07);
    g.put(0, 2, "c", 0x70);
    g.put(0, 3, "d", 0x01);
    EXPECT_EQ(frameOf(w, g), "\x1b[1ma\x1b[mb\x1b[7mc\x1b[0;4md");
    EXPECT_EQ(w.finish(), "\x1b[m");
    EXPECT_EQ(w.finish(), "");
}

TEST(FrameWriter, RunsOfBlanksAreErasedWhenThatIsShorter) {
    struct Case {
        const char* after;
        const char* expected;
    };
    const Case cases[] = {
        {"A                   ", "\x1b[1;2H\x1b[K"},
        {"A                 ST", "\x1b[1;2H\x1b[17X"},
        {"A  DEFGHIJKLMNOPQRST", "\x1b[1;2H  "},
    };
    for (const Case& c : cases) {
        Grid g(2, 20);
        g.put(0, 0, "ABCDEFGHIJKLMNOPQRST");
        FrameWriter w = drawn(g);
        g.put(0, 0, c.after);
        EXPECT_EQ(frameOf(w, g), c.expected) << c.after;
    }
}

TEST(FrameWriter, WithoutBackgroundClearingEveryColouredCellIsDrawn) {
    TerminalStrings strings = testStrings();
    strings.clearUsesBackground = false;
    Grid g(1, 2);
    FrameWriter w(strings, ColourDepth::Sixteen);
    w.redrawAll(1, 2);
    w.cursorIsHidden();
    EXPECT_EQ(frameOf(w, g), "\x1b[m<clear>\x1b[37;40m  ");
}

TEST(FrameWriter, TheCursorLooksAsAsked) {
    struct Step {
        CursorStyle style;
        const char* withStyles;
        const char* withoutStyles;
    };
    const Step steps[] = {
        {CursorStyle::Underline, "<show><s3>", "<show>"},
        {CursorStyle::Block, "<s1>", "<block>"},
        {CursorStyle::Block, "", ""},
        {CursorStyle::Hidden, "<hide>", "<hide>"},
        {CursorStyle::Block, "<show><s1>", "<block>"},
    };
    TerminalStrings plain = testStrings();
    plain.cursorStyle = [](CursorStyle) { return std::string(); };
    Grid g(2, 4);
    FrameWriter styled = drawn(g);
    FrameWriter unstyled = drawn(g, plain);
    for (const Step& s : steps) {
        EXPECT_EQ(frameOf(styled, g, s.style), s.withStyles);
        EXPECT_EQ(frameOf(unstyled, g, s.style), s.withoutStyles);
    }
    EXPECT_TRUE(styled.styleSent());
    EXPECT_FALSE(unstyled.styleSent());
}

TEST(FrameWriter, ATerminalSmallerThanTheGridGetsWhatFits) {
    Grid g(3, 10);
    g.put(0, 0, "ABCDEFGHIJ");
    g.put(2, 0, "Z");
    FrameWriter w(testStrings(), ColourDepth::Sixteen);
    w.redrawAll(2, 5);
    w.cursorIsHidden();
    // The cursor lies outside: it shows, but is not moved there.
    EXPECT_EQ(frameOf(w, g, CursorStyle::Underline, 2, 3), "\x1b[0;37;40m<clear>ABCDE<show><s3>");
    // After a resize everything is drawn again.
    w.redrawAll(3, 10);
    EXPECT_EQ(frameOf(w, g, CursorStyle::Underline, 2, 3), "<clear>ABCDEFGHIJ\x1b[3;1HZ  ");
}

TEST(FrameWriter, ATerminalLargerThanTheGridKeepsItsOwnColoursOutsideIt) {
    Grid g(2, 4);
    for (int r = 0; r < 2; ++r) g.put(r, 0, "    ", 0x1F);
    g.put(0, 0, "AB", 0x1F);
    FrameWriter w(testStrings(), ColourDepth::Sixteen);
    w.redrawAll(3, 6);
    w.cursorIsHidden();
    // Cleared in the terminal's own colours, then every cell of the grid
    // drawn in its blue; a grid as large as the terminal clears in blue.
    EXPECT_EQ(frameOf(w, g), "\x1b[m<clear>\x1b[97;44mAB  \x1b[2;1H    ");
    FrameWriter same(testStrings(), ColourDepth::Sixteen);
    same.redrawAll(2, 4);
    same.cursorIsHidden();
    EXPECT_EQ(frameOf(same, g), "\x1b[0;97;44m<clear>AB");
}

TEST(FrameWriter, AfterTheTerminalWasAwayEverythingIsSentAgain) {
    Grid g(2, 4);
    g.put(0, 0, "AB", 0x70);
    FrameWriter w = drawn(g);
    EXPECT_EQ(frameOf(w, g, CursorStyle::Underline, 1, 1), "\x1b[2;2H<show><s3>");
    EXPECT_EQ(frameOf(w, g, CursorStyle::Underline, 1, 1), "");
    // Someone else drew, set attributes and changed the cursor meanwhile.
    w.forgetTerminal();
    EXPECT_EQ(frameOf(w, g, CursorStyle::Underline, 1, 1), "\x1b[0;37;40m<clear>\x1b[30;47mAB\x1b[2;2H<show><s3>");
}
