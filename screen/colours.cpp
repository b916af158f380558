#include "screen/colours.h"

#include "screen/screen.h"

namespace {

// The display state and the one saved by the help colours.
struct ColourState {
    DisplayState current = DisplayState::Base;
    DisplayState saved = DisplayState::Base;
};

ColourState colourState;

// One role: colour and monochrome values per colourState, plain monochrome value.
struct Role {
    int colour[3];
    int mono[3];
    int plain;
};

int answer(const Role& r) {
    int s = static_cast<int>(colourState.current);
    if (screenPlainMono() != 0) return r.plain;
    if (screenMono() != 0) return r.mono[s];
    return r.colour[s];
}

constexpr Role text{{0x71, 0x31, 0x1B}, {0x07, 0x70, 0x70}, 0x07};
constexpr Role output{{0x7E, 0x3E, 0x1E}, {0x0F, 0x70, 0x70}, 0x0F};
constexpr Role field{{0x70, 0x30, 0x1F}, {0x0F, 0x70, 0x70}, 0x0F};
constexpr Role buttonHotKey{{0x74, 0x34, 0x14}, {0x01, 0x01, 0x01}, 0x01};
constexpr Role buttonSelected{{0x07, 0x03, 0x31}, {0x09, 0x09, 0x09}, 0x09};
constexpr Role buttonSelectedHotKey{{0x04, 0x04, 0x34}, {0x01, 0x01, 0x01}, 0x01};
constexpr Role menuItem{{0x30, 0x70, 0x30}, {0x70, 0x70, 0x70}, 0x70};
constexpr Role menuHotKey{{0x34, 0x74, 0x34}, {0x01, 0x01, 0x01}, 0x01};
constexpr Role menuOpen{{0x3E, 0x7E, 0x3E}, {0x0F, 0x0F, 0x0F}, 0x0F};
constexpr Role menuSelected{{0x47, 0x47, 0x47}, {0x01, 0x01, 0x01}, 0x01};
constexpr Role menuSelectedHotKey{{0x43, 0x43, 0x43}, {0x09, 0x09, 0x09}, 0x09};
constexpr Role title{{0x1F, 0x1F, 0x1F}, {0x0F, 0x0F, 0x0F}, 0x0F};
// The status line looks the same whichever view drew it: the base colours.
constexpr Role statusLine{{0x30, 0x30, 0x30}, {0x70, 0x70, 0x70}, 0x70};
// A value the ladder cannot use: bright white on red, bold underlined
// without colours.
constexpr Role fieldInvalid{{0x4F, 0x4F, 0x4F}, {0x09, 0x09, 0x09}, 0x09};

}  // namespace

DisplayState displayState() { return colourState.current; }

void enterPopupColours() {
    // The help colours stay while the help screen is shown.
    if (colourState.current == DisplayState::Base)
        colourState.current = DisplayState::Popup;
    else if (colourState.current == DisplayState::Popup)
        colourState.current = DisplayState::Base;
}

void leavePopupColours() { enterPopupColours(); }

void enterHelpColours() {
    colourState.saved = colourState.current;
    colourState.current = DisplayState::Help;
}

void leaveHelpColours() { colourState.current = colourState.saved; }

int attrText() { return answer(text); }
int attrOutput() { return answer(output); }
int attrField() { return answer(field); }
int attrButton() { return answer(field); }
int attrButtonHotKey() { return answer(buttonHotKey); }
int attrButtonSelected() { return answer(buttonSelected); }
int attrButtonSelectedHotKey() { return answer(buttonSelectedHotKey); }
int attrMenuItem() { return answer(menuItem); }
int attrMenuHotKey() { return answer(menuHotKey); }
int attrMenuOpen() { return answer(menuOpen); }
int attrMenuSelected() { return answer(menuSelected); }
int attrMenuSelectedHotKey() { return answer(menuSelectedHotKey); }
int attrTitle() { return answer(title); }
// The credit text looks only at the monochrome flag.
int attrCredit() { return screenMono() != 0 ? 0x07 : 0x13; }
int attrStatusLine() { return answer(statusLine); }
int attrFieldInvalid() { return answer(fieldInvalid); }

void resetColourState() { colourState = ColourState{}; }
