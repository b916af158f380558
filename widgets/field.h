// The one-line field editor behind every value the user types, and the
// small Beeper that sounds its refused-key tone.
#pragma once

#include "input/keys.h"
#include "input/pointer.h"
#include "screen/rect.h"

class Beeper {
  public:
    Beeper();
    void beep();
    void setFrequency(int hz);

  private:
    int frequency;
};

// Edits buffer (at least width + 1 bytes) in place at (row, col) in attr and
// returns the key that ended editing. On return the buffer holds exactly
// width characters, blank-padded, then a NUL; the cursor is hidden.
KeyCode editField(int row, int col, int width, int attr, char* buffer);

// The same, opened for correcting: with startPos 0 or more the cursor starts
// there (at most on the last cell) and the text is kept for editing, not
// offered for replacement; with startPos below 0 it is editField. When
// overflowed is given it says whether a typed character found no room
// (typed past the end, or inserted into a full field) since the text last
// changed. When noRoom is given, its say is called at once each time a
// typed character finds no room (after the tone), so the person is told
// while typing, not only when the field closes.
struct FieldNoRoom {
    void (*say)(void* context);
    void* context;
};
KeyCode editFieldFrom(int row, int col, int width, int attr, char* buffer, int startPos, bool* overflowed,
                      const FieldNoRoom* noRoom = nullptr);

// The cells a field of width cells at (row, col) is drawn on with its
// brackets, "[" at col - 1 and "]" at col + width: a click on any of them
// is a click on the field.
Rect fieldFrameRect(int row, int col, int width);

// What a click does to such a field holding text (width characters,
// blank-padded). On a cell of its text it moves the cursor there (pos, the
// text kept for editing); on a bracket or a blank past the text it only
// moves to the field (pos -1, the text offered as Tab offers it). In the
// field being edited (editing) a click never offers the text again, which
// would make the next key replace what is being typed: the cursor goes to
// the cell clicked, at most just past the text.
struct FieldClick {
    bool onField = false;
    int pos = -1;
};
FieldClick fieldClick(int row, int col, int width, const char* text, const PointerEvent& click, bool editing);

// 0 overwrite, 1 insert; shared by all fields, changed only by Ins.
int insertMode();
void resetInsertMode();
