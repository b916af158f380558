// The header line of a ladder table as insurers publish it: the names of
// its columns, in Dutch or English, in the order its lines give them
//   svj  trede  korting  na0  na1  na2  na3  na4+
//   claim-free years  step  discount  after 0  after 1  after 2  after 3  after 4+
// The claim-free years are read past (a value like ">=26" is fine there);
// "na3" with "na4+" beside it is the next step after 3 or more claims, as
// the ladder file holds one next step for those, and "na4+" is not kept.
#pragma once

#include <string>
#include <vector>

// The places, counted from 0, of the values a line gives.
struct LadderColumns {
    int count = 6;  // values on every line
    int step = 0;
    int discount = 1;
    int next[4] = {2, 3, 4, 5};  // after 0, 1, 2, 3 or more claims
    bool named = false;           // from a header line, not the plain six
    std::string names;            // the header's names, for a message about a line
};

// A first line whose first word starts with a letter names columns.
bool isLadderHeader(const std::vector<std::string>& words);

// The columns a header line names; false with *fault saying what is wrong
// with it. *note says (once, for the table) when a column is not kept.
bool readLadderHeader(const std::vector<std::string>& words, LadderColumns* columns, std::string* fault,
                      std::string* note);

// The six values of a line in the plain order (step, discount, next after
// 0, 1, 2, 3 or more claims), from a line of count values. A discount
// written with a percent sign in a named column ("80%") loses the sign.
std::vector<std::string> plainStepValues(const LadderColumns& columns, const std::vector<std::string>& values);
