// The calculator from start to exit, on whatever console is installed.
#pragma once

#include <string>

// Reads the ladder, before anything is shown: the file named, else the one
// chooseLadderPath finds. False, with *error naming the
// file and the reason, when a "domrek.tab" exists but cannot be read, or
// something that is no file stands in its place: the calculator must not
// start, or its save would lose what was not read, or fail after a whole
// session. A file holding text where records should be is refused too. A
// missing file is an empty ladder.
bool loadCalculatorLadder(std::string* error);

// Runs the main form until F3 or Esc (or the keyboard going away), saves a
// changed ladder and hands the screen back; loads the ladder first unless
// that was done. Returns the exit status: 0, or 1 when the ladder could not
// be read or saved. *messages then holds the lines to show once the terminal
// is restored, one per line: which file was written, if any, and what else
// the save has to say (also with status 0, when another instance had
// changed the same steps or the file could not be locked).
int runCalculator(std::string* messages);
