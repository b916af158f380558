#include "input/clock.h"

#include <cstring>

#include "input/keyboard.h"
#include "screen/console.h"
#include "screen/output.h"

namespace {

constexpr int textSize = 9;  // "HH:MM:SS" and its zero byte

int clockRow = 0;
int clockCol = 0;
char timeText[textSize] = {};
// Empty at start, so the first tick always writes.
char shownText[textSize] = {};
IdleTask clockHandle = nullptr;

}  // namespace

int startClock(int row, int col) {
    clockRow = row;
    clockCol = col;
    return addIdleTask(&clockHandle, clockTick);
}

void clockTick() {
    // Asked before the time is read: were the second to turn in between,
    // the wake-up comes early and reads the new second, instead of a whole
    // second late. One millisecond more, so the wake-up lands in the new
    // second whatever rounding the two clocks do.
    runIdleTaskAgainIn(console().msToNextSecond() + 1);
    console().timeOfDay(timeText);
    timeText[textSize - 1] = '\0';  // never trust a backend to end the text
    // Comparing with what was written last (not with the screen) keeps the
    // task, which runs many times a second, from writing at every step.
    if (std::strcmp(timeText, shownText) == 0) return;
    putTextAt(clockRow, clockCol, timeText);
    std::memcpy(shownText, timeText, textSize);
}

void resetClock() {
    clockRow = 0;
    clockCol = 0;
    std::memset(timeText, 0, sizeof timeText);
    std::memset(shownText, 0, sizeof shownText);
    removeIdleTask(&clockHandle);
}
