// The input layer's process-wide state as one whole: the idle tasks, the
// clock and the pointer.
#pragma once

// Every input module back at its start values.
void resetInputLayer();
