// Where the console's cells stand in the terminal's window: in its middle
// where the window is larger than the console, at the top left where it is
// just as large (80 x 25, or 80 x 24 with a layout of 24 rows). The one
// place console cells become window cells and pointer cells console cells.
#pragma once

struct WindowPlace {
    int top = 0;  // window rows above the console's first row
    int left = 0;
};

WindowPlace placeInWindow(int windowRows, int windowCols, int consoleRows, int consoleCols);

// A window cell (a pointer's) as a console cell: outside the console it is
// -1, -1, which no widget's rectangle holds.
void windowToConsole(const WindowPlace& place, int consoleRows, int consoleCols, int* row, int* col);
