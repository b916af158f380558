// The premium arithmetic: the net premium of a step and the thirteen-year
// projection of what one, two or three claims this year cost, and the same
// paths followed further for the advice, which weighs up to thirty years.
#pragma once

constexpr int projectionYears = 13;
// The advice's longest horizon: the claim-free years go with the driver to
// another insurer or car, so a claim can cost premium for as long as one
// drives; thirty years covers the longest ladder's way back up.
constexpr int longestHorizon = 30;

struct ClaimProjection {
    // [year - 1][claims - 1]: extra premium paid in years 1..year.
    double extraThrough[projectionYears][3];
    // [year - 1][claims - 1]: the yearly extras of years 1..year discounted
    // at the rate; the last year's row is correctedTotal.
    double correctedThrough[projectionYears][3];
    // [claims - 1]: the yearly extras discounted at the rate.
    double correctedTotal[3];
};

// The four paths of the projection over up to longestHorizon years, before
// any interest: every year after the first is claim-free on every path.
struct ClaimPaths {
    int years;
    // [year - 1][claims - 1]: that year's premium on the path that starts
    // with this many claims, less the claim-free path's.
    double yearlyExtra[longestHorizon][3];
    // [year - 1][claims - 1]: extra premium paid in years 1..year.
    double extraThrough[longestHorizon][3];
};

#include "core/ladder_value.h"

double netPremium(double gross, float discount);
// The projection for a gross premium at a step of this ladder, with rate as
// a fraction (10 % is 0.10).
ClaimProjection projectClaims(const LadderTable& ladder, double gross, int step, double rate);
// The paths of projectClaims over years (1..longestHorizon) years.
ClaimPaths followClaimPaths(const LadderTable& ladder, double gross, int step, int years);
// The yearly extras of the paths discounted at rate, year 1 as it is, as
// projectClaims corrects them: [year - 1][claims - 1] through each year.
void correctClaimPaths(const ClaimPaths& paths, double rate, double (*corrected)[3]);
