// The number field on its own, with a check of its own: what it checks,
// what Esc does, and that the status line comes back as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "input/keys.h"
#include "screen/output.h"
#include "tests/support.h"
#include "widgets/number_field.h"
#include "widgets/status_line.h"

namespace {

constexpr int row = 3;
constexpr int col = 10;

// Digits only; the first other character is wrong.
FieldVerdict digitsOnly(const char* text) {
    for (int i = 0; text[i] != '\0'; ++i)
        if ((text[i] < '0' || text[i] > '9') && text[i] != ' ') return {false, i, "Alleen cijfers"};
    return {};
}

}  // namespace

TEST(NumberField, RefusesUntilTheCheckAcceptsAndPutsTheStatusLineBack) {
    TestConsole con;
    putStringAt(statusRow(), 0, 0x30, "  de toetsen");
    char buffer[16] = "12";
    // "4a5", Tab: refused with the cursor on the "a"; Del, Tab: accepted.
    con.feedText("4a5");
    con.feedKeys({Key::Tab});
    std::string note;
    int cursorCol = -1;
    int reads = 0;
    con.setOnRead([&](int) {
        if (++reads == 5) {
            note = con.rowText(statusRow(), 0, 16);
            cursorCol = con.cursorCol();
        }
    });
    con.feedKeys({Key::Del, Key::Tab});
    EXPECT_EQ(editNumberField(row, col, 4, 0x70, buffer, digitsOnly), Key::Tab);
    con.setOnRead(nullptr);
    EXPECT_STREQ(buffer, "45  ");
    EXPECT_EQ(note, "  Alleen cijfers");
    EXPECT_EQ(cursorCol, col + 1);
    EXPECT_EQ(con.tones().size(), 1u);
    EXPECT_EQ(con.rowText(statusRow(), 0, 12), "  de toetsen");
    EXPECT_EQ(con.attrAt(statusRow(), 2), 0x30);
}

TEST(NumberField, TextLeftAsOfferedIsNotCheckedAndEscPutsTheOfferBack) {
    {
        // A value too wide for the field, offered as stars, passes through.
        TestConsole con;
        char buffer[16] = "****";
        con.feedKeys({Key::Tab});
        EXPECT_EQ(editNumberField(row, col, 4, 0x70, buffer, digitsOnly), Key::Tab);
        EXPECT_STREQ(buffer, "****");
        EXPECT_TRUE(con.tones().empty());
    }
    {
        TestConsole con;
        char buffer[16] = "12";
        con.feedText("x");
        con.feedKeys({Key::Enter, Key::Esc});
        EXPECT_EQ(editNumberField(row, col, 4, 0x70, buffer, digitsOnly), Key::Esc);
        EXPECT_STREQ(buffer, "12  ");
        EXPECT_EQ(con.rowText(row, col, 4), "12  ");
    }
    {
        // A number too long for the field: refused though what fits is digits.
        TestConsole con;
        char buffer[16] = "";
        con.feedText("123");
        con.feedKeys({Key::Tab, Key::Tab});
        EXPECT_EQ(editNumberField(row, col, 2, 0x70, buffer, digitsOnly), Key::Tab);
        EXPECT_STREQ(buffer, "12");
        EXPECT_EQ(con.tones().size(), 2u);  // the character without room, then the refusal
    }
}

TEST(NumberField, AKeyWithoutRoomRingsAndSaysSoAtOnce) {
    TestConsole con;
    putStringAt(statusRow(), 0, 0x30, "  de toetsen");
    char buffer[16] = "";
    // "123" into two cells: the "3" rings and the note shows before the next
    // key; Backspace and "5" then give "15", which Tab takes.
    con.feedText("123");
    con.feedKeys({Key::Backspace});
    con.feedText("5");
    con.feedKeys({Key::Tab});
    std::string note;
    size_t tonesThen = 0;
    int reads = 0;
    con.setOnRead([&](int) {
        if (++reads == 4) {
            note = con.rowText(statusRow(), 0, 46);
            tonesThen = con.tones().size();
        }
    });
    EXPECT_EQ(editNumberField(row, col, 2, 0x70, buffer, digitsOnly), Key::Tab);
    con.setOnRead(nullptr);
    EXPECT_EQ(note, "  Te lang voor dit veld: er passen 2 tekens in");
    EXPECT_EQ(tonesThen, 1u);
    EXPECT_STREQ(buffer, "15");
    EXPECT_EQ(con.attrAt(row, col + 1), 0x70);  // typed after the note, in the field's colour
    EXPECT_EQ(con.tones().size(), 1u);
    EXPECT_EQ(con.rowText(statusRow(), 0, 12), "  de toetsen");
}
