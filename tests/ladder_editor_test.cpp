// The ladder table editor, reached from the main form's menu bar: what it
// shows, how it moves, and what reaches "domrek.tab".
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "input/keys.h"
#include "screen/colours.h"
#include "tests/scenario.h"

using namespace scenario;

namespace {

std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

const char* const editorStatus = "  F3=Bewaar  Esc=Annuleer  F1=Help  PgUp/PgDn=Blad  F7=Trede erbij  F8=Trede weg";

// A table row below the ladder's last step: the frame alone.
std::string emptyRow() { return "│" + blanks(59) + "│"; }

std::string frameRow(int step, const std::string& values = "") {
    char number[8];
    std::snprintf(number, sizeof number, "%3d", step);
    std::string inner = " " + std::string(number) + blanks(5) + values;
    return "│" + inner + blanks(59 - static_cast<int>(inner.size())) + "│";
}

int popupAttr(int (*role)()) {
    enterPopupColours();
    int a = role();
    leavePopupColours();
    return a;
}

// A 31-step ladder plus nine records the table has no room for.
Bytes fortyRecords() {
    Bytes out;
    for (int k = 1; k <= 40; ++k) {
        Bytes one =
            ladderBytes({{static_cast<float>(k) * 1.5f,
                          {static_cast<int16_t>(k + 1), static_cast<int16_t>(k), static_cast<int16_t>(k / 2), 1}}});
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

}  // namespace

TEST(LadderEditor, AnEmptyLadderShowsTwentyNumberedRowsAndEnterWritesNothing) {
    Result r = run(inEditor({snap, Key::Enter}));
    ASSERT_EQ(r.snaps.size(), 1u);
    const Screen& s = r.snaps[0];
    EXPECT_EQ(slice(s, 2, 10, 61), "│ Trede   Korting   0 schades 1 schade  2 schades 3 schades │");
    EXPECT_EQ(slice(s, 3, 10, 61), "│ ─────── ───────── ───────── ───────── ───────── ───────── │");
    // The cell being edited shows the working copy's zero.
    EXPECT_EQ(slice(s, 4, 10, 61), frameRow(1, "  0.0 "));
    for (int step = 2; step <= 20; ++step) EXPECT_EQ(slice(s, step + 3, 10, 61), frameRow(step)) << step;
    EXPECT_EQ(s.cursorRow, 4);
    EXPECT_EQ(s.cursorCol, 20);
    EXPECT_EQ(s.attr(10, 10), popupAttr(attrText));
    EXPECT_EQ(s.attr(10, 25), popupAttr(attrText));
    EXPECT_EQ(s.attr(4, 20), popupAttr(attrField));
    // The menu bar and the form beside the table stay; the status line
    // names the editor's keys.
    EXPECT_EQ(s.row(1).substr(0, 26), "  Reken  Bonus/Malus-Tabel");
    // Beside them the frame's top names the file in use, its start cut off
    // when it is long: ".../domrek.tab" here in a temporary folder.
    EXPECT_EQ(slice(s, 1, 34, 6), " ─ ...");
    EXPECT_EQ(slice(s, 1, 59, 12), "domrek.tab ┐");
    EXPECT_EQ(s.row(24), editorStatus);
    EXPECT_EQ(slice(s, 3, 0, 10), "  Bruto ja");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.names.empty());  // twenty zero rows change nothing
}

TEST(LadderEditor, ShowsTheLadderAndEscBringsTheFormBackCellForCell) {
    Result r = run({Key::Tab, Key::Up, snap, Key::Enter, "b", snap, Key::Esc, snap}, workedExampleLadder());
    ASSERT_EQ(r.snaps.size(), 3u);
    const Screen& s = r.snaps[1];
    EXPECT_EQ(slice(s, 5, 10, 61), frameRow(2, " 10.0     3         1         1         1 "));
    EXPECT_EQ(slice(s, 8, 10, 61), frameRow(5, " 40.0     5         3         2         1 "));
    // The ladder has five steps: the rows below show the frame only.
    for (int row = 9; row <= 23; ++row) EXPECT_EQ(slice(s, row, 10, 61), emptyRow()) << row;
    for (int col = 20; col <= 61; ++col) ASSERT_EQ(s.attr(8, col), popupAttr(attrField)) << col;
    EXPECT_EQ(s.attr(8, 62), popupAttr(attrText));
    EXPECT_EQ(r.snaps[2], r.snaps[0]);
    EXPECT_EQ(r.file, workedExampleLadder());
}

TEST(LadderEditor, ADiscountIsReadAsTypedOrRefused) {
    // A comma is a decimal separator like the point.
    struct Case {
        const char* typed;
        float stored;
    } cases[] = {{"35,5", 35.5f}, {"72,5", 72.5f}, {"35.5", 35.5f}, {"12.345", 12.345f}, {"-7", -7.0f}};
    for (const Case& c : cases) {
        Result r = run(inEditor({Key::Down, Key::CtrlDel, c.typed, Key::F3, Key::Esc}), workedExampleLadder());
        ASSERT_TRUE(r.file.has_value()) << c.typed;
        EXPECT_EQ(recordAt(*r.file, 2).discount, c.stored) << c.typed;
        EXPECT_EQ(recordAt(*r.file, 2).next[0], 3) << c.typed;
    }
    // Text that is no number rings and keeps the cell open; Esc then puts
    // the cell back as it was, and the ladder stays as it was.
    for (const char* typed : {"x", "", "1e39", "3,5,1"}) {
        Result r = run(inEditor({Key::Down, Key::CtrlDel, typed, Key::F3, Key::Esc, Key::Esc}), workedExampleLadder());
        ASSERT_TRUE(r.file.has_value()) << typed;
        EXPECT_EQ(*r.file, workedExampleLadder()) << typed;
        EXPECT_GE(r.tones, 1u) << typed;
    }
}

TEST(LadderEditor, TypingOverAnOfferedCellReplacesIt) {
    // "35" over "  0.0", "8" over " 30.0", "5" over "3 ", "12" over "1 ".
    // Next steps the ladder does not hold are kept after the question.
    Result fresh = run(inEditor({"35", Key::Tab, "4", Key::F3, Key::Enter, Key::Esc}));
    ASSERT_TRUE(fresh.file.has_value());
    EXPECT_EQ(recordAt(*fresh.file, 1).discount, 35.0f);
    EXPECT_EQ(recordAt(*fresh.file, 1).next[0], 4);
    Result over = run(inEditor({"8", Key::Tab, "5", Key::Tab, "12", Key::F3, Key::Enter, Key::Esc}),
                      ladderBytes({{30.0f, {3, 1, 1, 1}}}));
    ASSERT_TRUE(over.file.has_value());
    EXPECT_EQ(recordAt(*over.file, 1).discount, 8.0f);
    EXPECT_EQ(recordAt(*over.file, 1).next[0], 5);
    EXPECT_EQ(recordAt(*over.file, 1).next[1], 12);
}

// A cell shows its value in its column's format as soon as the cursor
// leaves it: "35" as " 35.0", "35,5" as " 35.5", "4" as "4 "; text that
// cannot be read stays as typed.
TEST(LadderEditor, ACellLeftShowsItsColumnsFormat) {
    struct Case {
        std::vector<Step> typed;
        int col;
        const char* shown;
    } cases[] = {
        {{"35", Key::Tab}, 20, " 35.0 "},
        {{"35,5", Key::Tab}, 20, " 35.5 "},
        {{"-7", Key::Down}, 20, " -7.0 "},
        {{Key::Tab, "4", Key::Tab}, 30, "4 "},
        {{Key::Tab, "04", Key::ShiftTab}, 30, "4 "},
    };
    for (const Case& c : cases) {
        std::vector<Step> keys = c.typed;
        keys.push_back(snap);
        keys.push_back(Key::Esc);
        keys.push_back(Key::Enter);
        Result r = run(inEditor(keys));
        ASSERT_EQ(r.snaps.size(), 1u);
        EXPECT_EQ(slice(r.snaps[0], 4, c.col, static_cast<int>(std::strlen(c.shown))), c.shown) << c.shown;
    }
}

TEST(LadderEditor, PassingThroughEveryCellAndCommittingChangesNothing) {
    // 11.25 is offered as " 11.2", -0.04 as " -0.0"; both are kept as they are.
    Bytes before = ladderBytes({{11.25f, {2, 1, 1, 1}}, {-0.04f, {2, 1, 1, 1}}});
    std::vector<Step> keys;
    for (int i = 0; i < 10; ++i) keys.push_back(Key::Tab);
    keys.push_back(Key::F3);
    keys.push_back(Key::Esc);
    Result r = run(inEditor(keys), before);
    EXPECT_EQ(r.file, before);
}

TEST(LadderEditor, EscKeepsTheLadderWhateverWasTyped) {
    Result kept =
        run(inEditor({Key::CtrlDel, "77", Key::Up, Key::Tab, "4", Key::Esc, Key::Esc}), workedExampleLadder());
    EXPECT_EQ(kept.file, workedExampleLadder());
    Result none = run(inEditor({Key::CtrlDel, "77", Key::Up, Key::Esc, Key::Esc}));
    EXPECT_FALSE(none.file.has_value());
}

TEST(LadderEditor, OneNextStepChangedAndF3OrEnterKeepsTheLadderItsLength) {
    // Enter ends the editor as F3 does: keeping the changes.
    for (KeyCode commitKey : {Key::F3, Key::Enter}) {
        Result r = run(inEditor({Key::Tab, Key::CtrlDel, "4", commitKey, Key::Esc}), workedExampleLadder());
        ASSERT_TRUE(r.file.has_value()) << commitKey;
        Bytes expected = workedExampleLadder();
        expected[4] = 4;  // step 1, next step after a claim-free year
        EXPECT_EQ(*r.file, expected) << commitKey;
    }
}

TEST(LadderEditor, AVisitedDiscountIsOfferedInItsDisplayForm) {
    // Stored as the nearest float; offered again as " 12.3".
    Result r = run(inEditor({Key::CtrlDel, "12.345", Key::Tab, Key::ShiftTab, snap, Key::Esc}));
    ASSERT_EQ(r.snaps.size(), 1u);
    EXPECT_EQ(slice(r.snaps[0], 4, 20, 6), " 12.3 ");
    EXPECT_EQ(r.snaps[0].cursorCol, 20);
}

TEST(LadderEditor, MovesAndWrapsAround) {
    // The cursor (screen row, column) once the keys have moved it from
    // step 1, discount.
    struct Case {
        const char* what;
        std::vector<Step> keys;
        int row;
        int col;
    } cases[] = {
        {"Tab from row 7 column 5",
         {Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Tab, Key::Tab, Key::Tab, Key::Tab,
          Key::Tab},
         11,
         20},
        {"Shift-Tab from row 1 column 1", {Key::ShiftTab}, 23, 60},
        {"Tab from row 20 column 5", {Key::ShiftTab, Key::Tab}, 4, 20},
        {"Up from row 1", {Key::Up}, 23, 20},
        {"Down keeps the column", {Key::Tab, Key::Tab, Key::Down}, 5, 40},
        {"twenty Downs", std::vector<Step>(20, Step(Key::Down)), 4, 20},
        {"another key stays", {Key::Tab, Key::F2, Key::F5}, 4, 30},
        {"PgDn to the last step of one page", {Key::Tab, Key::PgDn}, 23, 30},
        {"PgDn then PgUp", {Key::Down, Key::PgDn, Key::PgUp}, 4, 20},
        {"Ctrl-End, Ctrl-Home", {Key::Tab, Key::CtrlEnd, snap, Key::CtrlHome}, 4, 30},
    };
    for (const Case& c : cases) {
        std::vector<Step> keys = c.keys;
        keys.push_back(snap);
        keys.push_back(Key::Esc);
        Result r = run(inEditor(keys));
        ASSERT_FALSE(r.snaps.empty()) << c.what;
        EXPECT_EQ(r.snaps.back().cursorRow, c.row) << c.what;
        EXPECT_EQ(r.snaps.back().cursorCol, c.col) << c.what;
    }
}

TEST(LadderEditor, StepsAboveTwentyAndSurplusRecordsSurviveAVisit) {
    Bytes before = fortyRecords();
    // Its steps send some claims to step 0: F3 asks, Enter keeps them.
    Result r = run(inEditor({snap, Key::Tab, Key::CtrlDel, "7", Key::F3, Key::Enter, Key::Esc}), before);
    ASSERT_EQ(r.snaps.size(), 1u);
    // Step 20 on the last row, with the mark that more steps follow.
    EXPECT_EQ(slice(r.snaps[0], 23, 10, 60),
              frameRow(20, " 30.0     21        20        10        1 ").substr(0, 59 + 3));
    EXPECT_EQ(slice(r.snaps[0], 23, 70, 1), "↓");
    EXPECT_EQ(slice(r.snaps[0], 4, 70, 1), "│");
    EXPECT_EQ(r.snaps[0].row(24), editorStatus);
    ASSERT_TRUE(r.file.has_value());
    Bytes expected = before;
    expected[4] = 7;
    expected[5] = 0;
    EXPECT_EQ(*r.file, expected);
}

TEST(LadderEditor, ValuesTooWideForTheirCellsAreShownBoundedAndKeptWhenPassed) {
    // Step 3 holds a NaN of its own sign and payload, which "nan" cannot show.
    Bytes before = ladderBytes(
        {{1e30f, {32767, -500, 100, 1}}, {10.0f, {3, 1, 1, 1}}, {std::bit_cast<float>(0xFFC00001u), {4, 1, 1, 1}}});
    Result r = run(inEditor({snap, Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Down, Key::CtrlDel, "2", Key::Tab,
                             Key::F3, Key::Enter, Key::Esc}),
                   before);
    ASSERT_EQ(r.snaps.size(), 1u);
    // The discount offered for editing, then the rest of the row as shown.
    EXPECT_EQ(slice(r.snaps[0], 4, 10, 61), frameRow(1, " 1e+30    **        **        **        1 "));
    ASSERT_TRUE(r.file.has_value());
    Bytes expected = before;
    expected[12 + 10] = 2;  // step 2, after three or more claims
    EXPECT_EQ(*r.file, expected);
}
