#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "input/keys.h"
#include "screen/colours.h"
#include "screen/output.h"
#include "screen/screen.h"
#include "tests/support.h"
#include "widgets/labels.h"
#include "widgets/menu.h"

namespace {

// The calculator's own bar: two titles, no items.
const MenuColumn systemMenu[menuColumnCount] = {{{"Reken"}}, {{"Bonus/Malus-Tabel"}}};

// Two columns with pull-downs around one without.
const MenuColumn itemMenu[menuColumnCount] = {
    {{"Bestand", "Openen", "Opslaan", "-", "Stoppen"}},
    {{"Hulp", "Over", "Toetsen"}},
    {{"Reken"}},
};

// Everything runMenuBar promises to give back.
struct Snapshot {
    std::vector<uint8_t> cells;
    int offset;
    int attr;
    int mode;
    int depth;
    DisplayState state;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(ScriptedConsole& con) {
    return {takeScreen(con).cells, cursorOffset(), currentAttr(), cursorMode(), saveStackDepth(), displayState()};
}

// A screen to come back to: some text and the bar on row 1.
void drawBaseScreen(const MenuColumn* menu) {
    for (int r = 0; r < 25; ++r) putFieldAt(r, 0, 80, 0x71, "achtergrond achtergrond achtergrond");
    drawMenuBar(1, 0, 79, menu);
    gotoRowCol(7, 33);
    setAttr(0x1F);
}

struct BarResult {
    KeyCode result;
    int column;
    int item;
};

BarResult runBar(const MenuColumn* menu, int column = 0, int item = 0) {
    BarResult r{0, column, item};
    r.result = runMenuBar(1, 0, 79, menu, &r.column, &r.item);
    return r;
}

}  // namespace

TEST(MenuBar, SystemBarCellByCell) {
    TestConsole con;
    drawMenuBar(1, 0, 79, systemMenu);
    EXPECT_EQ(con.rowText(1), "  Reken  Bonus/Malus-Tabel" + std::string(54, ' '));
    for (int c = 0; c < 80; ++c) {
        bool hot = c == 2 || c == 9 || c == 15 || c == 21;  // R, B, M, T
        EXPECT_EQ(con.attrAt(1, c), hot ? attrMenuHotKey() : attrMenuItem()) << c;
    }
    EXPECT_EQ(con.attrAt(1, 2), 0x34);
    EXPECT_EQ(con.attrAt(1, 3), 0x30);
    EXPECT_EQ(con.rowText(0), std::string(80, ' '));
    EXPECT_EQ(con.rowText(2), std::string(80, ' '));

    const char* titles[] = {"Reken", "Bonus/Malus-Tabel", nullptr};
    EXPECT_EQ(menuTitleColumn(0, titles, 0), 2);
    EXPECT_EQ(menuTitleColumn(0, titles, 1), 9);
    EXPECT_EQ(menuTitleColumn(0, titles, 2), 28);
    EXPECT_EQ(menuTitleColumn(10, titles, 1), 19);
}

TEST(MenuBar, SystemBarResults) {
    struct Case {
        std::vector<int> keys;
        KeyCode result;
        int column;
    };
    const Case cases[] = {
        {{'r'}, Key::Enter, 0},
        {{'R'}, Key::Enter, 0},
        {{Key::Enter}, Key::Enter, 0},
        {{Key::Down}, Key::Enter, 0},
        {{Key::Up}, Key::Enter, 0},
        {{Key::Tab}, Key::Enter, 0},
        {{'b'}, Key::Enter, 1},
        {{'m'}, Key::Enter, 1},
        {{'t'}, Key::Enter, 1},
        {{Key::Right, Key::Enter}, Key::Enter, 1},
        {{Key::Right, Key::Right, Key::Enter}, Key::Enter, 0},  // wraps
        {{Key::Left, Key::Down}, Key::Enter, 1},
        {{Key::Esc}, Key::Esc, 0},
        {{Key::Right, Key::Esc}, Key::Esc, 1},
        {{Key::F10}, Key::F10, 0},
        {{Key::Right, 'x'}, 'x', 1},
        {{'1'}, '1', 0},
        {{Key::CtrlB}, Key::Esc, 0},
        {{Key::CtrlA}, 1, 0},  // a click at (0, 0): off the bar on row 1
        {{-1}, -1, 0},         // a failed read chooses nothing
        {{}, Key::Esc, 0},     // the keyboard went away
    };
    for (const Case& c : cases) {
        TestConsole con;
        drawBaseScreen(systemMenu);
        Snapshot before = snapshot(con);
        for (int k : c.keys) con.feedKey(k);
        BarResult r = runBar(systemMenu, 1, 0);  // on the bar it starts on the first title
        EXPECT_EQ(r.result, c.result) << c.keys.size() << " keys, result " << c.result;
        EXPECT_EQ(r.column, c.column) << c.result;
        EXPECT_EQ(r.item, 0) << c.result;
        EXPECT_TRUE(snapshot(con) == before) << c.result;
    }
}

TEST(MenuBar, HighlightMovesOnTheBar) {
    TestConsole con;
    drawBaseScreen(systemMenu);
    std::vector<int> highlighted;  // attribute of B while waiting
    con.setOnRead([&](int v) {
        if (v != 0) highlighted.push_back(con.attrAt(1, 10));
    });
    con.feedKeys({Key::Right, Key::Esc});
    runBar(systemMenu);
    ASSERT_EQ(highlighted.size(), 2u);
    EXPECT_EQ(con.attrAt(1, 2), attrMenuHotKey());  // the screen is back
    EXPECT_EQ(highlighted[0], attrMenuItem());
    EXPECT_EQ(highlighted[1], attrMenuSelected());
}

TEST(MenuBar, PullDownResults) {
    struct Case {
        std::vector<int> keys;
        KeyCode result;
        int column;
        int item;
    };
    const Case cases[] = {
        {{Key::Enter, Key::Enter}, Key::Enter, 0, 1},
        {{Key::Down, Key::Down, Key::Tab}, Key::Enter, 0, 2},
        {{'h', Key::Down, Key::Enter}, Key::Enter, 1, 2},
        {{Key::Enter, 'o'}, Key::Enter, 0, 1},                            // two items with O: the first
        {{Key::Enter, 's'}, Key::Enter, 0, 4},                            // the s of Opslaan is lower case
        {{Key::Enter, Key::End, Key::Up, Key::Enter}, Key::Enter, 0, 3},  // the separator
        {{Key::Enter, Key::Right, Key::Enter}, Key::Enter, 1, 1},
        {{Key::Enter, Key::Right, Key::Left, Key::Down, Key::Enter}, Key::Enter, 0, 2},
        // From Hulp, Right reaches Reken, which has no items: back on the bar there.
        {{'h', Key::Right, Key::Enter}, Key::Enter, 2, 0},
        {{Key::Enter, Key::Left, Key::Enter}, Key::Enter, 2, 0},  // Left wraps to Reken
        {{Key::Enter, Key::Left, Key::Right, Key::Enter, Key::Enter}, Key::Enter, 0, 1},
        {{Key::Enter, Key::Esc, Key::Right, Key::Enter, Key::Enter}, Key::Enter, 1, 1},
        {{Key::Enter, Key::Esc, Key::Esc}, Key::Esc, 0, 0},
        {{Key::Enter, Key::CtrlB, 'x'}, 'x', 0, 0},
        {{Key::Enter, Key::Down, Key::F1}, Key::F1, 0, 2},
        {{Key::Enter, Key::Down, Key::CtrlA}, 1, 0, 2},  // a click off the bar and the pull-down
        {{Key::Enter, Key::Down, -1}, -1, 0, 2},
        {{Key::Enter}, Key::Esc, 0, 0},  // the keyboard went away: Esc, then Esc on the bar
        {{'r'}, Key::Enter, 2, 0},
    };
    for (const Case& c : cases) {
        TestConsole con;
        drawBaseScreen(itemMenu);
        Snapshot before = snapshot(con);
        for (int k : c.keys) con.feedKey(k);
        BarResult r = runBar(itemMenu);
        EXPECT_EQ(r.result, c.result) << c.keys.size() << " keys, result " << c.result;
        EXPECT_EQ(r.column, c.column) << c.result;
        EXPECT_EQ(r.item, c.item) << c.result;
        EXPECT_TRUE(snapshot(con) == before) << c.result;
    }
}

TEST(MenuBar, AClickOnTheBarTakesTheTitleUnderIt) {
    // The pointer stands at (0, 0): a bar on row 0, moved left, puts a
    // chosen title (or the blank before the first) under each click.
    const char* titles[] = {"Bestand", "Hulp", "Reken", nullptr};
    struct Case {
        int firstCol;
        int start;
        KeyCode result;
        int cur;
    } chooseCases[] = {
        {0, 1, 0, 1},             // the blank before the first title: ignored
        {-2, 1, Key::Enter, 0},   // on Bestand
        {-11, 0, Key::Enter, 1},  // on Hulp
    };
    for (const Case& c : chooseCases) {
        TestConsole con;
        con.feedKey(Key::CtrlA);
        int cur = c.start;
        EXPECT_EQ(chooseMenuTitle(0, c.firstCol, 79, titles, &cur), c.result) << c.firstCol;
        EXPECT_EQ(cur, c.cur) << c.firstCol;
    }

    // In an open pull-down a click on a title opens that column instead.
    struct BarCase {
        int firstCol;
        std::vector<int> keys;
        KeyCode result;
        int column;
        int item;
    } barCases[] = {
        {-11, {Key::Enter, Key::CtrlA, Key::Down, Key::Enter}, Key::Enter, 1, 2},  // Hulp, then Toetsen
        {0, {Key::Enter, Key::CtrlA}, 0, 0, 1},  // the blank before Bestand: the bar gives up the click
    };
    for (const BarCase& c : barCases) {
        TestConsole con;
        drawMenuBar(0, c.firstCol, 79, itemMenu);
        Snapshot before = snapshot(con);
        for (int k : c.keys) con.feedKey(k);
        BarResult r{0, 0, 0};
        r.result = runMenuBar(0, c.firstCol, 79, itemMenu, &r.column, &r.item);
        EXPECT_EQ(r.result, c.result) << c.firstCol;
        EXPECT_EQ(r.column, c.column) << c.firstCol;
        EXPECT_EQ(r.item, c.item) << c.firstCol;
        EXPECT_TRUE(snapshot(con) == before) << c.firstCol;
    }
}

TEST(MenuBar, PullDownOpensUnderItsTitleAndClosesBackToTheBar) {
    TestConsole con;
    drawBaseScreen(itemMenu);
    std::vector<std::string> seen;
    // Hulp starts at column 11: its title is open, its items at column 11
    // below the bar in the popup colours, the first highlighted.
    con.setOnRead([&](int v) {
        if (v == 0) return;
        seen.push_back(con.rowText(2, 9, 11) + "|" + con.rowText(3, 11, 7));
        if (seen.size() == 2) {                  // reads: h on the bar, Esc in the pull-down, Esc on the bar
            EXPECT_EQ(con.attrAt(1, 11), 0x34);  // the bar keeps the base colours
            EXPECT_EQ(con.attrAt(1, 12), 0x3E);
            EXPECT_EQ(con.attrAt(3, 11), 0x43);  // the O of the highlighted item
            EXPECT_EQ(con.attrAt(3, 12), 0x47);
            EXPECT_EQ(con.attrAt(4, 12), 0x30);  // a normal item in a popup
            EXPECT_EQ(con.attrAt(2, 9), 0x31);   // the frame
        }
    });
    con.feedKeys({'h', Key::Esc, Key::Esc});
    runBar(itemMenu);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "nd achtergr| achter");
    EXPECT_EQ(seen[1], "\u250C\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2510|Over   ");
    // Back on the bar: the pull-down is gone, the screen beneath is back.
    EXPECT_EQ(seen[2], seen[0]);
}

TEST(MenuBar, EnteredWithAnItemOpensThatColumnAtOnce) {
    TestConsole con;
    drawBaseScreen(itemMenu);
    con.feedKey(Key::Enter);
    BarResult r = runBar(itemMenu, 1, 2);
    EXPECT_EQ(r.result, Key::Enter);
    EXPECT_EQ(r.column, 1);
    EXPECT_EQ(r.item, 1);  // the first item, not the one passed in

    TestConsole fresh;
    drawBaseScreen(itemMenu);
    r = runBar(itemMenu, 2, 5);
    EXPECT_EQ(r.result, Key::Enter);
    EXPECT_EQ(r.column, 2);
    EXPECT_EQ(r.item, 0);
    EXPECT_EQ(fresh.reads(), 0);
}

TEST(PullDownMenu, StaysOnTheScreenEdges) {
    const char* items[] = {"Openen", "Stoppen", nullptr};
    struct Case {
        int col;
        int textCol;
    };
    for (Case c : {Case{76, 71}, Case{0, 2}, Case{30, 30}}) {
        TestConsole con;
        Snapshot before = snapshot(con);
        int left = -1;
        int right = -1;
        con.setOnRead([&](int) {
            for (int col = 0; col < 80; ++col) {
                if (con.charAt(2, col) == 0xDA) left = col;
                if (con.charAt(2, col) == 0xBF) right = col;
            }
        });
        int sel = 0;
        EXPECT_EQ(pullDownMenu(2, c.col, 10, items, &sel), Key::Esc);
        EXPECT_EQ(left, c.textCol - 2) << c.col;
        EXPECT_EQ(right, c.textCol + 8) << c.col;
        EXPECT_TRUE(snapshot(con) == before) << c.col;
    }
}

TEST(PullDownMenu, RowsLimitedBelowTheBar) {
    TestConsole con;
    setLayoutSize(12, 80);  // room for 12 - 5 - 1 = 6 rows
    const MenuColumn menu[menuColumnCount] = {{{"Lijst", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"}}};
    int bottom = -1;
    con.setOnRead([&](int) {
        for (int r = 0; r < 25; ++r)
            if (con.charAt(r, 0) == 0xC0) bottom = r;
    });
    con.feedKeys({Key::Enter, Key::End, Key::Enter});
    BarResult r = runBar(menu);
    EXPECT_EQ(bottom, 2 + 6 + 1);
    EXPECT_EQ(r.result, Key::Enter);
    EXPECT_EQ(r.item, 8);
}

TEST(MenuBar, FullDefinitionEndsItsLists) {
    // Twenty titles and twenty items in a column: both lists still end, and
    // the last slot of a column is never taken for an item.
    static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
                                    "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"};
    MenuColumn menu[menuColumnCount] = {};
    for (int i = 0; i < menuColumnCount; ++i) menu[i].texts[0] = letters[i];
    for (int i = 1; i <= 20; ++i) menu[0].texts[i] = letters[i - 1];
    menu[0].texts[21] = "Nooit";

    TestConsole con;
    con.feedKeys({Key::Left, Key::Enter});
    BarResult r = runBar(menu);
    EXPECT_EQ(r.result, Key::Enter);
    EXPECT_EQ(r.column, 19);

    // 19 rows fit below the bar; End reaches the 20th item and Down wraps to the first.
    con.feedKeys({Key::Enter, Key::End, Key::Down, Key::Up, Key::Enter});
    r = runBar(menu);
    EXPECT_EQ(r.column, 0);
    EXPECT_EQ(r.item, 20);
}

TEST(MenuBar, OutOfLimitCallsAreSafe) {
    const MenuColumn empty[menuColumnCount] = {};
    TestConsole con;
    con.feedKey(Key::Enter);
    BarResult r = runBar(empty, 3, 2);
    EXPECT_EQ(r.result, Key::Esc);
    EXPECT_EQ(r.item, 0);
    r = runBar(nullptr);
    EXPECT_EQ(r.result, Key::Esc);
    EXPECT_EQ(saveStackDepth(), 0);
    EXPECT_EQ(con.reads(), 0);

    r = runBar(itemMenu, 9, 1);  // a column past the last: Reken, no items
    EXPECT_EQ(r.result, Key::Enter);
    EXPECT_EQ(r.column, 2);
    EXPECT_EQ(r.item, 0);
    EXPECT_EQ(con.reads(), 0);
    EXPECT_EQ(runMenuBar(1, 0, 79, systemMenu, nullptr, nullptr), Key::Enter);
}

TEST(MenuBar, FarOffPositionsEndCleanly) {
    // Rows and columns near the int limits: nothing overflows, the screen
    // comes back, and the click at (0, 0) is off the bar and the pull-down.
    const char* items[] = {"Openen", nullptr};
    const int far[] = {INT_MIN, INT_MAX};
    for (int row : far) {
        for (int firstCol : far) {
            for (int lastCol : far) {
                TestConsole con;
                drawMenuBar(row, firstCol, lastCol, itemMenu);
                Snapshot before = snapshot(con);
                con.feedKeys({Key::Enter, Key::CtrlA, Key::Enter});
                BarResult r{0, 0, 0};
                r.result = runMenuBar(row, firstCol, lastCol, itemMenu, &r.column, &r.item);
                EXPECT_EQ(r.result, 1) << row << "," << firstCol << "," << lastCol;
                EXPECT_EQ(r.item, 1);
                r.item = 0;
                r.result = runMenuBar(row, firstCol, lastCol, systemMenu, &r.column, &r.item);
                EXPECT_EQ(r.result, Key::Enter);
                int sel = 0;
                EXPECT_EQ(pullDownMenu(row, firstCol, 5, items, &sel), Key::Esc);
                EXPECT_TRUE(snapshot(con) == before) << row << "," << firstCol << "," << lastCol;
            }
        }
    }
}
