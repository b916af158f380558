// Claim a damage or pay it yourself. Claiming costs the own risk plus the
// extra premium the claim brings over the years to come, corrected for
// interest; paying yourself costs the damage. One computation for the
// calculator's advice view, the ladder tool's "advise" and the tests.
#pragma once

#include "core/ladder_check.h"
#include "core/ladder_value.h"
#include "core/premium.h"

constexpr int adviceMaxClaimed = 2;  // claims already made: this damage is the 1st, 2nd or 3rd

struct AdviceQuestion {
    double premium;     // the gross yearly premium, or with premiumIsNet the net one paid
    bool premiumIsNet;  // the gross is then net / (1 - discount / 100) at the step
    int step;           // at the start of the insurance year, before this year's claims
    double rate;        // a fraction: 10 % is 0.10
    int years;          // the horizon, 1..13
    int claimed;        // claims already made this year, 0..2
    double damage;
    double ownRisk;
};

// Why a question gets no verdict, in the order it is asked.
enum class NoAdvice {
    None,
    NoLadder,    // no step was ever given a value
    Step,        // the step is not on the ladder
    Discount,    // a net premium at a discount of 100 % or more, or no number
    Premium,     // a gross premium at or below zero, or not a number
    Claimed,     // outside 0..2
    Damage,      // below zero, or not a number
    OwnRisk,     // below zero, or not a number
    Years,       // outside 1..13
    OffLadder,   // a step on the way leads to one that is not on the ladder
    NotANumber,  // the premiums grow past any number (a premium far too large)
};

enum class Verdict {
    PayYourself,  // claiming costs more than the damage
    Claim,        // claiming costs less
    Even,         // the two agree to the cent
    Unknown,      // no verdict
};

struct ClaimVerdict {
    // The interest-corrected extra premium this claim adds to the claims
    // before it, through each year of the horizon and over all of it. Each
    // is the difference of two corrected totals as the projection shows
    // them, to the cent.
    double extraThrough[projectionYears];
    double extra;
    // What claiming costs: the own risk plus the extra premium.
    double cost;
    // What the verdict gains: the premium saved by paying yourself, or what
    // claiming leaves over; 0 when even.
    double amount;
    Verdict verdict;
    // The first year y in which the own risk plus the extra premium of
    // years 1..y exceeds the damage; 0 when it does not within the horizon.
    int breakEvenYear;
};

struct ClaimAdvice {
    NoAdvice refusal;
    double gross;    // the gross premium worked with
    double damage;   // to the cent
    double ownRisk;  // to the cent
    int years;
    int claimed;
    // A damage at or below the own risk: the insurer pays nothing, so
    // paying yourself is the verdict whatever the premium.
    bool insurerPaysNothing;
    ClaimVerdict claims[3];  // [claim this year - 1]
    // With OffLadder: the first step on the way the verdict follows (the
    // claims made before this damage and with it, then claim-free years
    // through the horizon) whose next step is not on the ladder.
    StepLink offLadder;
};

ClaimAdvice adviseClaim(const LadderTable& ladder, const AdviceQuestion& question);

// The verdict that applies: the claim this damage would be. Its verdict is
// Unknown whenever the advice has a refusal.
const ClaimVerdict& adviceAnswer(const ClaimAdvice& advice);
