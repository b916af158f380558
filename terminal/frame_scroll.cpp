// The frame writer's scrolling: rows that the new frame shows one or more
// rows higher or lower than the terminal does are moved there by the
// terminal's scroll region (within left and right margins where it has
// them), so a list that scrolls by a row costs the row it brings in rather
// than every row. Rows and columns here are the grid's, as everywhere in
// the writer; they become window cells (place_) only in scrollBytes.
#include <algorithm>
#include <climits>

#include "terminal/frame_writer.h"

namespace {

// Shifts tried each way: a wheel notch or a few arrow keys' worth; a page
// brings in all new rows, which moving gains nothing for.
constexpr int longestShift = 8;
// What reaching a run of cells to draw costs besides the cells: a cursor
// move and, often, a change of colours.
constexpr int runCost = 8;

}  // namespace

// The bytes that move rows top..bottom, columns left..right, by shift rows
// (up when positive), the region set back to the whole screen after.
std::string FrameWriter::scrollBytes(int top, int bottom, int left, int right, int shift) {
    // Without margins whole window rows move; with them only the grid's
    // columns given.
    const bool margins = left > 0 || right < termCols_ - 1;
    std::string out = strings_.scrollRegion(top + place_.top, bottom + place_.top);
    if (margins) out += strings_.sideMargins(left + place_.left, right + place_.left);
    const int count = std::abs(shift);
    const std::function<std::string(int)>& many = shift > 0 ? strings_.scrollUp : strings_.scrollDown;
    std::string moved = many ? many(count) : std::string();
    if (moved.empty()) {
        // One row at a time, from the edge the rows leave by.
        const std::string& one = shift > 0 ? strings_.scrollUpOne : strings_.scrollDownOne;
        if (one.empty() || !strings_.moveTo) return std::string();
        moved = strings_.moveTo((shift > 0 ? bottom : top) + place_.top, left + place_.left);
        for (int i = 0; i < count; ++i) moved += one;
    }
    out += moved;
    out += strings_.scrollRegion(0, termRows_ - 1);
    if (margins) out += strings_.marginsOff;
    return out;
}

// Finds the band of rows (and, with margins, of columns) whose moving by a
// few rows leaves the fewest cells to draw, and moves it when that saves
// more than the bytes the move costs. The cells it moves are the terminal's
// cells from then on; the rows it brings in are not known until drawn.
void FrameWriter::scrollToMatch(std::string& out, const std::vector<uint8_t>& cells, int rows, int visibleCols,
                                int cols) {
    if (!strings_.scrollRegion || rows < 3 || visibleCols <= 0) return;
    if (!strings_.scrollUp && strings_.scrollUpOne.empty()) return;
    const bool haveMargins = strings_.sideMargins && !strings_.marginsOff.empty();
    int left = visibleCols;
    int right = -1;
    int changedRows = 0;
    for (int r = 0; r < rows; ++r) {
        bool changed = false;
        for (int c = 0; c < visibleCols; ++c) {
            if (shownAt(r, c) == cellValue(cells, r, c, cols)) continue;
            changed = true;
            left = std::min(left, c);
            right = std::max(right, c);
        }
        changedRows += changed ? 1 : 0;
    }
    // Only a change over several rows can be a scroll.
    if (right < 0 || changedRows < 3) return;
    // Without margins whole rows move: the window's cells beside the grid
    // too, which no frame draws (blank in the terminal's own colours), and
    // in shown_ the columns past the grid, which must match as they are.
    if (!haveMargins) {
        left = 0;
        right = termCols_ - 1;
    }
    const int lastDrawn = std::min(right, visibleCols - 1);
    const int width = lastDrawn - left + 1;
    // About the bytes of drawing row r while the terminal shows row from
    // there: its differing cells and the runs they come in.
    auto drawCost = [&](int r, int from) {
        int cost = 0;
        bool inRun = false;
        for (int c = left; c <= lastDrawn; ++c) {
            bool differs = shownAt(from, c) != cellValue(cells, r, c, cols);
            cost += differs ? 1 + (inRun ? 0 : runCost) : 0;
            inRun = differs;
        }
        return cost;
    };
    std::vector<int> now(static_cast<size_t>(rows), 0);
    for (int r = 0; r < rows; ++r) now[static_cast<size_t>(r)] = drawCost(r, r);
    const int broughtInCost = width + runCost;
    std::vector<int> after(static_cast<size_t>(rows));
    int bestGain = 0;
    int bestTop = 0;
    int bestBottom = 0;
    int bestShift = 0;
    for (int shift = -longestShift; shift <= longestShift; ++shift) {
        if (shift == 0 || std::abs(shift) >= rows) continue;
        for (int r = 0; r < rows; ++r) {
            int from = r + shift;
            int& cost = after[static_cast<size_t>(r)];
            cost = INT_MAX;
            if (from < 0 || from >= rows) continue;
            bool outsideSame = true;
            for (int c = visibleCols; c <= right && outsideSame; ++c) outsideSame = shownAt(from, c) == shownAt(r, c);
            if (!outsideSame) continue;
            cost = drawCost(r, from);
        }
        // Sums from row 0: what keeping a row gains, what bringing it in
        // gains, and how many rows cannot be kept.
        const int count = std::abs(shift);
        std::vector<long> kept(static_cast<size_t>(rows) + 1, 0);
        std::vector<long> brought(static_cast<size_t>(rows) + 1, 0);
        std::vector<int> blocked(static_cast<size_t>(rows) + 1, 0);
        for (int r = 0; r < rows; ++r) {
            const size_t i = static_cast<size_t>(r);
            const bool keepable = after[i] != INT_MAX;
            kept[i + 1] = kept[i] + (keepable ? now[i] - after[i] : 0);
            brought[i + 1] = brought[i] + now[i] - broughtInCost;
            blocked[i + 1] = blocked[i] + (keepable ? 0 : 1);
        }
        auto sum = [](const std::vector<long>& v, int from, int to) { return v[static_cast<size_t>(to) + 1] - v[static_cast<size_t>(from)]; };
        for (int top = 0; top < rows; ++top) {
            for (int bottom = top + count; bottom < rows; ++bottom) {
                // Kept rows show moved ones; the rest are brought in.
                const int keptFrom = shift > 0 ? top : top + count;
                const int keptTo = shift > 0 ? bottom - count : bottom;
                const int inFrom = shift > 0 ? bottom - count + 1 : top;
                const int inTo = shift > 0 ? bottom : top + count - 1;
                if (blocked[static_cast<size_t>(keptTo) + 1] != blocked[static_cast<size_t>(keptFrom)]) continue;
                const long gain = sum(kept, keptFrom, keptTo) + sum(brought, inFrom, inTo);
                if (gain > bestGain) {
                    bestGain = static_cast<int>(gain);
                    bestTop = top;
                    bestBottom = bottom;
                    bestShift = shift;
                }
            }
        }
    }
    if (bestShift == 0) return;
    std::string move = scrollBytes(bestTop, bestBottom, left, right, bestShift);
    // The move must save more than it costs.
    if (move.empty() || static_cast<size_t>(bestGain) <= move.size()) return;
    // Rows brought in are blanked in the background in force on some
    // terminals: past the grid that must be the terminal's own.
    if (!haveMargins && (visibleCols < termCols_ || place_.left > 0) && strings_.clearUsesBackground)
        setPen(out, Pen{});
    out += move;
    attrRunEnd_ = std::string::npos;
    placeKnown_ = false;
    const int count = std::abs(bestShift);
    auto moveRow = [&](int to, int from) {
        for (int c = left; c <= right; ++c) shownAt(to, c) = from < 0 ? unknownCell : shownAt(from, c);
    };
    if (bestShift > 0) {
        for (int r = bestTop; r <= bestBottom; ++r) moveRow(r, r + count <= bestBottom ? r + count : -1);
    } else {
        for (int r = bestBottom; r >= bestTop; --r) moveRow(r, r - count >= bestTop ? r - count : -1);
    }
}
