// Colour roles: the attribute for each kind of screen element, answered for
// the colour scheme chosen at start and the current display state.
#pragma once

// What is being drawn: the base screen, a popup window or the help screen.
// Each colour role has one value per state, in this order.
enum class DisplayState { Base, Popup, Help };

DisplayState displayState();
void enterPopupColours();
void leavePopupColours();
void enterHelpColours();
void leaveHelpColours();

int attrText();
int attrOutput();
int attrField();
int attrButton();
int attrButtonHotKey();
int attrButtonSelected();
int attrButtonSelectedHotKey();
int attrMenuItem();
int attrMenuHotKey();
int attrMenuOpen();
int attrMenuSelected();
int attrMenuSelectedHotKey();
int attrTitle();
int attrCredit();
int attrStatusLine();
// A table cell whose value cannot be used as it stands.
int attrFieldInvalid();

// State 0 and an empty saved slot, as before start-up.
void resetColourState();
