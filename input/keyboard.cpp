#include "input/keyboard.h"

#include "screen/console.h"

namespace {

constexpr int slotCount = 8;
// The task slots, the highest slot ever used and the slot whose turn is next.
struct State {
    IdleTask idleTasks[slotCount] = {};
    int idleTaskTop = 0;
    int nextIdleTask = 0;
};

State state;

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

int addIdleTask(IdleTask* handle, IdleTask task) {
    // A caller without a handle has nothing to register through.
    if (handle == nullptr || *handle != nullptr) return 1;
    for (int i = 0; i < slotCount; ++i) {
        if (state.idleTasks[i] == nullptr) {
            state.idleTasks[i] = task;
            if (i > state.idleTaskTop) state.idleTaskTop = i;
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
        if (state.idleTasks[i] == *handle) {
            state.idleTasks[i] = nullptr;
            break;
        }
    }
    *handle = nullptr;
    return 1;
}

int runIdleTask() {
    // The slot advances only after the task returns, so a task that reads
    // keys itself would run again without end; tasks must not.
    if (IdleTask task = state.idleTasks[state.nextIdleTask]) task();
    // An empty slot below the top still takes its turn (and its sleep).
    state.nextIdleTask = (state.nextIdleTask + 1) % (state.idleTaskTop + 1);
    console().sleepMs(1);
    return 1;
}

void resetIdleTasks() { state = State{}; }
