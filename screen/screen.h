// Taking over the console at start, handing it back at the end, and the
// stack of saved screens every view rests on.
#pragma once

// One saved screen: cells, cursor offset, cursor mode and attribute.
struct SavedScreen;

// Measures the console, reads "SCHERM", saves the screen found and hides
// the cursor.
void screenOpen();
// Restores every saved screen in turn (the last is the one found at start)
// and shows the cursor.
void screenClose();
void pushScreen();
void popScreen();
// Called after popScreen has restored a saved screen, unless it was the one
// found at start: for what must be true at once again over the restored
// cells (the clock). Null: nothing.
using ScreenRestoredHook = void (*)();
void setScreenRestoredHook(ScreenRestoredHook hook);
int screenMono();
int screenPlainMono();

// The layout size a "SCHERM" value asks for: its row and column fields,
// where it has them and they are not negative, replace *rows and *cols.
// value may be null.
void layoutSizeFromSetting(const char* value, int* rows, int* cols);

// Entries on the save stack (1 while only the screen found at start is).
int saveStackDepth();
// Empties the stack and clears the flags, as before start-up.
void resetScreenState();
