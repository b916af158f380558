// The advice view's chart: per year the own part of the damage plus the
// claim's extra premium through that year as a bar, solid while claiming
// still costs less than the damage and shaded once it costs more, the
// damage as a level line, every year of the horizon on one row.
#pragma once

#include "core/advice.h"

struct ChartPlace {
    int left;       // first column: the amounts at the left of the axis
    int room;       // columns from left to the frame
    int bottomRow;  // the lowest bar row; the years and the legend follow
    int barRows;    // rows of bars, up to bottomRow
};

void drawAdviceChart(const ChartPlace& place, const ClaimAdvice& advice, const ClaimVerdict& verdict);
