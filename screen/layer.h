// The screen layer's process-wide state as one whole: the console in use,
// the cursor and attribute, the scheme flags and save stack, the display
// state.
#pragma once

// Every screen module back at its start values, the detached console in use.
void resetScreenLayer();
