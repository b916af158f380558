// The ladder tool for the command line, "domrek-tab": shows a ladder file as
// a text table, makes one from such a table, and prints the claim projection.
#pragma once

#include <istream>
#include <ostream>

// Runs the tool on argv (argv[0] being its name): "-" as a file reads in
// (standard input in the first form), results go to out, messages to err.
// Returns the exit status: 0 done, 1 bad input or a file that could not be
// read or written, 2 wrong usage.
int runTabTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
int runTabTool(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);
