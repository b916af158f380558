// The menu bar, its pull-down menus and the menu definition record.
#pragma once

#include "input/keys.h"
#include "input/pointer.h"
#include "screen/rect.h"

// One column of a menu bar: texts[0] the title, texts[1..] its pull-down
// items, used slots first, ended by the first null.
struct MenuColumn {
    const char* texts[22];
};

// A menu definition is exactly this many columns; the bar's columns are
// those before the first with a null title.
constexpr int menuColumnCount = 20;

KeyCode pullDownMenu(int row, int col, int maxRows, const char* const* items, int* sel);
int menuTitleColumn(int firstCol, const char* const* titles, int n);
// The cells of title n's text on a bar drawn on row from firstCol: what a
// click on the title is tested against (the blank either side is not).
Rect menuTitleRect(int row, int firstCol, const char* const* titles, int n);
// The title a click falls on, or -1; by titles, or by a menu's columns.
int menuTitleAt(int row, int firstCol, const char* const* titles, const PointerEvent& click);
int menuColumnAt(int row, int firstCol, const MenuColumn* menu, const PointerEvent& click);
void drawMenuBar(int row, int firstCol, int lastCol, const MenuColumn* menu);
KeyCode chooseMenuTitle(int row, int firstCol, int lastCol, const char* const* titles, int* cur);
KeyCode runMenuBar(int row, int firstCol, int lastCol, const MenuColumn* menu, int* column, int* item);
// Empty working lists, as before start-up.
void resetMenuBar();
