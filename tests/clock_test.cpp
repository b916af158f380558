#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/clock.h"
#include "input/keyboard.h"
#include "screen/output.h"
#include "screen/screen.h"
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
    // Cells written over the clock (other than by a view's close) stay until
    // the time text changes: the clock compares with what it wrote last.
    c.writeChars("--------", 8, 0, 70);
    c.setTimeMs(c.timeMs() + 999);
    runIdleTask();
    runIdleTask();
    EXPECT_EQ(c.rowText(0, 70, 8), "--------");
    c.setTimeMs(c.timeMs() + 1);
    runIdleTask();
    EXPECT_EQ(c.rowText(0, 70, 8), "14:00:01");
}

TEST(Clock, AViewClosedOverItShowsTheTimeOfTheCloseAtOnce) {
    TestConsole c;
    screenOpen();
    c.setTimeOfDay(14, 0, 0);
    startClock(0, 70);
    runIdleTask();
    pushScreen();
    c.writeChars("--------", 8, 0, 70);  // the view covers it
    c.setTimeOfDay(14, 0, 25);           // no tick while the view was open
    popScreen();
    EXPECT_EQ(c.rowText(0, 70, 8), "14:00:25");
    // The screen found at start is put back without the clock.
    c.setTimeOfDay(14, 0, 30);
    screenClose();
    EXPECT_EQ(c.rowText(0, 70, 8), "        ");
    resetClock();
    resetScreenState();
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
    // The step slept until just past the turn of the second, the next one
    // until just past the turn of the next.
    c.feedPause(1);
    c.feedKey('q');
    EXPECT_EQ(waitKey(), 'q');
    EXPECT_EQ(c.rowText(0, 70, 8), "00:00:00");
    EXPECT_EQ(c.sleptMs(), 3 + 1000);
}

namespace {

// Notes, at every sleep, the time of day and what the clock shows: the
// screen as the user sees it while the program waits.
class SleepRecorder : public TestConsole {
  public:
    struct Seen {
        long ms;
        std::string clock;
    };
    void sleepMs(int ms) override {
        seen.push_back({timeMs(), rowText(0, 70, 8)});
        TestConsole::sleepMs(ms);
    }
    std::vector<Seen> seen;
};

int pulses = 0;
void pulse() {
    ++pulses;
    runIdleTaskAgainIn(300);
}

long shownMs(const std::string& clock) {
    int h = 0, m = 0, s = 0;
    if (std::sscanf(clock.c_str(), "%d:%d:%d", &h, &m, &s) != 3) return -1;
    return ((h * 60L + m) * 60L + s) * 1000L;
}

}  // namespace

// With a second task beside the clock, in either order and with an emptied
// slot between them, the wait sleeps until whichever is due first: every
// second is shown as it begins, and the other task keeps its own pace.
TEST(Clock, EverySecondShownBesideAnotherTimedTask) {
    enum Layout { ClockFirst, PulseFirst, EmptySlotBetween };
    for (Layout layout : {ClockFirst, PulseFirst, EmptySlotBetween}) {
        SleepRecorder rec;
        rec.advanceTimeWithSleeps(true);
        const long start = ((9 * 60L + 59) * 60L + 13) * 1000L + 400;
        rec.setTimeMs(start);
        pulses = 0;
        IdleTask pulseHandle = nullptr, spare = nullptr;
        if (layout == PulseFirst) addIdleTask(&pulseHandle, pulse);
        startClock(0, 70);
        if (layout == EmptySlotBetween) addIdleTask(&spare, pulse);
        if (layout != PulseFirst) addIdleTask(&pulseHandle, pulse);
        removeIdleTask(&spare);

        while (rec.timeMs() < start + 5000) runIdleTask();
        std::string shown;
        for (const SleepRecorder::Seen& s : rec.seen) {
            if (shown.empty() && s.clock == "        ") continue;  // the pulse ran first
            long at = shownMs(s.clock);
            // Never ahead of the time, and never more than a few ms behind.
            EXPECT_LE(at, s.ms) << layout << " " << s.clock;
            EXPECT_LT(s.ms - at, 1000 + 5) << layout << " " << s.clock;
            if (s.clock != shown) shown = s.clock;
        }
        EXPECT_EQ(shown, "09:59:18") << layout;
        EXPECT_GE(pulses, 16) << layout;
        EXPECT_LE(pulses, 18) << layout;
        // One wake-up per second and per pulse, not one per millisecond.
        EXPECT_LE(rec.sleepCount(), 5 + pulses + 2) << layout;
    }
}
