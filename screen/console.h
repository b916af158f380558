// The console layer: the video, keyboard and host services the screen code
// is written against. Everything above this file sees only this interface;
// the terminal backend and the scripted console provide it.
#pragma once

#include <cstdint>
#include <vector>

struct VideoMode {
    int colourBits;  // 1 = monochrome, 4 = 16 colours
    int cols;
    int rows;
};

// A place on the console, 1-based: x the column, y the row.
struct ConsolePlace {
    int x;
    int y;
};

// Cursor shape in scan lines of a 16-line character cell.
struct CursorShape {
    int startLine;
    int endLine;
    int width;
    bool visible;
};

class Console {
  public:
    virtual ~Console() = default;

    // Video. Cells are a character byte (code page 437) then an attribute byte.
    virtual VideoMode videoMode() = 0;
    virtual void setCursorPos(int row, int col) = 0;
    virtual CursorShape cursorShape() = 0;
    virtual void setCursorShape(const CursorShape& shape) = 0;
    // Writes count characters from (row, col) in one attribute.
    virtual void writeCharsAttr(const char* chars, int count, int row, int col, int attr) = 0;
    // Writes count characters from (row, col), keeping the cells' attributes.
    virtual void writeChars(const char* chars, int count, int row, int col) = 0;
    // Copies byteCount bytes of cells (2 per cell) from / to (row, col) on.
    virtual void readCells(uint8_t* cells, int byteCount, int row, int col) = 0;
    virtual void writeCells(const uint8_t* cells, int byteCount, int row, int col) = 0;
    // The console cursor found at start.
    virtual ConsolePlace startCursor() = 0;

    // Keyboard, in the getch protocol: a character code 1..255, or 0 followed
    // on the next read by the scan code of an extended key, or -1 when the
    // read failed. keyHit never blocks and consumes nothing.
    virtual bool keyHit() = 0;
    virtual int readChar() = 0;
    // True once the keyboard is gone (the user is leaving): every read then
    // gives Esc.
    virtual bool inputGone() { return false; }

    // Host.
    virtual void tone(int hz, int ms) = 0;
    virtual void sleepMs(int ms) = 0;
    // Local time of day as "HH:MM:SS" plus NUL.
    virtual void timeOfDay(char out[9]) = 0;
    // Milliseconds until the time of day reaches its next whole second,
    // 1..1000.
    virtual int msToNextSecond() = 0;
    // Milliseconds on a clock that never goes back, for timing idle tasks.
    virtual long long monotonicMs() = 0;
};

// Largest number of rows or columns a console has, so that rows x columns
// cells of two bytes each stay within an int.
constexpr int maxConsoleSide = 32767;

// The video part over a grid of cells, with the placement rules the output
// code relies on: a write that passes the last column goes on at the start of
// the next row, one that passes the last cell of the screen is cut there, and
// a position outside the grid writes nothing.
class CellGrid : public Console {
  public:
    CellGrid(int cols, int rows, int colourBits);

    VideoMode videoMode() override;
    void setCursorPos(int row, int col) override;
    CursorShape cursorShape() override;
    void setCursorShape(const CursorShape& shape) override;
    void writeCharsAttr(const char* chars, int count, int row, int col, int attr) override;
    void writeChars(const char* chars, int count, int row, int col) override;
    void readCells(uint8_t* cells, int byteCount, int row, int col) override;
    void writeCells(const uint8_t* cells, int byteCount, int row, int col) override;
    ConsolePlace startCursor() override;

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    uint8_t charAt(int row, int col) const;
    uint8_t attrAt(int row, int col) const;
    int cursorRow() const { return cursorRow_; }
    int cursorCol() const { return cursorCol_; }
    // Writes and reads that named a position outside the grid (refused).
    uint64_t outsideAccesses() const { return outsideAccesses_; }
    // Calls of setCursorShape and setCursorPos (refused positions included),
    // so tests can tell a cursor that was left alone from one set again.
    uint64_t cursorShapeCalls() const { return cursorShapeCalls_; }
    uint64_t cursorPosCalls() const { return cursorPosCalls_; }
    void setStartCursor(int x, int y);
    void setColourBits(int bits) { colourBits_ = bits; }

  protected:
    // First cell index a run from (row, col) may use, or -1 when outside.
    int cellIndex(int row, int col);
    // Called after any change to cells [first, first + count).
    virtual void cellsChanged(int first, int count) {
        (void)first;
        (void)count;
    }

    std::vector<uint8_t> cells_;  // rows * cols * 2
    int cols_;
    int rows_;
    int colourBits_;
    int cursorRow_ = 0;
    int cursorCol_ = 0;
    CursorShape shape_{14, 15, 1, true};
    int startX_ = 1;
    int startY_ = 1;
    // Wide and unsigned, so a session of any length cannot overflow them.
    uint64_t outsideAccesses_ = 0;
    uint64_t cursorShapeCalls_ = 0;
    uint64_t cursorPosCalls_ = 0;
};

// The console in use. Until one is installed, a detached 80 x 25 grid whose
// keyboard is gone answers.
Console& console();
void installConsole(Console* c);
// No console installed: the detached one answers again.
void resetConsoleState();
