// The ladder editor over ladders of any length: every step reachable on
// scrolling rows, the ladder keeping its own length, steps added and
// removed, cells the ladder cannot use marked, and the questions before
// keeping them or throwing a change away.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "input/keys.h"
#include "screen/colours.h"
#include "tests/scenario.h"

using namespace scenario;

namespace {

// A ladder of count steps whose every next step is on the ladder: step k
// at k percent, going to k + 1 (the last to itself) and back to 1.
Bytes validLadder(int count) {
    std::vector<Record> records;
    for (int k = 1; k <= count; ++k)
        records.push_back({static_cast<float>(k), {static_cast<int16_t>(k < count ? k + 1 : k), 1, 1, 1}});
    return ladderBytes(records);
}

int popupAttr(int (*role)()) {
    enterPopupColours();
    int a = role();
    leavePopupColours();
    return a;
}

std::string stepColumn(const Screen& s, int row) { return slice(s, row, 10, 5); }

}  // namespace

TEST(LadderLength, StepThirtyOneOfAPublishedTableIsChangedAndOnlyItReachesTheFile) {
    const Bytes before = validLadder(31);
    Result r = run(inEditor({snap, Key::CtrlEnd, snap, Key::CtrlDel, "77", Key::F3, Key::Esc}), before);
    ASSERT_EQ(r.snaps.size(), 2u);
    // Twenty rows at first, a mark that more follow; Ctrl-End scrolls to
    // step 31 on the last row, with the mark that steps lie above.
    EXPECT_EQ(stepColumn(r.snaps[0], 23), "│  20");
    EXPECT_EQ(slice(r.snaps[0], 23, 70, 1), "↓");
    EXPECT_EQ(stepColumn(r.snaps[1], 4), "│  12");
    EXPECT_EQ(stepColumn(r.snaps[1], 23), "│  31");
    EXPECT_EQ(slice(r.snaps[1], 4, 70, 1), "↑");
    EXPECT_EQ(slice(r.snaps[1], 23, 70, 1), "│");
    EXPECT_EQ(r.snaps[1].cursorRow, 23);
    ASSERT_TRUE(r.file.has_value());
    ASSERT_EQ(r.file->size(), 31u * 12);
    EXPECT_TRUE(std::equal(r.file->begin(), r.file->begin() + 30 * 12, before.begin()));
    EXPECT_EQ(recordAt(*r.file, 31).discount, 77.0f);
}

TEST(LadderLength, AFourteenStepLadderStaysFourteenSteps) {
    const Bytes before = validLadder(14);
    // Committed unchanged: nothing written.
    Result same = run(inEditor({Key::Tab, Key::Down, Key::F3, Key::Esc}), before);
    EXPECT_EQ(same.file, before);
    // Changed: still fourteen records; Down from step 14 wraps to step 1.
    Result changed = run(inEditor({Key::CtrlEnd, Key::Down, snap, Key::CtrlDel, "9", Key::Enter, Key::Esc}), before);
    ASSERT_EQ(changed.snaps.size(), 1u);
    EXPECT_EQ(changed.snaps[0].cursorRow, 4);
    // Rows below step 14 show the frame alone.
    EXPECT_EQ(slice(changed.snaps[0], 18, 10, 61), "│" + std::string(59, ' ') + "│");
    ASSERT_TRUE(changed.file.has_value());
    ASSERT_EQ(changed.file->size(), 14u * 12);
    EXPECT_EQ(recordAt(*changed.file, 1).discount, 9.0f);
    EXPECT_TRUE(std::equal(changed.file->begin() + 12, changed.file->end(), before.begin() + 12));
}

TEST(LadderLength, AnUnchangedVisitLeavesAnEmptyLadderEmpty) {
    for (KeyCode leave : {Key::F3, Key::Enter, Key::Esc}) {
        Result r = run(inEditor({Key::Tab, Key::Down, leave, Key::Esc}));
        EXPECT_FALSE(r.file.has_value()) << leave;
    }
}

TEST(LadderLength, F7AddsAStepAtTheEndAndF8RemovesTheLast) {
    const Bytes before = validLadder(14);
    // F7: step 15, the cursor on its discount; its next steps stay 0 until
    // typed, so F3 asks, and Enter keeps them.
    Result added = run(inEditor({Key::F7, snap, "50", Key::F3, Key::Enter, Key::Esc}), before);
    ASSERT_EQ(added.snaps.size(), 1u);
    EXPECT_EQ(stepColumn(added.snaps[0], 18), "│  15");
    EXPECT_EQ(added.snaps[0].cursorRow, 18);
    ASSERT_TRUE(added.file.has_value());
    ASSERT_EQ(added.file->size(), 15u * 12);
    EXPECT_EQ(recordAt(*added.file, 15).discount, 50.0f);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), added.file->begin()));

    // F8 twice: twelve steps, the cursor on the new last one. Step 12 went
    // to step 13, which no longer exists: it asks, Enter keeps it.
    Result removed = run(inEditor({Key::CtrlEnd, Key::F8, Key::F8, snap, Key::F3, Key::Enter, Key::Esc}), before);
    ASSERT_EQ(removed.snaps.size(), 1u);
    EXPECT_EQ(removed.snaps[0].cursorRow, 15);
    EXPECT_EQ(slice(removed.snaps[0], 16, 10, 61), "│" + std::string(59, ' ') + "│");
    ASSERT_TRUE(removed.file.has_value());
    EXPECT_EQ(*removed.file, Bytes(before.begin(), before.begin() + 12 * 12));
}

TEST(LadderLength, TheLengthHasItsLimits) {
    // No step past 31; never fewer than one; none removed where records
    // after step 31 stand behind the table. Each refusal rings.
    struct Case {
        const char* what;
        Bytes ladder;
        KeyCode key;
        int presses;
    } cases[] = {
        {"past 31", validLadder(31), Key::F7, 1},
        {"below one", validLadder(1), Key::F8, 1},
        {"records after step 31", validLadder(33), Key::F8, 1},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        writeFile(ladderFileName, c.ladder);
        TestConsole con;
        con.feedKeys({Key::Enter, 'b'});
        for (int i = 0; i < c.presses; ++i) con.feedKey(c.key);
        con.feedKeys({Key::F3, Key::Esc});
        EXPECT_EQ(runCalculator(nullptr), 0) << c.what;
        EXPECT_EQ(con.tones().size(), static_cast<size_t>(c.presses)) << c.what;
        EXPECT_EQ(readFile(ladderFileName), c.ladder) << c.what;
    }
}

TEST(LadderLength, CellsTheLadderCannotUseAreMarked) {
    // Step 2 goes to step 25 of a 20-step ladder, step 3 has a discount of
    // 120, step 4 a NaN; every other cell is usable.
    std::vector<Record> records;
    for (int k = 1; k <= 20; ++k) records.push_back({10.0f, {static_cast<int16_t>(k), 1, 1, 1}});
    records[1].next[0] = 25;
    records[2].discount = 120.0f;
    records[3].discount = std::numeric_limits<float>::quiet_NaN();
    Result r = run(inEditor({Key::Down, snap, Key::Esc}), ladderBytes(records));
    ASSERT_EQ(r.snaps.size(), 1u);
    const Screen& s = r.snaps[0];
    int marked = popupAttr(attrFieldInvalid);
    int usable = popupAttr(attrField);
    EXPECT_NE(marked, usable);
    EXPECT_EQ(s.attr(5, 30), marked);
    EXPECT_EQ(s.attr(5, 31), marked);
    EXPECT_EQ(s.attr(5, 32), usable);  // the blanks between the cells
    EXPECT_EQ(s.attr(6, 20), marked);
    EXPECT_EQ(s.attr(7, 24), marked);
    EXPECT_EQ(s.attr(8, 20), usable);
    EXPECT_EQ(s.attr(6, 30), usable);
    // A cell typed over is drawn in the colour its new value asks for.
    Result typed = run(inEditor({Key::Tab, Key::CtrlDel, "30", Key::Tab, snap, Key::Esc, Key::Enter}),
                       ladderBytes(std::vector<Record>(records.begin(), records.begin() + 1)));
    ASSERT_EQ(typed.snaps.size(), 1u);
    EXPECT_EQ(slice(typed.snaps[0], 4, 30, 2), "30");
    EXPECT_EQ(typed.snaps[0].attr(4, 30), marked);
}

TEST(LadderLength, LeavingWithCellsTheLadderCannotUseAsksAndNamesTheFirst) {
    const Bytes before = validLadder(20);
    // Step 3 is sent to step 25: F3 asks; Nee goes back to that cell.
    Result nee = run(inEditor({Key::Down, Key::Down, Key::Tab, Key::CtrlDel, "25", Key::Up, Key::F3, snap, "n", snap,
                               Key::CtrlDel, "4", Key::F3, Key::Esc}),
                     before);
    ASSERT_EQ(nee.snaps.size(), 2u);
    const Screen& asked = nee.snaps[0];
    bool named = false;
    bool question = false;
    for (int row = 0; row < 25; ++row) {
        named |= asked.row(row).find("Trede 3, 0 schades: 25 is geen trede (1 tot 20).") != std::string::npos;
        question |= asked.row(row).find("Toch bewaren?") != std::string::npos;
    }
    EXPECT_TRUE(named);
    EXPECT_TRUE(question);
    EXPECT_EQ(nee.snaps[1].cursorRow, 6);
    EXPECT_EQ(nee.snaps[1].cursorCol, 30);
    ASSERT_TRUE(nee.file.has_value());
    EXPECT_EQ(recordAt(*nee.file, 3).next[0], 4);
    // Ja keeps the value as typed.
    Result ja = run(inEditor({Key::Tab, Key::CtrlDel, "25", Key::Enter, "j", Key::Esc}), before);
    ASSERT_TRUE(ja.file.has_value());
    EXPECT_EQ(recordAt(*ja.file, 1).next[0], 25);
}

TEST(LadderLength, EscAfterAChangeAsksBeforeThrowingItAway) {
    const Bytes before = validLadder(5);
    // Nee: back in the editor with the change, which F3 then keeps.
    Result nee = run(inEditor({Key::CtrlDel, "44", Key::Tab, Key::Esc, snap, "n", snap, Key::F3, Key::Esc}), before);
    ASSERT_EQ(nee.snaps.size(), 2u);
    bool asked = false;
    for (int row = 0; row < 25; ++row)
        asked |= nee.snaps[0].row(row).find("Wijzigingen weggooien?") != std::string::npos;
    EXPECT_TRUE(asked);
    EXPECT_EQ(nee.snaps[1].cursorCol, 30);
    EXPECT_EQ(slice(nee.snaps[1], 4, 20, 6), " 44.0 ");
    ASSERT_TRUE(nee.file.has_value());
    EXPECT_EQ(recordAt(*nee.file, 1).discount, 44.0f);
    // Ja: the change is gone.
    Result ja = run(inEditor({Key::CtrlDel, "44", Key::Tab, Key::Esc, "j", Key::Esc}), before);
    EXPECT_EQ(ja.file, before);
    // Without a change Esc asks nothing and F3 writes nothing.
    Result none = run(inEditor({Key::Tab, Key::Esc, snap, Key::Esc}), before);
    ASSERT_EQ(none.snaps.size(), 1u);
    EXPECT_EQ(none.snaps[0].cursorRow, 3);  // back in the premium field
    EXPECT_EQ(none.file, before);
}
