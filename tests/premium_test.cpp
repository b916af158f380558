/*
 * Checks the arithmetic of the net premium and of the claim projection, from worked figures to
 * infinities and NaN. Projections read one shared ladder through currentLadder(), so each
 * projection test first sets or empties it and depends on no earlier test. Results are mostly
 * compared as text rounded to cents. Exact comparison is kept for cases where both sides must be
 * the same double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/premium.h"
#include "storage/ladder.h"
#include "storage/ladder_cells.h"
#include "tests/ladder_fixtures.h"

namespace {

std::string money(double v) {
    // 1e308 prints 309 digits before the point, so 400 characters hold any double in this format.
    char text[400];
    std::snprintf(text, sizeof text, "%9.2f", v);
    return text;
}

std::string row(const double (&values)[3]) { return money(values[0]) + money(values[1]) + money(values[2]); }

// Five steps of 0, 10, 20, 30 and 40 %: claim-free years climb one step,
// claims fall back toward step 1.
TEST(NetPremium, TakesThePercentOffTheGross) {
    // A negative discount is a surcharge: 800 - (-25 * 800 / 100) = 1000.
    struct Case {
        double gross;
        float discount;
        double net;
    } cases[] = {{1000.0, 40.0f, 600.0}, {1000.0, 0.0f, 1000.0}, {800.0, -25.0f, 1000.0}, {0.0, 55.0f, 0.0}};
    for (const Case& c : cases) EXPECT_EQ(netPremium(c.gross, c.discount), c.net) << c.gross << " " << c.discount;
    // 57.5f is exact, so this is 1234.56 - 709.872 evaluated in that order.
    EXPECT_EQ(netPremium(1234.56, 57.5f), 1234.56 - ((57.5 * 1234.56) / 100.0));
}

TEST(NetPremium, HugeAndNonFiniteValuesGiveInfOrNan) {
    // The true net, 2e308, lies past the largest double (about 1.8e308), so infinity is the only
    // possible answer.
    EXPECT_TRUE(std::isinf(netPremium(1e308, -100.0f)));
    EXPECT_TRUE(std::isinf(netPremium(-1e308, -100.0f)));
    // inf - inf: an infinite premium has no net.
    EXPECT_TRUE(std::isnan(netPremium(std::numeric_limits<double>::infinity(), 10.0f)));
    EXPECT_TRUE(std::isnan(netPremium(std::nan(""), 10.0f)));
    EXPECT_TRUE(std::isnan(netPremium(1000.0, std::numeric_limits<float>::quiet_NaN())));
}

TEST(ProjectClaims, ReproducesTheWorkedFiveStepExample) {
    useWorkedExampleLadder();
    ClaimProjection p = projectClaims(currentLadder(), 1000.0, 5, 0.10);
    // Row n holds the extra cost summed through year n, with a column each for one, two and three
    // claims. After one claim the first year is paid at step 3 instead of 5: 800 - 600 = 200. The
    // second is at step 4: 700 - 600 = 100, making 300. From then on both paths are at step 5 and
    // the sum stands still.
    EXPECT_EQ(row(p.extraThrough[0]), "   200.00   300.00   400.00");
    EXPECT_EQ(row(p.extraThrough[1]), "   300.00   500.00   700.00");
    EXPECT_EQ(row(p.extraThrough[2]), "   300.00   600.00   900.00");
    for (int year = 4; year <= 13; ++year)
        EXPECT_EQ(row(p.extraThrough[year - 1]), "   300.00   600.00  1000.00") << year;
    // The first year counts in full and each later one is divided by 1.10 once more: 200 + 100 /
    // 1.1 = 290.91, and 300 + 200 / 1.1 + 100 / 1.21 = 564.46.
    EXPECT_EQ(row(p.correctedTotal), "   290.91   564.46   913.15");

    ClaimProjection flat = projectClaims(currentLadder(), 1000.0, 5, 0.0);
    EXPECT_EQ(row(flat.correctedTotal), row(flat.extraThrough[12]));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(flat.correctedTotal[c], flat.extraThrough[12][c]);

    // A negative rate weighs later years more than the undiscounted sum.
    ClaimProjection negative = projectClaims(currentLadder(), 1000.0, 5, -0.09);
    for (int c = 0; c < 3; ++c) EXPECT_GT(negative.correctedTotal[c], flat.correctedTotal[c]);
}

TEST(ProjectClaims, NothingToLoseGivesZeros) {
    // An empty ladder, a step whose next steps are all equal, steps outside
    // the table: every extra is zero.
    struct Case {
        bool fiveSteps;
        int step;
    } cases[] = {{false, 5}, {false, 0}, {true, 0}, {true, -9}, {true, 32}, {true, 99}};
    for (const Case& c : cases) {
        if (c.fiveSteps) {
            useWorkedExampleLadder();
        } else {
            resetLadder();
        }
        ClaimProjection p = projectClaims(currentLadder(), 1000.0, c.step, 0.10);
        for (int year = 0; year < projectionYears; ++year)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(p.extraThrough[year][k], 0.0) << c.step;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(p.correctedTotal[k], 0.0) << c.step;
    }
    useWorkedExampleLadder();
    // All four outcomes now lead to step 4, so the paths with and without claims coincide from the
    // first year.
    for (int claims = 0; claims < 4; ++claims) setLadderNextStep(5, claims, 4);
    ClaimProjection merged = projectClaims(currentLadder(), 1000.0, 5, 0.10);
    EXPECT_EQ(row(merged.extraThrough[12]), "     0.00     0.00     0.00");
}

TEST(ProjectClaims, ARateOfMinusOneCountsOnlyTheFirstYear) {
    useWorkedExampleLadder();
    // At this rate the yearly factor 1 + rate is zero, and dividing a later year by it would not
    // give a finite amount.
    ClaimProjection p = projectClaims(currentLadder(), 1000.0, 5, -1.0);
    EXPECT_EQ(row(p.correctedTotal), row(p.extraThrough[0]));
}

TEST(ProjectClaims, HugeValuesGiveInfOrNanWithoutTrapping) {
    useWorkedExampleLadder();
    ClaimProjection big = projectClaims(currentLadder(), 1e308, 5, 0.10);
    EXPECT_TRUE(std::isinf(big.extraThrough[12][2]) || std::isnan(big.extraThrough[12][2]));
    EXPECT_GT(money(big.extraThrough[12][2]).size(), 0u);
    ClaimProjection notANumber = projectClaims(currentLadder(), std::nan(""), 5, 0.10);
    EXPECT_TRUE(std::isnan(notANumber.correctedTotal[0]));
    ClaimProjection hugeRate = projectClaims(currentLadder(), 1000.0, 5, 1e300);
    // A later year's 100 divided by about 1e300 is too small to change the sum.
    EXPECT_EQ(row(hugeRate.correctedTotal), row(hugeRate.extraThrough[0]));
    ClaimProjection infiniteRate = projectClaims(currentLadder(), 1000.0, 5, std::numeric_limits<double>::infinity());
    EXPECT_EQ(row(infiniteRate.correctedTotal), row(infiniteRate.extraThrough[0]));
}

}  // namespace
