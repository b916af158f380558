// The projection screen: what one, two or three claims this year cost over
// the next thirteen years, as a framed table over the main form.
#pragma once

// rate is the interest as a fraction (10 % is 0.10). Waits for any key.
void showProjection(double gross, int step, double rate);
