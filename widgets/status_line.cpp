#include "widgets/status_line.h"

#include "screen/colours.h"
#include "screen/output.h"

namespace {

// The screens are laid out for 25 rows; a window of fewer has its status
// line on its own last row.
constexpr int layoutRows = 25;
constexpr int lineCols = 80;

}  // namespace

int statusRow() {
    int rows = consoleRows() < layoutRows ? consoleRows() : layoutRows;
    return rows > 1 ? rows - 1 : 0;
}

void drawStatusLine(const char* text) {
    int row = statusRow();
    for (int col = 0; col < lineCols; ++col) putCharAt(row, col, attrStatusLine(), ' ');
    putTextAt(row, 0, text);
}
