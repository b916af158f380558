#include "terminal/keyboard_protocol.h"

namespace {

// Flag 1 only: Esc, and keys with Alt or Ctrl, get codes of their own; text,
// Enter, Tab and Backspace arrive as before.
constexpr const char* push = "\x1b[>1u";
constexpr const char* pop = "\x1b[<u";
constexpr const char* query = "\x1b[?u";

// Whether the terminal speaks the protocol, and whether the flag is pushed.
struct KeyboardProtocolState {
    bool answered = false;
    bool pushed = false;
};

KeyboardProtocolState keyboardProtocolState;

}  // namespace

void resetKeyboardProtocol() { keyboardProtocolState = KeyboardProtocolState{}; }

std::string keyboardProtocolStart() {
    resetKeyboardProtocol();
    return query;
}

std::string keyboardProtocolAnswered() {
    if (keyboardProtocolState.answered) return {};
    keyboardProtocolState.answered = true;
    return keyboardProtocolReturn();
}

bool keyboardProtocolOn() { return keyboardProtocolState.pushed; }

std::string keyboardProtocolLeave() {
    if (!keyboardProtocolState.pushed) return {};
    keyboardProtocolState.pushed = false;
    return pop;
}

std::string keyboardProtocolReturn() {
    if (!keyboardProtocolState.answered || keyboardProtocolState.pushed) return {};
    keyboardProtocolState.pushed = true;
    return push;
}

const char* keyboardProtocolPop() { return pop; }
