// Signals while the terminal console runs. A hang-up, SIGTERM or SIGINT
// means the user is leaving; a window size change asks for a repaint; both
// also wake a wait through a pipe. A fatal signal puts the terminal back
// before the process dies of it.
#pragma once

#include <termios.h>

// Installs the handlers; saved is the terminal's mode to put back on a fatal
// signal. Returns false when the wake pipe cannot be made.
bool installTerminalSignals(const termios& saved);
// Puts the previous handlers back and closes the wake pipe.
void removeTerminalSignals();

// What a fatal signal writes to the terminal before it restores the mode:
// always, and in addition once the cursor style was changed. Each is cut at
// 255 bytes.
void setTerminalResetBytes(const char* always, const char* afterStyleChange);
void noteCursorStyleChanged();

// Readable while a signal is waiting to be looked at; -1 when not installed.
int signalWakeFd();
// Empties the wake pipe (the flags below keep what happened).
void drainSignalWake();
bool leaveSignalled();
// True once per window size change.
bool takeResizeSignal();
