/*
 * Halves the spare window space into an offset, which is subtracted again from window cells.
 */
#include "terminal/window_place.h"

#include <algorithm>

WindowPlace placeInWindow(int windowRows, int windowCols, int consoleRows, int consoleCols) {
    // A 30-row window and 25 console rows give top 2; a smaller window gives 0.
    return {std::max(0, (windowRows - consoleRows) / 2), std::max(0, (windowCols - consoleCols) / 2)};
}

void windowToConsole(const WindowPlace& place, int consoleRows, int consoleCols, int* row, int* col) {
    int r = *row - place.top;
    int c = *col - place.left;
    // One coordinate outside voids both.
    bool inside = r >= 0 && c >= 0 && r < consoleRows && c < consoleCols;
    *row = inside ? r : -1;
    *col = inside ? c : -1;
}
