/*
 * Keeps one process-wide pointer record, written through attachPointer and notePointerEvent and
 * read by the queries. Attaching must come first, since events noted while detached are dropped.
 */
#include "input/pointer.h"

#include "input/keys.h"

namespace {

// Positive while a pointer is attached; the pending button event and the
// cell of the last event.
struct PointerState {
    int pointerState = -1;
    int pendingButtons = 0;
    int row = 0;
    int col = 0;
};

PointerState pointerState;

}  // namespace

// The cell is the last one noted, not one stored with the key, so call this before another event
// is noted. Other keys keep kind None but still carry that cell.
PointerEvent pointerEventOf(KeyCode key) {
    PointerEvent event;
    pointerPosition(&event.row, &event.col);
    switch (key) {
    case Key::PointerClick: event.button = PointerButton::Primary; break;
    case Key::PointerSecondary: event.button = PointerButton::Secondary; break;
    case Key::WheelUp: event.button = PointerButton::WheelUp; break;
    case Key::WheelDown: event.button = PointerButton::WheelDown; break;
    default: return event;
    }
    bool wheel = key == Key::WheelUp || key == Key::WheelDown;
    event.kind = wheel ? PointerKind::Wheel : PointerKind::Press;
    return event;
}

int pointerPresent() { return pointerState.pointerState > 0 ? 1 : 0; }

// The terminal draws its own pointer: nothing to show or hide.
void pointerShow() {}
void pointerHide() {}

int pointerButtons() {
    int event = pointerState.pendingButtons;
    pointerState.pendingButtons = 0;
    return event;
}

void pointerPosition(int* row, int* col) {
    bool present = pointerPresent() != 0;
    if (row != nullptr) *row = present ? pointerState.row : 0;
    if (col != nullptr) *col = present ? pointerState.col : 0;
}

void attachPointer(bool attached) {
    // Attaching again also drops a pending click and the old cell.
    pointerState = PointerState{};
    if (attached) pointerState.pointerState = 1;
}

void notePointerEvent(int key, int row, int col) {
    if (pointerPresent() == 0) return;
    pointerState.row = row;
    pointerState.col = col;
    // A later click overwrites an unread one: primary then secondary leaves 2. Wheel keys move the
    // cell but leave a pending click alone.
    if (key == Key::PointerClick) pointerState.pendingButtons = 1;
    if (key == Key::PointerSecondary) pointerState.pendingButtons = 2;
}

void resetPointer() { pointerState = PointerState{}; }
