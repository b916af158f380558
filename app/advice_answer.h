// The answer part of the advice view: the verdict with its figures, the
// break-even year, the damage from which claiming pays and the interest at
// which the verdict turns, or why there is none, and the chart of what
// claiming costs through each year against the damage.
#pragma once

#include "core/advice.h"

// Where the answer goes inside the advice window: the columns of its
// interior, the row of its heading rule, and the last row it may take. The
// answer lines follow the heading; the chart, under a rule of its own,
// takes the rows that are left, its legend on the last row.
struct AnswerPlace {
    int left;        // first interior column
    int width;       // interior columns
    int headingRow;  // rule naming the claim; the answer lines follow it
    int lastRow;     // the chart's legend
};

// The answer for this advice at the step asked about. Without a damage
// typed yet, the answer asks for one.
void drawAdviceAnswer(const AnswerPlace& place, const ClaimAdvice& advice, int step, bool damageGiven);
