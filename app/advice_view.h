// The advice view: a window over the main form with a small form (the net
// premium paid, the step, the claims already made this year, the damage,
// the own risk, the interest and the years weighed) and below it the one
// verdict for this damage, its figures, the break-even year and a chart.
#pragma once

// gross, step and interest (a whole percentage) as the main form holds
// them; nothing typed in the view changes them. Returns on Esc or F3.
void showAdvice(double gross, int step, int interest);

// The view's keys on the last row, while it is open.
void drawAdviceStatusLine();
// Its help box over the view, until any key.
void showAdviceHelp();

// One field's text as a number: an amount as people type it ("612,40",
// "1.350,75") or, for whole, a whole number; blanks around it are no part
// of it. False for a text that is no such number.
bool readAdviceNumber(const char* text, bool whole, double* value);
