#include "core/advice.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"

#include "core/text_format.h"

namespace {

// Amounts are shown to the cent; closer than half a cent they read the
// same, and a verdict of "gains 0.00" would only confuse.
constexpr double halfCent = 0.005;

bool isAmount(double v) { return std::isfinite(v); }

NoAdvice refusalOf(const LadderTable& ladder, const AdviceQuestion& q, double gross, double damage, double ownRisk) {
    if (ladderIsEmpty(ladder)) return NoAdvice::NoLadder;
    if (q.step < 1 || q.step > ladder.stepCount) return NoAdvice::Step;
    if (q.premiumIsNet) {
        double d = stepDiscount(ladder, q.step);
        if (!std::isfinite(d) || d >= 100.0) return NoAdvice::Discount;
    }
    if (!isAmount(gross) || gross <= 0.0) return NoAdvice::Premium;
    if (q.claimed < 0 || q.claimed > adviceMaxClaimed) return NoAdvice::Claimed;
    // Weighed as shown, to the cent: -0.001 is a damage of 0.00.
    if (!isAmount(damage) || damage < 0.0) return NoAdvice::Damage;
    if (!isAmount(ownRisk) || ownRisk < 0.0) return NoAdvice::OwnRisk;
    if (q.years < 1 || q.years > adviceMaxYears) return NoAdvice::Years;
    return NoAdvice::None;
}

double grossOf(const LadderTable& ladder, const AdviceQuestion& q) {
    if (!q.premiumIsNet) return q.premium;
    double d = stepDiscount(ladder, q.step);
    return q.premium / (1.0 - d / 100.0);
}

// What claim k (1..3) adds, to the cent, to the corrected total of the
// claims before it, from one row of corrected totals.
double claimExtra(const double (&corrected)[3], int k) {
    double before = k > 1 ? toShownCents(corrected[k - 2]) : 0.0;
    return toShownCents(corrected[k - 1]) - before;
}

// The verdict on paying the damage against claiming at this cost, and what
// it gains, to the cent.
Verdict verdictOf(double damage, double cost, double* amount) {
    double difference = damage - cost;
    *amount = 0.0;
    if (!isAmount(difference)) return Verdict::Unknown;
    if (std::fabs(difference) < halfCent) return Verdict::Even;
    *amount = toShownCents(std::fabs(difference));
    return difference < 0.0 ? Verdict::PayYourself : Verdict::Claim;
}

int breakEvenYear(const ClaimVerdict& v, const ClaimAdvice& a) {
    for (int y = 0; y < a.years; ++y) {
        if (a.ownPart + v.extraThrough[y] - a.damage >= halfCent) return y + 1;
    }
    return 0;
}

// A claim costs less for a damage D above the own risk when D passes the
// own risk plus the extra premium; at or below the own risk it costs D plus
// the extra premium, so only a claim that lowers the premium pays there.
double damageThresholdOf(const ClaimAdvice& a, double extra) {
    if (extra < 0.0) return 0.0;
    return toShownCents(a.ownRisk + extra);
}

void judge(ClaimVerdict& v, const ClaimAdvice& a) {
    v.cost = a.ownPart + v.extra;
    v.breakEvenYear = breakEvenYear(v, a);
    v.verdict = verdictOf(a.damage, v.cost, &v.amount);
    if (v.verdict == Verdict::Unknown) v.amount = NAN;
    v.damageThreshold = isAmount(v.extra) ? damageThresholdOf(a, v.extra) : NAN;
}

// The verdict of each claim at every rate from 0 % in tenths, each worked
// out as the advice at that rate typed would be, and the first rate at
// which it differs from the one at 0 %.
void findTurningRates(ClaimAdvice& a, const ClaimPaths& paths) {
    double corrected[longestHorizon][3];
    bool open[3];
    for (int k = 0; k < 3; ++k) {
        a.claims[k].turningTenths = -1;
        a.claims[k].verdictBelowTurn = Verdict::Unknown;
        open[k] = true;
    }
    for (int tenths = 0; tenths <= turningTenthsMax; ++tenths) {
        // As a field's "4.3" reads and the view passes it on: 4.3 / 100.
        double rate = (tenths / 10.0) / 100.0;
        correctClaimPaths(paths, rate, corrected);
        bool any = false;
        for (int k = 1; k <= 3; ++k) {
            ClaimVerdict& v = a.claims[k - 1];
            if (!open[k - 1]) continue;
            double amount = 0.0;
            Verdict verdict = verdictOf(a.damage, a.ownPart + claimExtra(corrected[a.years - 1], k), &amount);
            if (tenths == 0) {
                v.verdictBelowTurn = verdict;
            } else if (verdict != v.verdictBelowTurn) {
                v.turningTenths = tenths;
                open[k - 1] = false;
            }
            any = any || open[k - 1];
        }
        if (!any) break;
    }
}

}  // namespace

ClaimAdvice adviseClaim(const LadderTable& ladder, const AdviceQuestion& q) {
    ClaimAdvice a{};
    a.gross = grossOf(ladder, q);
    a.damage = toShownCents(q.damage);
    a.ownRisk = toShownCents(q.ownRisk);
    a.ownPart = std::min(a.ownRisk, a.damage);
    a.years = q.years;
    a.claimed = q.claimed;
    a.refusal = refusalOf(ladder, q, a.gross, a.damage, a.ownRisk);
    for (ClaimVerdict& v : a.claims) {
        v.verdict = v.verdictBelowTurn = Verdict::Unknown;
        v.extra = v.cost = v.amount = v.damageThreshold = NAN;
        v.turningTenths = -1;
    }
    if (a.refusal != NoAdvice::None) return a;
    a.insurerPaysNothing = a.damage <= a.ownRisk;
    ClaimPaths paths = followClaimPaths(ladder, a.gross, q.step, a.years);
    double corrected[longestHorizon][3];
    correctClaimPaths(paths, q.rate, corrected);
    for (int k = 1; k <= 3; ++k) {
        ClaimVerdict& v = a.claims[k - 1];
        for (int y = 0; y < a.years; ++y) v.extraThrough[y] = claimExtra(corrected[y], k);
        v.extra = v.extraThrough[a.years - 1];
        judge(v, a);
    }
    if (adviceAnswer(a).verdict == Verdict::Unknown) {
        a.refusal = NoAdvice::NotANumber;
        return a;
    }
    findTurningRates(a, paths);
    return a;
}

const ClaimVerdict& adviceAnswer(const ClaimAdvice& advice) {
    return advice.claims[std::clamp(advice.claimed, 0, adviceMaxClaimed)];
}
