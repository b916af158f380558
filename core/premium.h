// The premium arithmetic: the net premium of a step and the thirteen-year
// projection of what one, two or three claims this year cost.
#pragma once

constexpr int projectionYears = 13;

struct ClaimProjection {
    // [year - 1][claims - 1]: extra premium paid in years 1..year.
    double extraThrough[projectionYears][3];
    // [year - 1][claims - 1]: the yearly extras of years 1..year discounted
    // at the rate; the last year's row is correctedTotal.
    double correctedThrough[projectionYears][3];
    // [claims - 1]: the yearly extras discounted at the rate.
    double correctedTotal[3];
};

#include "core/ladder_value.h"

double netPremium(double gross, float discount);
// The projection for a gross premium at a step of this ladder, with rate as
// a fraction (10 % is 0.10).
ClaimProjection projectClaims(const LadderTable& ladder, double gross, int step, double rate);
