#include "input/pointer.h"

namespace {

// Positive would mean a pointer is attached; nothing ever attaches one, so
// no button event is ever pending either.
struct PointerState {
    int pointerState = -1;
    int pendingButtons = 0;
};

PointerState pointerState;

}  // namespace

int pointerPresent() { return pointerState.pointerState > 0 ? 1 : 0; }

// Showing and hiding act on an attached pointer only.
void pointerShow() {}
void pointerHide() {}

int pointerButtons() {
    int event = pointerState.pendingButtons;
    pointerState.pendingButtons = 0;
    return event;
}

void pointerPosition(int* row, int* col) {
    if (row != nullptr) *row = 0;
    if (col != nullptr) *col = 0;
}

void resetPointer() { pointerState = PointerState{}; }
