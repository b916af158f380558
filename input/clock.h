// The clock: the time of day as HH:MM:SS at a fixed place, kept current by
// an idle task while the program waits for keys.
#pragma once

// Places the clock at (row, col) and registers its idle task; always 1. A
// view that closes over it gets the current time written at once.
// A second call only moves it: the text at the old place stays, and the new
// place is written when the time text next changes.
int startClock(int row, int col);
// The idle task: writes the time only when its text differs from the text
// written last, keeping the cells' attributes, the cursor and the current
// attribute, and asks to run again when the next second begins.
void clockTick();

// Not started, nothing shown, as before start-up.
void resetClock();
