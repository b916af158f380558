// Mouse reporting in xterm's SGR form (modes 1000 and 1006): presses,
// releases and the wheel reported as Esc [ < ... M / m, which the key
// decoder reads as pointer keys. It is switched on once the program has the
// screen, where the user wants it and the terminal's description says it
// has a mouse, and off again whenever the terminal is handed back (at exit,
// on suspend, on a fatal signal), as the keyboard protocol is. Shift with
// the mouse still selects text: terminals keep that to themselves.
#pragma once

#include <string>

// Whether the mouse may be used at all (--no-mouse says no); before start.
void wantMouse(bool wanted);
// Back to the start: wanted, not started.
void resetMouseMode();
// Forgets any earlier state; the bytes that switch reporting on, empty
// when the mouse is not wanted or the terminal has none.
std::string mouseModeStart(bool terminalHasMouse);
// Whether reporting is on now.
bool mouseModeOn();
// Switches reporting off for handing the terminal back: the bytes, empty
// when it was not on. mouseModeReturn switches it on again after a suspend.
std::string mouseModeLeave();
std::string mouseModeReturn();
// The bytes a fatal signal writes while reporting is on.
const char* mouseModeOff();
