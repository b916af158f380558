// The bytes that bring a terminal up to date with the cell grid: only the
// cells that differ from what it shows, attributes sent only where they
// differ from those in force (they stay in force from one frame to the
// next), the cheapest cursor move, and the cursor's look. Nothing here
// speaks to a terminal library: the backend hands in the terminal's control
// strings, so every byte can be checked without a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "terminal/charset.h"
#include "terminal/terminal_look.h"
#include "terminal/window_place.h"

// A terminal's control strings, without padding marks. An empty string (or
// function result) means the terminal lacks that capability.
struct TerminalStrings {
    std::string clearScreen;  // blanks the screen, cursor to the top left
    std::string attrsOff;     // normal attributes and the terminal's own colours
    std::string boldOn;
    std::string underlineOn;
    std::string reverseOn;
    std::string cursorHidden;
    std::string cursorNormal;
    std::string cursorVeryVisible;  // the block, where no cursor style string exists
    std::string eraseToEnd;         // blanks from the cursor to the end of its row
    std::function<std::string(int row, int col)> moveTo;
    std::function<std::string(int col)> moveToColumn;
    // Relative moves: one cell left, right or up, and that many cells.
    std::string cursorLeft;
    std::string cursorRight;
    std::string cursorUp;
    std::function<std::string(int count)> moveLeft;
    std::function<std::string(int count)> moveRight;
    std::function<std::string(int count)> moveUp;
    std::function<std::string(int count)> moveDown;
    // Blanks this many cells from the cursor on; the cursor stays.
    std::function<std::string(int count)> eraseChars;
    // A foreground code: a colour 0..15, or a shade (foregroundCode).
    std::function<std::string(int colour)> foreground;
    std::function<std::string(int colour)> background;
    // The cursor style string for an underline or a block cursor.
    std::function<std::string(CursorStyle style)> cursorStyle;
    // The scroll region, rows top to bottom (counted from 0, both included);
    // it puts the cursor in an unknown place. Empty where there is none.
    std::function<std::string(int top, int bottom)> scrollRegion;
    // Left and right margins for the scroll region (columns, both
    // included), and what ends them; empty where the terminal has none.
    std::function<std::string(int left, int right)> sideMargins;
    std::string marginsOff;
    // The region's rows moved up (new blank rows at its bottom) or down by
    // count, wherever the cursor is; else one row at a time with the cursor
    // on the region's bottom (up) or top (down) row.
    std::function<std::string(int count)> scrollUp;
    std::function<std::string(int count)> scrollDown;
    std::string scrollUpOne;
    std::string scrollDownOne;
    // The character set the cells are written in.
    CharacterSet characters;
    bool clearUsesBackground = false;  // clearing fills with the current background
    bool lastCellScrolls = false;      // drawing the bottom-right cell scrolls the screen
};

class FrameWriter {
  public:
    // readable: the terminal's palette, in which every pair hard to read is
    // drawn readable (terminalCellLook); without one, the attributes'
    // colours as they are.
    FrameWriter(TerminalStrings strings, ColourDepth depth, std::optional<Palette> readable = std::nullopt);

    // The next frame clears a terminal of this size and draws every cell,
    // the grid's top-left cell at the place's window cell.
    void redrawAll(int termRows, int termCols, WindowPlace place = {});
    // Tells the writer the cursor is hidden (the terminal was set up so).
    void cursorIsHidden();
    // The terminal was someone else's for a while: its cells, attributes,
    // cursor place and look are unknown until the next frame sets them.
    void forgetTerminal();

    // One frame: the grid (rows x cols cells of a code page 437 byte then an
    // attribute byte) and the cursor. Cells past the terminal's size are left
    // out; a terminal larger than the grid shows the rest in its own
    // colours. Empty when the terminal already shows all of it.
    std::string frame(const std::vector<uint8_t>& cells, int rows, int cols, int cursorRow, int cursorCol,
                      CursorStyle style);
    // Normal attributes again, before the terminal is handed back.
    std::string finish();
    // Whether a cursor style string was ever sent.
    bool styleSent() const { return styleSent_; }

  private:
    struct Pen {
        int foreground = -1;  // -1: the terminal's own colour
        int background = -1;
        bool bold = false;
        bool underline = false;
        bool reverse = false;
        bool operator==(const Pen&) const = default;
    };

    // A cell of the grid as byte | attr << 8, as shown_ keeps it; -1 is a
    // cell whose contents the terminal's picture does not tell.
    static constexpr int unknownCell = -1;
    static int cellValue(const std::vector<uint8_t>& cells, int row, int col, int cols) {
        size_t i = 2 * (static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col));
        return cells[i] | (cells[i + 1] << 8);
    }

    Pen penOf(uint8_t attr) const;
    // Whether a cell in this attribute shows its character as a blank.
    bool hidesChar(uint8_t attr) const { return looks_[attr].blank; }
    void clearScreen(std::string& out, const std::vector<uint8_t>& cells, int rows, int cols, bool coversTerminal);
    void scrollToMatch(std::string& out, const std::vector<uint8_t>& cells, int rows, int visibleCols, int cols);
    std::string scrollBytes(int top, int bottom, int left, int right, int shift);
    void setPen(std::string& out, const Pen& want);
    void appendAttr(std::string& out, const std::string& s);
    void moveTo(std::string& out, int row, int col, const std::vector<uint8_t>& cells, int cols);
    void drawCell(std::string& out, int row, int col, const std::vector<uint8_t>& cells, int cols);
    int eraseRun(std::string& out, int row, int col, int visibleCols, const std::vector<uint8_t>& cells, int cols);
    bool erasesAs(uint8_t attr) const;
    void placeCursor(std::string& out, int row, int col, CursorStyle style, const std::vector<uint8_t>& cells,
                     int cols);
    void parkCursor(std::string& out);
    void appendGlyph(std::string& out, uint8_t b);
    void noteAttrsOff();
    bool drawsInPlace(uint8_t b) const;
    int& shownAt(int row, int col) { return shown_[static_cast<size_t>(row * termCols_ + col)]; }

    TerminalStrings strings_;
    ColourDepth depth_;
    std::array<CellLook, 256> looks_;  // per attribute, worked out once
    int termRows_ = 0;
    int termCols_ = 0;
    WindowPlace place_;  // the grid's place; every other place here is a grid cell
    bool mustClear_ = true;
    std::vector<int> shown_;  // per terminal cell: byte | attr << 8, or -1 if not known
    Pen pen_;
    bool penKnown_ = false;
    int row_ = 0;  // the terminal's cursor, when known
    int col_ = 0;
    bool placeKnown_ = false;
    CursorStyle style_ = CursorStyle::Hidden;
    bool styleKnown_ = false;
    bool styleSent_ = false;
    bool lineDrawing_ = false;  // the line-drawing set is in use, when known
    bool lineDrawingKnown_ = false;
    size_t attrRunStart_ = 0;  // where the last CSI ... m sequence in out began
    size_t attrRunEnd_ = std::string::npos;
};
