#include "terminal/keyboard_protocol.h"

namespace {

// Flag 1 only: Esc, and keys with Alt or Ctrl, get codes of their own; text,
// Enter, Tab and Backspace arrive as before.
constexpr const char* push = "\x1b[>1u";
constexpr const char* pop = "\x1b[<u";
constexpr const char* query = "\x1b[?u";

bool answered = false;  // the terminal speaks the protocol
bool pushed = false;

}  // namespace

std::string keyboardProtocolStart() {
    answered = false;
    pushed = false;
    return query;
}

std::string keyboardProtocolAnswered() {
    if (answered) return {};
    answered = true;
    return keyboardProtocolReturn();
}

bool keyboardProtocolOn() { return pushed; }

std::string keyboardProtocolLeave() {
    if (!pushed) return {};
    pushed = false;
    return pop;
}

std::string keyboardProtocolReturn() {
    if (!answered || pushed) return {};
    pushed = true;
    return push;
}

const char* keyboardProtocolPop() { return pop; }
