// The frame writer moving rows with the terminal's scroll region: what a
// terminal shows after the bytes is what the grid holds (checked on a small
// terminal model), a list scrolled by a row costs about the row it brings
// in, and what stands beside the list stays put.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/frame_writer.h"
#include "terminal/window_place.h"

namespace {

std::string csi(const std::string& body) { return "\x1b[" + body; }

// ANSI control strings as a VT-style terminal has them, with or without
// left and right margins and the counted scrolls.
TerminalStrings scrollingStrings(bool margins, bool countedScrolls = true) {
    TerminalStrings t;
    t.clearScreen = csi("H") + csi("2J");
    t.attrsOff = csi("m");
    t.boldOn = csi("1m");
    t.underlineOn = csi("4m");
    t.reverseOn = csi("7m");
    t.eraseToEnd = csi("K");
    t.moveTo = [](int row, int col) { return csi(std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H"); };
    t.moveToColumn = [](int col) { return csi(std::to_string(col + 1) + "G"); };
    t.eraseChars = [](int count) { return csi(std::to_string(count) + "X"); };
    t.foreground = [](int c) { return csi(std::to_string(c < 8 ? 30 + c : 90 + c - 8) + "m"); };
    t.background = [](int c) { return csi(std::to_string(c < 8 ? 40 + c : 100 + c - 8) + "m"); };
    t.clearUsesBackground = true;
    t.scrollRegion = [](int top, int bottom) { return csi(std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r"); };
    if (margins) {
        t.sideMargins = [](int l, int r) { return csi("?69h") + csi(std::to_string(l + 1) + ";" + std::to_string(r + 1) + "s"); };
        t.marginsOff = csi("?69l");
    }
    if (countedScrolls) {
        t.scrollUp = [](int n) { return csi(std::to_string(n) + "S"); };
        t.scrollDown = [](int n) { return csi(std::to_string(n) + "T"); };
    }
    t.scrollUpOne = "\n";
    t.scrollDownOne = "\x1bM";
    return t;
}

// Just enough of a terminal to follow those strings: cells of a character
// and the SGR pen it was drawn in.
class Screen {
  public:
    Screen(int rows, int cols) : rows_(rows), cols_(cols), cells_(static_cast<size_t>(rows * cols)) {}

    void feed(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            char ch = bytes[i];
            if (ch == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == 'M') {
                if (row_ == top_) scroll(-1); else if (row_ > 0) --row_;
                ++i;
            } else if (ch == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                size_t end = i + 2;
                while (end < bytes.size() && !(bytes[end] >= '@' && bytes[end] <= '~')) ++end;
                ASSERT_LT(end, bytes.size()) << "a sequence cut short";
                control(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end;
            } else if (ch == '\n') {
                if (row_ == bottom_) scroll(1); else if (row_ < rows_ - 1) ++row_;
            } else if (ch == '\r') {
                col_ = 0;
            } else if (ch == '\b') {
                if (col_ > 0) --col_;
            } else {
                ASSERT_GE(static_cast<unsigned char>(ch), 0x20) << "an unknown control";
                cell(row_, col_) = {ch, pen_};
                if (col_ < cols_ - 1) ++col_;
            }
        }
    }
    std::string text(int row) const {
        std::string s;
        for (int c = 0; c < cols_; ++c) s += cells_[static_cast<size_t>(row * cols_ + c)].ch;
        return s;
    }
    // The rows that differ, as both show them.
    std::string differences(const Screen& o) const {
        std::string out;
        for (int r = 0; r < rows_; ++r) {
            bool same = true;
            for (int c = 0; c < cols_; ++c) {
                const Cell& a = cells_[static_cast<size_t>(r * cols_ + c)];
                const Cell& b = o.cells_[static_cast<size_t>(r * cols_ + c)];
                if (a.ch != b.ch || a.pen != b.pen) {
                    if (same) out += "row " + std::to_string(r) + " col " + std::to_string(c) + ": " + a.pen + " / " + b.pen + "\n";
                    same = false;
                }
            }
            if (!same) out += text(r) + "\n" + o.text(r) + "\n";
        }
        return out;
    }
    // A blank shows only its background (unless underlined or reversed),
    // so blanks compare by that.
    bool operator==(const Screen& o) const {
        auto look = [](const Cell& c) {
            bool plain = c.ch == ' ' && c.pen.find_first_of("ur") == std::string::npos;
            return plain ? c.pen.substr(c.pen.find('/')) : c.pen;
        };
        for (size_t i = 0; i < cells_.size(); ++i)
            if (cells_[i].ch != o.cells_[i].ch || look(cells_[i]) != look(o.cells_[i])) return false;
        return true;
    }

  private:
    struct Cell {
        char ch = ' ';
        std::string pen;
    };
    Cell& cell(int r, int c) { return cells_[static_cast<size_t>(r * cols_ + c)]; }
    static std::vector<int> numbers(const std::string& body) {
        std::vector<int> n{0};
        for (char ch : body) {
            if (ch == ';') n.push_back(0);
            else if (ch >= '0' && ch <= '9') n.back() = n.back() * 10 + (ch - '0');
        }
        return n;
    }
    void control(const std::string& body, char final) {
        std::vector<int> n = numbers(body);
        auto at = [&](size_t k, int dflt) { return k < n.size() && n[k] > 0 ? n[k] : dflt; };
        if (body == "?69" && (final == 'h' || final == 'l')) {
            lrmm_ = final == 'h';
            left_ = 0;
            right_ = cols_ - 1;
            return;
        }
        switch (final) {
        case 'H': row_ = at(0, 1) - 1; col_ = at(1, 1) - 1; break;
        case 'G': col_ = at(0, 1) - 1; break;
        case 'J': for (Cell& c : cells_) c = {' ', background()}; break;
        case 'K': for (int c = col_; c < cols_; ++c) cell(row_, c) = {' ', background()}; break;
        case 'X': for (int c = col_; c < std::min(cols_, col_ + at(0, 1)); ++c) cell(row_, c) = {' ', background()}; break;
        case 'm': sgrs_ = body.empty() || body == "0" ? "" : sgrs_ + ";" + body; sgr(); break;
        case 'r': top_ = at(0, 1) - 1; bottom_ = at(1, rows_) - 1; row_ = col_ = 0; break;
        case 's': ASSERT_TRUE(lrmm_); left_ = at(0, 1) - 1; right_ = at(1, cols_) - 1; row_ = col_ = 0; break;
        case 'S': scroll(at(0, 1)); break;
        case 'T': scroll(-at(0, 1)); break;
        default: ADD_FAILURE() << "unexpected CSI " << body << final;
        }
    }
    // The pen as the colours and modes in force, so equal looks compare equal.
    void sgr() {
        std::vector<int> n = numbers(sgrs_);
        int fg = -1, bg = -1;
        bool bold = false, ul = false, rev = false;
        for (int p : n) {
            if (p == 0) { fg = bg = -1; bold = ul = rev = false; }
            else if (p == 1) bold = true;
            else if (p == 4) ul = true;
            else if (p == 7) rev = true;
            else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) fg = p;
            else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) bg = p;
        }
        pen_ = std::to_string(fg) + "/" + std::to_string(bg) + (bold ? "b" : "") + (ul ? "u" : "") + (rev ? "r" : "");
        bg_ = bg;
    }
    std::string background() const { return "-1/" + std::to_string(bg_); }
    // Rows top..bottom, columns left..right, up by n (down when negative).
    void scroll(int n) {
        for (int step = 0; step < std::abs(n); ++step) {
            for (int k = 0; k < bottom_ - top_; ++k) {
                int to = n > 0 ? top_ + k : bottom_ - k;
                int from = n > 0 ? to + 1 : to - 1;
                for (int c = left_; c <= right_; ++c) cell(to, c) = cell(from, c);
            }
            int fresh = n > 0 ? bottom_ : top_;
            for (int c = left_; c <= right_; ++c) cell(fresh, c) = {' ', background()};
        }
    }

    int rows_, cols_;
    std::vector<Cell> cells_;
    int row_ = 0, col_ = 0;
    int top_ = 0, bottom_ = 0;
    int left_ = 0, right_ = 0;
    bool lrmm_ = false;
    std::string sgrs_;  // every SGR since the last reset
    std::string pen_ = "-1/-1";
    int bg_ = -1;

  public:
    void reset() {
        bottom_ = rows_ - 1;
        right_ = cols_ - 1;
    }
};

constexpr int screenRows = 24;
constexpr int screenCols = 80;

// A main form with text beside a framed list of 31 numbered rows, the
// list showing rows first.. in rows 3 to 21, one of them highlighted.
std::vector<uint8_t> formWithList(int first, int highlighted, bool besideText) {
    std::vector<uint8_t> cells(2 * screenRows * screenCols);
    auto put = [&](int row, int col, const std::string& text, uint8_t attr) {
        for (size_t k = 0; k < text.size() && col + static_cast<int>(k) < screenCols; ++k) {
            size_t i = 2 * static_cast<size_t>(row * screenCols + col + static_cast<int>(k));
            cells[i] = static_cast<uint8_t>(text[k]);
            cells[i + 1] = attr;
        }
    };
    for (int r = 0; r < screenRows; ++r) put(r, 0, std::string(screenCols, ' '), 0x07);
    put(0, 0, " DOMREK                                                       12:00:00", 0x70);
    for (int r = 2; r <= 22; ++r) {
        // What stands beside the list differs from row to row and stays.
        if (besideText) put(r, 0, "f" + std::to_string(r), 0x0E);
        put(r, 6, "|", 0x1F);
        put(r, 73, "|", 0x1F);
    }
    put(2, 6, "+------------------------------------------------------------------+", 0x1F);
    put(22, 6, "+------------------------------------------------------------------+", 0x1F);
    for (int k = 0; k < 19; ++k) {
        int step = first + k;
        std::string row = " " + std::to_string(step) + "   " + std::to_string(step * 5 % 100) + ".0   " +
                          std::to_string(step % 7 + 1) + "  " + std::to_string(step % 5 + 1) + "  " +
                          std::to_string(step % 3 + 1) + "  " + std::to_string(step % 2 + 1);
        row.resize(66, ' ');
        put(3 + k, 7, row, step == highlighted ? 0x70 : 0x1F);
    }
    put(23, 0, " Tab=Volgende cel  Esc=Terug", 0x30);
    return cells;
}

// The grid drawn on a terminal of its size, or in the middle of a larger
// window at place.
struct Window {
    int rows = screenRows;
    int cols = screenCols;
    WindowPlace place{};
};

struct Drawing {
    FrameWriter writer;
    Screen screen;
    explicit Drawing(TerminalStrings strings, Window window = {})
        : writer(std::move(strings), ColourDepth::Sixteen), screen(window.rows, window.cols) {
        screen.reset();
        writer.redrawAll(window.rows, window.cols, window.place);
        writer.cursorIsHidden();
    }
    size_t show(const std::vector<uint8_t>& cells) {
        std::string bytes = writer.frame(cells, screenRows, screenCols, 0, 0, CursorStyle::Hidden);
        screen.feed(bytes);
        return bytes.size();
    }
};

// The screen a fresh writer draws for cells, to compare with.
Screen drawnFresh(const std::vector<uint8_t>& cells, Window window = {}) {
    Drawing fresh(scrollingStrings(false), window);
    fresh.show(cells);
    return fresh.screen;
}

}  // namespace

TEST(FrameScroll, TheScreenAfterEveryScrollIsTheGrid) {
    struct Terminal {
        const char* name;
        TerminalStrings strings;
    } terminals[] = {
        {"no scroll region", [] { TerminalStrings t = scrollingStrings(false); t.scrollRegion = nullptr; return t; }()},
        {"scroll region", scrollingStrings(false)},
        {"scroll region, one row at a time", scrollingStrings(false, false)},
        {"scroll region and margins", scrollingStrings(true)},
    };
    // The list's first row and its highlighted row, frame after frame:
    // down by a row, a few rows, back, a page, to the end and back.
    const int moves[][2] = {{1, 1}, {1, 19}, {2, 20}, {3, 21}, {6, 24}, {5, 23}, {4, 22}, {13, 31},
                            {12, 30}, {1, 1}, {2, 20}, {1, 19}};
    const Window windows[] = {{}, {43, 132, {9, 26}}};
    for (const Window& window : windows) {
        for (bool beside : {false, true}) {
            for (const Terminal& t : terminals) {
                Drawing run(t.strings, window);
                for (const auto& m : moves) {
                    std::vector<uint8_t> cells = formWithList(m[0], m[1], beside);
                    run.show(cells);
                    ASSERT_TRUE(run.screen == drawnFresh(cells, window))
                        << t.name << (beside ? ", text beside" : "") << ", window " << window.cols << " x "
                        << window.rows << ", list from " << m[0] << "\n"
                        << run.screen.differences(drawnFresh(cells, window));
                }
            }
        }
    }
}

TEST(FrameScroll, ARowOfScrollCostsAboutTheRowItBringsIn) {
    struct Case {
        const char* name;
        TerminalStrings strings;
        bool beside;
        size_t most;  // bytes for one row down or up
    } cases[] = {
        // The row brought in (66 cells) and the highlight moved, plus the
        // few bytes of the region; the text beside the list is redrawn
        // where whole rows move.
        {"scroll region", scrollingStrings(false), false, 150},
        {"scroll region and margins", scrollingStrings(true), false, 150},
        {"margins, text beside", scrollingStrings(true), true, 150},
        {"no margins, text beside", scrollingStrings(false), true, 320},
    };
    for (const Case& c : cases) {
        Drawing run(c.strings);
        run.show(formWithList(1, 19, c.beside));
        size_t down = run.show(formWithList(2, 20, c.beside));
        size_t up = run.show(formWithList(1, 1, c.beside));
        EXPECT_LE(down, c.most) << c.name;
        EXPECT_LE(up, c.most) << c.name;
    }
    // Without a scroll region every row of the list is drawn again.
    TerminalStrings none = scrollingStrings(false);
    none.scrollRegion = nullptr;
    Drawing run(none);
    run.show(formWithList(1, 19, false));
    EXPECT_GT(run.show(formWithList(2, 20, false)), 500u);
}
