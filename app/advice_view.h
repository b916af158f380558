// The advice view: a window over the main form with a small form (the net
// premium paid, per year or per month, the step, the claims already made
// this year, the damage, the own risk, the interest and the years weighed) and below it the one
// verdict for this damage, its figures, the break-even year and a chart.
#pragma once

// gross, step and interest (a whole percentage) as the main form holds
// them; nothing typed in the view changes them. The view keeps what was
// typed in it for the session: opened again, it shows the same case, with
// what was not typed in it taken from the main form as it is then.
// Returns on Esc or F3.
void showAdvice(double gross, int step, int interest);

// The view's keys on the last row, while it is open.
void drawAdviceStatusLine();
// Its help box over the view, until any key.
void showAdviceHelp();

// Forgets the case the view keeps for the session.
void resetAdviceView();
