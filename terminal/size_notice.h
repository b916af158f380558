// The notice shown while the window is smaller than the screens need, and
// the console's size once it is large enough.
#pragma once

namespace Terminal {

// Until the window is at least 80 x 24: the notice. False when the user
// leaves instead (Esc, Ctrl-C, a hang-up or end of input).
bool waitForWindowSize();
// The console's rows and columns for the window, as "SCHERM" asks.
void consoleSize(int* rows, int* cols);

}  // namespace Terminal
