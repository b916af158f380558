#include "input/clock.h"

#include <cstring>

#include "input/keyboard.h"
#include "screen/console.h"
#include "screen/output.h"
#include "screen/screen.h"

namespace {

constexpr int textSize = 9;  // "HH:MM:SS" and its zero byte

// Where the clock stands, the time read last and the text written last
// (empty at start, so the first tick always writes), and the idle-task handle.
struct ClockState {
    int clockRow = 0;
    int clockCol = 0;
    char timeText[textSize] = {};
    char shownText[textSize] = {};
    IdleTask clockHandle = nullptr;
};

ClockState clockState;

}  // namespace

namespace {

// A view closed over the clock has put back the time it opened at: the
// current time goes over it at once, not at the next second. Before its
// first tick the clock shows nothing, and stays so.
void clockRestored() {
    if (clockState.shownText[0] == '\0') return;
    console().timeOfDay(clockState.timeText);
    clockState.timeText[textSize - 1] = '\0';
    putTextAt(clockState.clockRow, clockState.clockCol, clockState.timeText);
    std::memcpy(clockState.shownText, clockState.timeText, textSize);
}

}  // namespace

int startClock(int row, int col) {
    clockState.clockRow = row;
    clockState.clockCol = col;
    setScreenRestoredHook(clockRestored);
    return addIdleTask(&clockState.clockHandle, clockTick);
}

void clockTick() {
    // Asked before the time is read: were the second to turn in between,
    // the wake-up comes early and reads the new second, instead of a whole
    // second late. One millisecond more, so the wake-up lands in the new
    // second whatever rounding the two clocks do.
    runIdleTaskAgainIn(console().msToNextSecond() + 1);
    console().timeOfDay(clockState.timeText);
    clockState.timeText[textSize - 1] = '\0';  // never trust a backend to end the text
    // Comparing with what was written last (not with the screen) keeps the
    // task, which runs many times a second, from writing at every step.
    if (std::strcmp(clockState.timeText, clockState.shownText) == 0) return;
    putTextAt(clockState.clockRow, clockState.clockCol, clockState.timeText);
    std::memcpy(clockState.shownText, clockState.timeText, textSize);
}

void resetClock() {
    removeIdleTask(&clockState.clockHandle);
    setScreenRestoredHook(nullptr);
    clockState = ClockState{};
}
