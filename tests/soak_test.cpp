// Random keys through the whole calculator: every key the program knows,
// typed and national characters, control characters, failed reads and the
// mouse anywhere, for
// many thousands of keys across the main form, help, the menu bar, the
// projection, the ladder editor and the advice view. After every key the screen stack and
// colours are sound, nothing was written outside the screen, every run ends
// with status 0, and the ladder file stays whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/calculator.h"
#include "input/keys.h"
#include "screen/colours.h"
#include "screen/screen.h"
#include "tests/ladder_fixtures.h"
#include "tests/support.h"

namespace {

// 40 records: 31 steps, then 9 records the table has no room for.
Bytes startLadder() {
    std::vector<Record> records;
    for (int s = 1; s <= 40; ++s)
        records.push_back({static_cast<float>(s * 2.5 - 10.0),
                           {static_cast<int16_t>(s < 31 ? s + 1 : 31), static_cast<int16_t>(s > 3 ? s - 3 : 1), 1,
                            static_cast<int16_t>(s == 40 ? -7 : 1)}});
    return ladderBytes(records);
}

std::vector<int> allKeys() {
    std::vector<int> keys = {
        Key::CtrlA, Key::CtrlB, Key::Backspace, Key::Tab,     Key::Enter,   Key::Esc,      Key::ShiftTab,
        Key::Home,  Key::Up,    Key::PgUp,      Key::Left,    Key::Right,   Key::End,      Key::Down,
        Key::PgDn,  Key::Ins,   Key::Del,       Key::CtrlDel, Key::AltLeft, Key::AltRight, -1};
    for (int i = 0; i < 12; ++i) {
        keys.push_back(Key::functionKeys[i]);
        keys.push_back(Key::altFunctionKeys[i]);
        keys.push_back(Key::shiftFunctionKeys[i]);
        keys.push_back(Key::ctrlFunctionKeys[i]);
    }
    for (int k : Key::altLetters) keys.push_back(k);
    for (int c = 1; c < 256; ++c) keys.push_back(c);  // control, printable and national characters
    return keys;
}

// The keys that lead into and out of the views, drawn more often so every
// view is visited many times. Esc and F3 end a run from the main form.
const std::vector<int> navigation = {
    Key::Enter, Key::F10,      Key::F1,    'r',       'b',        'a',     'R', 'B', 'A', Key::Tab, Key::Down,
    Key::Up,    Key::ShiftTab, Key::Right, Key::Left, Key::Enter, Key::F3, '1', '2', '5', '.',      ','};

struct Visits {
    int mainForm = 0;
    int help = 0;
    int projection = 0;
    int editor = 0;
    int menuBar = 0;
    int advice = 0;
};

bool editorShown(ScriptedConsole& c) { return c.charAt(2, 10) == 0xB3; }
// The advice window's top left corner.
bool adviceShown(ScriptedConsole& c) { return c.charAt(2, 2) == 0xC9; }

// The cursor stands in one of the main form's three fields.
bool mainFormWaiting(ScriptedConsole& c) {
    if (!c.cursorShape().visible || adviceShown(c)) return false;
    int r = c.cursorRow();
    int col = c.cursorCol();
    if (r == 3) return col >= 32 && col <= 40;
    return (r == 4 || r == 5) && col >= 32 && col <= 34 && !editorShown(c);
}

void checkAfterKey(ScriptedConsole& c, Visits& v, int key, bool& failed) {
    if (failed) return;
    if (c.outsideAccesses() != 0) {
        ADD_FAILURE() << "a write outside the screen before key " << key;
        failed = true;
    }
    if (mainFormWaiting(c)) {
        ++v.mainForm;
        if (saveStackDepth() != 1 || displayState() != DisplayState::Base) {
            ADD_FAILURE() << "main form waits with " << saveStackDepth() << " saved screens, display state "
                          << static_cast<int>(displayState());
            failed = true;
        }
    }
    if (c.rowText(10).find("Toets") != std::string::npos) ++v.help;
    if (c.rowText(5).find("Jaar / Extra premie") != std::string::npos) ++v.projection;
    if (editorShown(c) && c.cursorShape().visible) ++v.editor;
    if (adviceShown(c) && c.cursorShape().visible) {
        ++v.advice;
        // The window and the help box over it, each on its own saved screen.
        if (saveStackDepth() != 2 || displayState() != DisplayState::Popup) {
            ADD_FAILURE() << "advice waits with " << saveStackDepth() << " saved screens, display state "
                          << static_cast<int>(displayState());
            failed = true;
        }
    }
    if (!c.cursorShape().visible && c.attrAt(1, 2) != c.attrAt(1, 0)) ++v.menuBar;
}

}  // namespace

TEST(Soak, RandomKeysThroughEveryView) {
    TempFolder folder;
    const Bytes start = startLadder();
    writeBytes("domrek.tab", start);
    const std::vector<int> keys = allKeys();

    std::mt19937 rng(20261221);
    Visits visits;
    long keysRead = 0;
    int runs = 0;
    bool failed = false;
    while (keysRead < 100000 && !failed) {
        TestConsole c;
        c.advanceTimeWithSleeps(true);
        std::uniform_int_distribution<size_t> anyKey(0, keys.size() - 1);
        std::uniform_int_distribution<size_t> navKey(0, navigation.size() - 1);
        std::uniform_int_distribution<int> percent(0, 99);
        for (int i = 0; i < 800; ++i) {
            int p = percent(rng);
            if (p < 2) c.feedPause(1 + percent(rng) * 20);  // let the clock tick
            // A field holding no number stays open until it does: now and
            // then the field is typed afresh, as a user would put it right.
            if (p < 25) c.feedKeys({Key::Home, Key::CtrlDel, '1'});
            if (p >= 95) {
                // The mouse anywhere on the screen, and a little beyond it.
                const int pointerKeys[] = {Key::PointerClick, Key::PointerSecondary, Key::WheelUp, Key::WheelDown};
                c.feedPointer(pointerKeys[percent(rng) % 4], percent(rng) % 27 - 1, percent(rng) * 82 / 100 - 1);
                continue;
            }
            c.feedKey(p < 35 ? navigation[navKey(rng)] : keys[anyKey(rng)]);
        }
        bool prefix = false;
        c.setOnRead([&](int value) {
            if (prefix) {  // the scan code of an extended key
                prefix = false;
                return;
            }
            prefix = value == 0;
            ++keysRead;
            checkAfterKey(c, visits, value, failed);
        });
        std::string error;
        int status = runCalculator(&error);
        c.setOnRead(nullptr);
        ++runs;
        ASSERT_EQ(status, 0) << "run " << runs << ": " << error;
        EXPECT_EQ(saveStackDepth(), 0);

        Bytes now = readBytes("domrek.tab");
        ASSERT_EQ(now.size() % 12, 0u) << "run " << runs;
        ASSERT_EQ(now.size(), start.size()) << "run " << runs;
        // The records after step 31 come back byte for byte.
        ASSERT_TRUE(std::equal(now.begin() + 31 * 12, now.end(), start.begin() + 31 * 12)) << "run " << runs;
    }
    EXPECT_FALSE(failed);
    EXPECT_GE(keysRead, 100000);
    // The keys really went everywhere.
    EXPECT_GT(visits.mainForm, 1000);
    EXPECT_GT(visits.help, 50);
    EXPECT_GT(visits.projection, 50);
    EXPECT_GT(visits.editor, 1000);
    EXPECT_GT(visits.menuBar, 200);
    EXPECT_GT(visits.advice, 1000);
    std::printf(
        "soak: %ld keys in %d runs; waits seen: main form %d, help %d, projection %d, editor %d, menu bar %d, "
        "advice %d\n",
        keysRead, runs, visits.mainForm, visits.help, visits.projection, visits.editor, visits.menuBar, visits.advice);
}
