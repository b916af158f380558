#include "terminal/layer.h"

#include "terminal/keyboard_protocol.h"
#include "terminal/mouse_mode.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_console.h"
#include "terminal/terminal_handover.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_signals.h"

void resetTerminalLayer() {
    // Handing back first puts the terminal, its modes and the handlers
    // back as they were found; the resets then forget what is left.
    closeTerminalConsole();
    Terminal::resetHandover();
    resetTerminalSignals();
    resetTerminalInput();
    closeTerminalOutput();
    resetKeyboardProtocol();
    resetMouseMode();
    Terminal::resetCapabilities();
}
