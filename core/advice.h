// Claim or pay it yourself: the damage set against what each claim this
// year costs in extra premium over the projected years, corrected for
// interest. One computation for the calculator's advice box and the ladder
// tool's "advise".
#pragma once

#include "core/premium.h"

enum class Verdict {
    PayYourself,  // the damage is below the claim's extra premium
    Claim,        // the damage is above it
    Even,         // the two agree to the cent
    Unknown,      // an amount is not a number (far too large a premium), or the damage is below zero
};

struct ClaimVerdict {
    // The interest-corrected extra premium of this claim on top of the ones
    // before it: the first claim over none, the second over one, the third
    // over two.
    double extra;
    // What the verdict gains: the premium saved by paying yourself, or the
    // damage left over after the extra premium by claiming; 0 when even.
    double amount;
    Verdict verdict;
};

struct ClaimAdvice {
    double damage;
    ClaimVerdict claims[3];  // [claims this year - 1]
};

// From the projection's corrected totals, as the projection screen shows them.
ClaimAdvice adviceFrom(const ClaimProjection& projection, double damage);
// The same for a gross premium at a step of this ladder, with rate as a
// fraction (10 % is 0.10).
ClaimAdvice adviseClaims(const LadderTable& ladder, double gross, int step, double rate, double damage);
