// Key sequences: which PC key the bytes of a terminal's key stand for. The
// terminal's own description (terminfo, looked up by capability name) gives
// a table of exact sequences; xterm-style CSI and SS3 sequences, which most
// terminals send for their modified keys, are read by their grammar.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// PC keyboard scan codes of the extended keys the decoder produces. They
// are the values of the keyboard layer's key codes divided by 256; they are
// repeated here because the screen layer sits below the keyboard layer.
namespace ScanCode {

constexpr int ShiftTab = 0x0F;
constexpr int Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D;
constexpr int End = 0x4F, Down = 0x50, PgDn = 0x51, Ins = 0x52, Del = 0x53;
constexpr int CtrlHome = 0x77, CtrlUp = 0x8D, CtrlPgUp = 0x84, CtrlLeft = 0x73;
constexpr int CtrlRight = 0x74, CtrlEnd = 0x75, CtrlDown = 0x91, CtrlPgDn = 0x76;
constexpr int CtrlIns = 0x92, CtrlDel = 0x93;
constexpr int AltHome = 0x97, AltUp = 0x98, AltPgUp = 0x99, AltLeft = 0x9B;
constexpr int AltRight = 0x9D, AltEnd = 0x9F, AltDown = 0xA0, AltPgDn = 0xA1;
constexpr int AltIns = 0xA2, AltDel = 0xA3;

// F1..F12 by index 0..11, plain and with one modifier.
constexpr int function[12] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                              0x41, 0x42, 0x43, 0x44, 0x85, 0x86};
constexpr int shiftFunction[12] = {0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
                                   0x5A, 0x5B, 0x5C, 0x5D, 0x87, 0x88};
constexpr int ctrlFunction[12] = {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63,
                                  0x64, 0x65, 0x66, 0x67, 0x89, 0x8A};
constexpr int altFunction[12] = {0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D,
                                 0x6E, 0x6F, 0x70, 0x71, 0x8B, 0x8C};
// Alt-A..Alt-Z: the scan code of each letter's key.
constexpr int altLetter[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                               0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                               0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace ScanCode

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

// Keys are character codes (1..255) or a scan code times 256; 0 is none.
constexpr int extendedKey(int scan) { return scan << 8; }

// The key of a complete sequence Esc [ params final (CSI) or Esc O params
// final (SS3), or 0 when it is none of the keys the PC keyboard has.
int csiKey(std::string_view params, char final);
int ss3Key(std::string_view params, char final);
// The linux console's F1-F5: Esc [ [ A .. Esc [ [ E.
int linuxFunctionKey(char final);
// Alt with a letter, either case.
int altLetterKey(char letter);
// The Alt form of a plain function or cursor key, for terminals that send
// Alt as an Esc in front of the key's sequence; 0 when there is none.
int altFormOf(int key);
