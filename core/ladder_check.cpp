#include "core/ladder_check.h"

#include <cmath>

#include "core/ladder_text.h"
#include "core/ladder_value.h"
#include "core/messages.h"
#include "core/text_format.h"

namespace {

const char* const afterClaims[4] = {N_("after 0 claims"), N_("after 1 claim"), N_("after 2 claims"),
                                    N_("after 3 or more claims")};

// "steps 1 to 20", "step 1 only", "no steps".
std::string stepRange(const LadderTable& ladder) {
    int count = ladder.stepCount;
    if (count == 0) return tr("no steps");
    if (count == 1) return tr("step 1 only");
    return textFormat(tr("steps 1 to %d"), count);
}

void checkDiscount(const LadderTable& ladder, int step, std::vector<std::string>* found) {
    float d = stepDiscount(ladder, step);
    std::string shown = formatDiscount(d);
    if (std::isnan(d))
        found->push_back(textFormat(tr("step %d: the discount %s is not a number"), step, shown.c_str()));
    else if (std::isinf(d))
        found->push_back(textFormat(tr("step %d: the discount %s is not finite"), step, shown.c_str()));
    else if (d > 100.0f)
        found->push_back(
            textFormat(tr("step %d: the discount %s %% is above 100 %%: the premium turns negative"), step, shown.c_str()));
}

void checkNextSteps(const LadderTable& ladder, int step, std::vector<std::string>* found) {
    int count = ladder.stepCount;
    for (int c = 0; c < 4; ++c) {
        int next = stepNext(ladder, step, c);
        if (next < 1 || next > count)
            found->push_back(textFormat(tr("step %d: the next step %s, %d, is outside the ladder (%s)"), step,
                                        tr(afterClaims[c]), next, stepRange(ladder).c_str()));
    }
}

// A policy is only ever on such a step when it starts there: no year on
// another step ends on it, whatever the claims.
bool reachedFromElsewhere(const LadderTable& ladder, int step) {
    for (int from = 1; from <= ladder.stepCount; ++from) {
        if (from == step) continue;
        for (int c = 0; c < 4; ++c)
            if (stepNext(ladder, from, c) == step) return true;
    }
    return false;
}

}  // namespace

// Every byte printable or a line break, tab or byte of a UTF-8 sequence.
bool ladderLooksLikeText(const std::vector<uint8_t>& bytes) {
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
            found.push_back(textFormat(tr("step %d: no other step leads to it"), step));
    }
    return found;
}

std::vector<std::string> ladderFileWarnings(const std::vector<uint8_t>& bytes, bool complete) {
    std::vector<std::string> found;
    if (complete && bytes.size() % ladderRecordSize != 0) {
        size_t whole = bytes.size() / ladderRecordSize;
        found.push_back(textFormat(tr("the file is %zu bytes, not a whole number of %zu-byte records: the last %zu "
                                      "bytes, after step %zu, are no step"),
                                   bytes.size(), static_cast<size_t>(ladderRecordSize), bytes.size() % ladderRecordSize, whole));
    }
    if (ladderLooksLikeText(bytes)) {
        // Its "steps" are text cut into records: warning about each says nothing more.
        found.push_back(tr("the file looks like text, not a ladder: a table is made into one with \"domrek-tab make\""));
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
    static const char* const after[4] = {N_("after a claim-free year"), N_("after 1 claim"), N_("after 2 claims"),
                                         N_("after 3 or more claims")};
    return textFormat(tr("step %d leads %s to %d, which is not on the ladder (%s)"), link.step,
                      tr(after[link.claims & 3]), link.next, stepRange(ladder).c_str());
}

bool ladderHasStep(const LadderTable& ladder, long step, const std::string& ladderName, std::string* error) {
    if (step >= 1 && step <= ladder.stepCount) return true;
    *error = textFormat(tr("STEP %ld is not on the ladder in %s, which has %s"), step, ladderName.c_str(),
                        stepRange(ladder).c_str());
    return false;
}
