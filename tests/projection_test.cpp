// The projection screen on its own, over a ladder set through the setters:
// signs, zeros, interest, values far beyond any real premium, and the
// screen and colours it leaves behind.
#include <gtest/gtest.h>

#include <functional>

#include "app/projection.h"
#include "screen/colours.h"
#include "screen/output.h"
#include "storage/ladder.h"
#include "storage/ladder_cells.h"
#include "tests/scenario.h"

using namespace scenario;

namespace {

void setStep(int step, float discount, std::initializer_list<int> next) {
    setLadderDiscount(step, discount);
    int c = 0;
    for (int n : next) setLadderNextStep(step, c++, n);
}

void workedExample() { useWorkedExampleLadder(); }

struct Shown {
    Screen before;  // the screen the projection was opened over
    Screen during;  // while it waited for its key
    Screen after;   // once it returned
};

Shown project(const std::function<void()>& ladder, double gross, int step, double rate) {
    TestConsole con;
    ladder();
    clearScreen(0x71);
    putStringAt(21, 0, 0x1E, "left side");
    putStringAt(21, 71, 0x1E, "right");
    Shown s;
    s.before = takeScreen(con);
    con.feedKey('x');
    watchKeys(con, [&](int) { s.during = takeScreen(con); });
    showProjection(gross, step, rate);
    con.setOnRead(nullptr);
    s.after = takeScreen(con);
    return s;
}

// The three amounts of a year or totals row, columns 40..68.
std::string amounts(const Screen& s, int row) { return slice(s, row, 40, 29); }

}  // namespace

TEST(Projection, AmountsFollowTheLadder) {
    struct Case {
        const char* what;
        std::function<void()> ladder;
        double gross;
        int step;
        double rate;
        int row;
        const char* shown;
    } cases[] = {
        {"empty ladder, year 1", [] {}, 1000.0, 1, 0.10, 7, "     0.00      0.00      0.00"},
        {"empty ladder, totals", [] {}, 1000.0, 1, 0.10, 21, "     0.00      0.00      0.00"},
        // A claim leading to a better step saves premium: minus signs.
        {"claims lead up, year 13",
         [] {
             setStep(1, 0.0f, {1, 2, 2, 2}), setStep(2, 50.0f, {2, 2, 2, 2});
         },
         1000.0, 1, 0.0, 19, " -6500.00  -6500.00  -6500.00"},
        {"no interest, totals equal year 13", workedExample, 1000.0, 5, 0.0, 21, "   300.00    600.00   1000.00"},
        {"negative interest weighs later years more", workedExample, 1000.0, 5, -0.09, 21,
         "   309.89    640.54   1103.89"},
        {"six digits still fit", workedExample, 99999.0, 5, 0.0, 19, " 29999.70  59999.40  99999.00"},
        {"wider amounts drop decimals", workedExample, 9999999.0, 5, 0.0, 19, "2999999.7 5999999.4 9999999.0"},
        {"far wider ones take exponent form", workedExample, 1e20, 5, 0.0, 19, "    3e+19     6e+19     1e+20"},
        {"overflowing sums show soundly", workedExample, 1e308, 5, 0.0, 19, "      nan       nan       nan"},
    };
    for (const Case& c : cases) {
        Shown s = project(c.ladder, c.gross, c.step, c.rate);
        EXPECT_EQ(amounts(s.during, c.row), c.shown) << c.what;
        for (int row = 4; row <= 22; ++row) {
            std::string left = slice(s.during, row, 10, 1);
            std::string right = slice(s.during, row, 70, 1);
            EXPECT_TRUE(left == "│" || left == "┌" || left == "├" || left == "└") << c.what << " row " << row;
            EXPECT_TRUE(right == "│" || right == "┐" || right == "┤" || right == "┘") << c.what << " row " << row;
        }
    }
}

TEST(Projection, DrawsOnlyTheBoxInPopupColoursAndRestoresTheScreen) {
    Shown s = project(workedExample, 1000.0, 5, 0.10);
    enterPopupColours();
    int popupText = attrText();
    leavePopupColours();
    // The box, and the status line naming the box's keys.
    EXPECT_EQ(s.during.row(24), "  Een toets=Terug  F1=Help" + std::string(54, ' '));
    for (int row = 0; row < 24; ++row) {
        for (int col = 0; col < 80; ++col) {
            bool inBox = row >= 4 && row <= 22 && col >= 10 && col <= 70;
            if (inBox)
                ASSERT_EQ(s.during.attr(row, col), popupText) << row << "," << col;
            else
                ASSERT_EQ(s.during.charAt(row, col), s.before.charAt(row, col)) << row << "," << col;
        }
    }
    EXPECT_EQ(s.after, s.before);
    EXPECT_EQ(displayState(), DisplayState::Base);
}
