#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "input/keys.h"
#include "screen/colours.h"
#include "tests/support.h"
#include "widgets/labels.h"

namespace {

// "item 00" ... "item 29": no capitals, so no hot keys.
struct Items {
    std::vector<std::string> texts;
    std::vector<const char*> list;
    explicit Items(int n) {
        for (int i = 0; i < n; ++i) {
            char t[16];
            std::snprintf(t, sizeof t, "item %02d", i);
            texts.emplace_back(t);
        }
        for (const std::string& t : texts) list.push_back(t.c_str());
        list.push_back(nullptr);
    }
    const char* const* data() const { return list.data(); }
};

constexpr int listTop = 2;
constexpr int listCol = 10;
constexpr int listWidth = 7;
constexpr int rightFrame = listCol + listWidth + 1;
const std::string vbar = "\u2502";

// The index shown on a row of the 30-item list ("item 25" gives 25).
int shownOn(const ScriptedConsole& con, int row) { return std::stoi(con.rowText(row, listCol + 5, 2)); }

}  // namespace

TEST(DrawLabel, TextHotKeysAndSeparator) {
    TestConsole con;
    drawLabel(1, 5, 10, "1 Bonus/Malus", 0x30, 0x34);
    EXPECT_EQ(con.rowText(1, 4, 12), " 1 Bonus/Ma ");
    const int hot[] = {5, 7, 13};  // the leading 1, B and M; the cut-off letters are not drawn
    for (int c = 4; c <= 15; ++c) {
        bool isHot = c == hot[0] || c == hot[1] || c == hot[2];
        EXPECT_EQ(con.attrAt(1, c), isHot ? 0x34 : 0x30) << c;
    }
    EXPECT_EQ(con.attrAt(1, 3), 0x07);
    EXPECT_EQ(con.attrAt(1, 16), 0x07);

    // A digit elsewhere, the digit 0 and lower case are no hot keys.
    drawLabel(2, 1, 6, "0ab 7c", 0x30, 0x34);
    for (int c = 0; c <= 7; ++c) EXPECT_EQ(con.attrAt(2, c), 0x30) << c;

    drawLabel(3, 1, 80, "-", 0x70, 0x74);
    std::string line;
    for (int i = 0; i < 78; ++i) line += "\u2500";
    EXPECT_EQ(con.rowText(3, 1, 79), line + " ");
    EXPECT_EQ(con.attrAt(3, 40), 0x70);
}

TEST(FindHotKey, FirstMatchWinsAndOtherKeysStay) {
    const char* texts[] = {"Open", "save As", "Save", "2 copies", "x7", "eXit", nullptr};
    struct Case {
        KeyCode key;
        KeyCode result;
        int index;
    };
    const Case cases[] = {
        {'s', Key::Tab, 2},  // the s of "save As" is lower case
        {'S', Key::Tab, 2},
        {'a', Key::Tab, 1},
        {'x', Key::Tab, 5},  // first text with a capital X
        {'o', Key::Tab, 0},
        {'2', Key::Tab, 3},
        {'7', '7', -9},  // a digit not in front
        {'0', '0', -9},
        {'e', 'e', -9},  // only lower-case e's
        {-1, -1, -9},
        {-256, -256, -9},
        {'a' - 256, 'a' - 256, -9},
        {'s' + 256, 's' + 256, -9},
        {Key::F7, Key::F7, -9},
        {Key::Enter, Key::Enter, -9},
    };
    for (const Case& c : cases) {
        KeyCode key = c.key;
        int index = -9;
        findHotKey(&key, texts, &index);
        EXPECT_EQ(key, c.result) << c.key;
        EXPECT_EQ(index, c.index) << c.key;
    }
}

TEST(PickList, OpensWithSelectionOnLastRowAndBothMarkers) {
    TestConsole con;
    Items items(30);
    int sel = 25;
    std::vector<int> highlightedRow;
    con.setOnRead([&](int) {
        for (int r = listTop + 1; r <= listTop + 10; ++r)
            if (con.attrAt(r, listCol) == attrMenuSelected()) highlightedRow.push_back(r);
    });
    EXPECT_EQ(pickList(1, listTop, listCol, listWidth, 10, items.data(), &sel), Key::Esc);
    EXPECT_EQ(sel, 25);
    EXPECT_EQ(highlightedRow, std::vector<int>{listTop + 10});
    for (int i = 0; i < 10; ++i) EXPECT_EQ(shownOn(con, listTop + 1 + i), 16 + i);

    std::string topLine = "\u250C";
    for (int i = 0; i < listWidth + 2; ++i) topLine += "\u2500";
    EXPECT_EQ(con.rowText(listTop, listCol - 2, listWidth + 4), topLine + "\u2510");
    EXPECT_EQ(con.rowText(listTop + 11, listCol - 2, 1), "\u2514");
    EXPECT_EQ(con.rowText(listTop + 11, rightFrame, 1), "\u2518");
    EXPECT_EQ(con.rowText(listTop + 1, rightFrame, 1), "\u2191");
    EXPECT_EQ(con.attrAt(listTop + 1, rightFrame), attrOutput());
    EXPECT_EQ(con.rowText(listTop + 10, rightFrame, 1), "\u2193");
    EXPECT_EQ(con.rowText(listTop + 5, rightFrame, 1), vbar);
    EXPECT_EQ(con.attrAt(listTop + 5, rightFrame), attrText());
    EXPECT_EQ(con.rowText(listTop + 5, listCol - 2, 2), vbar + " ");
    // On return the highlighted item is drawn in the normal roles again.
    EXPECT_EQ(con.attrAt(listTop + 10, listCol), attrButton());
}

TEST(PickList, Navigation) {
    struct Case {
        int sel;
        std::vector<int> keys;
        int endSel;
        int first;
    };
    const Case cases[] = {
        {25, {Key::PgDn}, 29, 20},
        {25, {Key::F8}, 29, 20},
        {25, {Key::PgUp}, 15, 6},
        {25, {Key::F7}, 15, 6},
        {3, {Key::PgUp}, 0, 0},
        {29, {Key::Down}, 0, 0},  // wraps and scrolls back to the top
        {0, {Key::Up}, 29, 20},
        {0, {Key::End}, 29, 20},
        {25, {Key::Home}, 0, 0},
        {9, {Key::Down}, 10, 1},
        {16, std::vector<int>(10, Key::Up), 6, 6},
        {0, {Key::PgDn, Key::PgDn, Key::PgDn, Key::PgDn}, 29, 20},
    };
    for (const Case& c : cases) {
        TestConsole con;
        Items items(30);
        int sel = c.sel;
        for (int k : c.keys) con.feedKey(k);
        EXPECT_EQ(pickList(1, listTop, listCol, listWidth, 10, items.data(), &sel), Key::Esc);
        EXPECT_EQ(sel, c.endSel) << c.sel << " " << c.keys.front();
        EXPECT_EQ(shownOn(con, listTop + 1), c.first) << c.sel << " " << c.keys.front();
        EXPECT_EQ(con.rowText(listTop + 1, rightFrame, 1), c.first > 0 ? "\u2191" : vbar);
        EXPECT_EQ(con.rowText(listTop + 10, rightFrame, 1), c.first < 20 ? "\u2193" : vbar);
    }
}

TEST(PickList, EndingKeysHotKeysAndSeparator) {
    const char* items[] = {"Open", "Save", "Save As", "-", "eXit", nullptr};
    struct Case {
        std::vector<int> keys;
        KeyCode result;
        int sel;
    };
    const Case cases[] = {
        {{'a'}, Key::Tab, 2},
        {{'s'}, Key::Tab, 1},  // two items with S: the first wins
        {{'x'}, Key::Tab, 4},
        {{'e'}, 'e', 0},  // lower case is no hot key: the key ends the list
        {{Key::Down, Key::Down, Key::Down, Key::Enter}, Key::Enter, 3},  // the separator is chosen
        {{Key::Down, Key::Right}, Key::Right, 1},
        {{Key::Left}, Key::Left, 0},
        {{Key::F1}, Key::F1, 0},
        {{Key::CtrlB}, Key::Esc, 0},
        {{-1}, -1, 0},
        {{}, Key::Esc, 0},  // the keyboard went away
    };
    for (const Case& c : cases) {
        TestConsole con;
        for (int k : c.keys) con.feedKey(k);
        int sel = 0;
        EXPECT_EQ(pickList(1, listTop, listCol, 7, 5, items, &sel), c.result) << c.keys.size();
        EXPECT_EQ(sel, c.sel) << c.result;
    }

    // The separator row is a line of the list's width, highlighted like an item.
    TestConsole con;
    con.feedKeys({Key::End, Key::Up});
    int sel = 0;
    bool highlighted = false;
    con.setOnRead([&](int) { highlighted = con.attrAt(listTop + 4, listCol + 3) == attrMenuSelected(); });
    pickList(1, listTop, listCol, 7, 5, items, &sel);
    EXPECT_TRUE(highlighted);
    EXPECT_EQ(con.rowText(listTop + 4, listCol - 1, 9), " \u2500\u2500\u2500\u2500\u2500\u2500\u2500 ");
    EXPECT_EQ(con.rowText(listTop + 3, listCol, 7), "Save As");
    EXPECT_EQ(con.attrAt(listTop + 3, listCol + 5), attrButtonHotKey());  // the A
}

TEST(PickList, ModeZeroOnlyDraws) {
    TestConsole con;
    enterPopupColours();
    Items items(30);
    int sel = 40;
    EXPECT_EQ(pickList(0, listTop, listCol, listWidth, 10, items.data(), &sel), -1);
    EXPECT_EQ(sel, 29);
    EXPECT_EQ(con.reads(), 0);
    EXPECT_EQ(shownOn(con, listTop + 1), 20);
    EXPECT_EQ(con.rowText(listTop + 1, rightFrame, 1), "\u2191");
    for (int r = listTop + 1; r <= listTop + 10; ++r) EXPECT_EQ(con.attrAt(r, listCol), 0x30) << r;
    EXPECT_EQ(con.attrAt(listTop, listCol), 0x31);  // frames in the popup text colours
}

TEST(PickList, MoveWithinPageRewritesOnlyTwoLabels) {
    // Marks planted while the list waits survive a move within the page and
    // are overwritten by a move that scrolls.
    struct Case {
        int sel;
        bool pageRedrawn;
    };
    for (Case c : {Case{0, false}, Case{9, true}}) {
        TestConsole con;
        Items items(30);
        const int marked[][2] = {{listTop + 6, listCol + 2},
                                 {listTop + 4, listCol - 2},
                                 {listTop + 8, rightFrame},
                                 {listTop + 10, rightFrame}};
        bool planted = false;
        con.setOnRead([&](int) {
            if (planted) return;
            planted = true;
            for (const auto& m : marked) con.writeCharsAttr("#", 1, m[0], m[1], 0x0F);
        });
        con.feedKey(Key::Down);
        int sel = c.sel;
        pickList(1, listTop, listCol, listWidth, 10, items.data(), &sel);
        EXPECT_EQ(sel, c.sel + 1);
        for (const auto& m : marked) EXPECT_EQ(con.charAt(m[0], m[1]) == '#', !c.pageRedrawn) << m[0];
    }
}

TEST(PickList, CtrlAIsAClickAtTopLeft) {
    // With no pointer the click is at (0, 0); the list is placed so that this
    // cell is the part under test. Lists partly off the screen draw only what fits.
    struct Case {
        int top;
        int col;
        KeyCode result;
        int sel;
    };
    const Case cases[] = {
        {2, 2, 1, 5},             // off the list: it ends with 1
        {0, 2, Key::Esc, 5},      // the upper left corner: ignored
        {-1, 2, Key::Esc, 5},     // the left frame: ignored
        {-1, 0, Key::Enter, 3},   // the first row's text: chosen
        {-1, -3, Key::Enter, 3},  // the text's last cell (width 4)
        {-1, -4, Key::Esc, 5},    // the blank right of the texts: ignored
        {0, 0, Key::Esc, 5},      // the upper frame line: ignored
        {-1, -5, Key::Esc, 2},    // the up marker: a page up
        {-3, -5, Key::Esc, 8},    // the down marker: a page down
        {-2, -5, 1, 5},           // the right frame between them
    };
    for (const Case& c : cases) {
        TestConsole con;
        con.feedKey(Key::CtrlA);
        Items items(10);
        int sel = 5;  // three rows: items 3, 4, 5 shown
        EXPECT_EQ(pickList(1, c.top, c.col, 4, 3, items.data(), &sel), c.result) << c.top << "," << c.col;
        EXPECT_EQ(sel, c.sel) << c.top << "," << c.col;
    }
}

TEST(PickList, OutOfLimitCallsAreSafe) {
    TestConsole con;
    const char* none[] = {nullptr};
    int sel = 3;
    EXPECT_EQ(pickList(1, listTop, listCol, 5, 3, none, &sel), Key::Esc);
    EXPECT_EQ(sel, -1);
    EXPECT_EQ(pickList(0, listTop, listCol, 5, 3, nullptr, &sel), -1);
    EXPECT_EQ(con.reads(), 0);

    Items items(4);
    sel = -7;
    EXPECT_EQ(pickList(1, listTop, listCol, listWidth, 9, items.data(), &sel), Key::Esc);
    EXPECT_EQ(sel, 0);
    EXPECT_EQ(con.rowText(listTop + 5, listCol - 2, 1), "\u2514");  // rows cut to the item count
    con.feedKey(Key::Down);
    EXPECT_EQ(pickList(1, listTop, listCol, listWidth, 0, items.data(), nullptr), Key::Esc);
    EXPECT_EQ(con.rowText(listTop + 2, listCol - 2, 1), "\u2514");  // at least one row
}

TEST(PickList, FarOffPositionsAndHugeWidthsEndCleanly) {
    // Near the int limits nothing overflows and a width no screen has draws
    // no endless frame; the click at (0, 0) is off every such list.
    const char* items[] = {"Aa", "Bb", nullptr};
    const int far[] = {INT_MIN, INT_MAX};
    for (int top : far) {
        for (int col : far) {
            for (int width : {3, INT_MAX, INT_MIN}) {
                TestConsole con;
                con.feedKey(Key::CtrlA);
                drawLabel(top, col, width, "Abc", 0x30, 0x34);
                int sel = 1;
                EXPECT_EQ(pickList(1, top, col, width, 2, items, &sel), 1) << top << "," << col << "," << width;
                EXPECT_EQ(sel, 1);
            }
        }
    }
    TestConsole con;
    con.feedKey(Key::CtrlA);
    int sel = 0;
    EXPECT_EQ(pickList(1, 3, 3, INT_MAX, 2, items, &sel), 1);
}
