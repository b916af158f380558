// The one way text is written outside the fixed-size buffers of the screen
// interfaces: printf's formats into a std::string of whatever length the
// values need, so no amount is ever cut short.
#pragma once

#include <string>

std::string textFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Money as every screen, the tool and the messages show it: two decimals, a
// point, no thousands grouping, and never "-0.00" (a value that rounds to
// zero cents is shown as "0.00", whatever its sign; a NaN as "nan").
std::string formatAmount(double value);
