// What looks wrong in a ladder, for the ladder tool: one line per finding,
// naming the step it is about. The calculator's editor can make every one
// of these, so they are warnings, never reasons to refuse a ladder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ladder_value.h"

// In this ladder: next steps outside it, discounts above 100 % or not
// finite, steps no other step leads to.
std::vector<std::string> ladderStepWarnings(const LadderTable& ladder);

// A ladder file's bytes as found (complete: read to the end), with the
// ladder loaded from it: a length that is no whole number of records, text
// where records should be, and, unless it is text, the step warnings.
std::vector<std::string> ladderFileWarnings(const std::vector<uint8_t>& bytes, bool complete);

// Records hold zero bytes in all but the most unlikely ladders, so bytes that
// are all printable, line breaks, tabs or UTF-8 are a text file in the
// ladder's place.
bool ladderLooksLikeText(const std::vector<uint8_t>& bytes);

// A step whose next step after some claims is not on the ladder.
struct StepLink {
    bool found = false;
    int step = 0;
    int claims = 0;  // 0..3, 3 for three or more
    int next = 0;
};

// The first next step outside the ladder, by step and then by claims; not
// found when every next step is on it.
StepLink firstLinkOffLadder(const LadderTable& ladder);

// "step 13 leads after a claim-free year to 41, which is not on the ladder
// (steps 1 to 31)".
std::string linkOffLadderText(const LadderTable& ladder, const StepLink& link);

// True when step is one of the ladder's steps; otherwise false with
// *error naming the ladder (as ladderName) and its steps.
bool ladderHasStep(const LadderTable& ladder, long step, const std::string& ladderName, std::string* error);
