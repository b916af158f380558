// Key input as one KeyCode per key press, and the idle tasks run one at a
// time, round-robin, while the program waits for a key.
#pragma once

#include "input/keys.h"

// A function run while waiting for a key. It must return promptly and must
// not read keys itself.
using IdleTask = void (*)();

// 1 if a key is waiting; otherwise one idle step is taken and 0 answered.
int keyReady();
// The waiting key, read and removed; 0 (after an idle step) if none.
KeyCode pollKey();
// The next key, taking idle steps until one comes; never 0.
KeyCode waitKey();

// True once the keyboard is gone: every key read from then on is Esc, so a
// view that would ask a question instead lets go.
bool keyboardGone();

// The handle belongs to the caller: null while not registered.
int addIdleTask(IdleTask* handle, IdleTask task);
int removeIdleTask(IdleTask* handle);
// One idle step: the next slot's task, then a sleep until the next task is
// due (see runIdleTaskAgainIn), which a key ends at once.
int runIdleTask();
// Called by a running idle task: it next needs to run in ms milliseconds
// (at least 1); until then its turns pass without running it. A task that
// does not say so runs at every turn, and each step then sleeps 1 ms.
// Outside a task's run it does nothing.
void runIdleTaskAgainIn(int ms);

// An empty table, as before start-up.
void resetIdleTasks();
