// The widgets' process-wide state as one whole: the insert mode, the button
// bar and the menu bar's working lists.
#pragma once

// Every widget module back at its start values.
void resetWidgetsLayer();
