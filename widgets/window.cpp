#include "widgets/window.h"

#include <climits>
#include <cstring>

#include "screen/clamp.h"
#include "screen/colours.h"
#include "screen/glyphs.h"
#include "screen/output.h"
#include "screen/screen.h"

namespace {

// Sizes are cut to sizeLimit, as no screen is that wide or high. Positions
// are summed in long long so an odd row or column near the int limits
// cannot overflow.
bool fitsInt(long long v) { return v >= INT_MIN && v <= INT_MAX; }

void frameChar(long long row, long long col, int ch) {
    if (fitsInt(row) && fitsInt(col)) setCharAt(static_cast<int>(row), static_cast<int>(col), ch);
}

void shadowAt(long long row, long long col) {
    if (fitsInt(row) && fitsInt(col)) shadowCell(static_cast<int>(row), static_cast<int>(col));
}

// Every row of the window in blanks of attr, with the side frame lines.
void drawBody(long long row, long long col, int width, int height, int attr) {
    for (int i = 0; i < height; ++i) {
        if (!fitsInt(row + i) || !fitsInt(col)) continue;
        putFieldAt(static_cast<int>(row + i), static_cast<int>(col), width, attr, " ");
        frameChar(row + i, col, Glyph::DoubleVertical);
        frameChar(row + i, col + width - 1, Glyph::DoubleVertical);
    }
}

void drawFrameLines(long long row, long long col, int width, int height) {
    long long bottom = row + height - 1;
    long long right = col + width - 1;
    for (int j = 0; j < width; ++j) {
        frameChar(row, col + j, Glyph::DoubleHorizontal);
        frameChar(bottom, col + j, Glyph::DoubleHorizontal);
    }
    frameChar(row, col, Glyph::DoubleTopLeft);
    frameChar(row, right, Glyph::DoubleTopRight);
    frameChar(bottom, col, Glyph::DoubleBottomLeft);
    frameChar(bottom, right, Glyph::DoubleBottomRight);
}

// The window's rectangle moved one row down and two columns right (one on a
// narrow screen), minus the window itself.
void drawShadow(long long row, long long col, int width, int height) {
    int shift = screenCols() > 40 ? 2 : 1;
    for (int i = 1; i < height; ++i) {
        for (int k = 0; k < shift; ++k) shadowAt(row + i, col + width + k);
    }
    for (int j = shift; j < width + shift; ++j) shadowAt(row + height, col + j);
}

}  // namespace

int openWindow(int row, int col, int width, int height) {
    pushScreen();
    enterPopupColours();
    setCursorMode(0);
    int a = attrText();
    setAttr(a);
    width = clampTo(width, 0, sizeLimit);
    height = clampTo(height, 0, sizeLimit);
    // A window without cells has no frame and casts no shadow.
    if (width == 0 || height == 0) return 0;
    drawBody(row, col, width, height, a);
    drawFrameLines(row, col, width, height);
    drawShadow(row, col, width, height);
    return 0;
}

int closeWindow() {
    leavePopupColours();
    popScreen();
    return 0;
}

void shadowCell(int row, int col) {
    int foreground = getAttrAt(row, col) % 16;
    setAttrAt(row, col, foreground > 8 ? foreground - 8 : 7);
}

void measureText(const char* text, int* width, int* lines) {
    size_t longest = 0;
    size_t count = 0;
    if (text != nullptr) {
        const char* line = text;
        while (*line != '\0') {
            const char* end = std::strchr(line, '\n');
            size_t length = end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line);
            if (length > longest) longest = length;
            ++count;
            if (end == nullptr) break;
            line = end + 1;
        }
    }
    if (width != nullptr) *width = longest > INT_MAX ? INT_MAX : static_cast<int>(longest);
    if (lines != nullptr) *lines = count > INT_MAX ? INT_MAX : static_cast<int>(count);
}
