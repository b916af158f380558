/*
 * Pairs a screen save with an optional colour change, undone in reverse order.
 */
#include "screen/popup_scope.h"

#include "screen/colours.h"
#include "screen/screen.h"

PopupScope::PopupScope(PopupColours colours) : colours_(colours) {
    pushScreen();
    // Unchanged matches neither test, leaving the colours alone.
    if (colours_ == PopupColours::Popup) enterPopupColours();
    if (colours_ == PopupColours::Help) enterHelpColours();
}

PopupScope::~PopupScope() {
    if (colours_ == PopupColours::Popup) leavePopupColours();
    if (colours_ == PopupColours::Help) leaveHelpColours();
    popScreen();
}
