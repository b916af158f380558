// The premium arithmetic: the net premium of a step and the thirteen-year
// projection of what one, two or three claims this year cost.
#pragma once

constexpr int projectionYears = 13;

struct ClaimProjection {
    // [year - 1][claims - 1]: extra premium paid in years 1..year.
    double extraThrough[projectionYears][3];
    // [claims - 1]: the yearly extras discounted at the rate.
    double correctedTotal[3];
};

double netPremium(double gross, float discount);
ClaimProjection projectClaims(double gross, int step, double rate);
