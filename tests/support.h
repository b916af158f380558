// Shared test set-up: a fresh scripted console and every module's
// process-wide state back at its start values.
#pragma once

#include <memory>

#include "screen/scripted_console.h"

// Installs a new scripted console of the given size and resets the screen,
// colour, output, idle-task and clock state. Returns the console (owned by the
// support code until the next call).
ScriptedConsole& freshConsole(int cols = 80, int rows = 25, int colourBits = 4);
