// The ladder set value by value, for the tests that build a ladder a cell
// at a time. The views never set a cell of the process-wide ladder: they
// edit a copy and hand it back whole with commitLadder (storage/ladder.h),
// which the layer check holds them to.
#pragma once

// See setStepDiscount, setStepNext and setStepCount (core/ladder_value.h).
void setLadderDiscount(int step, float percent);
void setLadderNextStep(int step, int claims, int next);
void setLadderCount(int count);
