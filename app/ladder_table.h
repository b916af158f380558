// The ladder editor's table: the working copy of the ladder, the page of
// steps the screen shows, and how both are drawn. One screen row per step,
// from row 4 down to the row above the status line; a longer ladder
// scrolls, with an arrow in the right frame where steps lie above or below.
#pragma once

#include "core/ladder_value.h"
#include "input/pointer.h"
#include "screen/rect.h"

// Rows an empty ladder is offered with.
constexpr int emptyLadderRows = 20;
constexpr int tableColumns = 5;  // 1 discount, 2..5 the next step after 0..3 claims

// The ladder being edited: a copy of its steps, as a ladder value of its
// own, which goes back to the ladder whole (commitLadder) when the user
// keeps the edits.
struct WorkingCopy {
    LadderTable table;  // the steps alone, without the records after step 31
    // Drawn with its values: a step of the ladder, or one whose cells were
    // visited. The rows an empty ladder or a new step starts with show only
    // their number until then. Index = step; 0 unused.
    bool shown[ladderMaxStep + 1];
    // The file holds records after step 31, so all 31 steps stay.
    bool keepsSurplus;
};

// The page: the step on the top table row, and how many rows the screen has.
struct TablePage {
    int first;
    int rows;
};

// A working copy of the ladder, 20 empty rows when it has no steps.
WorkingCopy workingCopyOf(const LadderTable& ladder, bool keepsSurplus);
int stepsOf(const WorkingCopy& copy);
// Whether two copies hold the same steps, bit for bit.
bool sameCopy(const WorkingCopy& a, const WorkingCopy& b);

// A cell whose value the ladder cannot use: a discount above 100 or not a
// number, a next step outside 1..count.
bool cellInvalid(const WorkingCopy& copy, int step, int column);
// The first such cell in reading order; false when there is none.
bool firstInvalidCell(const WorkingCopy& copy, int* step, int* column);

TablePage firstPage();
// Moves the page as little as possible so step is on it.
void followStep(TablePage& page, int step, int count);
// The page moved by delta rows, kept within the ladder.
void scrollPage(TablePage& page, int delta, int count);

int screenRowOf(const TablePage& page, int step);
int cellScreenCol(int column);
int cellEditWidth(int column);
// The cells step's cell in column takes on the page while it is edited.
Rect cellRect(const TablePage& page, int step, int column);
// The step and column of the cell a click falls on; false off the cells,
// the rows under the last step included.
bool cellAt(const TablePage& page, int count, const PointerEvent& click, int* step, int* column);
// Whether a click falls on the arrow above (-1) or below (+1) the page, as
// drawn; 0 if neither.
int arrowAt(const TablePage& page, int count, const PointerEvent& click);

// The header, every row of the page, and the arrows.
void drawTable(const WorkingCopy& copy, const TablePage& page);
// The text a cell holds drawn again in the colour its value asks for.
void drawCellText(const WorkingCopy& copy, const TablePage& page, int step, int column, const char* text);
