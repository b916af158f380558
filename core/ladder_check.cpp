/*
 * Finds what looks odd in a ladder table and words each finding as a sentence for a person.
 * ladderFileWarnings starts from raw bytes: it judges the length, then whether the bytes are text,
 * and only for non-text decodes them and hands the table to ladderStepWarnings, which walks the
 * steps upward and lets small helpers append to one shared list. The link functions apply the same
 * range test to next steps but stop at the first hit, and ladderHasStep tests a single step
 * number.
 */
#include "core/ladder_check.h"

#include <cmath>

#include "core/ladder_text.h"
#include "core/ladder_value.h"

namespace {

const char* const afterClaims[4] = {"after 0 claims", "after 1 claim", "after 2 claims", "after 3 or more claims"};

std::string stepText(int step) { return "step " + std::to_string(step) + ": "; }

// "steps 1 to 20", "step 1 only", "no steps".
std::string stepRange(const LadderTable& ladder) {
    int count = ladder.stepCount;
    if (count == 0) return "no steps";
    if (count == 1) return "step 1 only";
    return "steps 1 to " + std::to_string(count);
}

void checkDiscount(const LadderTable& ladder, int step, std::vector<std::string>* found) {
    float d = stepDiscount(ladder, step);
    std::string shown = formatDiscount(d);
    // NaN needs its own test, since the comparison with 100 is false for it and it would pass
    // unnoticed. Infinity comes before that comparison so that plus infinity is called not finite,
    // and minus infinity is caught at all. A finite negative discount, a surcharge, gives no
    // warning.
    if (std::isnan(d))
        found->push_back(stepText(step) + "the discount " + shown + " is not a number");
    else if (std::isinf(d))
        found->push_back(stepText(step) + "the discount " + shown + " is not finite");
    else if (d > 100.0f)
        found->push_back(stepText(step) + "the discount " + shown + " % is above 100 %: the premium turns negative");
}

void checkNextSteps(const LadderTable& ladder, int step, std::vector<std::string>* found) {
    int count = ladder.stepCount;
    for (int c = 0; c < 4; ++c) {
        int next = stepNext(ladder, step, c);
        if (next < 1 || next > count)
            found->push_back(stepText(step) + "the next step " + afterClaims[c] + ", " + std::to_string(next) +
                             ", is outside the ladder (" + stepRange(ladder) + ")");
    }
}

// A policy is only ever on such a step when it starts there: no year on
// another step ends on it, whatever the claims.
bool reachedFromElsewhere(const LadderTable& ladder, int step) {
    for (int from = 1; from <= ladder.stepCount; ++from) {
        // A step leading to itself does not count: if only step 5 names step 5 as a next step, it
        // is still reported.
        if (from == step) continue;
        for (int c = 0; c < 4; ++c)
            if (stepNext(ladder, from, c) == step) return true;
    }
    return false;
}

}  // namespace

// Every byte printable or a line break, tab or byte of a UTF-8 sequence.
bool ladderLooksLikeText(const std::vector<uint8_t>& bytes) {
    // An empty file is not called text, so ladderFileWarnings goes on to decode it.
    if (bytes.empty()) return false;
    for (uint8_t b : bytes)
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) return false;
    return true;
}

std::vector<std::string> ladderStepWarnings(const LadderTable& ladder) {
    std::vector<std::string> found;
    for (int step = 1; step <= ladder.stepCount; ++step) {
        checkDiscount(ladder, step, &found);
        checkNextSteps(ladder, step, &found);
        // With one step there is no other step to lead to it.
        if (ladder.stepCount > 1 && !reachedFromElsewhere(ladder, step))
            found.push_back(stepText(step) + "no other step leads to it");
    }
    return found;
}

std::vector<std::string> ladderFileWarnings(const std::vector<uint8_t>& bytes, bool complete) {
    std::vector<std::string> found;
    // The length counts only when the file was read to its end, as a partial read can stop inside
    // a record. If records were 10 bytes, a file of 25 would give whole = 2 and 5 bytes left over.
    if (complete && bytes.size() % ladderRecordSize != 0) {
        size_t whole = bytes.size() / ladderRecordSize;
        found.push_back("the file is " + std::to_string(bytes.size()) + " bytes, not a whole number of " +
                        std::to_string(ladderRecordSize) + "-byte records: the last " +
                        std::to_string(bytes.size() % ladderRecordSize) + " bytes, after step " +
                        std::to_string(whole) + ", are no step");
    }
    if (ladderLooksLikeText(bytes)) {
        // Its "steps" are text cut into records: warning about each says nothing more.
        found.push_back("the file looks like text, not a ladder: a table is made into one with \"domrek-tab make\"");
        return found;
    }
    std::vector<std::string> steps = ladderStepWarnings(decodeLadder(bytes));
    found.insert(found.end(), steps.begin(), steps.end());
    return found;
}

StepLink firstLinkOffLadder(const LadderTable& ladder) {
    for (int step = 1; step <= ladder.stepCount; ++step) {
        for (int c = 0; c < 4; ++c) {
            int next = stepNext(ladder, step, c);
            if (next < 1 || next > ladder.stepCount) return {true, step, c, next};
        }
    }
    return {};
}

std::string linkOffLadderText(const LadderTable& ladder, const StepLink& link) {
    static const char* const after[4] = {"after a claim-free year", "after 1 claim", "after 2 claims",
                                         "after 3 or more claims"};
    // The mask keeps the index inside the four texts; claims from 0 to 3 pass through unchanged.
    return "step " + std::to_string(link.step) + " leads " + after[link.claims & 3] + " to " +
           std::to_string(link.next) + ", which is not on the ladder (" + stepRange(ladder) + ")";
}

// An empty ladder accepts no step, and *error is written only on failure. The comparison is made
// in long, so a number too large for an int is refused rather than cut down to a valid step.
bool ladderHasStep(const LadderTable& ladder, long step, const std::string& ladderName, std::string* error) {
    if (step >= 1 && step <= ladder.stepCount) return true;
    *error =
        "STEP " + std::to_string(step) + " is not on the ladder in " + ladderName + ", which has " + stepRange(ladder);
    return false;
}
