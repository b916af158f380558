// The ladder as a text table, one step a line:
//   step  discount%  next step after 0, 1, 2, 3 or more claims
// with "#" starting a comment, or with a header line naming the columns. This is the form people write and read;
// "domrek.tab" is the form the calculator reads.
#pragma once

#include <string>
#include <vector>

#include "core/ladder_value.h"

// A ladder as such a table, highest step first, under a header comment
// naming sourceName.
std::string formatLadderText(const LadderTable& table, const std::string& sourceName);

// A discount as the table shows it: one decimal where that reads back as the
// same float, otherwise the fewest digits that do (1.65, not 1.64999998),
// with an exponent only from a million up; "inf" and "-inf"; a NaN
// as "nan" or, when its bits are not those of a plain NaN, "nan(0x...)"
// with its 23 mantissa bits in hex.
std::string formatDiscount(float percent);

// Where a table's values stand, for messages about the ladder made of it.
struct LadderTextSource {
    std::vector<int> lines;             // lines[k]: the line of step k + 1
    int nextColumn[4] = {3, 4, 5, 6};  // from 1: the next step after 0, 1, 2, 3 or more claims
    std::string note;                   // a column of the table that is not kept, said once
};

// Reads a table (after a UTF-8 byte-order mark, if the text starts with
// one), every discount formatDiscount writes included: steps[k] is step
// k + 1. The first line that is not a comment may name the columns, as a
// published table does (core/ladder_columns.h); then every line gives its
// values in that order. False on the first fault, with *error saying
// "sourceName:LINE: what is wrong" (or "sourceName: ..." for a fault of the
// whole table, such as a missing step).
bool parseLadderText(const std::string& text, const std::string& sourceName, std::vector<LadderStep>* steps,
                     std::string* error, LadderTextSource* source = nullptr);

// A decimal number as a person types it: optional sign, a decimal point or
// comma, an exponent. False unless the whole text is one number. The float
// form also reads formatDiscount's NaN forms, and a number past the float
// range as an infinity.
bool parseDecimal(const std::string& text, double* value);
bool parseDecimal(const std::string& text, float* value);
// A whole number in long's range, the whole text.
bool parseWhole(const std::string& text, long* value);
