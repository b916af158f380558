#include "terminal/mouse_mode.h"

#include "input/pointer.h"

namespace {

constexpr const char* on = "\x1b[?1000;1006h";
// Both modes off in one sequence, the SGR form first.
constexpr const char* off = "\x1b[?1006;1000l";

// Wanted by the user; started (the terminal has a mouse); on now.
struct MouseState {
    bool wanted = true;
    bool started = false;
    bool on = false;
};

MouseState mouseState;

}  // namespace

// Read only by mouseModeStart, so a later call changes nothing until the next start.
void wantMouse(bool wanted) { mouseState.wanted = wanted; }

void resetMouseMode() { mouseState = MouseState{}; }

std::string mouseModeStart(bool terminalHasMouse) {
    mouseState.started = mouseState.wanted && terminalHasMouse;
    // Cleared first, or mouseModeReturn would give no bytes.
    mouseState.on = false;
    attachPointer(mouseState.started);
    return mouseModeReturn();
}

bool mouseModeOn() { return mouseState.on; }

std::string mouseModeLeave() {
    if (!mouseState.on) return {};
    mouseState.on = false;
    return off;
}

std::string mouseModeReturn() {
    // A second call in a row yields nothing.
    if (!mouseState.started || mouseState.on) return {};
    mouseState.on = true;
    return on;
}

const char* mouseModeOff() { return off; }
