// Numbers as text of a fixed width, for screens whose cells are counted.
// A value whose usual form is too wide is shown in a shorter form of the
// same value (fewer decimals, then exponent form), and only when even that
// cannot fit, as a row of '*'. The text never passes the width, so fields
// keep their brackets and tables keep their frames, whatever the value.
#pragma once

#include <cstddef>

enum class Align { Left, Right };

// Writes value as exactly width characters (blank-padded on the side away
// from align) into out, which holds at least width + 1 bytes. Tries
// "%.<decimals>f" first; true when that form was used as it is.
bool fitNumber(char* out, size_t outSize, double value, int width, int decimals, Align align);

// The same for an int, left-aligned: the digits, or width '*' when they
// do not fit. True when the digits were used.
bool fitInt(char* out, size_t outSize, int value, int width);

// atof's double as the nearest float, without the undefined conversion of
// values beyond the float range: those become infinities, as IEEE rounding
// gives them.
float toFloat32(double value);

// An amount as it is shown, to the cent: the value "%.2f" prints, read
// back. Amounts of 1e15 and more (past any premium, shown without cents
// anyway) and those that are no number stay as they are.
double toShownCents(double amount);
