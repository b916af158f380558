#include "core/advice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Amounts are shown to the cent; closer than half a cent they read the
// same, and a verdict of "gains 0.00" would only confuse.
constexpr double halfCent = 0.005;

// An amount as it is shown, to the cent: printed and read back, so the
// cents are exactly those "%.2f" shows. Amounts past any premium are shown
// without cents anyway and stay as they are.
double toShownCents(double amount) {
    if (!(std::fabs(amount) < 1e15)) return amount;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    return std::strtod(text, nullptr);
}

bool isAmount(double v) { return std::isfinite(v); }

NoAdvice refusalOf(const LadderTable& ladder, const AdviceQuestion& q, double gross) {
    if (ladderIsEmpty(ladder)) return NoAdvice::NoLadder;
    if (q.step < 1 || q.step > ladder.stepCount) return NoAdvice::Step;
    if (q.premiumIsNet) {
        double d = stepDiscount(ladder, q.step);
        if (!std::isfinite(d) || d >= 100.0) return NoAdvice::Discount;
    }
    if (!isAmount(gross) || gross <= 0.0) return NoAdvice::Premium;
    if (q.claimed < 0 || q.claimed > adviceMaxClaimed) return NoAdvice::Claimed;
    if (!isAmount(q.damage) || q.damage < 0.0) return NoAdvice::Damage;
    if (!isAmount(q.ownRisk) || q.ownRisk < 0.0) return NoAdvice::OwnRisk;
    if (q.years < 1 || q.years > projectionYears) return NoAdvice::Years;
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

// The extras of claim k (1..3) through each year: what the corrected total
// of k claims adds, to the cent, to that of k - 1.
void fillExtras(ClaimVerdict& v, const ClaimProjection& p, int k, int years) {
    for (int y = 0; y < years; ++y) {
        double before = k > 1 ? toShownCents(p.correctedThrough[y][k - 2]) : 0.0;
        v.extraThrough[y] = toShownCents(p.correctedThrough[y][k - 1]) - before;
    }
    v.extra = v.extraThrough[years - 1];
}

int breakEvenYear(const ClaimVerdict& v, double damage, double ownRisk, int years) {
    for (int y = 0; y < years; ++y) {
        if (ownRisk + v.extraThrough[y] - damage >= halfCent) return y + 1;
    }
    return 0;
}

void judge(ClaimVerdict& v, const ClaimAdvice& a) {
    v.cost = a.ownRisk + v.extra;
    v.breakEvenYear = breakEvenYear(v, a.damage, a.ownRisk, a.years);
    if (!isAmount(v.cost)) {
        v.verdict = Verdict::Unknown;
        v.amount = NAN;
        return;
    }
    if (a.insurerPaysNothing) {
        // Claimed or not, the damage is paid from one's own pocket; a claim
        // would only add its extra premium.
        v.verdict = Verdict::PayYourself;
        v.amount = std::max(v.extra, 0.0);
        return;
    }
    double difference = a.damage - v.cost;
    if (std::fabs(difference) < halfCent) {
        v.verdict = Verdict::Even;
        v.amount = 0.0;
    } else if (difference < 0.0) {
        v.verdict = Verdict::PayYourself;
        v.amount = toShownCents(-difference);
    } else {
        v.verdict = Verdict::Claim;
        v.amount = toShownCents(difference);
    }
}

}  // namespace

ClaimAdvice adviseClaim(const LadderTable& ladder, const AdviceQuestion& q) {
    ClaimAdvice a{};
    a.gross = grossOf(ladder, q);
    a.damage = toShownCents(q.damage);
    a.ownRisk = toShownCents(q.ownRisk);
    a.years = q.years;
    a.claimed = q.claimed;
    a.refusal = refusalOf(ladder, q, a.gross);
    for (ClaimVerdict& v : a.claims) {
        v.verdict = Verdict::Unknown;
        v.extra = v.cost = v.amount = NAN;
    }
    if (a.refusal == NoAdvice::None) {
        a.offLadder = offLadderOnTheWay(ladder, q);
        if (a.offLadder.found) a.refusal = NoAdvice::OffLadder;
    }
    if (a.refusal != NoAdvice::None) return a;
    a.insurerPaysNothing = a.damage <= a.ownRisk;
    ClaimProjection p = projectClaims(ladder, a.gross, q.step, q.rate);
    for (int k = 1; k <= 3; ++k) {
        ClaimVerdict& v = a.claims[k - 1];
        fillExtras(v, p, k, a.years);
        judge(v, a);
    }
    if (adviceAnswer(a).verdict == Verdict::Unknown) a.refusal = NoAdvice::NotANumber;
    return a;
}

const ClaimVerdict& adviceAnswer(const ClaimAdvice& advice) {
    return advice.claims[std::clamp(advice.claimed, 0, adviceMaxClaimed)];
}
