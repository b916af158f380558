/*
 * Holds no state itself; each module restores its own.
 */
#include "input/layer.h"

#include "input/clock.h"
#include "input/keyboard.h"
#include "input/pointer.h"

void resetInputLayer() {
    resetClock();
    resetIdleTasks();
    resetPointer();
}
