/*
 * Resets the screen modules' separate states through one call.
 */
#include "screen/layer.h"

#include "screen/colours.h"
#include "screen/console.h"
#include "screen/cp437.h"
#include "screen/output.h"
#include "screen/screen.h"

// Saved screens are dropped, not drawn back.
void resetScreenLayer() {
    resetScreenState();
    resetColourState();
    resetOutputState();
    resetConsoleState();
    resetSpareCells();
}
