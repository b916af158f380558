// The one-line field editor behind every value the user types, and the
// small Beeper that sounds its refused-key tone.
#pragma once

#include "input/keys.h"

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

// 0 overwrite, 1 insert; shared by all fields, changed only by Ins.
int insertMode();
void resetInsertMode();
