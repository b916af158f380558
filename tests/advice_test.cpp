// Claim or pay it yourself: the figures, verdicts and break-even years of
// the one advice computation against sums of their own here, the worked
// cases, and every question that gets no verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/advice.h"
#include "core/ladder_value.h"
#include "core/text_format.h"

namespace {

const std::string sampleText = std::string(DOMREK_SOURCE_DIR) + "/examples/domrek.txt";

struct TestStep {
    double discount;
    int next[4];
};
using TestLadder = std::vector<TestStep>;  // [step - 1]

// The sample ladder, read from its text by hand.
TestLadder sampleLadder() {
    TestLadder ladder(20);
    std::ifstream in(sampleText);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int step = 0;
        TestStep s{};
        words >> step >> s.discount >> s.next[0] >> s.next[1] >> s.next[2] >> s.next[3];
        ladder.at(static_cast<size_t>(step - 1)) = s;
    }
    return ladder;
}

LadderTable tableOf(const TestLadder& ladder) {
    std::vector<LadderStep> steps;
    for (const TestStep& s : ladder)
        steps.push_back({static_cast<float>(s.discount),
                         {static_cast<int16_t>(s.next[0]), static_cast<int16_t>(s.next[1]),
                          static_cast<int16_t>(s.next[2]), static_cast<int16_t>(s.next[3])}});
    return ladderFromSteps(steps);
}

double toCents(double v) { return std::round(v * 100.0) / 100.0; }

// What `claims` claims this year cost more than none, through `years`
// years: each path's yearly premium at the step it is on, the extra over
// the claim-free path discounted by the rate to today, year 1 as it is.
// Steps not in the ladder give no discount and lead nowhere.
double correctedExtra(const TestLadder& ladder, double gross, int step, double rate, int claims, int years) {
    if (claims == 0) return 0.0;
    auto at = [&](int s) -> const TestStep* {
        return s >= 1 && s <= static_cast<int>(ladder.size()) ? &ladder[static_cast<size_t>(s - 1)] : nullptr;
    };
    auto next = [&](int s, int c) { return at(s) != nullptr ? at(s)->next[c] : 0; };
    auto premium = [&](int s) { return gross * (100.0 - (at(s) != nullptr ? at(s)->discount : 0.0)) / 100.0; };
    int free = next(step, 0);
    int hit = next(step, claims);
    double total = 0.0;
    for (int year = 0; year < years; ++year) {
        total += (premium(hit) - premium(free)) / std::pow(1.0 + rate, year);
        free = next(free, 0);
        hit = next(hit, 0);
    }
    return total;
}

// The claim after `claimed` others: what its total adds, as the
// projection shows totals to the cent, to the total before it.
double claimExtra(const TestLadder& ladder, double gross, int step, double rate, int claimed, int years) {
    return toCents(correctedExtra(ladder, gross, step, rate, claimed + 1, years)) -
           toCents(correctedExtra(ladder, gross, step, rate, claimed, years));
}

AdviceQuestion question(double gross, int step, double rate, double damage) {
    return {gross, false, step, rate, projectionYears, 0, damage, 0.0};
}

// A ladder of 31 steps from a 30 % surcharge to 75 % discount, one step up
// a claim-free year; a claim on the top step falls 17 steps, so the way
// back takes longer than thirteen years.
TestLadder longLadder() {
    TestLadder ladder;
    for (int k = 1; k <= 31; ++k)
        ladder.push_back({-30.0 + 3.5 * (k - 1), {std::min(k + 1, 31), std::max(k - 17, 1), std::max(k - 24, 1), 1}});
    return ladder;
}

// One case put to the advice, and the same figured here.
struct Case {
    const char* name;
    TestLadder ladder;
    double gross;
    int step;
    double rate;
    int years;
    int claimed;
    double damage;
    double ownRisk;
};

// What claiming costs against the damage at a rate, by the sums above:
// below zero claiming costs less.
double claimingLess(const Case& c, double rate) {
    double extra = claimExtra(c.ladder, c.gross, c.step, rate, c.claimed, c.years);
    return std::min(c.ownRisk, c.damage) + extra - c.damage;
}

Verdict verdictAt(const Case& c, double rate) {
    double d = claimingLess(c, rate);
    if (std::fabs(d) < 0.005) return Verdict::Even;
    return d > 0.0 ? Verdict::PayYourself : Verdict::Claim;
}

// The first rate in tenths of a percent, up to 20 %, whose verdict is not
// the one at 0 %; -1 for none.
int turningTenthsOf(const Case& c) {
    Verdict first = verdictAt(c, 0.0);
    for (int t = 1; t <= 200; ++t)
        if (verdictAt(c, t / 1000.0) != first) return t;
    return -1;
}

ClaimAdvice adviseCase(const Case& c) {
    return adviseClaim(tableOf(c.ladder), {c.gross, false, c.step, c.rate, c.years, c.claimed, c.damage, c.ownRisk});
}

}  // namespace

TEST(Advice, FiguresVerdictsAndBreakEvenMatchTheirOwnSums) {
    const TestLadder five = {
        {0, {2, 1, 1, 1}}, {10, {3, 1, 1, 1}}, {20, {4, 1, 1, 1}}, {30, {5, 2, 1, 1}}, {40, {5, 3, 2, 1}}};
    // Surcharges below a neutral step, a claim that jumps two down, paths
    // that merge at the bottom, and a next step off the ladder.
    const TestLadder odd = {{-50, {2, 1, 1, 1}}, {-20, {3, 1, 1, 1}}, {0, {4, 1, 1, 1}},
                            {25, {5, 2, 1, 1}},  {50, {6, 3, 1, 1}},  {70, {6, 4, 2, 9}}};
    const struct {
        const char* name;
        TestLadder ladder;
        double gross;
        int step;
        double rate;
    } ladders[] = {
        {"sample", sampleLadder(), 1000.0, 10, 0.10},
        {"sample top", sampleLadder(), 780.0, 20, 0.04},
        {"sample bottom", sampleLadder(), 1250.5, 2, 0.0},
        {"five", five, 1000.0, 5, 0.10},
        {"odd", odd, 640.0, 6, -0.09},
    };
    const int horizons[] = {1, 4, 13, 30};
    const double ownRisks[] = {0.0, 150.0, 2500.0};
    const double damages[] = {300.0, 1400.0};
    for (const auto& l : ladders) {
        LadderTable table = tableOf(l.ladder);
        for (int years : horizons)
            for (int claimed = 0; claimed <= 2; ++claimed)
                for (double ownRisk : ownRisks)
                    for (double damage : damages) {
                        SCOPED_TRACE(std::string(l.name) + " years " + std::to_string(years) + " claimed " +
                                     std::to_string(claimed) + " own risk " + std::to_string(ownRisk) + " damage " +
                                     std::to_string(damage));
                        ClaimAdvice a =
                            adviseClaim(table, {l.gross, false, l.step, l.rate, years, claimed, damage, ownRisk});
                        if (&l.ladder == &ladders[4].ladder && claimed == 2) {
                            // A third claim leads from step 6 to 9: no figures from there.
                            EXPECT_EQ(a.refusal, NoAdvice::OffLadder);
                            EXPECT_EQ(a.offLadder.step, 6);
                            EXPECT_EQ(a.offLadder.claims, 3);
                            EXPECT_EQ(a.offLadder.next, 9);
                            continue;
                        }
                        ASSERT_EQ(a.refusal, NoAdvice::None);
                        const ClaimVerdict& v = adviceAnswer(a);
                        double extra = claimExtra(l.ladder, l.gross, l.step, l.rate, claimed, years);
                        EXPECT_NEAR(v.extra, extra, 1e-9);
                        // Claiming costs what the insurer leaves to you
                        // plus the extra premium, also within the own risk.
                        double ownPart = std::min(ownRisk, damage);
                        double cost = ownPart + extra;
                        EXPECT_NEAR(v.cost, cost, 1e-9);
                        EXPECT_EQ(a.insurerPaysNothing, damage <= ownRisk);
                        if (std::fabs(damage - cost) < 0.005) {
                            EXPECT_EQ(v.verdict, Verdict::Even);
                        } else {
                            EXPECT_EQ(v.verdict, damage < cost ? Verdict::PayYourself : Verdict::Claim);
                            EXPECT_NEAR(v.amount, std::fabs(damage - cost), 1e-9);
                        }
                        int breakEven = 0;
                        for (int y = 1; y <= years && breakEven == 0; ++y)
                            if (ownPart + claimExtra(l.ladder, l.gross, l.step, l.rate, claimed, y) > damage)
                                breakEven = y;
                        EXPECT_EQ(v.breakEvenYear, breakEven);
                        for (int y = 1; y <= years; ++y)
                            EXPECT_NEAR(v.extraThrough[y - 1],
                                        claimExtra(l.ladder, l.gross, l.step, l.rate, claimed, y), 1e-9)
                                << y;
                    }
    }
}

TEST(Advice, ThirteenYearsWithoutOwnRiskOrEarlierClaimsAreTheProjectionsFigures) {
    ClaimAdvice a = adviseClaim(tableOf(sampleLadder()), question(1000.0, 10, 0.10, 800.0));
    ASSERT_EQ(a.refusal, NoAdvice::None);
    // The corrected totals 1245.99, 2217.26 and 3565.03, to the cent, and
    // what each adds to the one before.
    EXPECT_EQ(a.claims[0].extra, 1245.99);
    EXPECT_NEAR(a.claims[1].extra, 971.27, 1e-9);
    EXPECT_NEAR(a.claims[2].extra, 1347.77, 1e-9);
    EXPECT_EQ(a.claims[0].verdict, Verdict::PayYourself);
    EXPECT_NEAR(a.claims[0].amount, 445.99, 1e-9);
}

TEST(Advice, TheWorkedCases) {
    LadderTable sample = tableOf(sampleLadder());
    // What a person pays, 612.40 at step 12 (60 %), is a gross of 1531.00.
    ClaimAdvice paid = adviseClaim(sample, {612.40, true, 12, 0.10, 13, 0, 1350.0, 0.0});
    EXPECT_NEAR(paid.gross, 1531.00, 1e-9);
    EXPECT_EQ(paid.claims[0].verdict, Verdict::PayYourself);
    EXPECT_NEAR(paid.claims[0].extra, 1585.19, 1e-9);
    EXPECT_NEAR(paid.claims[0].amount, 235.19, 1e-9);
    EXPECT_EQ(paid.claims[0].breakEvenYear, 9);

    // The insurer would pay 1450 against 1585.19 of extra premium.
    ClaimAdvice ownRisk = adviseClaim(sample, {612.40, true, 12, 0.10, 13, 0, 1700.0, 250.0});
    EXPECT_FALSE(ownRisk.insurerPaysNothing);
    EXPECT_EQ(ownRisk.claims[0].verdict, Verdict::PayYourself);
    EXPECT_NEAR(ownRisk.claims[0].cost, 1835.19, 1e-9);
    EXPECT_NEAR(ownRisk.claims[0].amount, 135.19, 1e-9);

    // One claim already made: this damage is the second. Its figure is the
    // difference of the shown totals, 2238.71 - 906.32 = 1332.39 (the
    // unrounded difference would show 1332.38).
    ClaimAdvice second = adviseClaim(sample, {1000.0, false, 14, 0.10, 13, 1, 600.0, 0.0});
    const ClaimVerdict& v = adviceAnswer(second);
    EXPECT_EQ(&v, &second.claims[1]);
    EXPECT_NEAR(v.extra, 1332.39, 1e-9);
    EXPECT_EQ(v.verdict, Verdict::PayYourself);
    EXPECT_NEAR(v.amount, 732.39, 1e-9);

    ClaimAdvice none = adviseClaim(sample, question(0.0, 10, 0.10, 800.0));
    EXPECT_EQ(none.refusal, NoAdvice::Premium);
    EXPECT_EQ(adviceAnswer(none).verdict, Verdict::Unknown);
}

TEST(Advice, AmountsAreComparedToTheCent) {
    LadderTable sample = tableOf(sampleLadder());
    // A damage of 591.725 shows as 591.73 against an extra premium that
    // shows as 591.72: it is weighed as shown, so claiming wins 0.01.
    ClaimAdvice a = adviseClaim(sample, question(372.96, 10, 0.04, 591.725));
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f|%.2f", a.damage, a.claims[0].extra);
    EXPECT_EQ(std::string(shown), "591.73|591.72");
    EXPECT_EQ(a.damage, 591.73);
    EXPECT_EQ(a.claims[0].verdict, Verdict::Claim);
    EXPECT_NEAR(a.claims[0].amount, 0.01, 1e-9);
    EXPECT_EQ(adviseClaim(sample, question(372.96, 10, 0.04, 591.72)).claims[0].verdict, Verdict::Even);
    EXPECT_EQ(adviseClaim(sample, question(372.96, 10, 0.04, 591.7249)).claims[0].verdict, Verdict::Even);
    EXPECT_EQ(adviseClaim(sample, question(372.96, 10, 0.04, 591.71)).claims[0].verdict, Verdict::PayYourself);
    // An own risk with more decimals is taken to the cent as well.
    ClaimAdvice risk = adviseClaim(sample, {1000.0, false, 10, 0.10, 13, 0, 1345.99, 100.004});
    EXPECT_EQ(risk.ownRisk, 100.0);
    EXPECT_EQ(risk.claims[0].verdict, Verdict::Even);
}

TEST(Advice, ADamageAtOrBelowTheOwnRiskCostsItselfPlusTheExtraPremiumWhenClaimed) {
    LadderTable sample = tableOf(sampleLadder());
    // The insurer pays nothing of it, so claiming costs the damage and the
    // extra premium on top: paying yourself saves exactly that premium, the
    // difference of the two figures.
    for (double damage : {250.0, 249.99, 100.0, 0.0}) {
        SCOPED_TRACE(damage);
        ClaimAdvice a = adviseClaim(sample, {1000.0, false, 10, 0.10, 13, 0, damage, 250.0});
        EXPECT_TRUE(a.insurerPaysNothing);
        EXPECT_EQ(a.ownPart, damage);
        EXPECT_EQ(a.claims[0].verdict, Verdict::PayYourself);
        EXPECT_NEAR(a.claims[0].cost, damage + 1245.99, 1e-9);
        EXPECT_EQ(a.claims[0].amount, 1245.99);
        EXPECT_NEAR(a.claims[0].cost - a.damage, a.claims[0].amount, 1e-9);
    }
    // At the bottom of the ladder a third claim adds nothing: both cost the
    // damage.
    ClaimAdvice bottom = adviseClaim(sample, {1000.0, false, 1, 0.10, 13, 2, 100.0, 100.0});
    EXPECT_EQ(bottom.claims[2].verdict, Verdict::Even);
    EXPECT_EQ(bottom.claims[2].amount, 0.0);
}

TEST(Advice, TheBreakEvenYearFollowsTheHorizon) {
    LadderTable sample = tableOf(sampleLadder());
    // 1350 against 1531 at step 12: claiming passes the damage in year 9.
    for (int years : {13, 9}) {
        ClaimAdvice a = adviseClaim(sample, {1531.0, false, 12, 0.10, years, 0, 1350.0, 0.0});
        EXPECT_EQ(a.claims[0].breakEvenYear, 9) << years;
        EXPECT_EQ(a.claims[0].verdict, Verdict::PayYourself) << years;
    }
    // Over eight years it does not: claim.
    ClaimAdvice eight = adviseClaim(sample, {1531.0, false, 12, 0.10, 8, 0, 1350.0, 0.0});
    EXPECT_EQ(eight.claims[0].breakEvenYear, 0);
    EXPECT_EQ(eight.claims[0].verdict, Verdict::Claim);
    EXPECT_NEAR(eight.claims[0].amount, 1350.0 - eight.claims[0].extraThrough[7], 1e-9);
    // Already the own risk passes the damage: year 1.
    ClaimAdvice risk = adviseClaim(sample, {1531.0, false, 12, 0.10, 13, 0, 1350.0, 1349.0});
    EXPECT_EQ(risk.claims[0].breakEvenYear, 1);
}

TEST(Advice, QuestionsWithoutAVerdict) {
    LadderTable sample = tableOf(sampleLadder());
    // A visit to the ladder editor that changes nothing: 20 steps, no values.
    LadderTable visited{};
    for (int step = 1; step <= 20; ++step) setStepDiscount(visited, step, 0.0f);
    ASSERT_EQ(visited.stepCount, 20);
    LadderTable full = ladderFromSteps({{100.0f, {1, 1, 1, 1}}, {NAN, {1, 1, 1, 1}}});
    const struct {
        const char* what;
        const LadderTable* ladder;
        AdviceQuestion q;
        NoAdvice why;
    } cases[] = {
        {"no ladder", &visited, question(1000.0, 10, 0.10, 800.0), NoAdvice::NoLadder},
        {"a step past a ladder of two", &full, question(1000.0, 3, 0.10, 800.0), NoAdvice::Step},
        {"a step above", &sample, question(1000.0, 21, 0.10, 800.0), NoAdvice::Step},
        {"step 0", &sample, question(1000.0, 0, 0.10, 800.0), NoAdvice::Step},
        {"a premium below 0", &sample, question(-5.0, 10, 0.10, 800.0), NoAdvice::Premium},
        {"a premium not a number", &sample, question(NAN, 10, 0.10, 800.0), NoAdvice::Premium},
        {"a net premium of 0", &sample, {0.0, true, 10, 0.10, 13, 0, 800.0, 0.0}, NoAdvice::Premium},
        {"a net premium at 100 %", &full, {500.0, true, 1, 0.10, 13, 0, 800.0, 0.0}, NoAdvice::Discount},
        {"a net premium at nan %", &full, {500.0, true, 2, 0.10, 13, 0, 800.0, 0.0}, NoAdvice::Discount},
        {"a damage below 0", &sample, question(1000.0, 10, 0.10, -0.01), NoAdvice::Damage},
        {"an own risk below 0", &sample, {1000.0, false, 10, 0.10, 13, 0, 800.0, -1.0}, NoAdvice::OwnRisk},
        {"three claims made", &sample, {1000.0, false, 10, 0.10, 13, 3, 800.0, 0.0}, NoAdvice::Claimed},
        {"no years", &sample, {1000.0, false, 10, 0.10, 0, 0, 800.0, 0.0}, NoAdvice::Years},
        {"thirty-one years", &sample, {1000.0, false, 10, 0.10, 31, 0, 800.0, 0.0}, NoAdvice::Years},
        // The totals of three claims pass the double range; the first's do not.
        {"premiums past any number", &sample, {1e308, false, 10, 0.10, 13, 2, 800.0, 0.0}, NoAdvice::NotANumber},
    };
    for (const auto& c : cases) {
        ClaimAdvice a = adviseClaim(*c.ladder, c.q);
        EXPECT_EQ(a.refusal, c.why) << c.what;
        EXPECT_EQ(adviceAnswer(a).verdict, Verdict::Unknown) << c.what;
    }
    EXPECT_EQ(adviseClaim(sample, question(1e308, 10, 0.10, 800.0)).refusal, NoAdvice::None);
    // Weighed to the cent, a damage or own risk a fraction of a cent below
    // zero is 0.00.
    ClaimAdvice almost = adviseClaim(sample, {1000.0, false, 10, 0.10, 13, 0, -0.004, -0.001});
    EXPECT_EQ(almost.refusal, NoAdvice::None);
    EXPECT_EQ(formatAmount(almost.damage) + " " + formatAmount(almost.ownRisk), "0.00 0.00");
    // The same gross premium given as such works at a discount of 100 %.
    EXPECT_EQ(adviseClaim(full, question(500.0, 1, 0.10, 800.0)).refusal, NoAdvice::None);
}

TEST(Advice, NoVerdictWhenAStepOnTheWayLeadsOffTheLadder) {
    // The sample ladder with step 13 leading after a claim-free year to 41,
    // as a typo in a table would have it.
    TestLadder broken = sampleLadder();
    broken[12].next[0] = 41;
    LadderTable table = tableOf(broken);
    const struct {
        int step;
        int claimed;
        int years;
        bool refused;
        int from, claims, to;  // the link named
    } cases[] = {
        {13, 0, 1, true, 13, 0, 41},   // the first claim-free year
        {10, 0, 4, true, 13, 0, 41},   // 11, 12, 13, then off
        {10, 0, 3, false, 0, 0, 0},    // three years end on 13: the typo is not on the way yet
        {18, 0, 13, true, 13, 0, 41},  // the claim's way: 13, then off
        {18, 1, 13, true, 13, 0, 41},  // already one claim: the way without this one goes there
        {20, 2, 4, false, 0, 0, 0},    // two claims: 10 .. 13; three: 1 .. 4
        {20, 2, 5, true, 13, 0, 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + " claimed " + std::to_string(c.claimed) + " years " +
                     std::to_string(c.years));
        ClaimAdvice a = adviseClaim(table, {1000.0, false, c.step, 0.10, c.years, c.claimed, 900.0, 0.0});
        if (!c.refused) {
            EXPECT_EQ(a.refusal, NoAdvice::None);
            continue;
        }
        EXPECT_EQ(a.refusal, NoAdvice::OffLadder);
        EXPECT_EQ(a.offLadder.step, c.from);
        EXPECT_EQ(a.offLadder.claims, c.claims);
        EXPECT_EQ(a.offLadder.next, c.to);
        EXPECT_EQ(adviceAnswer(a).verdict, Verdict::Unknown);
    }
}

TEST(Advice, TheDamageThresholdAndTheTurningInterestMatchTheirOwnSums) {
    // A ladder on which a claim lowers the premium: claiming pays for any
    // damage, whatever the rate.
    const TestLadder upside = {{0, {2, 3, 3, 3}}, {20, {3, 3, 3, 3}}, {40, {3, 3, 3, 3}}};
    const Case cases[] = {
        {"the worked case", sampleLadder(), 1531.0, 12, 0.10, 13, 0, 1700.0, 250.0},
        {"without own risk", sampleLadder(), 1531.0, 12, 0.10, 13, 0, 1350.0, 0.0},
        {"a second claim", sampleLadder(), 1000.0, 14, 0.10, 13, 1, 600.0, 0.0},
        {"eight years at 4 %, turning at 10.0", sampleLadder(), 1531.0, 12, 0.04, 8, 0, 1350.0, 0.0},
        {"within the own risk", sampleLadder(), 1000.0, 10, 0.10, 13, 0, 100.0, 200.0},
        {"thirty years on a long ladder", longLadder(), 900.0, 31, 0.03, 30, 0, 4000.0, 300.0},
        {"a third claim on a long ladder", longLadder(), 900.0, 31, 0.10, 30, 2, 2500.0, 150.0},
        {"a claim that lowers the premium", upside, 800.0, 1, 0.10, 13, 0, 50.0, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClaimAdvice a = adviseCase(c);
        ASSERT_EQ(a.refusal, NoAdvice::None);
        const ClaimVerdict& v = adviceAnswer(a);
        double extra = claimExtra(c.ladder, c.gross, c.step, c.rate, c.claimed, c.years);
        double threshold = extra < 0.0 ? 0.0 : toCents(c.ownRisk + extra);
        EXPECT_NEAR(v.damageThreshold, threshold, 1e-9);
        // Just above the threshold claiming wins, at it both cost the same,
        // just below it (where it lies above the own risk) paying wins.
        Case above = c, at = c, below = c;
        above.damage = threshold + 0.01;
        at.damage = threshold;
        below.damage = threshold - 0.01;
        EXPECT_EQ(adviceAnswer(adviseCase(above)).verdict, Verdict::Claim);
        if (extra >= 0.0) {
            EXPECT_EQ(adviceAnswer(adviseCase(at)).verdict, Verdict::Even);
            if (below.damage > c.ownRisk) {
                EXPECT_EQ(adviceAnswer(adviseCase(below)).verdict, Verdict::PayYourself);
            }
        }
        EXPECT_EQ(v.verdictBelowTurn, verdictAt(c, 0.0));
        EXPECT_EQ(v.turningTenths, turningTenthsOf(c));
        // The advice at the turning rate, and a tenth below it, as a person
        // typing those rates would get it.
        if (v.turningTenths > 0) {
            Case turned = c, before = c;
            turned.rate = v.turningTenths / 1000.0;
            before.rate = (v.turningTenths - 1) / 1000.0;
            EXPECT_NE(adviceAnswer(adviseCase(turned)).verdict, v.verdictBelowTurn);
            EXPECT_EQ(adviceAnswer(adviseCase(before)).verdict, v.verdictBelowTurn);
        }
    }
}

TEST(Advice, TheWorkedCaseTurnsAtADamageOf1835_19AndAnInterestOf12_6) {
    // 612.40 paid on step 12 of the sample ladder, own risk 250, damage
    // 1700, 10 %, thirteen years: the figures the README gives.
    const Case c{"worked", sampleLadder(), 612.40 / (1.0 - 0.60), 12, 0.10, 13, 0, 1700.0, 250.0};
    ClaimAdvice a = adviseClaim(tableOf(c.ladder), {612.40, true, 12, 0.10, 13, 0, 1700.0, 250.0});
    const ClaimVerdict& v = adviceAnswer(a);
    EXPECT_EQ(formatAmount(v.damageThreshold), "1835.19");
    EXPECT_EQ(formatAmount(v.damageThreshold), formatAmount(250.0 + claimExtra(c.ladder, c.gross, 12, 0.10, 0, 13)));
    // The rate at which claiming costs exactly the damage, by halving an
    // interval here on the unrounded sums: the advice names the first
    // tenth of a percent at or above it.
    double low = 0.0, high = 0.20;
    auto overDamage = [&](double rate) { return 250.0 + correctedExtra(c.ladder, c.gross, 12, rate, 1, 13) - 1700.0; };
    ASSERT_GT(overDamage(low), 0.0);
    ASSERT_LT(overDamage(high), 0.0);
    for (int i = 0; i < 80; ++i) {
        double mid = (low + high) / 2.0;
        (overDamage(mid) > 0.0 ? low : high) = mid;
    }
    double percent = low * 100.0;
    EXPECT_EQ(v.turningTenths, static_cast<int>(std::ceil(percent * 10.0))) << percent;
    EXPECT_EQ(textFormat("%.1f", turningPercent(v)), "12.6");
    EXPECT_EQ(v.verdictBelowTurn, Verdict::PayYourself);
}

TEST(Advice, ThirtyYearsCarryTheProjectionsRulesOn) {
    const Case c{"long", longLadder(), 900.0, 31, 0.03, 30, 0, 4000.0, 0.0};
    ClaimAdvice a = adviseCase(c);
    ASSERT_EQ(a.refusal, NoAdvice::None);
    const ClaimVerdict& v = adviceAnswer(a);
    for (int y = 1; y <= 30; ++y)
        EXPECT_NEAR(v.extraThrough[y - 1], claimExtra(c.ladder, c.gross, 31, 0.03, 0, y), 1e-9) << y;
    // The claim's path is back on the top step only after eighteen years:
    // the thirteen-year figure leaves the later years out.
    EXPECT_GT(v.extraThrough[17], v.extraThrough[12] + 1.0);
    EXPECT_EQ(v.extraThrough[29], v.extraThrough[17]);
    EXPECT_EQ(v.extra, v.extraThrough[29]);
    // The thirteen years of the projection are the first thirteen here.
    ClaimProjection p = projectClaims(tableOf(c.ladder), 900.0, 31, 0.03);
    EXPECT_EQ(v.extraThrough[12], toCents(p.correctedTotal[0]));
}

TEST(Advice, TheTurningInterestIsTheFirstTenthAtWhichTheAdviceTypedThereDiffers) {
    // Ladders of every shape, drawn from a fixed sequence (claims that lower
    // the premium, paths that cross and merge), damages on, next to and far
    // from the threshold: the turning interest is what typing each rate
    // from 0.0 to 20.0 into the view would show.
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    int turned = 0;
    for (int round = 0; round < 150; ++round) {
        int count = 3 + next(29);
        TestLadder ladder;
        for (int k = 1; k <= count; ++k) {
            bool plain = round % 3 != 0;  // most like a real ladder, a third anything
            TestStep s{plain ? -40.0 + 115.0 * (k - 1) / count : -60.0 + next(150), {}};
            s.next[0] = plain ? std::min(k + 1, count) : 1 + next(count);
            for (int c = 1; c < 4; ++c) s.next[c] = plain ? std::max(k - 3 * c - next(4), 1) : 1 + next(count);
            ladder.push_back(s);
        }
        LadderTable table = tableOf(ladder);
        AdviceQuestion q{200.0 + next(3000), false, 1 + next(count), next(200) / 1000.0, 1 + next(30), next(3),
                         0.0, static_cast<double>(next(3) * 150)};
        ClaimAdvice probe = adviseClaim(table, q);
        ASSERT_EQ(probe.refusal, NoAdvice::None);
        double threshold = adviceAnswer(probe).damageThreshold;
        const double offsets[] = {0.0, 0.01, -0.01, 2.5, -40.0, 300.0};
        q.damage = std::max(0.0, threshold + offsets[next(6)]);
        ClaimAdvice a = adviseClaim(table, q);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("round " + std::to_string(round) + " claim " + std::to_string(k + 1));
            AdviceQuestion asked = q;
            asked.claimed = k;
            auto verdictAt = [&](int tenths) {
                asked.rate = (tenths / 10.0) / 100.0;  // "4.3" typed, passed on as the view does
                return adviceAnswer(adviseClaim(table, asked)).verdict;
            };
            Verdict first = verdictAt(0);
            int turn = -1;
            for (int t = 1; t <= 200 && turn < 0; ++t)
                if (verdictAt(t) != first) turn = t;
            EXPECT_EQ(a.claims[k].verdictBelowTurn, first);
            EXPECT_EQ(a.claims[k].turningTenths, turn);
            turned += turn >= 0;
        }
    }
    EXPECT_GT(turned, 40);  // the table holds turns, not only verdicts that stay
}
