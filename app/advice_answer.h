// The answer part of the advice view: the verdict with its figures and
// break-even year, or why there is none, and the chart of what claiming
// costs through each year against the damage.
#pragma once

#include "core/advice.h"

// Where the answer goes inside the advice window: the columns of its
// interior, the row of its heading rule, and the rows below that it
// takes (the three answer lines, a rule, the chart to the last row).
struct AnswerPlace {
    int left;        // first interior column
    int width;       // interior columns
    int headingRow;  // rule naming the claim; the answer lines follow it
    int chartRow;    // rule over the chart
    int lastRow;     // the chart's legend
};

// The answer for this advice at the step asked about. Without a damage
// typed yet, the answer asks for one.
void drawAdviceAnswer(const AnswerPlace& place, const ClaimAdvice& advice, int step, bool damageGiven);
// The rows the chart takes above its legend and year row.
constexpr int chartBarRows = 7;
