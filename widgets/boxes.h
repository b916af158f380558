// Centred message, input, list and notice boxes, and the button bar.
#pragma once

#include "input/keys.h"
#include "input/pointer.h"
#include "screen/rect.h"

// Index of the chosen button, or -1 when cancelled.
int messageBox(const char* text, const char* const* buttons);
// The same box for a text that is only read: any key but Left and Right
// (which move between the buttons) closes it and is returned, so the caller
// decides what the key means. *sel, when given, gets the button then chosen.
KeyCode messageBoxKey(const char* text, const char* const* buttons, int* sel);
KeyCode inputBox(const char* text, char* buffer, int width);
KeyCode listBox(const char* const* items, int* sel);
int noticeBox(const char* text);
// The notice box's look (help colours, its "Enter" button) closed by any
// key, which it returns: for a notice the user only needs to have seen.
KeyCode noticeUntilKey(const char* text);
// The cells button n of a bar drawn at (row, col) takes: its marker, a
// blank, its text and two blanks; an empty Rect past the last button.
Rect buttonRect(int row, int col, const char* const* buttons, int n);
// The button a click falls on, or -1.
int buttonAt(int row, int col, const char* const* buttons, const PointerEvent& click);
// The keys box for a view: its text in the help colours, until any key.
void showKeyHelp(const char* text);
void drawButtonBar(int row, int col, int sel, const char* const* buttons);
KeyCode chooseButton(int row, int col, int* sel, const char* const* buttons);
int buttonBarActive();
// The button bar inactive, as before start-up.
void resetButtonBar();
