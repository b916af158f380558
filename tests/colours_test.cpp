/*
 * Pins down the screen's colour choice at three levels: the attribute a role function returns, the
 * display state that selects among those attributes, and the scope object that changes the state
 * for a view. The scheme is settled when the screen opens, from the console's colour bits and the
 * SCHERM value, while the state moves afterwards through the enter and leave calls. The role
 * functions take no arguments and answer from that shared state, so each case starts on a new
 * TestConsole.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "screen/colours.h"
#include "screen/output.h"
#include "screen/popup_scope.h"
#include "screen/screen.h"
#include "tests/support.h"

namespace {

// Opens the screen with "SCHERM" set to value (or unset), then puts the
// setting back as it was.
void openWith(const char* value) {
    // Declared before screenOpen so that the value is in place when the screen opens. It is undone
    // on return, so the chosen scheme has to last without it.
    SchermSetting setting(value);
    screenOpen();
}

// Brings the display state to s (0 base, 1 popup, 2 help) from state 0.
void enterState(int s) {
    // One call is enough only from base: entering popup colours while already in popup state would
    // switch back to base.
    if (s == 1) enterPopupColours();
    if (s == 2) enterHelpColours();
}

}  // namespace

TEST(Colours, EveryRoleAnswersForTheSchemeAndTheDisplayState) {
    // The arrays are indexed by display state, while plain has a single value because the state
    // has no say there. In state 1 attrField must give 0x30 in colour, 0x70 in mono and 0x0F in
    // plain.
    struct Role {
        const char* name;
        int (*role)();
        int colour[3];
        int mono[3];
        int plain;
    };
    const Role roles[] = {
        {"attrText", attrText, {0x71, 0x31, 0x1B}, {0x07, 0x70, 0x70}, 0x07},
        {"attrOutput", attrOutput, {0x7E, 0x3E, 0x1E}, {0x0F, 0x70, 0x70}, 0x0F},
        {"attrField", attrField, {0x70, 0x30, 0x1F}, {0x0F, 0x70, 0x70}, 0x0F},
        {"attrButton", attrButton, {0x70, 0x30, 0x1F}, {0x0F, 0x70, 0x70}, 0x0F},
        {"attrButtonHotKey", attrButtonHotKey, {0x74, 0x34, 0x14}, {0x01, 0x01, 0x01}, 0x01},
        {"attrButtonSelected", attrButtonSelected, {0x07, 0x03, 0x31}, {0x09, 0x09, 0x09}, 0x09},
        {"attrButtonSelectedHotKey", attrButtonSelectedHotKey, {0x04, 0x04, 0x34}, {0x01, 0x01, 0x01}, 0x01},
        {"attrMenuItem", attrMenuItem, {0x30, 0x70, 0x30}, {0x70, 0x70, 0x70}, 0x70},
        {"attrMenuHotKey", attrMenuHotKey, {0x34, 0x74, 0x34}, {0x01, 0x01, 0x01}, 0x01},
        {"attrMenuOpen", attrMenuOpen, {0x3E, 0x7E, 0x3E}, {0x0F, 0x0F, 0x0F}, 0x0F},
        {"attrMenuSelected", attrMenuSelected, {0x47, 0x47, 0x47}, {0x01, 0x01, 0x01}, 0x01},
        {"attrMenuSelectedHotKey", attrMenuSelectedHotKey, {0x43, 0x43, 0x43}, {0x09, 0x09, 0x09}, 0x09},
        {"attrTitle", attrTitle, {0x1F, 0x1F, 0x1F}, {0x0F, 0x0F, 0x0F}, 0x0F},
        {"attrStatusLine", attrStatusLine, {0x30, 0x30, 0x30}, {0x70, 0x70, 0x70}, 0x70},
        {"attrFieldInvalid", attrFieldInvalid, {0x4F, 0x4F, 0x4F}, {0x09, 0x09, 0x09}, 0x09},
    };
    enum Scheme { colour, mono, plain };
    struct Display {
        Scheme scheme;
        int colourBits;
        const char* scherm;
        int credit;  // attrCredit follows the monochrome flag alone
    };
    // Without a setting the colour bits decide: 4 gives colour, 1 gives mono. A letter overrules
    // them, so "C" gives colour on 1 bit and "M" gives mono on 4. With "L" the bits still count
    // for the credit: 0x13 on 4 bits, 0x07 on 2.
    const Display displays[] = {
        {colour, 4, nullptr, 0x13}, {colour, 1, "C", 0x13}, {mono, 1, nullptr, 0x07},
        {mono, 4, "M", 0x07},       {plain, 4, "L", 0x13},  // plain flag set, monochrome flag clear
        {plain, 2, "L", 0x07},
    };
    for (const Display& d : displays) {
        for (int s = 0; s < 3; ++s) {
            TestConsole testConsole(80, 25, d.colourBits);
            openWith(d.scherm);
            enterState(s);
            // Stops the test on a wrong state, since s is also the column read from the role table
            // below.
            ASSERT_EQ(static_cast<int>(displayState()), s);
            for (const Role& r : roles) {
                int want = d.scheme == colour ? r.colour[s] : d.scheme == mono ? r.mono[s] : r.plain;
                EXPECT_EQ(r.role(), want)
                    << r.name << " scheme " << d.scheme << " bits " << d.colourBits << " state " << s;
            }
            EXPECT_EQ(attrCredit(), d.credit) << "scheme " << d.scheme << " bits " << d.colourBits << " state " << s;
            screenClose();
        }
    }
}

TEST(Colours, PopupsToggleAndHelpKeepsOneSavedState) {
    // p enterPopupColours, q leavePopupColours, h enterHelpColours,
    // x leaveHelpColours; want is the state after each step.
    struct Case {
        const char* steps;
        const char* want;
    };
    // Traced for "phpqxq": p gives 1, h saves that 1 and gives 2, p and q leave 2 alone, x brings
    // back the saved 1, and q gives 0. The single "x" runs after that case, so its 0 also needs
    // the saved 1 not to carry over.
    const Case cases[] = {
        {"ppqq", "1010"},                      // a popup inside a popup is drawn in base colours
        {"phx", "121"},       {"hhx", "222"},  // the second entry overwrote the one saved slot
        {"hpqx", "2220"},                      // popups change nothing while help is shown
        {"phpqxq", "122210"}, {"x", "0"},      // nothing saved yet: back to base
    };
    for (const Case& k : cases) {
        TestConsole testConsole;
        std::string got;
        for (const char* p = k.steps; *p != '\0'; ++p) {
            switch (*p) {
            case 'p': enterPopupColours(); break;
            case 'q': leavePopupColours(); break;
            case 'h': enterHelpColours(); break;
            case 'x': leaveHelpColours(); break;
            }
            got += static_cast<char>('0' + static_cast<int>(displayState()));
        }
        EXPECT_EQ(got, k.want) << k.steps;
    }
}

TEST(PopupScope, SetsTheViewsColoursAndGivesBackScreenAndState) {
    struct Case {
        PopupColours colours;
        DisplayState from;
        DisplayState inside;
    };
    const Case cases[] = {
        {PopupColours::Popup, DisplayState::Base, DisplayState::Popup},
        {PopupColours::Popup, DisplayState::Popup, DisplayState::Base},  // a popup over a popup
        {PopupColours::Popup, DisplayState::Help, DisplayState::Help},
        {PopupColours::Help, DisplayState::Popup, DisplayState::Help},
        {PopupColours::Unchanged, DisplayState::Popup, DisplayState::Popup},
    };
    for (const Case& k : cases) {
        TestConsole c;
        openWith(nullptr);
        if (k.from == DisplayState::Popup) enterPopupColours();
        if (k.from == DisplayState::Help) enterHelpColours();
        putStringAt(3, 4, 0x1E, "beneath");
        setAttr(0x2A);
        Screen before = takeScreen(c);
        // Compared as a difference, so the test does not depend on how many screens are already
        // saved once the screen is open.
        int depth = saveStackDepth();
        {
            // The inner braces end the view's life before the checks below, because its destructor
            // is what gives back the screen and the state.
            PopupScope view(k.colours);
            EXPECT_EQ(displayState(), k.inside) << static_cast<int>(k.colours);
            EXPECT_EQ(saveStackDepth(), depth + 1);
            // Same position and same length as "beneath", so all seven cells differ in character
            // and attribute until the old screen is put back.
            putStringAt(3, 4, 0x70, "over it");
        }
        EXPECT_EQ(displayState(), k.from) << static_cast<int>(k.colours);
        EXPECT_EQ(saveStackDepth(), depth);
        EXPECT_EQ(currentAttr(), 0x2A);
        EXPECT_EQ(takeScreen(c), before);
    }
}
