// The ladder's byte form and the merge of one session's changes onto what
// another saved, as plain values: no files, no process-wide table.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "core/ladder_value.h"
#include "tests/ladder_fixtures.h"

namespace {

TEST(LadderValue, DecodesRecordsAndKeepsWhatFollowsStep31) {
    Bytes bytes = numberedRecords(33);
    bytes.push_back(0xAB);  // a trailing piece past step 31 is kept too
    LadderTable t = decodeLadder(bytes);
    EXPECT_EQ(t.stepCount, 31);
    EXPECT_FALSE(t.changed);
    EXPECT_EQ(t.stepSlots[31].discountPercent, 30.5f);
    EXPECT_EQ(t.stepSlots[31].nextStep[1], -30);
    EXPECT_EQ(t.stepSlots[0].discountPercent, 0.0f);
    EXPECT_EQ(t.surplus, Bytes(bytes.begin() + 31 * 12, bytes.end()));
    EXPECT_EQ(encodeLadder(t), bytes);

    // Short of step 31 a trailing piece is no step and is not written back.
    Bytes short3 = numberedRecords(3);
    short3.resize(41);
    EXPECT_EQ(decodeLadder(short3).stepCount, 3);
    EXPECT_EQ(encodeLadder(decodeLadder(short3)), numberedRecords(3));

    // A NaN keeps its payload both ways.
    Bytes nan = ladderBytes({{std::bit_cast<float>(0xFFC00001u), {1, 2, 3, 4}}});
    EXPECT_EQ(encodeLadder(decodeLadder(nan)), nan);
}

TEST(LadderValue, EncodingWritesTheStepCountAndAllStepsBeforeASurplus) {
    LadderTable t{};
    t.stepCount = 2;
    t.stepSlots[2].nextStep[3] = -2;
    EXPECT_EQ(encodeLadder(t), ladderBytes({{0.0f, {0, 0, 0, 0}}, {0.0f, {0, 0, 0, -2}}}));
    t.surplus = {9};
    EXPECT_EQ(encodeLadder(t).size(), 31u * 12 + 1);
}

// base: as loaded; mine: this session's table; theirs: what the file holds.
TEST(LadderValue, MergeAppliesOnlyMyChangesAndNamesStepsBothChanged) {
    const LadderTable base = decodeLadder(workedExampleLadder());
    struct Case {
        const char* name;
        void (*mine)(LadderTable&);
        void (*theirs)(LadderTable&);
        void (*expected)(LadderTable&);
        std::vector<int> alsoChanged;
    } cases[] = {
        {"nothing of mine",
         [](LadderTable&) {},
         [](LadderTable& t) { t.stepSlots[1].discountPercent = 5.0f; },
         [](LadderTable& t) { t.stepSlots[1].discountPercent = 5.0f; },
         {}},
        {"apart",
         [](LadderTable& t) { t.stepSlots[2].nextStep[0] = 9; },
         [](LadderTable& t) { t.stepSlots[2].nextStep[1] = 8; },
         [](LadderTable& t) {
             t.stepSlots[2].nextStep[0] = 9;
             t.stepSlots[2].nextStep[1] = 8;
         },
         {}},
        {"one value both changed",
         [](LadderTable& t) { t.stepSlots[3].discountPercent = 1.0f; },
         [](LadderTable& t) { t.stepSlots[3].discountPercent = 2.0f; },
         [](LadderTable& t) { t.stepSlots[3].discountPercent = 1.0f; },
         {3}},
        // Bits decide, not float equality: the same NaN on both sides is the
        // same value, so both changed it alike.
        {"both set the same NaN",
         [](LadderTable& t) { t.stepSlots[4].discountPercent = std::bit_cast<float>(0x7FC00000u); },
         [](LadderTable& t) { t.stepSlots[4].discountPercent = std::bit_cast<float>(0x7FC00000u); },
         [](LadderTable& t) { t.stepSlots[4].discountPercent = std::bit_cast<float>(0x7FC00000u); },
         {4}},
        {"minus zero is a change",
         [](LadderTable& t) { t.stepSlots[1].discountPercent = -0.0f; },
         [](LadderTable&) {},
         [](LadderTable& t) { t.stepSlots[1].discountPercent = -0.0f; },
         {}},
        {"my steps past theirs",
         [](LadderTable& t) { t.stepCount = 20; },
         [](LadderTable& t) {
             t.stepCount = 2;
             t.surplus = {};
         },
         [](LadderTable& t) { t.stepCount = 20; },
         {}},
        {"their surplus stays",
         [](LadderTable& t) { t.stepSlots[5].nextStep[2] = 4; },
         [](LadderTable& t) {
             t.stepCount = 31;
             t.surplus = {1, 2, 3};
         },
         [](LadderTable& t) {
             t.stepCount = 31;
             t.surplus = {1, 2, 3};
             t.stepSlots[5].nextStep[2] = 4;
         },
         {}},
    };
    for (const Case& c : cases) {
        LadderTable mine = base;
        c.mine(mine);
        LadderTable theirs = base;
        c.theirs(theirs);
        LadderTable expected = theirs;
        c.expected(expected);
        std::vector<int> alsoChanged;
        LadderTable merged = mergeLadder(base, mine, theirs, &alsoChanged);
        EXPECT_EQ(encodeLadder(merged), encodeLadder(expected)) << c.name;
        EXPECT_EQ(merged.stepCount, expected.stepCount) << c.name;
        EXPECT_EQ(alsoChanged, c.alsoChanged) << c.name;
    }
}

}  // namespace

TEST(LadderValue, EmptyMeansNoStepWasGivenAValueHoweverManyAreCounted) {
    LadderTable none{};
    EXPECT_TRUE(ladderIsEmpty(none));
    // What a visit to the ladder editor that changes nothing leaves.
    LadderTable visited{};
    for (int step = 1; step <= 20; ++step) {
        setStepDiscount(visited, step, 0.0f);
        for (int c = 0; c < 4; ++c) setStepNext(visited, step, c, 0);
    }
    EXPECT_EQ(visited.stepCount, 20);
    EXPECT_TRUE(ladderIsEmpty(visited));
    LadderTable minusZero = ladderFromSteps({{-0.0f, {0, 0, 0, 0}}});
    EXPECT_TRUE(ladderIsEmpty(minusZero));
    const LadderTable valued[] = {
        ladderFromSteps({{0.0f, {0, 0, 0, 1}}}),
        ladderFromSteps({{0.0f, {0, 0, 0, 0}}, {-15.0f, {0, 0, 0, 0}}}),
        ladderFromSteps({{NAN, {0, 0, 0, 0}}}),
    };
    for (const LadderTable& t : valued) EXPECT_FALSE(ladderIsEmpty(t));
    // A value beyond the step count counts as well.
    LadderTable beyond{};
    beyond.stepSlots[25].nextStep[0] = 3;
    EXPECT_FALSE(ladderIsEmpty(beyond));
}

// An edited copy handed back: the ladder takes its length and the values
// that differ, marked changed only by a real change, its surplus kept.
TEST(LadderValue, AnEditedCopyGoesBackWithItsLengthAndItsRealChanges) {
    const LadderTable loaded = ladderFromSteps({{10.0f, {2, 1, 1, 1}}, {0.0f, {2, 1, 1, 1}}, {30.0f, {3, 2, 1, 1}}});
    struct Case {
        const char* name;
        void (*edit)(LadderTable&);
        bool changed;
        std::vector<LadderStep> steps;
    };
    const Case cases[] = {
        {"nothing edited",
         [](LadderTable&) {},
         false,
         {{10.0f, {2, 1, 1, 1}}, {0.0f, {2, 1, 1, 1}}, {30.0f, {3, 2, 1, 1}}}},
        // -0 equals 0 as a float: the stored zero stays, as a setter keeps it.
        {"-0 over 0",
         [](LadderTable& t) { t.stepSlots[2].discountPercent = -0.0f; },
         false,
         {{10.0f, {2, 1, 1, 1}}, {0.0f, {2, 1, 1, 1}}, {30.0f, {3, 2, 1, 1}}}},
        {"one next step",
         [](LadderTable& t) { t.stepSlots[3].nextStep[1] = 3; },
         true,
         {{10.0f, {2, 1, 1, 1}}, {0.0f, {2, 1, 1, 1}}, {30.0f, {3, 3, 1, 1}}}},
        {"the last step removed",
         [](LadderTable& t) { setStepCount(t, 2); },
         true,
         {{10.0f, {2, 1, 1, 1}}, {0.0f, {2, 1, 1, 1}}}},
        {"a step added and given a value",
         [](LadderTable& t) {
             setStepCount(t, 4);
             t.stepSlots[4].discountPercent = 40.0f;
         },
         true,
         {{10.0f, {2, 1, 1, 1}}, {0.0f, {2, 1, 1, 1}}, {30.0f, {3, 2, 1, 1}}, {40.0f, {0, 0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        LadderTable ladder = loaded;
        ladder.changed = false;  // as loaded from a file
        ladder.surplus = {1, 2, 3};
        LadderTable copy = ladderSteps(ladder);
        EXPECT_TRUE(copy.surplus.empty()) << c.name;
        c.edit(copy);
        takeSteps(ladder, copy);
        EXPECT_EQ(ladder.changed, c.changed) << c.name;
        LadderTable expected = ladderFromSteps(c.steps);
        expected.surplus = {1, 2, 3};
        EXPECT_EQ(encodeLadder(ladder), encodeLadder(expected)) << c.name;
        EXPECT_EQ(std::bit_cast<uint32_t>(stepDiscount(ladder, 2)), 0u) << c.name;
    }
}
