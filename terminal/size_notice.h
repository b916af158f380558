// The notice shown while the window is smaller than the screens need, and
// the console's size once it is large enough.
#pragma once

namespace Terminal {

// The smallest window the screens fit in, and the rows they are laid out
// for: a 24-row window has its status line on its last row.
constexpr int neededCols = 80;
constexpr int neededRows = 24;
constexpr int layoutRows = 25;

// Until the window is at least 80 x 24: the notice. False when the user
// leaves instead (Esc, Ctrl-C, a hang-up or end of input).
bool waitForWindowSize();
// The console's rows and columns for the window, as "SCHERM" asks.
void consoleSize(int* rows, int* cols);

}  // namespace Terminal
