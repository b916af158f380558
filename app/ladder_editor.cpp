#include "app/ladder_editor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/number_text.h"
#include "input/keys.h"
#include "screen/colours.h"
#include "screen/glyphs.h"
#include "screen/output.h"
#include "screen/popup_scope.h"
#include "screen/screen.h"
#include "storage/ladder.h"
#include "widgets/field.h"

namespace {

constexpr int rowCount = 20;
constexpr int columnCount = 5;
constexpr int lineSize = 80;
constexpr int tableCol = 10;
constexpr int valuesCol = 20;
constexpr int innerWidth = 59;
constexpr int firstTableRow = 4;  // step n is drawn on screen row n + 3

// Discount cell: "%5.1f" in six cells while editing, five in the table.
constexpr int discountEditWidth = 6;
constexpr int discountShowWidth = 5;
constexpr int nextWidth = 2;

struct WorkingRow {
    float discount;
    int next[4];
};

struct WorkingCopy {
    WorkingRow rows[rowCount + 1];  // index = step; 0 unused
};

int screenRowOf(int step) { return firstTableRow + step - 1; }
int cellScreenCol(int column) { return column == 1 ? valuesCol : valuesCol + 10 * (column - 1); }
int cellWidth(int column) { return column == 1 ? discountEditWidth : nextWidth; }

void drawHeader() {
    char line[lineSize];
    std::snprintf(line, sizeof line, "%c Trede   Korting   0 domrek  1 domrek  2 domreks 3 domreks %c",
                  Glyph::SingleVertical, Glyph::SingleVertical);
    putStringAt(2, tableCol, attrText(), line);
    std::snprintf(line, sizeof line, "%c%*s%c", Glyph::SingleVertical, innerWidth, "", Glyph::SingleVertical);
    std::memset(line + 2, Glyph::SingleHorizontal, 7);
    for (int group = 0; group < 5; ++group) std::memset(line + 10 + 10 * group, Glyph::SingleHorizontal, 9);
    putStringAt(3, tableCol, attrText(), line);
}

void drawFrameRow(int step) {
    char line[lineSize];
    std::snprintf(line, sizeof line, "%c %3d%55s%c", Glyph::SingleVertical, step, "", Glyph::SingleVertical);
    putStringAt(screenRowOf(step), tableCol, attrText(), line);
}

// A value too wide for its cells is shown in a shorter form (a discount)
// or as "**" (a next step beyond -9..99, which the file may hold); either
// way the row stays inside its frame.
void drawValues(int step, const WorkingRow& row) {
    char discount[discountShowWidth + 1];
    fitNumber(discount, sizeof discount, row.discount, discountShowWidth, 1, Align::Right);
    char next[4][nextWidth + 1];
    for (int c = 0; c < 4; ++c) fitInt(next[c], sizeof next[c], row.next[c], nextWidth);
    char line[lineSize];
    std::snprintf(line, sizeof line, "%s     %s        %s        %s        %s", discount, next[0], next[1], next[2],
                  next[3]);
    putStringAt(screenRowOf(step), valuesCol, attrField(), line);
}

void openTable(WorkingCopy& copy) {
    drawHeader();
    for (int n = 1; n <= rowCount; ++n) {
        drawFrameRow(n);
        copy.rows[n] = WorkingRow{0.0f, {0, 0, 0, 0}};
    }
    int shown = ladderCount() < rowCount ? ladderCount() : rowCount;
    for (int n = 1; n <= shown; ++n) {
        copy.rows[n].discount = ladderDiscount(n);
        for (int c = 0; c < 4; ++c) copy.rows[n].next[c] = ladderNextStep(n, c);
        drawValues(n, copy.rows[n]);
    }
}

// The text offered for a cell: "%5.1f" of the discount, or its
// six-character form ("-100.0") or a shorter one when that does not fit; a
// next step as "%-2d", or "**" beyond two digits.
void formatCell(char* buffer, const WorkingRow& row, int column) {
    if (column != 1) {
        fitInt(buffer, lineSize, row.next[column - 2], nextWidth);
        return;
    }
    // "nan" in five cells; any other value in its own form when that fits.
    if (fitNumber(buffer, lineSize, row.discount, discountEditWidth - 1, 1, Align::Right) || std::isnan(row.discount))
        return;
    fitNumber(buffer, lineSize, row.discount, discountEditWidth, 1, Align::Right);
}

// Edits one cell and reads it back, whatever key ended the edit. A cell left
// with its text as offered keeps its exact value (11.25 offered as " 11.2",
// a NaN's bits, a next step beyond two digits), so merely passing through
// the table changes nothing.
KeyCode editCell(WorkingRow& row, int step, int column) {
    char buffer[lineSize];
    formatCell(buffer, row, column);
    int width = cellWidth(column);
    char offered[lineSize];
    std::snprintf(offered, sizeof offered, "%-*.*s", width, width, buffer);
    KeyCode key = editField(screenRowOf(step), cellScreenCol(column), width, attrField(), buffer);
    if (std::strcmp(buffer, offered) == 0) return key;
    if (column == 1)
        row.discount = toFloat32(std::strtod(buffer, nullptr));  // as atof reads, but defined when out of range
    else
        row.next[column - 2] = std::atoi(buffer);
    return key;
}

void move(int& step, int& column, KeyCode key) {
    switch (key) {
    case Key::Tab:
        if (++column > columnCount) ++step;
        break;
    case Key::ShiftTab:
        if (--column < 1) --step;
        break;
    case Key::Up: --step; break;
    case Key::Down: ++step; break;
    default: break;
    }
    if (step < 1) step = rowCount;
    if (step > rowCount) step = 1;
    if (column < 1) column = columnCount;
    if (column > columnCount) column = 1;
}

void commit(const WorkingCopy& copy) {
    for (int n = 1; n <= rowCount; ++n) {
        setLadderDiscount(n, copy.rows[n].discount);
        for (int c = 0; c < 4; ++c) setLadderNextStep(n, c, copy.rows[n].next[c]);
    }
}

}  // namespace

void editLadder() {
    WorkingCopy copy;
    PopupScope popup;
    openTable(copy);
    int step = 1;
    int column = 1;
    KeyCode key = 0;
    do {
        key = editCell(copy.rows[step], step, column);
        move(step, column, key);
    } while (key != Key::F3 && key != Key::Esc && key != Key::Enter);
    if (key != Key::Esc) commit(copy);
}
