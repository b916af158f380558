/*
 * Runs message, input, list and notice boxes, and the button bar under them, against a scripted
 * console, and checks their layout, colours, answers and clean-up. The keys are fed before a box
 * is called, because the call returns only when the box has ended; a script that runs out ends the
 * box as Esc does. The fixture photographs the screen at each key read, so the first shot shows
 * the box as it opened and the last one what the earlier keys did. Once the box has closed, the
 * live screen is compared with the copy made before it opened. Loops call start() for each case to
 * get a new console and an empty list of shots.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screen/colours.h"
#include "screen/output.h"
#include "screen/screen.h"
#include "tests/support.h"
#include "widgets/boxes.h"
#include "widgets/field.h"

namespace {

// The screen as it stood when a key was read, before that key was handled.
struct Shot {
    // A second console serves as the photograph, so that rowText and attrAt work on it just as on
    // the live screen.
    std::unique_ptr<ScriptedConsole> grid;
    int cursorRow;
    int cursorCol;
    bool cursorVisible;
    int barActive;
};

// A started screen with a dotted background in 0x1E (the shadow dims it to
// 0x06) and a camera on every
// key read.
class Boxes : public ::testing::Test {
  protected:
    // The order matters: the console must exist before the screen is opened on it, the dots must
    // be painted before the copy in before is made, and the hook comes last. Calling it again
    // replaces the console, so keys left over from one case cannot reach the next.
    void start(int cols = 80, int rows = 25) {
        shots.clear();
        console_.emplace(cols, rows);
        c = &*console_;
        screenOpen();
        std::string dots(static_cast<size_t>(cols), '.');
        for (int r = 0; r < rows; ++r) putStringAt(r, 0, 0x1E, dots.c_str());
        before = takeScreen(*c).cells;
        c->setOnRead([this](int) {
            // The photograph has the same size as the live screen and is filled from its top left
            // corner. Only the new grid is written to, so taking a shot does not alter the screen
            // under test.
            auto grid = std::make_unique<ScriptedConsole>(c->cols(), c->rows());
            std::vector<uint8_t> cells = takeScreen(*c).cells;
            grid->writeCells(cells.data(), static_cast<int>(cells.size()), 0, 0);
            shots.push_back(
                {std::move(grid), c->cursorRow(), c->cursorCol(), c->cursorShape().visible, buttonBarActive()});
        });
    }
    void SetUp() override { start(); }

    // If no key was read, at() throws and the test fails instead of reading an empty vector. The
    // reference stays valid while more shots are added, since the grid is held by pointer, but not
    // past the next start(), which clears them.
    const ScriptedConsole& first() const { return *shots.at(0).grid; }

    // The box is gone: screen and state as before it opened.
    void expectRestored() {
        EXPECT_EQ(takeScreen(*c).cells, before);
        EXPECT_EQ(displayState(), DisplayState::Base);
        EXPECT_EQ(buttonBarActive(), 0);
        // With all boxes closed the expected depth is 1 and not 0. A box that saved the screen
        // without restoring it, or restored it twice, would show up here.
        EXPECT_EQ(saveStackDepth(), 1);
        EXPECT_EQ(cursorMode(), 0);
        EXPECT_EQ(c->outsideAccesses(), 0u);
    }

    // Declared ahead of the console, so it is constructed before the console and destroyed after
    // it.
    SchermSetting noScherm_{nullptr};
    std::optional<TestConsole> console_;
    // Points into console_ and is set again by each start(), because emplace destroys the console
    // it pointed to.
    ScriptedConsole* c = nullptr;
    std::vector<uint8_t> before;
    std::vector<Shot> shots;
};

const char* const yesNo[] = {"Ja", "Nee", nullptr};
const char* const twenty = "twintig tekens hier!";

}  // namespace

// The window is the text plus a blank and a border on each side: 20 + 4 = 24 columns, starting at
// (80 - 24) / 2 = 28. A button takes its text plus four cells, so the bar is (2 + 4) + (3 + 4) =
// 13 wide and starts at 30 + (20 - 13) / 2 = 33.
TEST_F(Boxes, MessageBoxGeometryAndActiveBar) {
    ASSERT_EQ(std::strlen(twenty), 20u);
    c->feedKey(Key::Enter);
    EXPECT_EQ(messageBox(twenty, yesNo), 0);
    const ScriptedConsole& s = first();
    EXPECT_EQ(s.rowText(9, 28, 24), "╔══════════════════════╗");
    EXPECT_EQ(s.rowText(10, 28, 24), "║ twintig tekens hier! ║");
    EXPECT_EQ(s.rowText(11, 28, 24), "║                      ║");
    EXPECT_EQ(s.rowText(12, 28, 24), "║    > Ja    Nee       ║");
    EXPECT_EQ(s.rowText(13, 28, 24), "╚══════════════════════╝");
    EXPECT_EQ(s.attrAt(14, 30), 0x06);  // shadow under the window
    EXPECT_EQ(s.attrAt(10, 52), 0x06);
    // The bar while active, in popup colours: the selected button from its
    // marker to the blank after its text, hot keys in their own roles.
    const int barAttrs[13] = {0x03, 0x03, 0x04, 0x03, 0x03, 0x30, 0x30, 0x30, 0x34, 0x30, 0x30, 0x30, 0x30};
    for (int k = 0; k < 13; ++k) EXPECT_EQ(s.attrAt(12, 33 + k), barAttrs[k]) << k;
    // Columns 32 and 46 lie just outside the 13 cells of the bar and keep the window's own colour,
    // so the bar paints no further than its width.
    EXPECT_EQ(s.attrAt(12, 32), 0x31);
    EXPECT_EQ(s.attrAt(12, 46), 0x31);
    EXPECT_EQ(shots[0].barActive, 1);
    expectRestored();
}

// The answer is the index of the button, or -1 for Esc. Left and Right go round at the ends, and
// Tab answers like Enter. A hot key answers at once, so the last shot still has the first button
// marked although n gives 1. Other keys are ignored and leave the selection as it was.
TEST_F(Boxes, MessageBoxKeys) {
    const std::string first = "> Ja    Nee  ";
    const std::string second = "  Ja  > Nee  ";
    const struct {
        std::vector<int> keys;
        int result;
        std::string barAfterLastKey;  // the bar as the last scripted key is read
    } cases[] = {
        {{Key::Enter}, 0, first},
        {{Key::Tab}, 0, first},
        {{Key::Right, Key::Enter}, 1, second},
        {{Key::Right, Key::Right, Key::Enter}, 0, first},
        {{Key::Left, Key::Enter}, 1, second},
        {{Key::Right, Key::Left, Key::Tab}, 0, first},
        {{Key::Esc}, -1, first},
        {{Key::Right, Key::Esc}, -1, second},
        {{'n'}, 1, first},
        {{'N'}, 1, first},
        {{'j'}, 0, first},
        {{Key::Up, Key::Down, 'x', 'a', Key::F2, Key::Enter}, 0, first},
        {{Key::Right, Key::Up, 'x', Key::Enter}, 1, second},
        {{}, -1, first},  // the keyboard is gone: Esc
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(::testing::PrintToString(t.keys));
        start();
        for (int k : t.keys) c->feedKey(k);
        EXPECT_EQ(messageBox(twenty, yesNo), t.result);
        ASSERT_FALSE(shots.empty());
        // An extended key takes two reads; the shot at the last read shows
        // what the keys before it did.
        EXPECT_EQ(shots.back().grid->rowText(12, 33, 13), t.barAfterLastKey);
        // The corner must be in place at each read: an ignored key may neither close the box nor
        // move it.
        for (const Shot& s : shots) EXPECT_EQ(s.grid->rowText(9, 28, 1), "╔");
        expectRestored();
    }
}

TEST_F(Boxes, MessageBoxKeyClosesOnAnyKeyAndHandsItBack) {
    // Left and Right move; every other key, hot keys included, closes the
    // box in the same place as messageBox and comes back as it was read
    // (a hot key as Tab, with its button chosen).
    const struct {
        std::vector<int> keys;
        KeyCode result;
        int sel;
    } cases[] = {
        {{'x'}, 'x', 0},      {{Key::F2}, Key::F2, 0},   {{Key::Right, Key::Up}, Key::Up, 1},
        {{'n'}, Key::Tab, 1}, {{Key::Esc}, Key::Esc, 0}, {{Key::Left, Key::Enter}, Key::Enter, 1},
        {{}, Key::Esc, 0},  // the keyboard is gone
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(::testing::PrintToString(t.keys));
        start();
        for (int k : t.keys) c->feedKey(k);
        // Starts at a value no button has. The box opens with the first button marked all the
        // same, and has to write the index back even when Esc ends it.
        int sel = -1;
        EXPECT_EQ(messageBoxKey(twenty, yesNo, &sel), t.result);
        EXPECT_EQ(sel, t.sel);
        EXPECT_EQ(first().rowText(10, 28, 24), "║ twintig tekens hier! ║");
        EXPECT_EQ(first().rowText(12, 28, 24), "║    > Ja    Nee       ║");
        expectRestored();
    }
}

// The wider of text and bar sets the width, and the other is centred in it. For "Hi" the three
// buttons take 6 + 7 + 13 = 26 cells, so the window is 30 wide from column 25 and the text starts
// at 27 + (26 - 2) / 2 = 39. The height is the number of text lines plus 4: three lines, the blank
// one included, give 7, and an empty text counts as no line and gives 4. The top stays on row 9 in
// all four cases.
TEST_F(Boxes, MessageBoxCentresTextAndBarInTheWiderOfBoth) {
    const char* const three[] = {"Ja", "Nee", "Annuleren", nullptr};
    const struct {
        const char* text;
        const char* const* buttons;
        int col, width, height;  // the window
        int textCol, barRow, barCol;
    } cases[] = {
        {"een regel van precies veertig tekens lan", yesNo, 18, 44, 5, 20, 12, 33},
        {"Hi", three, 25, 30, 5, 39, 12, 27},
        {"Eerste regel\n\nderde", yesNo, 31, 17, 7, 33, 14, 33},
        {"", yesNo, 31, 17, 4, 33, 11, 33},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.text);
        start();
        c->feedKey(Key::Esc);
        EXPECT_EQ(messageBox(t.text, t.buttons), -1);
        const ScriptedConsole& s = first();
        int bottom = 9 + t.height - 1;
        EXPECT_EQ(s.rowText(9, t.col, 1), "╔");
        EXPECT_EQ(s.rowText(9, t.col + t.width - 1, 1), "╗");
        EXPECT_EQ(s.rowText(bottom, t.col + t.width - 1, 1), "╝");
        // The far corner of the shadow, one row below the window and two columns to its right. The
        // dot is still there; only its colour has been dimmed.
        EXPECT_EQ(s.rowText(bottom + 1, t.col + t.width + 1, 1), ".");
        EXPECT_EQ(s.attrAt(bottom + 1, t.col + t.width + 1), 0x06);
        EXPECT_EQ(s.rowText(t.barRow, t.barCol, 2), "> ");
        EXPECT_EQ(s.rowText(t.barRow, t.barCol - 1, 1), " ");
        if (t.text[0] != '\0') {
            // Only the part before the first line break stands on row 10.
            std::string firstLine(t.text, std::strcspn(t.text, "\n"));
            EXPECT_EQ(s.rowText(10, t.textCol, static_cast<int>(firstLine.size())), firstLine);
            EXPECT_EQ(s.rowText(10, t.textCol - 1, 1), " ");
        }
        expectRestored();
    }
    // Lines are left-aligned in their block.
    start();
    // No key is fed: the box still reads once, which gives the shot, and then ends as on Esc.
    messageBox("Eerste regel\n\nderde", yesNo);
    EXPECT_EQ(first().rowText(12, 33, 12), "derde       ");
}

TEST_F(Boxes, ButtonBarRolesWhenIdleAndDigitHotKeys) {
    const char* const buttons[] = {"1 Ja", "Nee 2", nullptr};
    drawButtonBar(3, 5, 1, buttons);
    EXPECT_EQ(c->rowText(3, 5, 17), "  1 Ja  > Nee 2  ");
    // Idle: the selected button keeps its marker but not its colours; a
    // leading digit is a hot key, a later one is not.
    const int attrs[17] = {0x70, 0x70, 0x74, 0x70, 0x74, 0x70, 0x70, 0x70, 0x70,
                           0x70, 0x74, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70};
    // In "1 Ja" both the leading digit and the J are in the hot key colour, offsets 2 and 4. In
    // "Nee 2" only the N is, at offset 10; the 2 at offset 14 stays plain.
    for (int k = 0; k < 17; ++k) EXPECT_EQ(c->attrAt(3, 5 + k), attrs[k]) << k;

    // chooseButton: the hot key of a digit selects that button and is
    // answered as Tab; the bar is idle again afterwards.
    int sel = 1;
    c->feedKey('1');
    EXPECT_EQ(chooseButton(3, 5, &sel, buttons), Key::Tab);
    EXPECT_EQ(sel, 0);
    EXPECT_EQ(shots.at(0).barActive, 1);
    // Column 13 is 5 + 8, the marker of the second button, since "1 Ja" takes 4 + 4 cells. It has
    // the active colour here, because the shot was taken before the 1 was handled.
    EXPECT_EQ(shots.at(0).grid->attrAt(3, 13), 0x07);
    EXPECT_EQ(buttonBarActive(), 0);
    EXPECT_EQ(c->rowText(3, 5, 17), "> 1 Ja    Nee 2  ");
    EXPECT_EQ(c->attrAt(3, 5), 0x70);

    // Arrow keys stay inside the bar; any other key ends the choice.
    sel = 7;  // out of range: Right comes back to the first button
    // With two buttons the selection goes from 7 to 0, 1, 0, then round to 1, and back to 0, where
    // F2 ends the choice.
    c->feedKeys({Key::Right, Key::Right, Key::Left, Key::Left, Key::Left, Key::F2});
    EXPECT_EQ(chooseButton(3, 5, &sel, buttons), Key::F2);
    EXPECT_EQ(sel, 0);
}

// The text of 30 gives a window of 34 from column 23. The field with its brackets takes 12 cells
// and is centred in the 30, at 25 + 9 = 34. The buffer needs one byte more than the field for the
// terminating zero, and comes back filled up with blanks to the field's width.
TEST_F(Boxes, InputBoxGeometryAndEditedBuffer) {
    char buffer[11] = "";
    c->feedText("abc");
    c->feedKey(Key::Esc);
    EXPECT_EQ(inputBox("dertig tekens tekst voor veld!", buffer, 10), Key::Esc);
    EXPECT_STREQ(buffer, "abc       ");
    const Shot& s = shots.at(0);
    EXPECT_EQ(s.grid->rowText(9, 23, 34), "╔════════════════════════════════╗");
    EXPECT_EQ(s.grid->rowText(10, 23, 34), "║ dertig tekens tekst voor veld! ║");
    EXPECT_EQ(s.grid->rowText(12, 23, 34), "║          [          ]          ║");
    EXPECT_EQ(s.grid->rowText(13, 23, 1), "╚");
    EXPECT_EQ(s.grid->attrAt(12, 34), 0x31);
    for (int k = 35; k <= 44; ++k) EXPECT_EQ(s.grid->attrAt(12, k), 0x30) << k;
    EXPECT_EQ(s.grid->attrAt(12, 45), 0x31);
    EXPECT_TRUE(s.cursorVisible);
    EXPECT_EQ(s.cursorRow, 12);
    EXPECT_EQ(s.cursorCol, 35);
    // Typing showed in the field before Esc was read.
    EXPECT_EQ(shots.back().grid->rowText(12, 34, 12), "[abc       ]");
    expectRestored();
}

// The buffer holds the edited text whichever key ended the edit, Esc included, so a caller has to
// look at the key to know whether to use it. A character typed first replaces the old text (q
// becomes z), while after End it is added (ab becomes abx).
TEST_F(Boxes, InputBoxReturnsWhateverKeyEndedTheEdit) {
    const struct {
        std::vector<int> keys;
        const char* start;
        KeyCode result;
        const char* buffer;
    } cases[] = {
        {{Key::Enter}, "12", Key::Enter, "12    "},
        {{Key::End, 'x', Key::Tab}, "ab", Key::Tab, "abx   "},
        {{Key::F2}, "", Key::F2, "      "},
        {{'z'}, "q", Key::Esc, "z     "},  // then the keyboard is gone
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.start);
        start();
        for (int k : t.keys) c->feedKey(k);
        char buffer[7];
        std::snprintf(buffer, sizeof buffer, "%s", t.start);
        EXPECT_EQ(inputBox("Bedrag:", buffer, 6), t.result);
        EXPECT_STREQ(buffer, t.buffer);
        expectRestored();
    }
}

// The widest item, 12 characters, gives a window of 16 from column 32, and five items with the
// frame fill rows 9 to 15. The start value -5 fits no item, and the list opens on the first.
TEST_F(Boxes, ListBoxGeometryAndChoice) {
    const char* const items[] = {"Alfa", "Bravo", "Charlie twee", "Delta", "Echo", nullptr};
    int sel = -5;
    c->feedKeys({Key::Down, Key::Down, Key::Enter});
    EXPECT_EQ(listBox(items, &sel), Key::Enter);
    EXPECT_EQ(sel, 2);
    const ScriptedConsole& s = first();
    EXPECT_EQ(s.rowText(9, 32, 16), "┌──────────────┐");
    EXPECT_EQ(s.rowText(10, 32, 16), "│ Alfa         │");
    EXPECT_EQ(s.rowText(12, 32, 16), "│ Charlie twee │");
    EXPECT_EQ(s.rowText(15, 32, 16), "└──────────────┘");
    EXPECT_EQ(s.attrAt(10, 35), 0x47);  // the first item is highlighted
    EXPECT_EQ(s.attrAt(10, 34), 0x43);
    EXPECT_EQ(s.attrAt(11, 35), 0x30);
    EXPECT_EQ(s.attrAt(16, 34), 0x06);  // shadow
    EXPECT_EQ(s.attrAt(12, 48), 0x06);
    expectRestored();

    const struct {
        std::vector<int> keys;
        KeyCode result;
        int sel;
    } cases[] = {
        {{Key::Esc}, Key::Esc, 0}, {{Key::Up, Key::Enter}, Key::Enter, 4},
        {{'d'}, Key::Tab, 3},      {{Key::Down, Key::Right}, Key::Right, 1},
        {{}, Key::Esc, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(::testing::PrintToString(t.keys));
        start();
        for (int k : t.keys) c->feedKey(k);
        // sel still holds the answer of the case before, but the list starts at its first item
        // regardless: the fourth case enters with 3, and one Down gives 1. Up from the first item
        // goes round to the last.
        EXPECT_EQ(listBox(items, &sel), t.result);
        EXPECT_EQ(sel, t.sel);
        expectRestored();
    }
}

TEST_F(Boxes, ListLongerThanTheScreenScrollsInsideTheBox) {
    std::vector<std::string> names;
    std::vector<const char*> items;
    for (int i = 0; i < 40; ++i) names.push_back("Item " + std::to_string(i));
    // A separate loop, because the pointers must be taken once names has stopped growing. Growth
    // moves the strings, and pointers taken earlier could be left dangling.
    for (const std::string& n : names) items.push_back(n.c_str());
    items.push_back(nullptr);
    int sel = 0;
    c->feedKeys({Key::End, Key::Enter});
    EXPECT_EQ(listBox(items.data(), &sel), Key::Enter);
    EXPECT_EQ(sel, 39);
    // 22 rows fit with frame and shadow on 25 rows.
    const ScriptedConsole& s = first();
    EXPECT_EQ(s.rowText(0, 34, 1), "┌");
    EXPECT_EQ(s.rowText(23, 34, 1), "└");
    EXPECT_EQ(s.rowText(22, 36, 7), "Item 21");
    // Column 44 is the right border: the window is 7 + 4 = 11 wide from column 34. The arrow there
    // marks that more items follow below.
    EXPECT_EQ(s.rowText(22, 44, 1), "↓");
    EXPECT_EQ(s.attrAt(24, 40), 0x06);
    expectRestored();

    start();
    const char* const none[] = {nullptr};
    // An empty list has no item to choose, so sel becomes -1 instead of keeping the 39 from above.
    EXPECT_EQ(listBox(none, &sel), Key::Esc);
    EXPECT_EQ(sel, -1);
    expectRestored();
}

TEST_F(Boxes, NoticeBoxIsInHelpColoursWhateverTheState) {
    const struct {
        int state;  // 0 base, 1 popup, 2 help entered from popup
        std::vector<int> keys;
        int result;
    } cases[] = {
        {0, {Key::Enter}, 0},
        {1, {Key::Tab}, 0},
        {2, {'e'}, 0},
        {0, {'E'}, 0},
        {1, {Key::Left, Key::Right, Key::Enter}, 0},
        {0, {Key::Esc}, -1},
        {2, {}, -1},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.state);
        start();
        if (t.state >= 1) enterPopupColours();
        // Help is entered after popup, because leaving help returns to the state it was entered
        // from.
        if (t.state == 2) enterHelpColours();
        DisplayState was = displayState();
        for (int k : t.keys) c->feedKey(k);
        EXPECT_EQ(noticeBox("Let op!"), t.result);
        const ScriptedConsole& s = first();
        EXPECT_EQ(s.rowText(9, 33, 13), "╔═══════════╗");
        EXPECT_EQ(s.rowText(12, 33, 13), "║ > Enter   ║");
        EXPECT_EQ(s.attrAt(10, 34), 0x1B);
        EXPECT_EQ(s.attrAt(12, 35), 0x31);  // the selected button in help colours
        EXPECT_EQ(s.attrAt(12, 37), 0x34);
        // The box must put back the state it found, which is not always the base state, so
        // expectRestored() would not do here.
        EXPECT_EQ(displayState(), was);
        // The help view around it still leaves to the state it came from.
        if (t.state == 2) {
            leaveHelpColours();
            EXPECT_EQ(displayState(), DisplayState::Popup);
        }
        EXPECT_EQ(takeScreen(*c).cells, before);
    }
}

// Twelve buttons need 49 letters plus 12 times 4 cells, 97 in all, so the bar alone is wider than
// either screen even with the short text. No keys are fed, so each box has to draw itself, read
// once and end as on Esc with the screen put back.
TEST_F(Boxes, BoxesTooBigForTheScreenStayInsideItAndEnd) {
    std::string wide(300, 'w');
    std::string tall;
    for (int i = 0; i < 60; ++i) tall += "regel\n";
    const char* const many[] = {"Een",  "Twee",  "Drie", "Vier", "Vijf",   "Zes",  "Zeven",
                                "Acht", "Negen", "Tien", "Elf",  "Twaalf", nullptr};
    for (int cols : {80, 40}) {
        SCOPED_TRACE(cols);
        for (const std::string& text : {wide, tall, std::string("kort")}) {
            start(cols);
            EXPECT_EQ(messageBox(text.c_str(), many), -1);
            EXPECT_EQ(takeScreen(*c).cells, before);
            start(cols);
            char buffer[201] = "";
            EXPECT_EQ(inputBox(text.c_str(), buffer, 200), Key::Esc);
            // The buffer is filled up to the full 200 although the field cannot be shown at that
            // width.
            EXPECT_EQ(std::strlen(buffer), 200u);
            EXPECT_EQ(takeScreen(*c).cells, before);
            start(cols);
            const char* const items[] = {text.c_str(), "b", nullptr};
            int sel = 0;
            EXPECT_EQ(listBox(items, &sel), Key::Esc);
            EXPECT_EQ(takeScreen(*c).cells, before);
            EXPECT_EQ(displayState(), DisplayState::Base);
            EXPECT_EQ(saveStackDepth(), 1);
        }
    }
    start();
    char small[4] = "ab";
    // A field of width 0 leaves the buffer untouched: it is not filled up with blanks or cut
    // short.
    EXPECT_EQ(inputBox("x", small, 0), Key::Esc);
    EXPECT_STREQ(small, "ab");
    EXPECT_EQ(messageBox(nullptr, nullptr), -1);
}
