// The advice view: asks for the damage amount, then shows per claim this
// year whether claiming it or paying it yourself costs less.
#pragma once

// gross, step and interest (a whole percentage) as the main form holds
// them. Returns to the caller on Esc in the amount, or after the advice
// box is closed by any key.
void showAdvice(double gross, int step, int interest);
