// The progressive keyboard protocol: a terminal that speaks it reports every
// key unambiguously (Esc as Esc [ 27 u), so a lone Esc needs no delay. It is
// asked for at start; only once the terminal answers the query is the
// "disambiguate" flag pushed, and it is popped before the terminal is handed
// back (at exit and on suspend; the terminal keeps a stack per screen, so
// before the alternate screen is left). Terminals that do not answer keep
// the timed decoder.
#pragma once

#include <string>

// Not answered, not pushed: as before the start.
void resetKeyboardProtocol();
// Forgets any earlier state; the query to send at start.
std::string keyboardProtocolStart();
// The bytes that switch the protocol on, once the terminal has answered.
std::string keyboardProtocolAnswered();
// Whether the flag is pushed now.
bool keyboardProtocolOn();
// Pops the flag for handing the terminal back: the bytes, empty when it was
// not pushed. keyboardProtocolReturn pushes it again after a suspend.
std::string keyboardProtocolLeave();
std::string keyboardProtocolReturn();
// The pop written by a fatal signal while the flag is pushed.
const char* keyboardProtocolPop();
