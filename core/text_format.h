// The one way text is written outside the fixed-size buffers of the screen
// interfaces: printf's formats into a std::string of whatever length the
// values need, so no amount is ever cut short.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/number_text.h"  // Align

std::string textFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Money as every screen, the tool and the messages show it: two decimals, a
// point, no thousands grouping, and never "-0.00" (a value that rounds to
// zero cents is shown as "0.00", whatever its sign; a NaN as "nan").
std::string formatAmount(double value);

// Money in at most width columns, for a screen whose cells are counted:
// formatAmount's text when it fits (it always does for a premium a person
// can type), else a shorter form of the same value; "nan" for no number.
std::string formatAmountWithin(double value, int width);
// The same padded to exactly width characters in out (which holds at least
// width + 1 bytes), for a field or column of a fixed-size buffer.
void fitAmount(char* out, size_t outSize, double value, int width, Align align);

// A line broken at its spaces into parts of at most width characters, so
// no word or number is cut; only a word longer than width itself is split.
std::vector<std::string> wrapAtSpaces(const std::string& line, int width);
