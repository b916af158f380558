#include "terminal/frame_writer.h"

#include <cwchar>

#include <algorithm>
#include <array>
#include <utility>

#include "screen/cp437.h"

namespace {

// Changed cells this close after the cursor on its row are reached by
// drawing the unchanged ones between, when that is shorter than a move.
constexpr int longestGap = 8;

// Whether s is one select-graphic-rendition sequence, ESC [ digits and
// semicolons m, and so may be joined with its neighbour of the same kind.
bool isPlainAttrSequence(const std::string& s, size_t from) {
    if (s.size() < from + 3 || s[from] != '\x1b' || s[from + 1] != '[' || s.back() != 'm') return false;
    for (size_t i = from + 2; i + 1 < s.size(); ++i) {
        if ((s[i] < '0' || s[i] > '9') && s[i] != ';') return false;
    }
    return true;
}

// A one-cell move made count times over; empty where that is long anyway.
std::string repeated(const std::string& one, int count) {
    std::string out;
    if (one.empty() || count > longestGap) return out;
    for (int i = 0; i < count; ++i) out += one;
    return out;
}

}  // namespace

FrameWriter::FrameWriter(TerminalStrings strings, ColourDepth depth, std::optional<Palette> readable)
    : strings_(std::move(strings)), depth_(depth), looks_() {
    for (int attr = 0; attr < 256; ++attr) {
        looks_[static_cast<size_t>(attr)] = readable ? terminalCellLook(attr, depth, *readable) : cellLook(attr, depth);
    }
}

void FrameWriter::redrawAll(int termRows, int termCols, WindowPlace place) {
    termRows_ = std::max(termRows, 0);
    termCols_ = std::max(termCols, 0);
    place_ = place;
    shown_.assign(static_cast<size_t>(termRows_) * static_cast<size_t>(termCols_), unknownCell);
    mustClear_ = true;
    placeKnown_ = false;
}

void FrameWriter::forgetTerminal() {
    redrawAll(termRows_, termCols_, place_);
    penKnown_ = false;
    styleKnown_ = false;
    lineDrawingKnown_ = false;
}

void FrameWriter::cursorIsHidden() {
    style_ = CursorStyle::Hidden;
    styleKnown_ = true;
}

FrameWriter::Pen FrameWriter::penOf(uint8_t attr) const {
    const CellLook& look = looks_[attr];
    Pen pen;
    if (depth_ != ColourDepth::Mono) {
        PairColours colours = pairColours(look.pair, depth_);
        pen.foreground = foregroundCode(look, depth_);
        pen.background = colours.background;
    }
    pen.bold = look.bold;
    pen.underline = look.underline;
    pen.reverse = look.reverse;
    return pen;
}

std::string FrameWriter::frame(const std::vector<uint8_t>& cells, int rows, int cols, int cursorRow, int cursorCol,
                               CursorStyle style) {
    std::string out;
    attrRunEnd_ = std::string::npos;
    int visibleRows = std::max(0, std::min(rows, termRows_ - place_.top));
    int visibleCols = std::max(0, std::min(cols, termCols_ - place_.left));
    if (cells.size() < 2 * static_cast<size_t>(std::max(rows, 0)) * static_cast<size_t>(std::max(cols, 0))) {
        visibleRows = 0;
    }
    if (mustClear_) {
        clearScreen(out, cells, visibleRows, cols,
                    rows >= termRows_ && cols >= termCols_ && place_.top == 0 && place_.left == 0);
    } else {
        scrollToMatch(out, cells, visibleRows, visibleCols, cols);
    }
    for (int r = 0; r < visibleRows; ++r) {
        for (int c = 0; c < visibleCols; ++c) {
            if (shownAt(r, c) == cellValue(cells, r, c, cols)) continue;
            // Drawing there would scroll the whole screen up a line.
            if (strings_.lastCellScrolls && r + place_.top == termRows_ - 1 && c + place_.left == termCols_ - 1)
                continue;
            int erased = eraseRun(out, r, c, visibleCols, cells, cols);
            if (erased > 0) {
                c += erased - 1;
                continue;
            }
            moveTo(out, r, c, cells, cols);
            drawCell(out, r, c, cells, cols);
        }
    }
    bool onScreen = cursorRow >= 0 && cursorCol >= 0 && cursorRow < visibleRows && cursorCol < visibleCols;
    placeCursor(out, onScreen ? cursorRow : -1, cursorCol, style, cells, cols);
    return out;
}

std::string FrameWriter::finish() {
    std::string out;
    attrRunEnd_ = std::string::npos;
    if (!penKnown_ || !(pen_ == Pen{})) {
        appendAttr(out, strings_.attrsOff);
        noteAttrsOff();
        pen_ = Pen{};
        penKnown_ = true;
    }
    if (!strings_.characters.utf8 && (!lineDrawingKnown_ || lineDrawing_)) {
        out += strings_.characters.lineDrawingOff;
        lineDrawing_ = false;
        lineDrawingKnown_ = true;
    }
    return out;
}

// Turning the attributes off also leaves the line-drawing set on terminals
// whose attrsOff holds its switch; on others its state is not known.
void FrameWriter::noteAttrsOff() {
    const std::string& off = strings_.characters.lineDrawingOff;
    lineDrawingKnown_ = !off.empty() && strings_.attrsOff.find(off) != std::string::npos;
    lineDrawing_ = false;
}

// The bytes that show code page 437 byte b, the line-drawing set switched
// on or off for them.
void FrameWriter::appendGlyph(std::string& out, uint8_t b) {
    const CharacterSet& set = strings_.characters;
    if (isSpareCell(b)) {
        // A character from outside: itself where the terminal shows it in
        // one cell, else a visible "?", never another character ("?" is the
        // same in the line-drawing set).
        char32_t cp = cellCharacter(b);
        bool shows = set.utf8 && wcwidth(static_cast<wchar_t>(cp)) == 1;
        if (shows)
            appendUtf8(out, cp);
        else
            out += '?';
        return;
    }
    if (set.utf8) {
        appendUtf8(out, cp437ToUnicode(b));
        return;
    }
    bool lines = set.lineDrawing[b];
    if (!lineDrawingKnown_ || lines != lineDrawing_) {
        out += lines ? set.lineDrawingOn : set.lineDrawingOff;
        lineDrawing_ = lines;
        lineDrawingKnown_ = true;
        attrRunEnd_ = std::string::npos;
    }
    out += set.text[b];
}

// Whether byte b can be drawn again without switching character sets.
bool FrameWriter::drawsInPlace(uint8_t b) const {
    const CharacterSet& set = strings_.characters;
    return set.utf8 || (lineDrawingKnown_ && set.lineDrawing[b] == lineDrawing_);
}

// Clears in the commonest attribute where the terminal fills with the
// current background, so the blanks in it need not be sent; in the
// terminal's own colours where the grid leaves part of it uncovered.
void FrameWriter::clearScreen(std::string& out, const std::vector<uint8_t>& cells, int rows, int cols,
                              bool coversTerminal) {
    mustClear_ = false;
    if (strings_.clearScreen.empty()) return;  // every cell is drawn
    std::array<int, 256> counts{};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < std::min(cols, termCols_ - place_.left); ++c)
            ++counts[static_cast<size_t>(cellValue(cells, r, c, cols) >> 8)];
    }
    uint8_t common = static_cast<uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    Pen fill;
    if (strings_.clearUsesBackground && coversTerminal) {
        Pen p = penOf(common);
        fill.foreground = p.foreground;
        fill.background = p.background;
    }
    setPen(out, fill);
    out += strings_.characters.enable;
    out += strings_.clearScreen;
    attrRunEnd_ = std::string::npos;
    // The clear leaves the cursor in the window's top-left cell.
    row_ = -place_.top;
    col_ = -place_.left;
    placeKnown_ = true;
    // The cleared cells show blanks in the fill; a cell whose attribute
    // draws a blank just so is already right.
    Pen blank = penOf(common);
    blank.bold = false;
    if (blank == fill) std::fill(shown_.begin(), shown_.end(), ' ' | (common << 8));
}

void FrameWriter::appendAttr(std::string& out, const std::string& s) {
    if (s.empty()) return;
    if (attrRunEnd_ == out.size() && isPlainAttrSequence(s, 0)) {
        // ESC [ a m then ESC [ b m is ESC [ a ; b m; an empty list means 0.
        std::string before = out.substr(attrRunStart_ + 2, out.size() - attrRunStart_ - 3);
        std::string after = s.substr(2, s.size() - 3);
        out.resize(attrRunStart_);
        out += "\x1b[" + (before.empty() ? "0" : before) + ";" + (after.empty() ? "0" : after) + "m";
    } else {
        out += s;
        size_t esc = s.rfind('\x1b');
        if (esc == std::string::npos || !isPlainAttrSequence(s, esc)) {
            attrRunEnd_ = std::string::npos;
            return;
        }
        attrRunStart_ = out.size() - (s.size() - esc);
    }
    attrRunEnd_ = out.size();
}

void FrameWriter::setPen(std::string& out, const Pen& want) {
    if (penKnown_ && pen_ == want) return;
    // Modes are only switched off all at once, which also drops the colours.
    bool reset = !penKnown_ || (pen_.bold && !want.bold) || (pen_.underline && !want.underline) ||
                 (pen_.reverse && !want.reverse) || (pen_.foreground >= 0 && want.foreground < 0) ||
                 (pen_.background >= 0 && want.background < 0);
    if (reset) {
        appendAttr(out, strings_.attrsOff);
        noteAttrsOff();
        pen_ = Pen{};
    }
    if (want.bold && !pen_.bold) appendAttr(out, strings_.boldOn);
    if (want.underline && !pen_.underline) appendAttr(out, strings_.underlineOn);
    if (want.reverse && !pen_.reverse) appendAttr(out, strings_.reverseOn);
    if (want.foreground >= 0 && want.foreground != pen_.foreground && strings_.foreground) {
        appendAttr(out, strings_.foreground(want.foreground));
    }
    if (want.background >= 0 && want.background != pen_.background && strings_.background) {
        appendAttr(out, strings_.background(want.background));
    }
    pen_ = want;
    penKnown_ = true;
}

void FrameWriter::moveTo(std::string& out, int row, int col, const std::vector<uint8_t>& cells, int cols) {
    if (placeKnown_ && row_ == row && col_ == col) return;
    std::string best = strings_.moveTo ? strings_.moveTo(row + place_.top, col + place_.left) : std::string();
    auto consider = [&best](std::string candidate) {
        if (!candidate.empty() && (best.empty() || candidate.size() < best.size())) best = std::move(candidate);
    };
    auto relative = [&consider](const std::string& one, const std::function<std::string(int)>& many, int count) {
        consider(repeated(one, count));
        if (many) consider(many(count));
    };
    if (placeKnown_ && row_ != row && col_ == col) {
        if (row < row_) relative(strings_.cursorUp, strings_.moveUp, row_ - row);
        if (row > row_) relative(std::string(), strings_.moveDown, row - row_);
    }
    if (placeKnown_ && row_ == row) {
        if (col + place_.left == 0) consider("\r");
        if (strings_.moveToColumn) consider(strings_.moveToColumn(col + place_.left));
        if (col < col_) relative(strings_.cursorLeft, strings_.moveLeft, col_ - col);
        if (col > col_) relative(strings_.cursorRight, strings_.moveRight, col - col_);
        if (col > col_ && col - col_ <= longestGap && penKnown_) {
            // The cells between are drawn again as they are, in the pen in
            // force; any that needs another pen or is not known rules it out.
            std::string between;
            bool usable = true;
            for (int c = col_; c < col && usable; ++c) {
                int v = cellValue(cells, row, c, cols);
                uint8_t attr = static_cast<uint8_t>(v >> 8);
                auto b = static_cast<uint8_t>(v & 0xFF);
                usable = shownAt(row, c) == v && penOf(attr) == pen_ && !hidesChar(attr) && drawsInPlace(b);
                if (usable) appendGlyph(between, b);
            }
            if (usable) consider(between);
        }
    }
    out += best;
    attrRunEnd_ = std::string::npos;
    row_ = row;
    col_ = col;
    placeKnown_ = !best.empty();
}

// Whether erasing with the pen of attr leaves exactly the blank that attr
// shows: erasing fills with the background only, so neither underline nor
// reverse may be in it, and a terminal that erases to its own colours
// erases right only for cells in those.
bool FrameWriter::erasesAs(uint8_t attr) const {
    Pen p = penOf(attr);
    if (p.underline || p.reverse) return false;
    return strings_.clearUsesBackground || (p.foreground < 0 && p.background < 0);
}

// A run of blanks from (row, col) erased at once where that is shorter than
// drawing its changed cells; the cells it covers, 0 when it is not used.
int FrameWriter::eraseRun(std::string& out, int row, int col, int visibleCols, const std::vector<uint8_t>& cells,
                          int cols) {
    int v = cellValue(cells, row, col, cols);
    uint8_t attr = static_cast<uint8_t>(v >> 8);
    if ((v & 0xFF) != ' ' || !erasesAs(attr)) return 0;
    int run = 0;
    int changed = 0;
    while (col + run < visibleCols && cellValue(cells, row, col + run, cols) == v) {
        if (shownAt(row, col + run) != v) ++changed;
        ++run;
    }
    // Erasing leaves the cursor where it was; the next cell needs a move.
    std::string erase;
    if (col + place_.left + run == termCols_) erase = strings_.eraseToEnd;
    if (erase.empty() && strings_.eraseChars) erase = strings_.eraseChars(run);
    if (erase.empty() || erase.size() + 4 >= static_cast<size_t>(changed)) return 0;
    moveTo(out, row, col, cells, cols);
    setPen(out, penOf(attr));
    out += erase;
    attrRunEnd_ = std::string::npos;
    for (int c = col; c < col + run; ++c) shownAt(row, c) = v;
    return run;
}

void FrameWriter::drawCell(std::string& out, int row, int col, const std::vector<uint8_t>& cells, int cols) {
    int v = cellValue(cells, row, col, cols);
    uint8_t attr = static_cast<uint8_t>(v >> 8);
    setPen(out, penOf(attr));
    appendGlyph(out, hidesChar(attr) ? static_cast<uint8_t>(' ') : static_cast<uint8_t>(v & 0xFF));
    attrRunEnd_ = std::string::npos;
    shownAt(row, col) = v;
    // After the last column the cursor waits to wrap: its place is not
    // the same on every terminal, so the next move is an absolute one.
    if (col + place_.left + 1 >= termCols_) {
        placeKnown_ = false;
    } else {
        col_ = col + 1;
    }
}

// The cursor's look, and its place when it shows. row is -1 for a cursor
// outside the terminal, which is then left where it is.
void FrameWriter::placeCursor(std::string& out, int row, int col, CursorStyle style, const std::vector<uint8_t>& cells,
                              int cols) {
    bool changed = !styleKnown_ || style != style_;
    bool wasHidden = !styleKnown_ || style_ == CursorStyle::Hidden;
    style_ = style;
    styleKnown_ = true;
    if (style == CursorStyle::Hidden) {
        if (changed) out += strings_.cursorHidden;
        if (strings_.cursorHidden.empty()) parkCursor(out);
        return;
    }
    if (row >= 0) moveTo(out, row, col, cells, cols);
    if (!changed) return;
    std::string styleString = strings_.cursorStyle ? strings_.cursorStyle(style) : std::string();
    if (!styleString.empty()) {
        if (wasHidden) out += strings_.cursorNormal;
        out += styleString;
        styleSent_ = true;
    } else if (style == CursorStyle::Block && !strings_.cursorVeryVisible.empty()) {
        out += strings_.cursorVeryVisible;
    } else {
        out += strings_.cursorNormal;
    }
}

// A cursor that cannot be hidden waits in the terminal's bottom-right cell,
// where it covers the least of the form.
void FrameWriter::parkCursor(std::string& out) {
    if (termRows_ <= 0 || termCols_ <= 0 || !strings_.moveTo) return;
    int row = termRows_ - 1 - place_.top;
    int col = termCols_ - 1 - place_.left;
    if (placeKnown_ && row_ == row && col_ == col) return;
    std::string move = strings_.moveTo(row + place_.top, col + place_.left);
    if (move.empty()) return;
    out += move;
    attrRunEnd_ = std::string::npos;
    row_ = row;
    col_ = col;
    placeKnown_ = true;
}
