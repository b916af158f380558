// The terminal layer's process-wide state as one whole: the terminal taken
// over and its modes, the looks chosen for it, the console over it, its
// input and output, the signal handlers, mouse reporting and the keyboard
// protocol.
#pragma once

// The terminal handed back if it was taken, and every terminal module back
// at its start values.
void resetTerminalLayer();
