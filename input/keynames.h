// Key names: the short English name of a key (F5, Alt-F5, Shift-F5, Ctrl-F5,
// Alt-X, or the character itself) and the key a name stands for.
#pragma once

#include "input/keys.h"

// The longest name is "Shift-F12": 9 characters and the zero byte.
constexpr int keyNameSize = 10;

// Writes the key's name, zero-terminated, to out, which must hold at least
// keyNameSize (10) bytes; at most that many are written. A key without a
// name (Enter, Esc, the cursor keys, control characters, -1) gives "".
void keyName(unsigned key, char* out);
// The key a name stands for, in any letter case; a one-character name is
// that character's code. 0 when the name is not recognised, and for any name
// of 20 or more characters.
KeyCode keyFromName(const char* name);
