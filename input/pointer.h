// The pointer the widgets query. A click reaches a view as a key (the
// pointer keys of keys.h, so the loops that read keys see it in its turn)
// and, beside it, as a PointerEvent: its kind, its button and its cell.
// A widget's hit test takes the event, so its answer to a click is tested
// by handing it one. Without a pointer device (no terminal reporting the
// mouse) every query gives the answer for a missing pointer: absent, no
// button event, position row 0, column 0.
#pragma once

#include "input/keys.h"
#include "screen/rect.h"

// The terminal reports presses and the wheel; a release is no event here.
enum class PointerKind { None, Press, Wheel };
enum class PointerButton { None, Primary, Secondary, WheelUp, WheelDown };

struct PointerEvent {
    PointerKind kind = PointerKind::None;
    PointerButton button = PointerButton::None;
    int row = 0;  // the screen cell, as the widgets draw in it
    int col = 0;

    bool isPrimaryPress() const { return kind == PointerKind::Press && button == PointerButton::Primary; }
    // The one hit-test rule: a primary press on a cell of r.
    bool clicks(const Rect& r) const { return isPrimaryPress() && r.contains(row, col); }
};

// A primary press at a cell, as a test or a view hands one to a widget.
constexpr PointerEvent primaryPressAt(int row, int col) {
    return PointerEvent{PointerKind::Press, PointerButton::Primary, row, col};
}

// The event a key stands for: a pointer key's kind and button at the cell
// the pointer reported with it (the pointer's position); kind None for any
// other key.
PointerEvent pointerEventOf(KeyCode key);

int pointerPresent();
void pointerShow();
void pointerHide();
// The pending button event (0 none, 1 primary, 2 secondary), taken by the call.
int pointerButtons();
// Where the pointer was at its last event.
void pointerPosition(int* row, int* col);

// For the console that reports the pointer: attached or not (the terminal
// reports the mouse), and one event read with its key (Key::PointerClick,
// Key::PointerSecondary, Key::WheelUp, Key::WheelDown) at a screen cell.
void attachPointer(bool attached);
void notePointerEvent(int key, int row, int col);

// No pointer and no pending event, as before start-up.
void resetPointer();
