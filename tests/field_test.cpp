#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "input/keys.h"
#include "screen/output.h"
#include "tests/support.h"
#include "widgets/field.h"

namespace {

constexpr int fieldRow = 3;
constexpr int fieldCol = 10;
constexpr int fieldAttr = 0x70;
const std::pair<int, int> tone{1500, 120};

// One editField call on a fresh console: the buffer starts as `initial`
// and the keys are fed in order (the keyboard goes away after them).
struct Edit {
    TestConsole con;
    char buffer[64];
    KeyCode result = 0;

    explicit Edit(const char* initial) {
        std::memset(buffer, 'Z', sizeof buffer);
        std::snprintf(buffer, sizeof buffer, "%s", initial);
    }
    Edit& keys(std::initializer_list<int> codes) {
        con.feedKeys(codes);
        return *this;
    }
    Edit& text(const char* t) {
        con.feedText(t);
        return *this;
    }
    Edit& run(int width) {
        result = editField(fieldRow, fieldCol, width, fieldAttr, buffer);
        return *this;
    }
    std::string content() const { return buffer; }
    int pos() const { return con.cursorCol() - fieldCol; }
    size_t tones() const { return con.tones().size(); }
};

}  // namespace

TEST(EditField, OpensPaddedOrCutWithCursorOnFirstCell) {
    Edit e("");
    e.con.setOnRead([&](int) {
        EXPECT_EQ(e.con.cursorRow(), fieldRow);
        EXPECT_EQ(e.con.cursorCol(), fieldCol);
        EXPECT_TRUE(e.con.cursorShape().visible);
    });
    e.keys({Key::Enter}).run(6);
    EXPECT_EQ(e.result, Key::Enter);
    EXPECT_EQ(e.content(), "      ");
    EXPECT_EQ(e.buffer[7], 'Z');  // nothing past width + 1 bytes is touched
    for (int c = 0; c < 6; ++c) EXPECT_EQ(e.con.attrAt(fieldRow, fieldCol + c), fieldAttr);
    EXPECT_EQ(e.con.attrAt(fieldRow, fieldCol + 6), 0x07);

    Edit cut("abcdefghij");
    cut.keys({Key::Tab}).run(4);
    EXPECT_EQ(cut.content(), "abcd");
    EXPECT_EQ(cut.con.rowText(fieldRow, fieldCol, 6), "abcd  ");
}

TEST(EditField, TypingToTheEndThenBeepThenBackspace) {
    Edit e("");
    e.con.setOnRead([&](int v) {
        if (v == 'f') {
            EXPECT_EQ(e.pos(), 5);  // one cell right of the field
        }
    });
    e.text("abcdef").keys({Key::Backspace, Key::Enter}).run(5);
    EXPECT_EQ(e.content(), "abcd ");
    EXPECT_EQ(e.con.rowText(fieldRow, fieldCol, 6), "abcd  ");
    EXPECT_EQ(e.con.tones(), (std::vector<std::pair<int, int>>{tone}));
    EXPECT_EQ(e.pos(), 4);
}

TEST(EditField, OverwriteReplacesInsertShiftsRight) {
    Edit over("abc");
    over.keys({Key::Right}).text("X").keys({Key::Enter}).run(5);
    EXPECT_EQ(over.content(), "aXc  ");

    Edit ins("abc");
    ins.keys({Key::Ins, Key::Right}).text("X").keys({Key::Enter}).run(5);
    EXPECT_EQ(ins.content(), "aXbc ");
    EXPECT_EQ(ins.con.rowText(fieldRow, fieldCol, 5), "aXbc ");
    EXPECT_EQ(ins.pos(), 2);
    EXPECT_EQ(ins.tones(), 0u);
}

TEST(EditField, InsertIntoFullFieldRefusedUntilBackspaceOrDelMakesRoom) {
    Edit e("abcde");
    // Refused at 0 and in the middle: nothing changes, one tone each.
    e.keys({Key::Ins}).text("x").keys({Key::Right, Key::Right}).text("y");
    e.keys({Key::Del}).text("y");                  // "abde " then "abyde"
    e.keys({Key::End, Key::Backspace}).text("z");  // "abye " then "abyze"
    e.keys({Key::Enter}).run(5);
    EXPECT_EQ(e.content(), "abyze");
    EXPECT_EQ(e.con.rowText(fieldRow, fieldCol, 5), "abyze");
    EXPECT_EQ(e.tones(), 2u);
}

TEST(EditField, DeletingKeys) {
    struct Case {
        const char* initial;
        std::vector<int> keys;
        const char* content;
        int pos;
        size_t tones;
    };
    const Case cases[] = {
        {"abcd", {Key::Right, Key::Del}, "acd  ", 1, 0},
        {"abcd", {Key::Right, Key::Right, Key::CtrlDel}, "ab   ", 2, 0},
        {"abcd", {Key::Backspace}, "abcd ", 0, 1},       // at the first cell
        {"abcde", {Key::End, Key::Del}, "abcd ", 4, 0},  // the full field's last cell
    };
    for (const Case& c : cases) {
        Edit e(c.initial);
        for (int k : c.keys) e.con.feedKey(k);
        e.keys({Key::Enter}).run(5);
        EXPECT_EQ(e.content(), c.content) << c.initial;
        EXPECT_EQ(e.con.rowText(fieldRow, fieldCol, 5), c.content) << c.initial;
        EXPECT_EQ(e.pos(), c.pos) << c.initial;
        EXPECT_EQ(e.tones(), c.tones) << c.initial;
    }

    // Right of the field: Del beeps, Ctrl-Del does nothing and stays silent.
    Edit r("");
    r.text("abc").keys({Key::Del, Key::CtrlDel}).run(3);
    EXPECT_EQ(r.tones(), 1u);
    EXPECT_EQ(r.content(), "abc");
    EXPECT_EQ(r.result, Key::Esc);  // the keyboard went away
}

TEST(EditField, CursorMoves) {
    struct Case {
        const char* initial;
        int width;
        std::vector<int> keys;
        int pos;
        size_t tones;
    };
    const Case cases[] = {
        {"ab", 6, {Key::End}, 2, 0},
        {"abcdef", 6, {Key::End}, 5, 0},  // a full field: the last cell
        {"", 6, {Key::End}, 0, 0},
        {"ab  c", 6, {Key::End, Key::Home}, 0, 0},
        {"a", 1, {Key::Right, Key::End}, 0, 1},  // width 1: Right always beeps
        {"abc", 3, {Key::Right, Key::Right, Key::Right, Key::Left}, 1, 1},
        {"abc", 3, {Key::Left}, 0, 1},
        // Word left from the second letter of the second word.
        {"ab cd", 8, {Key::End, Key::Left, Key::AltLeft}, 0, 0},
        // A one-letter first word in the first cell: no word found, no move.
        {"a bc", 8, {Key::End, Key::Left, Key::AltLeft}, 3, 0},
        // From the middle of the third word to the start of the second.
        {"ab cd ef", 8, {Key::End, Key::AltLeft}, 3, 0},
        {"ab cd ef", 8, {Key::AltRight}, 3, 0},
        {"ab cd ef", 8, {Key::AltRight, Key::AltRight}, 6, 0},
        // From the last word: nothing follows, the cursor stays.
        {"ab cd ef", 8, {Key::AltRight, Key::AltRight, Key::AltRight}, 6, 0},
        {"ab cd", 8, {Key::AltRight, Key::AltRight}, 3, 0},
    };
    for (const Case& c : cases) {
        Edit e(c.initial);
        for (int k : c.keys) e.con.feedKey(k);
        e.keys({Key::Enter}).run(c.width);
        EXPECT_EQ(e.pos(), c.pos) << c.initial << " / " << c.keys.size();
        EXPECT_EQ(e.tones(), c.tones) << c.initial << " / " << c.keys.size();
        EXPECT_EQ(e.content().substr(0, std::strlen(c.initial)), c.initial);
    }

    // Right of the field after typing into the last cell, word left still
    // finds the word before the last one.
    Edit full("");
    full.text("ab cd").keys({Key::AltLeft, Key::Enter}).run(5);
    EXPECT_EQ(full.pos(), 0);
}

TEST(EditField, EndingKeysAreReturnedUnchanged) {
    std::vector<int> enders{Key::Enter, Key::Tab,      Key::Esc, Key::Up, Key::Down, Key::PgUp,
                            Key::PgDn,  Key::ShiftTab, Key::F11, -1,      -256,      0x7100 /* Alt-F10 */};
    for (int f = 0; f < 10; ++f) enders.push_back(Key::functionKeys[f]);
    for (int ctrl = 1; ctrl < 0x20; ++ctrl)
        if (ctrl != Key::Backspace && ctrl != Key::CtrlZ) enders.push_back(ctrl);
    for (int key : enders) {
        Edit e("7");
        e.text("12").keys({key, 'x'}).run(4);
        EXPECT_EQ(e.result, key);
        EXPECT_EQ(e.content(), "12  ") << key;
        EXPECT_EQ(e.con.pendingReads(), 1u) << key;  // 'x' was never read
        EXPECT_EQ(cursorMode(), 0) << key;
        EXPECT_FALSE(e.con.cursorShape().visible) << key;
        EXPECT_EQ(e.tones(), 0u) << key;
    }
}

TEST(EditField, CtrlZNeitherEndsTheEditNorChangesTheField) {
    Edit e("7");
    e.text("1").keys({Key::CtrlZ}).text("2").keys({Key::Enter}).run(4);
    EXPECT_EQ(e.result, Key::Enter);
    EXPECT_EQ(e.content(), "12  ");
    EXPECT_EQ(e.tones(), 0u);
    // As the first key it leaves the offered text offered.
    Edit first("7");
    first.keys({Key::CtrlZ}).text("5").keys({Key::Tab}).run(4);
    EXPECT_EQ(first.content(), "5   ");
}

// A character typed as the first key replaces the value the field offered;
// a moving or editing key first keeps it, and typing then edits it in place.
TEST(EditField, FirstTypedCharacterReplacesTheOfferedText) {
    struct Case {
        const char* initial;
        std::vector<int> keys;
        const char* expected;
    };
    const Case cases[] = {
        {"0.00", {'7', '8', '0'}, "780     "},
        {"1000.00", {'5', '0', '0'}, "500     "},
        {"1000.00", {Key::Home, '5'}, "5000.00 "},
        {"1000.00", {Key::End, '5'}, "1000.005"},
        {"1000.00", {Key::Right, '5'}, "1500.00 "},
        {"1000.00", {Key::Left, '7'}, "7000.00 "},  // refused (a tone), still keeps the text
        {"1000.00", {Key::Backspace, '7'}, "7000.00 "},
        {"1000.00", {Key::Del, '7'}, "700.00  "},
        {"1000.00", {Key::Ins, '7'}, "71000.00"},
        {"1000.00", {Key::CtrlDel, '7'}, "7       "},
        {"1000.00", {Key::AltRight, '7'}, "7000.00 "},
        {"1000.00", {}, "1000.00 "},
    };
    for (const Case& c : cases) {
        Edit e(c.initial);
        for (int k : c.keys) e.keys({k});
        e.keys({Key::Tab}).run(8);
        EXPECT_EQ(e.content(), c.expected) << c.initial << " after " << c.keys.size() << " keys";
        EXPECT_EQ(e.con.rowText(fieldRow, fieldCol, 8), c.expected);
    }
}

TEST(EditField, FirstCharacterReplacesAlsoInInsertMode) {
    TestConsole con;
    char a[4] = "";
    char b[9] = "1000.00";
    con.feedKeys({Key::Ins, Key::Tab, '4', Key::Tab});
    editField(1, 0, 3, fieldAttr, a);
    ASSERT_EQ(insertMode(), 1);
    editField(2, 0, 8, fieldAttr, b);
    EXPECT_EQ(std::string(b), "4       ");
    EXPECT_EQ(con.rowText(2, 0, 8), "4       ");
}

TEST(EditField, HighCharactersAreText) {
    Edit e("");
    e.keys({0x7F, 0x80, 0xE9, 0xFF, Key::Enter}).run(4);
    EXPECT_EQ(e.content(), "\x7F\x80\xE9\xFF");
    EXPECT_EQ(e.con.charAt(fieldRow, fieldCol), 0x7F);
    EXPECT_EQ(e.con.charAt(fieldRow, fieldCol + 3), 0xFF);
    EXPECT_EQ(e.con.rowText(fieldRow, fieldCol + 2, 1), "\u0398");  // 0xE9 is a capital theta
}

TEST(EditField, InsertModeAndCursorShapeCarryIntoNextField) {
    TestConsole con;
    char a[6] = "";
    char b[6] = "xy";
    std::vector<CursorShape> seen;
    con.setOnRead([&](int v) {
        if (v != 0) seen.push_back(con.cursorShape());  // once per key, not per prefix
    });

    con.feedKeys({Key::Ins, Key::Tab});
    EXPECT_EQ(editField(1, 0, 5, fieldAttr, a), Key::Tab);
    EXPECT_EQ(insertMode(), 1);
    EXPECT_FALSE(con.cursorShape().visible);

    // Home first keeps the text, so 'z' is inserted before it.
    con.feedKeys({Key::Home, 'z', Key::Ins, Key::Tab});
    EXPECT_EQ(editField(2, 0, 5, fieldAttr, b), Key::Tab);
    EXPECT_EQ(std::string(b), "zxy  ");  // typed in insert mode
    EXPECT_EQ(insertMode(), 0);
    EXPECT_FALSE(con.cursorShape().visible);

    // Reads: Ins, Tab in the first field; Home, 'z', Ins, Tab in the second.
    // An underline covers the bottom two scan lines, a block the whole cell.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].startLine, seen[0].endLine - 1);  // opens in overwrite
    EXPECT_EQ(seen[1].startLine, 0);                    // after Ins: block
    EXPECT_EQ(seen[2].startLine, 0);                    // next field opens as block
    EXPECT_TRUE(seen[2].visible);
    EXPECT_EQ(seen[5].startLine, seen[5].endLine - 1);  // Ins back to underline
}

TEST(EditField, OneToneForEachRefusedKey) {
    Edit e("ab");
    e.keys({Key::Left, Key::Backspace, Key::End, Key::Ins, Key::Home, Key::AltLeft, Key::AltRight, Key::Ins, Key::Right,
            Key::Right, Key::Right});
    e.text("cde");
    e.keys({Key::Del, Key::Enter}).run(3);
    // Left and Backspace at 0, Right at the last cell, d and e past the end, Del right of it.
    EXPECT_EQ(e.con.tones(), (std::vector<std::pair<int, int>>(6, tone)));
    EXPECT_EQ(e.content(), "abc");
}

TEST(EditField, BeeperSoundsItsFrequency) {
    TestConsole con;
    Beeper b;
    b.beep();
    b.setFrequency(440);
    b.beep();
    EXPECT_EQ(con.tones(), (std::vector<std::pair<int, int>>{{1500, 120}, {440, 120}}));
}

TEST(EditField, NoCellsToEditWritesNothingOutside) {
    Edit zero("abc");
    zero.text("q").keys({Key::End, Key::AltLeft, Key::AltRight, Key::Right, Key::Del, Key::Enter}).run(0);
    EXPECT_EQ(zero.result, Key::Enter);
    EXPECT_EQ(zero.buffer[0], '\0');
    EXPECT_EQ(zero.buffer[1], 'b');
    EXPECT_EQ(zero.tones(), 3u);  // the typed q, Right, Del

    Edit negative("abc");
    negative.keys({Key::Tab}).run(-5);
    EXPECT_EQ(negative.result, Key::Tab);
    EXPECT_EQ(negative.content(), "abc");
    EXPECT_EQ(negative.con.outsideAccesses(), 0u);

    TestConsole con;
    con.feedText("a");
    EXPECT_EQ(editField(0, 0, 4, fieldAttr, nullptr), Key::Esc);
}
