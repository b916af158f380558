// A field that holds a number: editField, until the text is one.
#pragma once

#include <string>

#include "input/keys.h"

// What a field's text was found to be. When it is no number: the index of
// the first wrong character (where the cursor goes) and a one-line note
// saying what the field expects.
struct FieldVerdict {
    bool ok = true;
    int wrongAt = 0;
    std::string note;
};

// Judges a field's text (width characters, blank-padded, NUL-terminated).
using NumberCheck = FieldVerdict (*)(const char* text);

// Edits buffer like editField (same arguments, same buffer contract) and
// returns the key that ended editing once the text is a number by check:
// until then every ending key rings the bell, shows check's note on the
// status line and reopens the field with the cursor on the first wrong
// character. A character typed where the field has no room (a number too
// long for it) is refused the same way. The status line comes back as it
// was when the field closes.
//   - Text left exactly as offered is not checked: the caller keeps the
//     value it offered, unrounded.
//   - Esc with text that is no number puts the offered text back and ends
//     editing, so Esc always leaves (also when the keyboard has gone away).
//     Esc after a good number returns Esc with that number in buffer.
// The caller reads buffer back after any key it was given; app/number_fields.h
// has the checks and readers for amounts and whole numbers.
KeyCode editNumberField(int row, int col, int width, int attr, char* buffer, NumberCheck check);
// The same, opened with the cursor at startPos and the text kept for
// editing (see editFieldFrom), as a click on the field's text opens it;
// startPos below 0 is editNumberField.
KeyCode editNumberFieldFrom(int row, int col, int width, int attr, char* buffer, NumberCheck check, int startPos);
