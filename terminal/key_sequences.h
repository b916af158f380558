// Key sequences: which PC key the bytes of a terminal's key stand for. The
// terminal's own description (terminfo, looked up by capability name) gives
// a table of exact sequences; xterm-style CSI and SS3 sequences, which most
// terminals send for their modified keys, are read by their grammar.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "input/keys.h"

// One key a terminal describes: the bytes it sends, and the key as a
// character code (1..255) or a scan code times 256.
struct KeySequence {
    std::string bytes;
    int key;
};
using KeyTable = std::vector<KeySequence>;

// The keys of a terminal from its terminfo string capabilities, looked up by
// name (kf1..kf60, kcuu1, khome, kLFT3, kDC5, kcbt, ...). lookup answers a
// capability's bytes, or null when the terminal lacks it. Only sequences that
// start with Esc are taken; the single bytes are decoded the same everywhere.
KeyTable keyTableFromCapabilities(const std::function<const char*(const char*)>& lookup);

// The key of a complete sequence Esc [ params final (CSI) or Esc O params
// final (SS3), or 0 when it is none of the keys the PC keyboard has.
int csiKey(std::string_view params, char final);
int ss3Key(std::string_view params, char final);
// The key of a progressive keyboard protocol report, Esc [ params u, where
// params is "code[:alternates][;modifiers[:event][;text]]"; 0 when it is none
// of the keys the PC keyboard has, or a key's release.
int protocolKey(std::string_view params);
// F1-F4 by the final letter P, Q, R or S; 0 for any other.
int functionKeyOfLetter(char final);
// The linux console's F1-F5: Esc [ [ A .. Esc [ [ E.
int linuxFunctionKey(char final);
// Alt with a letter, either case.
int altLetterKey(char letter);
// The Alt form of a plain function or cursor key, for terminals that send
// Alt as an Esc in front of the key's sequence; 0 when there is none.
int altFormOf(int key);
