#include <gtest/gtest.h>

#include "input/clock.h"
#include "input/keyboard.h"
#include "screen/output.h"
#include "tests/support.h"

namespace {

int counted = 0;
void count() { ++counted; }

}  // namespace

TEST(Clock, FirstTickWritesKeepingAttributesCursorAndCurrentAttribute) {
    TestConsole c;
    c.writeCharsAttr("                ", 16, 0, 64, 0x70);  // a title bar
    gotoRowCol(12, 34);
    setAttr(0x1E);
    c.setTimeOfDay(9, 5, 30);
    EXPECT_EQ(startClock(0, 70), 1);
    runIdleTask();
    EXPECT_EQ(c.rowText(0, 68, 12), "  09:05:30  ");
    for (int col = 64; col < 80; ++col) EXPECT_EQ(c.attrAt(0, col), 0x70) << col;
    EXPECT_EQ(cursorOffset(), 12 * 80 + 34);
    EXPECT_EQ(c.cursorRow(), 12);
    EXPECT_EQ(c.cursorCol(), 34);
    EXPECT_EQ(currentAttr(), 0x1E);
}

TEST(Clock, WritesOnlyWhenItsTextChanges) {
    TestConsole c;
    c.setTimeOfDay(14, 0, 0);
    startClock(0, 70);
    runIdleTask();
    // A view restored over the clock with older cells keeps them until the
    // time text changes: the clock compares with what it wrote last.
    c.writeChars("--------", 8, 0, 70);
    c.setTimeMs(c.timeMs() + 999);
    runIdleTask();
    runIdleTask();
    EXPECT_EQ(c.rowText(0, 70, 8), "--------");
    c.setTimeMs(c.timeMs() + 1);
    runIdleTask();
    EXPECT_EQ(c.rowText(0, 70, 8), "14:00:01");
}

TEST(Clock, SecondStartMovesItWithoutSecondRegistration) {
    TestConsole c;
    c.setTimeOfDay(10, 0, 0);
    startClock(0, 70);
    runIdleTask();
    EXPECT_EQ(startClock(5, 0), 1);
    // Were the clock registered twice, this task would get slot 2, not 1.
    IdleTask h = nullptr;
    addIdleTask(&h, count);
    counted = 0;
    runIdleTask();  // the clock, time unchanged: nothing written anywhere
    EXPECT_EQ(c.rowText(5, 0, 8), "        ");
    runIdleTask();
    EXPECT_EQ(counted, 1);
    c.setTimeOfDay(10, 0, 1);
    runIdleTask();
    EXPECT_EQ(c.rowText(5, 0, 8), "10:00:01");
    EXPECT_EQ(c.rowText(0, 70, 8), "10:00:00");  // left at the old place
}

TEST(Clock, TicksWhileWaitingAndRollsOverAtMidnight) {
    TestConsole c;
    c.advanceTimeWithSleeps(true);
    c.setTimeMs(24L * 3600 * 1000 - 2);
    startClock(0, 70);
    runIdleTask();
    EXPECT_EQ(c.rowText(0, 70, 8), "23:59:59");
    c.feedPause(3);
    c.feedKey('q');
    EXPECT_EQ(waitKey(), 'q');
    EXPECT_EQ(c.rowText(0, 70, 8), "00:00:00");
}
