#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/keyboard.h"
#include "tests/support.h"

namespace {

// Every task appends its mark to the trace; runSteps marks a step in which
// no task ran with '-'.
std::string trace;

template <char Mark>
void mark() {
    trace += Mark;
}

std::string runSteps(int steps) {
    std::string seen;
    for (int i = 0; i < steps; ++i) {
        size_t size = trace.size();
        runIdleTask();
        seen += trace.size() == size ? std::string("-") : trace.substr(size);
    }
    return seen;
}

IdleTask selfHandle = nullptr;
void removesItself() {
    trace += 'S';
    removeIdleTask(&selfHandle);
}

struct Read {
    std::vector<int> fed;  // what the console's character reads deliver
    KeyCode expected;
};

}  // namespace

TEST(KeyInput, OneKeyCodePerKeyPressWithoutIdleStep) {
    const Read reads[] = {
        {{'a'}, 'a'},
        {{130}, 130},          // upper half of the code page, unchanged
        {{0, 0x3B}, Key::F1},  // extended: the scan code times 256
        {{0, 0x9D}, Key::AltRight},
        {{Key::CtrlA}, 1},
        {{-1}, -1},       // a failed read
        {{0, -1}, -256},  // a failed read of the scan code
    };
    for (bool blocking : {false, true}) {
        for (const Read& r : reads) {
            TestConsole c;
            IdleTask h = nullptr;
            addIdleTask(&h, mark<'t'>);
            trace.clear();
            for (int v : r.fed) c.feedKey(v);
            c.feedKey('z');
            KeyCode got = blocking ? waitKey() : pollKey();
            EXPECT_EQ(got, r.expected) << r.fed.size() << " reads, blocking " << blocking;
            EXPECT_EQ(c.reads(), static_cast<int>(r.fed.size()));
            EXPECT_EQ(c.sleepCount(), 0);
            EXPECT_EQ(trace, "");
            EXPECT_EQ(pollKey(), 'z');  // nothing of the key press is left over
        }
    }
}

TEST(KeyInput, WaitingTakesOneIdleStepAndSleepPerEmptyPoll) {
    TestConsole c;
    EXPECT_EQ(keyReady(), 1);  // the gone keyboard answers at once
    EXPECT_EQ(c.sleepCount(), 0);

    c.feedPause(1);
    c.feedKey(Key::Down);
    // Empty table: nothing is due, so the step sleeps until a key comes,
    // at most a second.
    EXPECT_EQ(pollKey(), 0);
    EXPECT_EQ(c.sleepCount(), 1);
    EXPECT_EQ(c.sleptMs(), 1000);
    EXPECT_EQ(pollKey(), Key::Down);

    IdleTask h = nullptr;
    addIdleTask(&h, mark<'t'>);
    trace.clear();
    c.feedPause(3);
    c.feedKey(Key::Enter);
    EXPECT_EQ(waitKey(), Key::Enter);
    EXPECT_EQ(trace, "ttt");
    EXPECT_EQ(c.sleepCount(), 4);
    EXPECT_EQ(keyReady(), 1);
    EXPECT_EQ(c.sleepCount(), 4);
}

TEST(KeyInput, FailedReadGivesMinusOneOnceAndGoneKeyboardGivesEsc) {
    TestConsole c;
    c.feedKey(-1);
    EXPECT_EQ(waitKey(), -1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(waitKey(), Key::Esc);
    EXPECT_EQ(c.sleepCount(), 0);  // never spins
}

TEST(IdleTasks, SameHandleTwiceTakesOneSlot) {
    TestConsole testConsole;
    IdleTask h = nullptr;
    EXPECT_EQ(addIdleTask(&h, mark<'1'>), 1);
    EXPECT_EQ(addIdleTask(&h, mark<'2'>), 1);
    EXPECT_EQ(h, &mark<'1'>);
    trace.clear();
    EXPECT_EQ(runSteps(3), "111");
}

TEST(IdleTasks, EmptySlotBetweenTwoTasksCostsAStep) {
    TestConsole c;
    IdleTask a = nullptr, b = nullptr, d = nullptr;
    addIdleTask(&a, mark<'1'>);
    addIdleTask(&b, mark<'x'>);
    addIdleTask(&d, mark<'2'>);
    EXPECT_EQ(removeIdleTask(&b), 1);
    EXPECT_EQ(b, nullptr);
    trace.clear();
    EXPECT_EQ(runSteps(6), "1-21-2");
    EXPECT_EQ(c.sleepCount(), 6);

    // The freed slot is the lowest free one and keeps its place in the cycle.
    addIdleTask(&b, mark<'3'>);
    EXPECT_EQ(runSteps(3), "132");
}

TEST(IdleTasks, RemovingTheHighestTaskKeepsTheCycleLength) {
    TestConsole testConsole;
    IdleTask a = nullptr, b = nullptr;
    addIdleTask(&a, mark<'1'>);
    addIdleTask(&b, mark<'2'>);
    removeIdleTask(&b);
    trace.clear();
    EXPECT_EQ(runSteps(4), "1-1-");
}

TEST(IdleTasks, NinthRegistrationNeverRuns) {
    TestConsole testConsole;
    const IdleTask tasks[9] = {mark<'0'>, mark<'1'>, mark<'2'>, mark<'3'>, mark<'4'>,
                               mark<'5'>, mark<'6'>, mark<'7'>, mark<'8'>};
    IdleTask handles[9] = {};
    for (int i = 0; i < 9; ++i) addIdleTask(&handles[i], tasks[i]);
    EXPECT_EQ(handles[8], tasks[8]);  // reads as registered
    trace.clear();
    EXPECT_EQ(runSteps(16), "0123456701234567");
    removeIdleTask(&handles[8]);
    EXPECT_EQ(handles[8], nullptr);
    EXPECT_EQ(runSteps(8), "01234567");
}

TEST(IdleTasks, OneTaskUnderTwoHandles) {
    TestConsole testConsole;
    IdleTask first = nullptr, second = nullptr, other = nullptr;
    addIdleTask(&first, mark<'1'>);
    addIdleTask(&second, mark<'1'>);
    addIdleTask(&other, mark<'2'>);
    trace.clear();
    EXPECT_EQ(runSteps(3), "112");
    // Either handle frees the lower of the two slots.
    removeIdleTask(&second);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(first, &mark<'1'>);
    EXPECT_EQ(runSteps(3), "-12");
    removeIdleTask(&first);
    EXPECT_EQ(runSteps(3), "--2");
}

TEST(IdleTasks, TaskThatRemovesItself) {
    TestConsole testConsole;
    selfHandle = nullptr;
    IdleTask other = nullptr;
    addIdleTask(&selfHandle, removesItself);
    addIdleTask(&other, mark<'2'>);
    trace.clear();
    EXPECT_EQ(runSteps(4), "S2-2");
    EXPECT_EQ(selfHandle, nullptr);
}

TEST(IdleTasks, NullHandlePointerIsIgnored) {
    TestConsole testConsole;
    EXPECT_EQ(addIdleTask(nullptr, mark<'1'>), 1);
    EXPECT_EQ(removeIdleTask(nullptr), 1);
    trace.clear();
    EXPECT_EQ(runSteps(2), "--");
}
