// The status line: the last row of the screen, whatever its size, where the
// main form lists its keys and a field says what it expects.
#pragma once

int statusLineRow();
