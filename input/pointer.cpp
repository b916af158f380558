#include "input/pointer.h"

namespace {

// Positive would mean a pointer is attached; nothing ever attaches one.
int pointerState = -1;

}  // namespace

int pointerPresent() { return pointerState > 0 ? 1 : 0; }
void pointerShow() {}
void pointerHide() {}
int pointerButtons() { return 0; }

void pointerPosition(int* row, int* col) {
    *row = 0;
    *col = 0;
}
