#include "input/keyboard.h"

#include <algorithm>

#include "screen/console.h"

namespace {

constexpr int slotCount = 8;
// The longest single sleep, also with no task registered: a key ends it
// at once, and a task due later is simply looked at again.
constexpr long long longestSleepMs = 1000;

// The task slots, the highest slot ever used and the slot whose turn is
// next; per slot, whether its task said when it next needs to run, and when
// (on the console's monotonic clock); the slot whose task is running.
struct KeyboardState {
    IdleTask idleTasks[slotCount] = {};
    int idleTaskTop = 0;
    int nextIdleTask = 0;
    bool timed[slotCount] = {};
    long long dueAt[slotCount] = {};
    int runningSlot = -1;
};

KeyboardState keyboardState;

// How long the step sleeps: 1 ms while any task is due at every step;
// otherwise until the earliest due task, not at all when one is overdue.
// An overdue task runs within one cycle of the slots, and says again when
// it next needs to run, so this never spins.
int idleSleepMs() {
    bool anyTask = false;
    long long earliest = 0;
    for (int i = 0; i <= keyboardState.idleTaskTop; ++i) {
        if (keyboardState.idleTasks[i] == nullptr) continue;
        if (!keyboardState.timed[i]) return 1;
        earliest = anyTask ? std::min(earliest, keyboardState.dueAt[i]) : keyboardState.dueAt[i];
        anyTask = true;
    }
    if (!anyTask) return static_cast<int>(longestSleepMs);
    long long left = earliest - console().monotonicMs();
    return static_cast<int>(std::clamp(left, 0LL, longestSleepMs));
}

}  // namespace

int keyReady() {
    if (console().keyHit()) return 1;
    runIdleTask();
    return 0;
}

KeyCode pollKey() {
    if (keyReady() == 0) return 0;
    int c = console().readChar();
    if (c != 0) return c;
    // Extended key: the scan code follows. A failed second read gives -256.
    return static_cast<int>(static_cast<unsigned>(console().readChar()) << 8);
}

KeyCode waitKey() {
    KeyCode key = 0;
    while ((key = pollKey()) == 0) {
    }
    return key;
}

bool keyboardGone() { return console().inputGone(); }

int addIdleTask(IdleTask* handle, IdleTask task) {
    // A caller without a handle has nothing to register through.
    if (handle == nullptr || *handle != nullptr) return 1;
    for (int i = 0; i < slotCount; ++i) {
        if (keyboardState.idleTasks[i] == nullptr) {
            keyboardState.idleTasks[i] = task;
            keyboardState.timed[i] = false;  // due until it says otherwise
            if (i > keyboardState.idleTaskTop) keyboardState.idleTaskTop = i;
            break;
        }
    }
    // A full table leaves the task out, yet its handle reads as registered.
    *handle = task;
    return 1;
}

int removeIdleTask(IdleTask* handle) {
    if (handle == nullptr || *handle == nullptr) return 1;
    for (int i = 0; i < slotCount; ++i) {
        if (keyboardState.idleTasks[i] == *handle) {
            keyboardState.idleTasks[i] = nullptr;
            break;
        }
    }
    *handle = nullptr;
    return 1;
}

int runIdleTask() {
    // The slot advances only after the task returns, so a task that reads
    // keys itself would run again without end; tasks must not.
    int slot = keyboardState.nextIdleTask;
    IdleTask task = keyboardState.idleTasks[slot];
    // A task that said when it next needs to run is passed over until then.
    bool due = task != nullptr && (!keyboardState.timed[slot] || keyboardState.dueAt[slot] <= console().monotonicMs());
    if (due) {
        keyboardState.timed[slot] = false;
        keyboardState.runningSlot = slot;
        task();
        keyboardState.runningSlot = -1;
    }
    // An empty slot below the top still takes its turn, as does a task
    // that is not yet due.
    keyboardState.nextIdleTask = (keyboardState.nextIdleTask + 1) % (keyboardState.idleTaskTop + 1);
    int ms = idleSleepMs();
    if (ms > 0) console().sleepMs(ms);
    return 1;
}

void runIdleTaskAgainIn(int ms) {
    if (keyboardState.runningSlot < 0) return;
    keyboardState.timed[keyboardState.runningSlot] = true;
    keyboardState.dueAt[keyboardState.runningSlot] = console().monotonicMs() + std::max(ms, 1);
}

void resetIdleTasks() { keyboardState = KeyboardState{}; }
