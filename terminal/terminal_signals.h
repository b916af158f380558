// Signals while the terminal console runs. A hang-up, SIGTERM, SIGINT and
// the other signals that would end the program mean the user is leaving; a
// window size change asks for a repaint; SIGTSTP asks the program to stop
// and SIGCONT says it goes on after a stop. Each also wakes a wait through
// a pipe. A fatal signal puts the terminal back before the process dies of
// it, without waiting for a terminal that does not read.
#pragma once

#include <termios.h>

// Installs the handlers; saved is the terminal's mode to put back on a fatal
// signal. Returns false when the wake pipe cannot be made.
bool installTerminalSignals(const termios& saved);
// Puts the previous handlers back and closes the wake pipe.
void removeTerminalSignals();
// The handlers removed where installed, and everything noted forgotten.
void resetTerminalSignals();

// What a fatal signal's handler calls besides putting the terminal back:
// before (to keep the user's work) and after (to say where it went, now
// that the user's screen shows). Each must be async-signal-safe; null for
// none. Set by the entry point, which knows what there is to keep.
void setFatalSignalHooks(void (*beforeRestore)(), void (*afterRestore)());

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

// A stop asked for: by SIGTSTP, or by requestStop (Ctrl-Z typed). True once
// per request.
void requestStop();
bool stopRequested();
bool takeStopRequest();
// True once after the program was continued (SIGCONT).
bool continueSignalled();
bool takeContinueSignal();
// Stops the program as SIGTSTP's default would, and returns once it is
// continued; the caller hands the terminal back before and takes it again
// after. Clears both flags above.
void stopProgram();
