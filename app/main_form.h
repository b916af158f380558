// The main form: its drawing, the help screen and the loop through the
// three input fields that leads to every other screen.
#pragma once

#include "widgets/menu.h"

// The menu bar of row 1: "Reken", "Bonus/Malus-Tabel" and "Advies", none
// with items.
extern const MenuColumn mainMenu[menuColumnCount];

// Draws the whole form (title bar, menu bar, labels, status line) and
// starts the clock.
void drawMainScreen();
// The key table over the form, until any key.
void showHelp();
// Cycles through the fields until F3 or Esc in one of them.
void runMainLoop();
