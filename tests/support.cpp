#include "tests/support.h"

#include "input/clock.h"
#include "input/keyboard.h"
#include "screen/colours.h"
#include "screen/output.h"
#include "screen/screen.h"

namespace {
std::unique_ptr<ScriptedConsole> current;
}

ScriptedConsole& freshConsole(int cols, int rows, int colourBits) {
    resetScreenState();
    resetColourState();
    resetOutputState();
    resetIdleTasks();
    resetClock();
    current = std::make_unique<ScriptedConsole>(cols, rows, colourBits);
    installConsole(current.get());
    return *current;
}
