#include "screen/output.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "screen/console.h"

namespace {

int offset = 0;
int mode = 1;
int attribute = 0x07;
int conCols = 80;
int conRows = 25;
int layRows = 25;
int layCols = 80;

int cellCount() { return conCols * conRows; }

// Offsets wrap around the screen in both directions, so a negative position
// lands at the end instead of outside the console.
int wrapOffset(long long value) {
    long long total = cellCount();
    long long r = value % total;
    if (r < 0) r += total;
    return static_cast<int>(r);
}

// How many characters of a text the console can show from one position: a
// run never passes the last cell, so a longer text is only worth as much.
int visibleLength(size_t length) {
    return length > static_cast<size_t>(cellCount()) ? cellCount() : static_cast<int>(length);
}

// The offset after a run of length cells from the cursor; the cursor counts
// on for the whole run even where the screen cut it.
int offsetAfter(size_t length) {
    size_t total = static_cast<size_t>(cellCount());
    return wrapOffset(static_cast<long long>(offset) + static_cast<long long>(length % total));
}

void writeAtCursor(const char* chars, int count) {
    console().writeCharsAttr(chars, count, offset / conCols, offset % conCols, attribute);
}

}  // namespace

void syncCursor() {
    offset = wrapOffset(offset);
    if (mode != 0) console().setCursorPos(offset / conCols, offset % conCols);
}

void gotoRowCol(int row, int col) {
    offset = wrapOffset(static_cast<long long>(row) * conCols + col);
    syncCursor();
}

void setAttr(int attr) { attribute = attr; }

void setCursorMode(int newMode) {
    if (newMode != mode) {
        CursorShape shape = console().cursorShape();
        switch (newMode) {
        case 0: shape.visible = false; break;
        case 1:
            shape.startLine = shape.endLine - 1;
            shape.visible = true;
            break;
        case 2:
            shape.startLine = 0;
            shape.visible = true;
            break;
        default:
            shape.startLine = 0;
            shape.endLine = 0;
            shape.visible = true;
            break;
        }
        console().setCursorShape(shape);
    }
    mode = newMode;
    syncCursor();
}

void putChar(int ch) {
    char c = static_cast<char>(ch & 0xFF);
    writeAtCursor(&c, 1);
    offset = offsetAfter(1);
    syncCursor();
}

void putString(const char* text) {
    size_t length = std::strlen(text);
    if (length > 0) writeAtCursor(text, visibleLength(length));
    offset = offsetAfter(length);
    syncCursor();
}

void putCharAt(int row, int col, int attr, int ch) {
    gotoRowCol(row, col);
    setAttr(attr);
    putChar(ch);
}

void putStringAt(int row, int col, int attr, const char* text) {
    gotoRowCol(row, col);
    setAttr(attr);
    putString(text);
}

// The field is composed in a fixed buffer. A field wider than the buffer (a
// layout row of a very wide console) goes out in buffer-sized pieces, each
// starting where the last one ended, until the screen's end cuts it.
void putFieldAt(int row, int col, int width, int attr, const char* text) {
    gotoRowCol(row, col);
    setAttr(attr);
    if (width <= 0) return;
    int shown = std::min(width, cellCount() - offset);
    char field[fieldBufferSize];
    const char* next = text;
    int start = offset;
    for (int done = 0; done < shown;) {
        int n = std::min(fieldBufferSize, shown - done);
        for (int i = 0; i < n; ++i) field[i] = *next != '\0' ? *next++ : ' ';
        int at = start + done;
        console().writeCharsAttr(field, n, at / conCols, at % conCols, attribute);
        done += n;
    }
    offset = offsetAfter(static_cast<size_t>(width));
    syncCursor();
}

void putTextAt(int row, int col, const char* text) {
    size_t length = std::strlen(text);
    if (length > 0) console().writeChars(text, visibleLength(length), row, col);
}

void setCharAt(int row, int col, int ch) {
    char c = static_cast<char>(ch & 0xFF);
    console().writeChars(&c, 1, row, col);
}

int getAttrAt(int row, int col) {
    uint8_t cell[2] = {0, 0};
    console().readCells(cell, 2, row, col);
    return cell[1];
}

// A cell outside the console is refused by both calls, so nothing changes.
void setAttrAt(int row, int col, int attr) {
    uint8_t cell[2] = {' ', 0};
    console().readCells(cell, 2, row, col);
    cell[1] = static_cast<uint8_t>(attr & 0xFF);
    console().writeCells(cell, 2, row, col);
}

void clearScreen(int attr) {
    setCursorMode(0);
    for (int row = 0; row < layRows; ++row) putFieldAt(row, 0, layCols, attr, "");
    setAttr(attr);
    gotoRowCol(0, 0);
}

int screenRows() { return layRows; }
int screenCols() { return layCols; }

int cursorOffset() { return offset; }
void setCursorOffset(int value) { offset = wrapOffset(value); }
int cursorMode() { return mode; }
int currentAttr() { return attribute; }
int consoleRows() { return conRows; }
int consoleCols() { return conCols; }

void setConsoleSize(int rows, int cols) {
    conRows = std::clamp(rows, 1, maxConsoleSide);
    conCols = std::clamp(cols, 1, maxConsoleSide);
    offset = wrapOffset(offset);
}

void setLayoutSize(int rows, int cols) {
    layRows = rows;
    layCols = cols;
}

void resetOutputState() {
    offset = 0;
    mode = 1;
    attribute = 0x07;
    conCols = 80;
    conRows = 25;
    layRows = 25;
    layCols = 80;
}
