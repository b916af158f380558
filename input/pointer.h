// The pointer the widgets query. Without a pointer device (no terminal
// reporting the mouse) every operation gives the answer for a missing
// pointer: absent, no button event, position row 0, column 0.
#pragma once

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
