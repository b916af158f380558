#include "screen/output.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "screen/clamp.h"
#include "screen/console.h"

namespace {

// The cursor, cursor mode and current attribute, and the console and layout
// sizes; the start values are those before start-up.
struct OutputState {
    int offset = 0;
    int mode = 1;
    int attribute = 0x07;
    int conCols = 80;
    int conRows = 25;
    int layRows = 25;
    int layCols = 80;
};

OutputState outputState;

int cellCount() { return outputState.conCols * outputState.conRows; }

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
    return wrapOffset(static_cast<long long>(outputState.offset) + static_cast<long long>(length % total));
}

void writeAtCursor(const char* chars, int count) {
    console().writeCharsAttr(chars, count, outputState.offset / outputState.conCols,
                             outputState.offset % outputState.conCols, outputState.attribute);
}

}  // namespace

void syncCursor() {
    outputState.offset = wrapOffset(outputState.offset);
    if (outputState.mode != 0)
        console().setCursorPos(outputState.offset / outputState.conCols, outputState.offset % outputState.conCols);
}

void gotoRowCol(int row, int col) {
    outputState.offset = wrapOffset(static_cast<long long>(row) * outputState.conCols + col);
    syncCursor();
}

void setAttr(int attr) { outputState.attribute = attr; }

void setCursorMode(int newMode) {
    if (newMode != outputState.mode) {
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
    outputState.mode = newMode;
    syncCursor();
}

void putChar(int ch) {
    char c = static_cast<char>(ch & 0xFF);
    writeAtCursor(&c, 1);
    outputState.offset = offsetAfter(1);
    syncCursor();
}

void putString(const char* text) {
    size_t length = std::strlen(text);
    if (length > 0) writeAtCursor(text, visibleLength(length));
    outputState.offset = offsetAfter(length);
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
    int shown = std::min(width, cellCount() - outputState.offset);
    char field[fieldBufferSize];
    const char* next = text;
    int start = outputState.offset;
    for (int done = 0; done < shown;) {
        int n = std::min(fieldBufferSize, shown - done);
        for (int i = 0; i < n; ++i) field[i] = *next != '\0' ? *next++ : ' ';
        int at = start + done;
        console().writeCharsAttr(field, n, at / outputState.conCols, at % outputState.conCols, outputState.attribute);
        done += n;
    }
    outputState.offset = offsetAfter(static_cast<size_t>(width));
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
    for (int row = 0; row < outputState.layRows; ++row) putFieldAt(row, 0, outputState.layCols, attr, "");
    setAttr(attr);
    gotoRowCol(0, 0);
}

int screenRows() { return outputState.layRows; }
int screenCols() { return outputState.layCols; }

int cursorOffset() { return outputState.offset; }
void setCursorOffset(int value) { outputState.offset = wrapOffset(value); }
int cursorMode() { return outputState.mode; }
int currentAttr() { return outputState.attribute; }
int consoleRows() { return outputState.conRows; }
int consoleCols() { return outputState.conCols; }

void setConsoleSize(int rows, int cols) {
    outputState.conRows = clampTo(rows, 1, maxConsoleSide);
    outputState.conCols = clampTo(cols, 1, maxConsoleSide);
    outputState.offset = wrapOffset(outputState.offset);
}

void setLayoutSize(int rows, int cols) {
    outputState.layRows = rows;
    outputState.layCols = cols;
}

void resetOutputState() { outputState = OutputState{}; }
