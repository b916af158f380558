// Bytes to the terminal through a file description of the program's own,
// opened non-blocking: the descriptors shared with the shell keep their
// flags, and a terminal that stops reading never holds a write for ever.
// A write waits for room, and a signal or a deadline ends the wait.
#pragma once

#include <cstddef>

// Opens the terminal behind standard output once more, for writing. Where
// it cannot be opened, standard output itself is written, a piece at a
// time once it has room.
void openTerminalOutput();
void closeTerminalOutput();

enum class OutputResult {
    Written,    // all of it
    Signalled,  // a signal woke the wait; the rest is still to write
    TimedOut,   // the deadline passed with the terminal not taking it
    Gone,       // the terminal is gone: nothing more can be written
};

// Writes *left bytes from *data, moving both past what was written. Waits
// for the terminal to take them until deadlineMs on the monotonic clock
// (-1: no deadline; a past one: only what fits at once).
OutputResult writeTerminalOutput(const char** data, size_t* left, long long deadlineMs);

// Throws away what was written that the terminal has not yet read, so the
// last bytes of all (handing the terminal back) find room.
void discardTerminalOutput();

// The descriptor writes go to: for a signal handler that must put the
// terminal back without blocking. -1 before openTerminalOutput.
int terminalOutputFd();
// Whether that descriptor is non-blocking (a description of our own).
bool terminalOutputNonBlocking();

// Writes one line to standard error once the terminal is handed back; where
// that is a terminal that does not read, the line gets graceMs to find room
// and is otherwise left out, so the program can still end.
void writeErrorLine(const char* line, int graceMs);
