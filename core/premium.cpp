#include "core/premium.h"

#include <algorithm>

double netPremium(double gross, float discount) {
    double d = discount;
    return gross - ((d * gross) / 100.0);
}

ClaimPaths followClaimPaths(const LadderTable& ladder, double gross, int step, int years) {
    ClaimPaths paths{};
    paths.years = std::clamp(years, 0, longestHorizon);
    // Path p starts with p claims this year; path 0 is the claim-free one.
    int cur[4];
    double cum[4] = {0.0, 0.0, 0.0, 0.0};
    for (int p = 0; p < 4; ++p) cur[p] = stepNext(ladder, step, p);
    for (int year = 1; year <= paths.years; ++year) {
        double prem[4];
        for (int p = 0; p < 4; ++p) {
            double d = stepDiscount(ladder, cur[p]);
            prem[p] = (1.0 - d / 100.0) * gross;
            cum[p] = cum[p] + prem[p];
        }
        for (int c = 1; c <= 3; ++c) {
            paths.yearlyExtra[year - 1][c - 1] = prem[c] - prem[0];
            paths.extraThrough[year - 1][c - 1] = cum[c] - cum[0];
        }
        for (int p = 0; p < 4; ++p) cur[p] = stepNext(ladder, cur[p], 0);
    }
    return paths;
}

void correctClaimPaths(const ClaimPaths& paths, double rate, double (*corrected)[3]) {
    double corr[3] = {0.0, 0.0, 0.0};
    double factor = 1.0;
    for (int year = 1; year <= paths.years; ++year) {
        // At a rate of -100 % the factor is 0 from year 2 on: money of those
        // years has no present value to correct to, so they are left out of
        // the corrected totals instead of turning them into inf or nan.
        if (factor != 0.0) {
            for (int c = 0; c < 3; ++c) corr[c] = corr[c] + paths.yearlyExtra[year - 1][c] / factor;
        }
        for (int c = 0; c < 3; ++c) corrected[year - 1][c] = corr[c];
        factor = (1.0 + rate) * factor;
    }
}

ClaimProjection projectClaims(const LadderTable& ladder, double gross, int step, double rate) {
    ClaimProjection result{};
    ClaimPaths paths = followClaimPaths(ladder, gross, step, projectionYears);
    correctClaimPaths(paths, rate, result.correctedThrough);
    for (int year = 0; year < projectionYears; ++year)
        for (int c = 0; c < 3; ++c) result.extraThrough[year][c] = paths.extraThrough[year][c];
    for (int c = 0; c < 3; ++c) result.correctedTotal[c] = result.correctedThrough[projectionYears - 1][c];
    return result;
}
