// Labels with highlighted hot keys, the hot-key lookup every chooser uses,
// and the framed, scrolling pick list.
#pragma once

#include "input/keys.h"
#include "input/pointer.h"

// Whether text[i] is a hot key of text: a capital anywhere, or a digit 1..9
// as the first character. Labels, buttons and every chooser agree on it.
bool isHotKeyAt(const char* text, int i);
// Entries of a null-ended text list (0 for a null list).
int countTexts(const char* const* texts);

// Covers width + 2 cells, from col - 1 to col + width; "-" draws a line.
void drawLabel(int row, int col, int width, const char* text, int attr, int hotAttr);
// A letter or digit that is a hot key of one of the texts selects it
// (*index) and becomes Tab; any other key is left alone.
void findHotKey(KeyCode* key, const char* const* texts, int* index);
// Waits for a key or, with a pointer attached, a button event (1 primary,
// 2 secondary); a click from before the wait does not count, nor does the
// wheel. Never 0.
KeyCode waitChoice();
// What a click does to a pick list drawn at (top, col), width cells wide and
// rows rows high: the frame at col - 2 and col + width + 1, the scroll
// markers on the right frame's first and last row. Item gives the row of
// the page it falls on (0 the top one).
enum class ListHit { Outside, Inside, Item, PageUp, PageDown };
struct PickListHit {
    ListHit what;
    int row;
};
PickListHit pickListHit(int top, int col, int width, int rows, const PointerEvent& click);
// mode 1 is interactive; any other mode only draws and returns -1.
KeyCode pickList(int mode, int top, int col, int width, int rows, const char* const* items, int* sel);
