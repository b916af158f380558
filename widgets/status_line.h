// The status line on the last row of the screens (row 24, or the last row
// of a 24-row window): the keys of the view in front. A view draws its own
// line after saving the screen, so the line beneath comes back with it.
#pragma once

// The row the status line stands on.
int statusRow();
// The line in blanks, then text written over it from column 0.
void drawStatusLine(const char* text);
