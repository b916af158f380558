// The real console: the terminal the program runs in, driven through
// ncursesw. The grid is sent as differences when the program is about to
// wait (key test, key read, sleep, tone), in the alternate screen; keys are
// read as raw bytes and decoded here; the terminal is handed back as it was
// found, also when the program dies of a fatal signal.
#pragma once

#include <string>

#include "terminal/key_decoder.h"

// Takes over the terminal and installs its console. 0: the console is in
// use. 1: the program cannot run; *message is then one line for standard
// error (empty when the user left at the notice about the window size).
// Nothing but the terminal is touched either way.
int openTerminalConsole(std::string* message);
// Hands the terminal back as it was found and detaches the console. Does
// nothing when no terminal console is open.
void closeTerminalConsole();
// One line on standard error after the console is closed, without waiting
// long for a terminal that has stopped reading.
void reportAfterTerminal(const std::string& line);

// The keys the terminfo database describes for the terminal type named
// term; empty when the type is unknown.
KeyTable keyTableForTerminal(const char* term);
