/*
 * Turns the ladder into an editable copy, checks its cells, and maps steps and columns to screen
 * positions for both drawing and clicks. Drawing and hit testing share the same position
 * functions, so a change in layout must keep the fixed format strings in step with them. The
 * caller owns the copy and the page and passes them to each call; nothing is kept here between
 * calls. After the step count changes, the page has to be clamped again through followStep or
 * scrollPage.
 */
#include "app/ladder_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/ladder_notice.h"
#include "core/number_text.h"
#include "screen/colours.h"
#include "screen/glyphs.h"
#include "screen/output.h"
#include "widgets/status_line.h"

namespace {

constexpr int lineSize = 80;
constexpr int tableCol = 10;
constexpr int valuesCol = 20;
constexpr int innerWidth = 59;
// The left frame stands at column 10 and 59 inner cells follow, so the right frame is at column 70
// and a full row takes 61 cells.
constexpr int rightFrameCol = tableCol + innerWidth + 1;
constexpr int headerRow = 2;
constexpr int firstTableRow = 4;

// Discount cell: "%5.1f" in six cells while editing, five in the table.
constexpr int discountEditWidth = 6;
constexpr int discountShowWidth = 5;
constexpr int nextWidth = 2;

int cellShowWidth(int column) { return column == 1 ? discountShowWidth : nextWidth; }

int cellAttr(const WorkingCopy& copy, int step, int column) {
    return cellInvalid(copy, step, column) ? attrFieldInvalid() : attrField();
}

// The top of the frame's right part, beside the menu titles, names the file
// the ladder is kept in; the titles stay in view.
constexpr int fileTitleCol = 35;

void drawFileTitle() {
    constexpr int width = rightFrameCol - fileTitleCol + 1;
    // The title part is 36 cells wide. A name of at most 32 cells plus its two spaces fills 34,
    // which leaves one line cell before it and the corner after it.
    std::string name = " " + ladderFileShown(width - 4) + " ";
    char line[lineSize];
    std::memset(line, Glyph::SingleHorizontal, width);
    line[width - 1] = Glyph::SingleTopRight;
    line[width] = '\0';
    std::memcpy(line + 1, name.data(), name.size());
    putStringAt(headerRow - 1, fileTitleCol, attrText(), line);
}

void drawHeader() {
    drawFileTitle();
    char line[lineSize];
    std::snprintf(line, sizeof line, "%c Trede   Korting   0 schades 1 schade  2 schades 3 schades %c",
                  Glyph::SingleVertical, Glyph::SingleVertical);
    putStringAt(headerRow, tableCol, attrText(), line);
    std::snprintf(line, sizeof line, "%c%*s%c", Glyph::SingleVertical, innerWidth, "", Glyph::SingleVertical);
    std::memset(line + 2, Glyph::SingleHorizontal, 7);
    // Five rules of nine cells, starting every ten cells, line up with the value columns at 20,
    // 30, 40, 50 and 60 and leave a blank between them.
    for (int group = 0; group < 5; ++group) std::memset(line + 10 + 10 * group, Glyph::SingleHorizontal, 9);
    putStringAt(headerRow + 1, tableCol, attrText(), line);
}

// A row below the ladder's last step: the frame only.
void drawEmptyRow(int row) {
    char line[lineSize];
    std::snprintf(line, sizeof line, "%c%*s%c", Glyph::SingleVertical, innerWidth, "", Glyph::SingleVertical);
    putStringAt(row, tableCol, attrText(), line);
}

void drawFrameRow(int row, int step) {
    char line[lineSize];
    // One space, three digits and 55 blanks make up innerWidth; change them together or the right
    // frame shifts.
    std::snprintf(line, sizeof line, "%c %3d%55s%c", Glyph::SingleVertical, step, "", Glyph::SingleVertical);
    putStringAt(row, tableCol, attrText(), line);
}

// A value too wide for its cells is shown in a shorter form (a discount)
// or as "**" (a next step beyond -9..99, which the file may hold); either
// way the row stays inside its frame. A value the ladder cannot use is
// drawn over in the marked colour.
void drawValues(int row, const WorkingCopy& copy, int step) {
    char discount[discountShowWidth + 1];
    fitNumber(discount, sizeof discount, stepDiscount(copy.table, step), discountShowWidth, 1, Align::Right);
    char next[4][nextWidth + 1];
    for (int c = 0; c < 4; ++c) fitInt(next[c], sizeof next[c], stepNext(copy.table, step, c), nextWidth);
    char line[lineSize];
    // The gaps put each value where cellScreenCol expects it: 5 cells plus 5 blanks, then 2 plus
    // 8, give columns 20, 30, 40, 50 and 60.
    std::snprintf(line, sizeof line, "%s     %s        %s        %s        %s", discount, next[0], next[1], next[2],
                  next[3]);
    putStringAt(row, valuesCol, attrField(), line);
    for (int column = 1; column <= tableColumns; ++column) {
        if (!cellInvalid(copy, step, column)) continue;
        const char* text = column == 1 ? discount : next[column - 2];
        putStringAt(row, cellScreenCol(column), attrFieldInvalid(), text);
    }
}

// The arrows stand in the right frame, on the page's first and last row,
// where steps lie above or below it.
Rect upArrowRect() { return rowSpan(firstTableRow, rightFrameCol, 1); }
Rect downArrowRect(const TablePage& page) { return rowSpan(firstTableRow + page.rows - 1, rightFrameCol, 1); }
bool stepsAbove(const TablePage& page) { return page.first > 1; }
// With 20 rows and 31 steps, a page starting at 1 ends at step 20, so more lie below; starting at
// 12 it ends at 31 and none do.
bool stepsBelow(const TablePage& page, int count) { return page.first + page.rows - 1 < count; }

void drawArrows(const TablePage& page, int count) {
    Rect up = upArrowRect();
    Rect down = downArrowRect(page);
    if (stepsAbove(page)) putCharAt(up.row, up.col, attrOutput(), Glyph::ArrowUp);
    if (stepsBelow(page, count)) putCharAt(down.row, down.col, attrOutput(), Glyph::ArrowDown);
}

// The highest first step that still fills the page: 31 steps on 20 rows give 12. A ladder shorter
// than the page gives 1, which also keeps the clamp bounds in order.
int lastFirst(const TablePage& page, int count) { return std::max(1, count - page.rows + 1); }

}  // namespace

WorkingCopy workingCopyOf(const LadderTable& ladder, bool keepsSurplus) {
    WorkingCopy copy{};
    copy.table = ladderSteps(ladder);
    // Only the steps the ladder counts; setting the count clears the rest.
    copy.table.stepCount = ladderMaxStep;
    setStepCount(copy.table, ladder.stepCount);
    // Marked before the empty rows are offered, so those rows keep showing only their number.
    for (int n = 1; n <= stepsOf(copy); ++n) copy.shown[n] = true;
    if (stepsOf(copy) == 0) setStepCount(copy.table, emptyLadderRows);
    copy.keepsSurplus = keepsSurplus;
    return copy;
}

int stepsOf(const WorkingCopy& copy) { return copy.table.stepCount; }

// The shown marks are not compared, so merely visiting a cell does not make two copies differ.
bool sameCopy(const WorkingCopy& a, const WorkingCopy& b) {
    if (stepsOf(a) != stepsOf(b)) return false;
    for (int n = 1; n <= stepsOf(a); ++n)
        if (!sameStep(a.table.stepSlots[n], b.table.stepSlots[n])) return false;
    return true;
}

bool cellInvalid(const WorkingCopy& copy, int step, int column) {
    if (column == 1) {
        float discount = stepDiscount(copy.table, step);
        // NaN compares false with everything, so it needs its own test. A negative discount is
        // accepted.
        return std::isnan(discount) || discount > 100.0f;
    }
    int next = stepNext(copy.table, step, column - 2);
    // Checked against the copy's present count, so removing a step can invalidate cells elsewhere:
    // going from 20 to 19 steps marks each next step of 20.
    return next < 1 || next > stepsOf(copy);
}

// The outputs are written only when a cell is found; on false they keep what the caller had.
bool firstInvalidCell(const WorkingCopy& copy, int* step, int* column) {
    for (int n = 1; n <= stepsOf(copy); ++n) {
        for (int c = 1; c <= tableColumns; ++c) {
            if (!cellInvalid(copy, n, c)) continue;
            *step = n;
            *column = c;
            return true;
        }
    }
    return false;
}

// A status line on row 24 gives 20 rows; a very low screen still gets one.
TablePage firstPage() { return {1, std::max(1, statusRow() - firstTableRow)}; }

void followStep(TablePage& page, int step, int count) {
    if (step < page.first) page.first = step;
    if (step >= page.first + page.rows) page.first = step - page.rows + 1;
    // Also pulls the page back after the ladder has shrunk. With 20 rows, a page at 12 moves to 11
    // when 31 steps become 30. Without a shrink, step 25 seen from page 1 moves the page to 6.
    page.first = std::clamp(page.first, 1, lastFirst(page, count));
}

void scrollPage(TablePage& page, int delta, int count) {
    page.first = std::clamp(page.first + delta, 1, lastFirst(page, count));
}

int screenRowOf(const TablePage& page, int step) { return firstTableRow + step - page.first; }
int cellScreenCol(int column) { return column == 1 ? valuesCol : valuesCol + 10 * (column - 1); }
int cellEditWidth(int column) { return column == 1 ? discountEditWidth : nextWidth; }

Rect cellRect(const TablePage& page, int step, int column) {
    return rowSpan(screenRowOf(page, step), cellScreenCol(column), cellEditWidth(column));
}

bool cellAt(const TablePage& page, int count, const PointerEvent& click, int* step, int* column) {
    // The steps on the page; the rows under the last step hold no cells.
    int last = std::min(page.first + page.rows - 1, count);
    for (int s = page.first; s <= last; ++s) {
        // Uses the editing width, so the discount's sixth cell can be clicked although the table
        // fills only five.
        for (int c = 1; c <= tableColumns; ++c) {
            if (!click.clicks(cellRect(page, s, c))) continue;
            *step = s;
            *column = c;
            return true;
        }
    }
    return false;
}

int arrowAt(const TablePage& page, int count, const PointerEvent& click) {
    // An arrow that is not drawn takes no clicks, so the tests match those in drawArrows.
    if (stepsAbove(page) && click.clicks(upArrowRect())) return -1;
    if (stepsBelow(page, count) && click.clicks(downArrowRect(page))) return 1;
    return 0;
}

void drawTable(const WorkingCopy& copy, const TablePage& page) {
    drawHeader();
    for (int i = 0; i < page.rows; ++i) {
        int step = page.first + i;
        int row = firstTableRow + i;
        if (step > stepsOf(copy)) {
            drawEmptyRow(row);
            continue;
        }
        drawFrameRow(row, step);
        if (copy.shown[step]) drawValues(row, copy, step);
    }
    // Comes last because each row draws its own right frame and would wipe the arrows.
    drawArrows(page, stepsOf(copy));
}

// The step must be on the page, and its value already stored in the copy, since the colour comes
// from there and not from text.
void drawCellText(const WorkingCopy& copy, const TablePage& page, int step, int column, const char* text) {
    char cell[lineSize];
    // The discount is drawn at its editing width, so padding clears the sixth cell that the editor
    // may have filled.
    int width = column == 1 ? cellEditWidth(column) : cellShowWidth(column);
    std::snprintf(cell, sizeof cell, "%-*.*s", width, width, text);
    putStringAt(screenRowOf(page, step), cellScreenCol(column), cellAttr(copy, step, column), cell);
}
