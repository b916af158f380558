#include <gtest/gtest.h>

#include <cstdint>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "screen/cp437.h"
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
    t.cursorLeft = "\b";
    t.cursorRight = "\x1b[C";
    t.cursorUp = "\x1b[A";
    t.moveLeft = [](int count) { return "\x1b[" + std::to_string(count) + "D"; };
    t.moveRight = [](int count) { return "\x1b[" + std::to_string(count) + "C"; };
    t.moveUp = [](int count) { return "\x1b[" + std::to_string(count) + "A"; };
    t.moveDown = [](int count) { return "\x1b[" + std::to_string(count) + "B"; };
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
        {"one cell back", {{1, 5, "F"}}, "\bF"},
        {"a few cells back", {{1, 3, "D"}}, "\b\b\bD"},
        {"far back", {{1, 1, "B"}}, "\x1b[2GB"},
        {"a row up in the same column", {{0, 6, "U"}}, "\x1b[AU"},
        {"rows down in the same column", {{2, 6, "V"}}, "\x1b[1BV"},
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

// Where the cursor cannot be hidden it waits in the bottom-right cell after
// every frame, and is not moved again while it stays there.
TEST(FrameWriter, ACursorThatCannotHideIsParkedBottomRight) {
    TerminalStrings strings = testStrings();
    strings.cursorHidden.clear();
    Grid g(3, 6);
    FrameWriter w = drawn(g, strings);
    g.put(0, 1, "A");
    EXPECT_EQ(frameOf(w, g), "\x1b[1;2HA\x1b[3;6H");
    EXPECT_EQ(frameOf(w, g), "");
    // Shown at the field, then parked again when hidden.
    EXPECT_EQ(frameOf(w, g, CursorStyle::Underline, 1, 2), "\x1b[2;3H<show><s3>");
    EXPECT_EQ(frameOf(w, g), "\x1b[3;6H");
}

namespace {

// ISO-8859-1: the characters up to U+00FF are its bytes.
std::string latin1(char32_t cp) { return cp <= 0xFF ? std::string(1, static_cast<char>(cp)) : std::string(); }

constexpr const char* xtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

}  // namespace

// In a Latin-1 locale: its own characters as its bytes, the lines in the
// terminal's line-drawing set, and ASCII for the rest; without a
// line-drawing set the lines are ASCII too.
TEST(CharacterSet, Latin1WithAndWithoutLineDrawing) {
    struct Case {
        uint8_t cp437;
        const char* withLines;
        bool drawn;
        const char* withoutLines;
    };
    const Case cases[] = {
        {'A', "A", false, "A"},        {0x84, "\xe4", false, "\xe4"},  // ä
        {0x82, "\xe9", false, "\xe9"},                                 // é
        {0xF8, "\xb0", false, "\xb0"},                                 // ° is Latin-1's own
        {0xFF, "\xa0", false, "\xa0"},                                 // no-break space
        {0xC9, "l", true, "+"},        {0xCD, "q", true, "-"},        {0xBA, "x", true, "|"},  {0xB4, "u", true, "+"},
        {0xC5, "n", true, "+"},        {0xB1, "a", true, "#"},        {0xDB, "#", false, "#"},  // no block in this acsc
        {0xDF, "#", false, "#"},       {0x18, "^", false, "^"},  // an arrow the set lacks
        {0xF3, "y", true, "<"},        {0x01, "?", false, "?"},       {0x00, " ", false, " "},
    };
    CharacterSet lines = localeCharacterSet(latin1, xtermAcsc, "\x1b(0", "\x1b(B", nullptr);
    CharacterSet plain = localeCharacterSet(latin1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(lines.utf8);
    for (const Case& c : cases) {
        EXPECT_EQ(lines.text[c.cp437], c.withLines) << int(c.cp437);
        EXPECT_EQ(lines.lineDrawing[c.cp437], c.drawn) << int(c.cp437);
        EXPECT_EQ(plain.text[c.cp437], c.withoutLines) << int(c.cp437);
        EXPECT_FALSE(plain.lineDrawing[c.cp437]);
    }
    // Arrows paired with themselves are no glyphs; paired with another
    // character they are.
    CharacterSet selfPaired = localeCharacterSet(latin1, "++--00qq", "\x0e", "\x0f", nullptr);
    EXPECT_EQ(selfPaired.text[0x1A], ">");
    EXPECT_EQ(selfPaired.text[0xDB], "#");
    CharacterSet mapped = localeCharacterSet(latin1, "+\x10", "\x1b[11m", "\x1b[10m", nullptr);
    EXPECT_EQ(mapped.text[0x1A], "\x10");
    EXPECT_TRUE(mapped.lineDrawing[0x1A]);
}

// The line-drawing set is switched on for lines and off for text, only when
// it changes; a frame never draws cells between in the wrong set; at the end
// it is off.
TEST(CharacterSet, LineDrawingIsSwitchedOnlyWhereItChanges) {
    TerminalStrings strings = testStrings();
    strings.characters = localeCharacterSet(latin1, xtermAcsc, "<on>", "<off>", "<enable>");
    Grid g(2, 12);
    FrameWriter w(strings, ColourDepth::Sixteen);
    w.redrawAll(2, 12);
    w.cursorIsHidden();
    g.put(0, 0, "\xc9\xcd\xcd\xbb \x84");
    EXPECT_EQ(frameOf(w, g), "\x1b[0;37;40m<enable><clear><on>lqqk\x1b[C<off>\xe4");
    g.put(0, 2, "A");
    EXPECT_EQ(frameOf(w, g), "\x1b[3GA");
    g.put(0, 4, "C");
    EXPECT_EQ(frameOf(w, g), "\x1b[CC");
    // Reaching a changed cell by drawing those between: only in the set in use.
    g.put(0, 6, "x\xcd");
    g.put(0, 9, "y");
    EXPECT_EQ(frameOf(w, g), "\xe4x<on>q\x1b[C<off>y");
    // Attributes off may not leave the set here: it is switched off anyway.
    EXPECT_EQ(w.finish(), "\x1b[m<off>");
    g.put(1, 0, "\xb3");
    FrameWriter v(strings, ColourDepth::Sixteen);
    v.redrawAll(2, 12);
    frameOf(v, g);
    EXPECT_EQ(v.finish(), "\x1b[m<off>");
    FrameWriter text(strings, ColourDepth::Sixteen);
    text.redrawAll(2, 12);
    text.cursorIsHidden();
    Grid a(2, 12);
    a.put(0, 0, "a");
    frameOf(text, a);
    EXPECT_EQ(text.finish(), "\x1b[m<off>");
}

// A terminal whose attributes-off string also leaves the line-drawing set
// needs no second switch after it.
TEST(CharacterSet, AttributesOffThatLeavesLineDrawing) {
    TerminalStrings strings = testStrings();
    strings.attrsOff = "<off>\x1b[m";
    strings.characters = localeCharacterSet(latin1, xtermAcsc, "<on>", "<off>", nullptr);
    Grid g(1, 4);
    g.put(0, 0, "a");
    FrameWriter w(strings, ColourDepth::Sixteen);
    w.redrawAll(1, 4);
    w.cursorIsHidden();
    EXPECT_EQ(frameOf(w, g), "<off>\x1b[0;37;40m<clear>a");
    EXPECT_EQ(w.finish(), "<off>\x1b[m");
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

// A window larger than the grid shows it in its middle: every place sent is
// the grid's cell moved by the place, the cursor too, and a pointer's
// window cell comes back as the grid's.
TEST(FrameWriter, TheGridInTheMiddleOfALargerWindow) {
    Grid g(2, 4);
    for (int r = 0; r < 2; ++r) g.put(r, 0, "    ", 0x1F);
    g.put(0, 0, "AB", 0x1F);
    WindowPlace place = placeInWindow(5, 8, 2, 4);
    EXPECT_EQ(place.top, 1);
    EXPECT_EQ(place.left, 2);
    FrameWriter w(testStrings(), ColourDepth::Sixteen);
    w.redrawAll(5, 8, place);
    w.cursorIsHidden();
    EXPECT_EQ(frameOf(w, g), "\x1b[m<clear>\x1b[2;3H\x1b[97;44mAB  \x1b[3;3H    ");
    EXPECT_EQ(frameOf(w, g, CursorStyle::Block, 1, 1), "\b\b\b<show><s1>");
    // The start of a grid row is not the start of the window's row.
    g.put(1, 0, "C", 0x1F);
    EXPECT_EQ(frameOf(w, g, CursorStyle::Block, 1, 0), "\bC\b");
    g.put(0, 3, "D", 0x1F);
    EXPECT_EQ(frameOf(w, g, CursorStyle::Block, 0, 0), "\x1b[2;6HD\x1b[3G");

    struct Case {
        int windowRows, windowCols, row, col, consoleRow, consoleCol;
    };
    const Case cases[] = {
        {43, 132, 9, 26, 0, 0},    // the form's top-left cell in 132 x 43
        {43, 132, 33, 105, 24, 79},  // its bottom-right cell
        {43, 132, 8, 40, -1, -1},  // above it
        {43, 132, 20, 25, -1, -1}, // left of it
        {43, 132, 20, 106, -1, -1}, // right of it
        {25, 80, 0, 0, 0, 0},      // exactly 80 x 25: as it is
        {26, 81, 24, 79, 24, 79},  // one row or column more stays at the top left
    };
    for (const Case& c : cases) {
        WindowPlace p = placeInWindow(c.windowRows, c.windowCols, 25, 80);
        int row = c.row;
        int col = c.col;
        windowToConsole(p, 25, 80, &row, &col);
        EXPECT_EQ(row, c.consoleRow) << c.windowCols << "x" << c.windowRows << " " << c.row << "," << c.col;
        EXPECT_EQ(col, c.consoleCol) << c.windowCols << "x" << c.windowRows << " " << c.row << "," << c.col;
    }
}

// A character from outside in a spare cell: itself on a UTF-8 terminal
// where it takes one cell, "?" where it takes two and in a set that is not
// UTF-8, never the spare byte's own glyph.
TEST(FrameWriter, ACharacterFromOutsideAsItselfOrAsAnEscape) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale to tell widths in";
    resetSpareCells();
    auto euro = static_cast<uint8_t>(spareCellFor(U'\u20AC'));
    auto wide = static_cast<uint8_t>(spareCellFor(U'\u4E00'));
    Grid g(1, 4);
    g.cells[0] = euro;
    g.cells[2] = wide;
    FrameWriter utf8 = drawn(Grid(1, 4));
    EXPECT_EQ(frameOf(utf8, g), "\xe2\x82\xac?");
    TerminalStrings latin = testStrings();
    latin.characters = localeCharacterSet(latin1, xtermAcsc, "\x1b(0", "\x1b(B", nullptr);
    FrameWriter w = drawn(Grid(1, 4), latin);
    EXPECT_EQ(frameOf(w, g), "??");
    std::setlocale(LC_CTYPE, "C");
    resetSpareCells();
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
