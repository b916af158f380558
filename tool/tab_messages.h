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
// A number as people type it ("612,40", "612.40", "1.350,75") as the whole
// word; otherwise false, with the message for the argument called name,
// saying what is wrong and where, on err.
bool readNumber(const std::string& word, const char* name, double* value, std::ostream& err);
// The same for an amount of money, in which a point before exactly three
// digits groups the thousands ("2.300" is 2300; "612.40" stays 612.40).
bool readMoney(const std::string& word, const char* name, double* value, std::ostream& err);
// A whole number from low to high as the whole word.
bool readWholeWord(const std::string& word, long low, long high, long* value);
