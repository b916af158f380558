// Claim a damage or pay it yourself. Claiming costs the part of the damage
// one pays oneself (the own risk, or the whole damage when it is smaller)
// plus the extra premium the claim brings over the years to come,
// corrected for interest; paying yourself costs the damage. One
// computation for the calculator's advice view, the ladder tool's "advise"
// and the tests.
#pragma once

#include "core/ladder_check.h"
#include "core/ladder_value.h"
#include "core/premium.h"

constexpr int adviceMaxClaimed = 2;  // claims already made: this damage is the 1st, 2nd or 3rd
constexpr int adviceMaxYears = longestHorizon;
// The interest at which a verdict turns is sought from 0 % to this, in
// tenths of a percent: the rates a person would weigh money at.
constexpr int turningTenthsMax = 200;

struct AdviceQuestion {
    double premium;     // the gross yearly premium, or with premiumIsNet the net one paid
    bool premiumIsNet;  // the gross is then net / (1 - discount / 100) at the step
    int step;           // at the start of the insurance year, before this year's claims
    double rate;        // a fraction: 10 % is 0.10
    int years;          // the horizon, 1..adviceMaxYears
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
    Years,       // outside 1..adviceMaxYears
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
    double extraThrough[adviceMaxYears];
    double extra;
    // What claiming costs: the own part of the damage plus the extra premium.
    double cost;
    // What the verdict gains: the difference of the damage and the cost,
    // to the cent; 0 when even.
    double amount;
    Verdict verdict;
    // The first year y in which the own part plus the extra premium of
    // years 1..y exceeds the damage; 0 when it does not within the horizon.
    int breakEvenYear;
    // Claiming costs less for every damage above this one, at this rate and
    // horizon: the own risk plus the extra premium (0 when a claim lowers
    // the premium, so that claiming pays for any damage).
    double damageThreshold;
    // The interest, in tenths of a percent from 0 to turningTenthsMax, from
    // which the verdict differs from the one at 0 %; -1 when it is the same
    // at every such rate. verdictBelowTurn is the verdict at 0 %.
    int turningTenths;
    Verdict verdictBelowTurn;
};

struct ClaimAdvice {
    NoAdvice refusal;
    double gross;    // the gross premium worked with
    double damage;   // to the cent
    double ownRisk;  // to the cent
    // The part of the damage one pays oneself when claiming: the own risk,
    // or the whole damage when it is smaller.
    double ownPart;
    int years;
    int claimed;
    // A damage at or below the own risk: the insurer pays nothing of it.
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

// The turning interest as a percentage (14.2 for 142 tenths).
inline double turningPercent(const ClaimVerdict& v) { return v.turningTenths / 10.0; }
