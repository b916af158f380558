#include "screen/output.h"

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

int textLength(const char* text) {
    size_t n = std::strlen(text);
    return n > static_cast<size_t>(cellCount()) ? cellCount() : static_cast<int>(n);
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
        case 0:
            shape.visible = false;
            break;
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
    console().writeCharsAttr(&c, 1, offset / conCols, offset % conCols, attribute);
    offset = wrapOffset(static_cast<long long>(offset) + 1);
    syncCursor();
}

void putString(const char* text) {
    int n = textLength(text);
    if (n > 0) console().writeCharsAttr(text, n, offset / conCols, offset % conCols, attribute);
    offset = wrapOffset(static_cast<long long>(offset) + n);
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

void putFieldAt(int row, int col, int width, int attr, const char* text) {
    gotoRowCol(row, col);
    setAttr(attr);
    if (width <= 0) return;
    if (width > fieldBufferSize) width = fieldBufferSize;
    char field[fieldBufferSize];
    int i = 0;
    for (; i < width && text[i] != '\0'; ++i) field[i] = text[i];
    for (; i < width; ++i) field[i] = ' ';
    console().writeCharsAttr(field, width, offset / conCols, offset % conCols, attribute);
    offset = wrapOffset(static_cast<long long>(offset) + width);
    syncCursor();
}

void putTextAt(int row, int col, const char* text) {
    int n = textLength(text);
    if (n > 0) console().writeChars(text, n, row, col);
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

void setAttrAt(int row, int col, int attr) {
    if (row < 0 || row >= conRows || col < 0 || col >= conCols) return;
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
    conRows = rows > 0 ? rows : 1;
    conCols = cols > 0 ? cols : 1;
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
