// A rectangle of screen cells, the one shape every widget and view tests a
// click against: each draws its targets as Rects and asks whether the
// click's cell lies in one, in the screen coordinates it draws in.
#pragma once

struct Rect {
    int row = 0;  // the top-left cell
    int col = 0;
    int rows = 0;  // the size; a Rect of no rows or columns holds no cell
    int cols = 0;

    // Half-open: row .. row + rows - 1 and col .. col + cols - 1, so the
    // cell just past either end is outside. Worked in long long, so a Rect
    // near the int limits never overflows.
    constexpr bool contains(int r, int c) const {
        long long dr = static_cast<long long>(r) - row;
        long long dc = static_cast<long long>(c) - col;
        return dr >= 0 && dr < rows && dc >= 0 && dc < cols;
    }
};

// The cols cells of one row from col: a label, a title, a button, a field.
constexpr Rect rowSpan(int row, int col, int cols) { return Rect{row, col, 1, cols}; }
