/*
 * Keeps the screen as a flat array of character and attribute byte pairs, row after row, and hands
 * out the console in use. Reads and writes of runs turn their position into a cell index, cut the
 * run at the end of the grid and, for writes, report the changed cells through a hook that
 * subclasses may override. Callers reach whichever console is installed through one accessor,
 * which falls back to a built-in grid.
 */
#include "screen/console.h"

#include <algorithm>
#include <cstring>

#include "screen/clamp.h"

// Both sides are at least 1 after the clamp, so the grid always has a cell.
CellGrid::CellGrid(int cols, int rows, int colourBits)
    : cols_(clampTo(cols, 1, maxConsoleSide)), rows_(clampTo(rows, 1, maxConsoleSide)), colourBits_(colourBits) {
    cells_.assign(static_cast<size_t>(cols_) * static_cast<size_t>(rows_) * 2, 0);
    for (size_t i = 0; i < cells_.size(); i += 2) {
        cells_[i] = ' ';
        cells_[i + 1] = 0x07;
    }
}

VideoMode CellGrid::videoMode() { return {colourBits_, cols_, rows_}; }

void CellGrid::setCursorPos(int row, int col) {
    ++cursorPosCalls_;
    // A refused position still counts as a call, but the cursor stays where it was.
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) {
        ++outsideAccesses_;
        return;
    }
    cursorRow_ = row;
    cursorCol_ = col;
}

CursorShape CellGrid::cursorShape() { return shape_; }
void CellGrid::setCursorShape(const CursorShape& shape) {
    ++cursorShapeCalls_;
    shape_ = shape;
}

// The check comes before callers look at their count, so a bad position is counted even for an
// empty run.
int CellGrid::cellIndex(int row, int col) {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) {
        ++outsideAccesses_;
        return -1;
    }
    return row * cols_ + col;
}

void CellGrid::writeCharsAttr(const char* chars, int count, int row, int col, int attr) {
    int first = cellIndex(row, col);
    if (first < 0 || count <= 0) return;
    // On an 80 x 25 grid, ten characters from row 24, column 75 start at cell 1995, so only 5 are
    // written.
    int n = std::min(count, rows_ * cols_ - first);
    for (int i = 0; i < n; ++i) {
        cells_[2 * (first + i)] = static_cast<uint8_t>(chars[i]);
        cells_[2 * (first + i) + 1] = static_cast<uint8_t>(attr);
    }
    cellsChanged(first, n);
}

void CellGrid::writeChars(const char* chars, int count, int row, int col) {
    int first = cellIndex(row, col);
    if (first < 0 || count <= 0) return;
    int n = std::min(count, rows_ * cols_ - first);
    for (int i = 0; i < n; ++i) cells_[2 * (first + i)] = static_cast<uint8_t>(chars[i]);
    cellsChanged(first, n);
}

// Bytes of the caller's buffer past the cut, or all of them when the position is refused, are left
// untouched.
void CellGrid::readCells(uint8_t* cells, int byteCount, int row, int col) {
    int first = cellIndex(row, col);
    if (first < 0 || byteCount <= 0) return;
    int n = std::min(byteCount, (rows_ * cols_ - first) * 2);
    std::memcpy(cells, &cells_[2 * static_cast<size_t>(first)], static_cast<size_t>(n));
}

void CellGrid::writeCells(const uint8_t* cells, int byteCount, int row, int col) {
    int first = cellIndex(row, col);
    if (first < 0 || byteCount <= 0) return;
    int n = std::min(byteCount, (rows_ * cols_ - first) * 2);
    std::memcpy(&cells_[2 * static_cast<size_t>(first)], cells, static_cast<size_t>(n));
    // Rounded up, because an odd byte count changes the character of one more cell: 3 bytes touch
    // 2 cells.
    cellsChanged(first, (n + 1) / 2);
}

ConsolePlace CellGrid::startCursor() { return {startX_, startY_}; }

void CellGrid::setStartCursor(int x, int y) {
    startX_ = x;
    startY_ = y;
}

// Gives 0 outside the grid and, unlike cellIndex, does not count the access.
uint8_t CellGrid::charAt(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return 0;
    return cells_[2 * (static_cast<size_t>(row) * cols_ + col)];
}

uint8_t CellGrid::attrAt(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return 0;
    return cells_[2 * (static_cast<size_t>(row) * cols_ + col) + 1];
}

namespace {

// Stands in until a real console is installed: a blank grid with no
// keyboard (every read is Esc) and a silent host.
class DetachedConsole : public CellGrid {
  public:
    DetachedConsole() : CellGrid(80, 25, 4) {}
    bool keyHit() override { return true; }
    int readChar() override { return 27; }
    void tone(int, int) override {}
    void sleepMs(int) override {}
    void timeOfDay(char out[9]) override { std::memcpy(out, "00:00:00", 9); }
    int msToNextSecond() override { return 1000; }
    long long monotonicMs() override { return 0; }
};

// The console installed; none means the detached one answers.
struct ConsoleState {
    Console* installed = nullptr;
};

ConsoleState consoleState;

}  // namespace

Console& console() {
    if (consoleState.installed == nullptr) {
        // Built on first use and kept from then on, so its cells survive a later install or reset.
        static DetachedConsole detached;
        return detached;
    }
    return *consoleState.installed;
}

// Only the pointer is kept: the caller owns the console and must keep it alive while installed.
// Null brings the detached one back.
void installConsole(Console* c) { consoleState.installed = c; }

void resetConsoleState() { consoleState = ConsoleState{}; }
