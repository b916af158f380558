// Text output: the one process-wide cursor, cursor mode and current
// attribute, and the write operations every view draws with. Writes go
// straight to the console; nothing is buffered here.
#pragma once

void gotoRowCol(int row, int col);
void setAttr(int attr);
// 0 hidden, 1 underline, 2 block, any other value a fixed thin shape.
void setCursorMode(int mode);
void syncCursor();
void putChar(int ch);
void putString(const char* text);
void putCharAt(int row, int col, int attr, int ch);
void putStringAt(int row, int col, int attr, const char* text);
// Exactly width characters: the text cut at width or padded with blanks.
void putFieldAt(int row, int col, int width, int attr, const char* text);
// These take the position as it is (a cell outside the console is left
// alone) and keep the cursor and the current attribute; putTextAt and
// setCharAt keep the cells' attributes, setAttrAt keeps the character.
void putTextAt(int row, int col, const char* text);
void setCharAt(int row, int col, int ch);
int getAttrAt(int row, int col);
void setAttrAt(int row, int col, int attr);
void clearScreen(int attr);
// The size the views lay themselves out in.
int screenRows();
int screenCols();

// State shared with the screen set-up and save stack.
int cursorOffset();
void setCursorOffset(int offset);
int cursorMode();
int currentAttr();
int consoleRows();
int consoleCols();
void setConsoleSize(int rows, int cols);
void setLayoutSize(int rows, int cols);
// Back to the values before start-up: 80 x 25, attribute 0x07, mode 1.
void resetOutputState();

// The widest field putFieldAt composes.
constexpr int fieldBufferSize = 256;
