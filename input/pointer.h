// The pointer the widgets query. No pointer device is supported, so every
// operation gives the answer for a missing pointer.
#pragma once

int pointerPresent();
void pointerShow();
void pointerHide();
// The pending button event (0 none, 1 primary, 2 secondary), taken by the call.
int pointerButtons();
void pointerPosition(int* row, int* col);
// No pointer and no pending event, as before start-up.
void resetPointer();
