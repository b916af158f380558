// The calculator's process-wide state as one whole: the ladder.
#pragma once

// Every app module back at its start values.
void resetAppLayer();
