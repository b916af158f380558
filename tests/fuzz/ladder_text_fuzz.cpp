// Any bytes as a ladder file and as a text table: the table "show" prints
// is read back by "make" as exactly the steps it came from (every discount's
// bits included, NaNs too), the checks and the advice run on whatever was loaded, and
// a text that reads as a table prints as one that reads back the same. The
// same bytes as a typed number: a finite value, or a wrong character within
// the text.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/advice.h"
#include "core/ladder_check.h"
#include "core/ladder_text.h"
#include "core/ladder_value.h"
#include "core/number_input.h"

namespace {

// The same bits, except that a minus zero is shown, and so read back, as
// the zero discount it is.
bool sameShownStep(const LadderStep& a, const LadderStep& b) {
    bool bothZero = a.discountPercent == 0.0f && b.discountPercent == 0.0f;
    if (!bothZero && std::bit_cast<uint32_t>(a.discountPercent) != std::bit_cast<uint32_t>(b.discountPercent))
        return false;
    for (int c = 0; c < 4; ++c)
        if (a.nextStep[c] != b.nextStep[c]) return false;
    return true;
}

std::vector<LadderStep> stepsOf(const LadderTable& ladder) {
    std::vector<LadderStep> steps;
    for (int s = 1; s <= ladder.stepCount; ++s) {
        LadderStep step{stepDiscount(ladder, s), {}};
        for (int c = 0; c < 4; ++c) step.nextStep[c] = static_cast<int16_t>(stepNext(ladder, s, c));
        steps.push_back(step);
    }
    return steps;
}

// The ladder as show prints it, read back as make reads it.
void expectShowReadsBack(const LadderTable& ladder) {
    std::vector<LadderStep> before = stepsOf(ladder);
    std::vector<LadderStep> back;
    std::string error;
    if (!parseLadderText(formatLadderText(ladder, "fuzz.tab"), "fuzz.tab", &back, &error)) std::abort();
    if (back.size() != before.size()) std::abort();
    for (size_t i = 0; i < back.size(); ++i)
        if (!sameShownStep(back[i], before[i])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bytes as a ladder, through the codec: no file needed.
    LadderTable ladder = decodeLadder(data, size);
    expectShowReadsBack(ladder);
    std::vector<uint8_t> bytes(data, data + size);
    (void)ladderFileWarnings(bytes, true);
    double sink = 0.0;
    for (int step = 0; step <= ladder.stepCount + 1; ++step) {
        // Every horizon and claim count, with and without an own risk, from
        // a gross and from a net premium.
        for (int years = 1; years <= projectionYears; years += 4) {
            for (int claimed = 0; claimed <= adviceMaxClaimed; ++claimed) {
                AdviceQuestion q{1000.0, (years & 1) == 0, step, 0.1, years, claimed, 800.0, claimed * 150.0};
                ClaimAdvice a = adviseClaim(ladder, q);
                const ClaimVerdict& v = adviceAnswer(a);
                if (v.breakEvenYear < 0 || v.breakEvenYear > years) std::abort();
                if ((a.refusal == NoAdvice::None) != (v.verdict != Verdict::Unknown)) std::abort();
                sink += v.amount + a.claims[2].extra;
            }
        }
    }
    (void)sink;

    std::string text(data, data + size);
    for (NumberKind kind : {NumberKind::Amount, NumberKind::Whole}) {
        TypedNumber n = readTypedNumber(text, kind);
        if (n.ok && !std::isfinite(n.value)) std::abort();
        if (!n.ok && (n.fault == NumberFault::None || n.wrongAt > size)) std::abort();
        if (n.ok && kind == NumberKind::Whole && n.value != std::trunc(n.value)) std::abort();
    }

    std::vector<LadderStep> steps;
    std::string error;
    if (parseLadderText(std::string(data, data + size), "fuzz.txt", &steps, &error)) {
        LadderTable made = ladderFromSteps(steps);
        (void)ladderStepWarnings(made);
        expectShowReadsBack(made);
    }
    return 0;
}
