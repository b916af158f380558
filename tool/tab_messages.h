// What every command of the ladder tool says when it cannot do its work:
// the exit statuses, the one-line messages on stderr, and numbers read from
// the command line.
#pragma once

#include <ostream>
#include <string>

constexpr int statusDone = 0;
constexpr int statusBadInput = 1;
constexpr int statusUsage = 2;

// "domrek-tab: WHAT" and how to get help on command (or on the tool for a
// null command); returns statusUsage.
int usageError(std::ostream& err, const std::string& what, const char* command);
// "domrek-tab: WHAT"; returns statusBadInput.
int badInput(std::ostream& err, const std::string& what);
// A finite decimal number (a comma is fine) as the whole word; otherwise
// false, with the message for the argument called name said on err.
bool readNumber(const std::string& word, const char* name, double* value, std::ostream& err);
