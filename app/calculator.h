// The calculator from start to exit, on whatever console is installed.
#pragma once

#include <string>

// Runs the main form until F3 or Esc (or the keyboard going away), saves a
// changed ladder and hands the screen back. Returns the exit status: 0, or
// 1 when the ladder could not be saved (*saveError then says why, to be
// reported once the terminal is restored).
int runCalculator(std::string* saveError);
