#include "core/premium.h"

double netPremium(double gross, float discount) {
    double d = discount;
    return gross - ((d * gross) / 100.0);
}

ClaimProjection projectClaims(const LadderTable& ladder, double gross, int step, double rate) {
    ClaimProjection result{};
    // Path p starts with p claims this year; path 0 is the claim-free one.
    int cur[4];
    double cum[4] = {0.0, 0.0, 0.0, 0.0};
    double corr[4] = {0.0, 0.0, 0.0, 0.0};
    double factor = 1.0;
    for (int p = 0; p < 4; ++p) cur[p] = stepNext(ladder, step, p);

    for (int year = 1; year <= projectionYears; ++year) {
        double prem[4];
        for (int p = 0; p < 4; ++p) {
            double d = stepDiscount(ladder, cur[p]);
            prem[p] = (1.0 - d / 100.0) * gross;
            cum[p] = cum[p] + prem[p];
        }
        // At a rate of -100 % the factor is 0 from year 2 on: money of those
        // years has no present value to correct to, so they are left out of
        // the corrected totals instead of turning them into inf or nan.
        if (factor != 0.0) {
            for (int p = 1; p < 4; ++p) corr[p] = corr[p] + (prem[p] - prem[0]) / factor;
        }
        for (int c = 1; c <= 3; ++c) {
            result.extraThrough[year - 1][c - 1] = cum[c] - cum[0];
            result.correctedThrough[year - 1][c - 1] = corr[c];
        }
        for (int p = 0; p < 4; ++p) cur[p] = stepNext(ladder, cur[p], 0);
        factor = (1.0 + rate) * factor;
    }
    for (int c = 1; c <= 3; ++c) result.correctedTotal[c - 1] = corr[c];
    return result;
}
