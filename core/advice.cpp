#include "core/advice.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"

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

// The way a policy goes from the step with the claims made before this
// damage, and with it, then claim-free years: every step a year of the
// horizon is priced at must be on the ladder, or the figures are made up.
StepLink offLadderOnTheWay(const LadderTable& ladder, const AdviceQuestion& q) {
    int at[2] = {q.step, q.step};
    for (int year = 0; year < q.years; ++year) {
        for (int way = 0; way < 2; ++way) {
            int claims = year == 0 ? q.claimed + way : 0;
            int next = stepNext(ladder, at[way], claims);
            if (next < 1 || next > ladder.stepCount) return {true, at[way], std::min(claims, 3), next};
            at[way] = next;
        }
    }
    return {};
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

// As a field's "4.3" reads and the view passes it on: 4.3 / 100.
double rateOfTenths(int tenths) { return (tenths / 10.0) / 100.0; }

// The yearly amounts discounted at rate and added up, in the order and
// with the factor correctClaimPaths uses, so a path's total comes out the
// same to the last bit.
double discountedSum(const double* amounts, int years, double rate) {
    double sum = 0.0;
    double factor = 1.0;
    for (int year = 1; year <= years; ++year) {
        if (factor != 0.0) sum = sum + amounts[year - 1] / factor;
        factor = (1.0 + rate) * factor;
    }
    return sum;
}

// One claim's question of the turning interest: its verdict at a rate in
// tenths of a percent, as the advice at that rate typed gives it.
struct TurnSearch {
    const ClaimAdvice& advice;
    double claim[longestHorizon];   // the yearly extras of this claim's path
    double before[longestHorizon];  // of the path of the claims before it; 0 for the first
    double step[longestHorizon];    // what this claim adds each year: claim - before
    int years;
    bool first;

    Verdict exactAt(int tenths) const {
        double rate = rateOfTenths(tenths);
        double extra = toShownCents(discountedSum(claim, years, rate));
        if (!first) extra = extra - toShownCents(discountedSum(before, years, rate));
        double amount = 0.0;
        return verdictOf(advice.damage, advice.ownPart + extra, &amount);
    }
};

TurnSearch turnSearchOf(const ClaimAdvice& a, const ClaimPaths& paths, int k) {
    TurnSearch t{a, {}, {}, {}, a.years, k == 1};
    for (int y = 0; y < a.years; ++y) {
        t.claim[y] = paths.yearlyExtra[y][k - 1];
        t.before[y] = k > 1 ? paths.yearlyExtra[y][k - 2] : 0.0;
        t.step[y] = t.claim[y] - t.before[y];
    }
    return t;
}

int turnByScan(const TurnSearch& t, Verdict atZero, int from, int to) {
    for (int tenths = from; tenths < to; ++tenths)
        if (t.exactAt(tenths) != atZero) return tenths;
    return -1;
}

// The first tenth, from 1 to turningTenthsMax, whose verdict differs from
// the one at 0 %; -1 for none. When what the claim adds has one sign in
// every year after the first, its discounted sum moves one way as the rate
// rises (each rounded operation keeps the order of its operands), and the
// cost shown lies within two half cents of it. Far enough from the damage
// the verdict is then certain without the cents, and only the tenths near
// the turn are worked out; the edges of those are found by halving. Else
// every tenth is worked out.
int turningTenthsOf(const TurnSearch& t, Verdict atZero) {
    bool rising = true, falling = true;
    double size = 0.0;
    for (int y = 0; y < t.years; ++y) {
        if (y > 0) {
            rising = rising && t.step[y] <= 0.0;
            falling = falling && t.step[y] >= 0.0;
        }
        size += std::fabs(t.claim[y]) + std::fabs(t.before[y]);
    }
    if (!(rising || falling) || !std::isfinite(size)) return turnByScan(t, atZero, 1, turningTenthsMax + 1);
    const double sign = falling ? 1.0 : -1.0;
    // Two roundings to the cent, the verdict's half cent, and room for the
    // arithmetic's own rounding.
    const double sure = 0.015 + 1e-9 + size * 1e-12;
    const double even = t.advice.damage - t.advice.ownPart;
    auto lean = [&](int tenths) { return sign * (discountedSum(t.step, t.years, rateOfTenths(tenths)) - even); };
    // The first tenth from which lean is below a bound (it only falls).
    auto firstBelow = [&](double bound, bool orEqual) {
        int low = 0, high = turningTenthsMax + 1;
        while (low < high) {
            int mid = (low + high) / 2;
            double l = lean(mid);
            if (orEqual ? l <= bound : l < bound)
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    };
    // Before uncertain the verdict is surely the one at 0 % (which is then
    // among them); from certain on surely the other side's.
    const int uncertain = firstBelow(sure, false);
    const int certain = firstBelow(-sure, true);
    const Verdict below = falling ? Verdict::Claim : Verdict::PayYourself;
    int turn = turnByScan(t, atZero, std::max(uncertain, 1), std::max(certain, 1));
    if (turn >= 0) return turn;
    if (certain <= turningTenthsMax && below != atZero) return std::max(certain, 1);
    return -1;
}

void findTurningRates(ClaimAdvice& a, const ClaimPaths& paths) {
    for (int k = 1; k <= 3; ++k) {
        ClaimVerdict& v = a.claims[k - 1];
        TurnSearch t = turnSearchOf(a, paths, k);
        v.verdictBelowTurn = t.exactAt(0);
        v.turningTenths = turningTenthsOf(t, v.verdictBelowTurn);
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
    if (a.refusal == NoAdvice::None) {
        a.offLadder = offLadderOnTheWay(ladder, q);
        if (a.offLadder.found) a.refusal = NoAdvice::OffLadder;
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
