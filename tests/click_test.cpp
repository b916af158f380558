// Clicks handed to each widget's hit test as events: at the first and the
// last cell of every target and one cell outside it, where a hit area one
// cell too wide or too narrow shows. Then the same edges through the
// scripted console, where the widget reads the click as a key.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "app/ladder_table.h"
#include "app/main_form.h"
#include "input/keys.h"
#include "input/pointer.h"
#include "screen/rect.h"
#include "screen/screen.h"
#include "tests/support.h"
#include "widgets/boxes.h"
#include "widgets/field.h"
#include "widgets/labels.h"
#include "widgets/menu.h"

namespace {

const char* const yesNo[] = {"Ja", "Nee", nullptr};

// Each widget's answer written out, so a table row reads as what the
// click did.
std::string titleAnswer(const PointerEvent& e) {
    int n = menuColumnAt(1, 0, mainMenu, e);
    return n < 0 ? "none" : mainMenu[n].texts[0];
}

std::string buttonAnswer(const PointerEvent& e) {
    int n = buttonAt(12, 30, yesNo, e);
    return n < 0 ? "none" : yesNo[n];
}

// The main form's premium field: "[" at 31, eight cells from 32, "]" at 40.
std::string fieldClickAnswer(const PointerEvent& e, bool editing) {
    FieldClick hit = fieldClick(3, 32, 8, "612.40  ", e, editing);
    if (!hit.onField) return "none";
    return hit.pos < 0 ? "offered" : "cursor " + std::to_string(hit.pos);
}
std::string fieldAnswer(const PointerEvent& e) { return fieldClickAnswer(e, false); }
// The same field while it is being edited.
std::string editedFieldAnswer(const PointerEvent& e) { return fieldClickAnswer(e, true); }

// A pick list of three rows from row 6, columns 20..25, framed at 18 and 27.
std::string listAnswer(const PointerEvent& e) {
    PickListHit hit = pickListHit(5, 20, 6, 3, e);
    switch (hit.what) {
    case ListHit::Item: return "item " + std::to_string(hit.row);
    case ListHit::PageUp: return "page up";
    case ListHit::PageDown: return "page down";
    case ListHit::Inside: return "inside";
    case ListHit::Outside: break;
    }
    return "outside";
}

// The editor over five steps on a page of 19 rows: steps 1..5 on rows
// 4..8, the rows below empty.
std::string cellAnswer(const PointerEvent& e) {
    int step = 0;
    int column = 0;
    if (!cellAt(TablePage{1, 19}, 5, e, &step, &column)) return "none";
    return "step " + std::to_string(step) + " column " + std::to_string(column);
}

// The editor over 31 steps showing 5..23: an arrow on row 4 and on row 22.
std::string arrowAnswer(const PointerEvent& e) {
    int arrow = arrowAt(TablePage{5, 19}, 31, e);
    return arrow < 0 ? "up" : arrow > 0 ? "down" : "none";
}

// The same page moved to the top: no steps above, so no up arrow to hit.
std::string topArrowAnswer(const PointerEvent& e) {
    int arrow = arrowAt(TablePage{1, 19}, 31, e);
    return arrow < 0 ? "up" : arrow > 0 ? "down" : "none";
}

PointerEvent secondaryAt(int row, int col) {
    return PointerEvent{PointerKind::Press, PointerButton::Secondary, row, col};
}

PointerEvent wheelAt(int row, int col) { return PointerEvent{PointerKind::Wheel, PointerButton::WheelDown, row, col}; }

}  // namespace

TEST(Clicks, EachTargetAnswersFromItsFirstToItsLastCellAndNotBeyond) {
    struct Case {
        const char* where;
        std::function<std::string(const PointerEvent&)> answer;
        PointerEvent click;
        std::string expected;
    };
    const Case cases[] = {
        // Menu bar row 1: " Reken " draws 1..7, its text 2..6; Bonus/Malus-Tabel 9..25.
        {"before the first title", titleAnswer, primaryPressAt(1, 1), "none"},
        {"first cell of Reken", titleAnswer, primaryPressAt(1, 2), "Reken"},
        {"last cell of Reken", titleAnswer, primaryPressAt(1, 6), "Reken"},
        {"one past Reken", titleAnswer, primaryPressAt(1, 7), "none"},
        {"first cell of the table's title", titleAnswer, primaryPressAt(1, 9), "Bonus/Malus-Tabel"},
        {"last cell of the table's title", titleAnswer, primaryPressAt(1, 25), "Bonus/Malus-Tabel"},
        {"one past the table's title", titleAnswer, primaryPressAt(1, 26), "none"},
        {"last cell of Advies", titleAnswer, primaryPressAt(1, 33), "Advies"},
        {"one past Advies", titleAnswer, primaryPressAt(1, 34), "none"},
        {"the row under a title", titleAnswer, primaryPressAt(2, 12), "none"},
        {"a secondary press on a title", titleAnswer, secondaryAt(1, 12), "none"},

        // Buttons at (12, 30): "> Ja  " on 30..35, "  Nee  " on 36..42.
        {"before the first button", buttonAnswer, primaryPressAt(12, 29), "none"},
        {"first cell of Ja", buttonAnswer, primaryPressAt(12, 30), "Ja"},
        {"last cell of Ja", buttonAnswer, primaryPressAt(12, 35), "Ja"},
        {"first cell of Nee", buttonAnswer, primaryPressAt(12, 36), "Nee"},
        {"last cell of Nee", buttonAnswer, primaryPressAt(12, 42), "Nee"},
        {"one past the last button", buttonAnswer, primaryPressAt(12, 43), "none"},
        {"the row above the buttons", buttonAnswer, primaryPressAt(11, 31), "none"},
        {"the wheel on a button", buttonAnswer, wheelAt(12, 31), "none"},

        // A field "[612.40  ]": its text on 32..37, blanks 38..39.
        {"the label's last cell", fieldAnswer, primaryPressAt(3, 30), "none"},
        {"the field's [", fieldAnswer, primaryPressAt(3, 31), "offered"},
        {"the text's first cell", fieldAnswer, primaryPressAt(3, 32), "cursor 0"},
        {"the text's last cell", fieldAnswer, primaryPressAt(3, 37), "cursor 5"},
        {"a blank after the text", fieldAnswer, primaryPressAt(3, 38), "offered"},
        {"the field's ]", fieldAnswer, primaryPressAt(3, 40), "offered"},
        {"one past the ]", fieldAnswer, primaryPressAt(3, 41), "none"},
        {"the row under the field", fieldAnswer, primaryPressAt(4, 33), "none"},
        {"the [ of the field edited", editedFieldAnswer, primaryPressAt(3, 31), "cursor 0"},
        {"a blank of the field edited", editedFieldAnswer, primaryPressAt(3, 39), "cursor 6"},
        {"the ] of the field edited", editedFieldAnswer, primaryPressAt(3, 40), "cursor 6"},
        {"one past the field edited", editedFieldAnswer, primaryPressAt(3, 41), "none"},

        // Pick list: frame rows 5 and 9, items on rows 6..8, markers at column 27.
        {"the upper frame", listAnswer, primaryPressAt(5, 22), "inside"},
        {"the first item's first cell", listAnswer, primaryPressAt(6, 20), "item 0"},
        {"the first item's last cell", listAnswer, primaryPressAt(6, 25), "item 0"},
        {"the last visible item's first cell", listAnswer, primaryPressAt(8, 20), "item 2"},
        {"the last visible item's last cell", listAnswer, primaryPressAt(8, 25), "item 2"},
        {"the lower frame, under the last item", listAnswer, primaryPressAt(9, 22), "inside"},
        {"one row under the list", listAnswer, primaryPressAt(10, 22), "outside"},
        {"the left frame", listAnswer, primaryPressAt(7, 18), "inside"},
        {"one left of the frame", listAnswer, primaryPressAt(7, 17), "outside"},
        {"the blank right of the items", listAnswer, primaryPressAt(7, 26), "inside"},
        {"the up marker", listAnswer, primaryPressAt(6, 27), "page up"},
        {"the down marker", listAnswer, primaryPressAt(8, 27), "page down"},
        {"the right frame between the markers", listAnswer, primaryPressAt(7, 27), "outside"},
        {"one right of the frame", listAnswer, primaryPressAt(6, 28), "outside"},

        // Editor cells: discount on 20..25, "3 domreks" on 60..61.
        {"step 1's first discount cell", cellAnswer, primaryPressAt(4, 20), "step 1 column 1"},
        {"step 1's last discount cell", cellAnswer, primaryPressAt(4, 25), "step 1 column 1"},
        {"one past the discount", cellAnswer, primaryPressAt(4, 26), "none"},
        {"one before the discount", cellAnswer, primaryPressAt(4, 19), "none"},
        {"the last step's last cell", cellAnswer, primaryPressAt(8, 61), "step 5 column 5"},
        {"one past the last step's last cell", cellAnswer, primaryPressAt(8, 62), "none"},
        {"the empty row under the last step", cellAnswer, primaryPressAt(9, 20), "none"},
        {"the page's last row, empty", cellAnswer, primaryPressAt(22, 60), "none"},
        {"the header over step 1", cellAnswer, primaryPressAt(3, 20), "none"},

        // Editor arrows in the right frame, column 70.
        {"the up arrow", arrowAnswer, primaryPressAt(4, 70), "up"},
        {"the row under the up arrow", arrowAnswer, primaryPressAt(5, 70), "none"},
        {"the row over the down arrow", arrowAnswer, primaryPressAt(21, 70), "none"},
        {"the down arrow", arrowAnswer, primaryPressAt(22, 70), "down"},
        {"the row under the down arrow", arrowAnswer, primaryPressAt(23, 70), "none"},
        {"one left of the down arrow", arrowAnswer, primaryPressAt(22, 69), "none"},
        {"one right of the down arrow", arrowAnswer, primaryPressAt(22, 71), "none"},
        {"where no up arrow is drawn", topArrowAnswer, primaryPressAt(4, 70), "none"},
    };
    for (const Case& c : cases) {
        TestConsole con;
        EXPECT_EQ(c.answer(c.click), c.expected) << c.where;
    }
}

// Half-open, and sound at the int limits.
TEST(Clicks, ARectHoldsItsCellsAndNoneBeyond) {
    const struct {
        Rect rect;
        int row, col;
        bool inside;
    } cases[] = {
        {{2, 3, 4, 5}, 2, 3, true},    // top-left
        {{2, 3, 4, 5}, 5, 7, true},    // bottom-right
        {{2, 3, 4, 5}, 6, 7, false},   // a row past
        {{2, 3, 4, 5}, 5, 8, false},   // a column past
        {{2, 3, 4, 5}, 1, 3, false},   // a row before
        {{2, 3, 0, 5}, 2, 3, false},   // no rows: no cells
        {{2, 3, 4, -1}, 2, 3, false},  // a negative size: no cells
        {{INT_MAX, INT_MAX, 1, 1}, INT_MAX, INT_MAX, true},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, INT_MAX, INT_MAX, false},
        {{INT_MIN, 0, 1, 1}, INT_MAX, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rect.contains(c.row, c.col), c.inside) << c.rect.row << "," << c.rect.col << " " << c.rect.rows
                                                           << "x" << c.rect.cols << " at " << c.row << "," << c.col;
}

// The same edges as the widgets read them: a click fed to the console at
// the button's last cell presses it, one past the bar does nothing; the
// last visible item of a list is chosen.
TEST(Clicks, AClickReadAsAKeyReachesTheWidgetsHitTest) {
    for (int col : {35, 42, 43}) {
        TestConsole con;
        screenOpen();
        con.feedPointer(Key::PointerClick, 12, col);
        con.feedKey(Key::Esc);  // for the click that chose nothing
        int sel = 0;
        KeyCode key = chooseButton(12, 30, &sel, yesNo);
        EXPECT_EQ(key, col == 43 ? Key::Esc : Key::Enter) << col;
        EXPECT_EQ(sel, col == 35 ? 0 : col == 42 ? 1 : 0) << col;
        screenClose();
    }
    const char* items[] = {"Aaa", "Bbb", "Ccc", "Ddd", "Eee", nullptr};
    const struct {
        int row;
        KeyCode key;
        int sel;
    } rows[] = {{8, Key::Enter, 2}, {9, Key::Esc, 0}, {10, 1, 0}};
    for (const auto& r : rows) {
        TestConsole con;
        screenOpen();
        con.feedPointer(Key::PointerClick, r.row, 21);
        con.feedKey(Key::Esc);  // the lower frame ignores the click
        int sel = 0;
        EXPECT_EQ(pickList(1, 5, 20, 6, 3, items, &sel), r.key) << r.row;
        EXPECT_EQ(sel, r.sel) << r.row;
        screenClose();
    }
}
