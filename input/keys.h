// KeyCode: one key press. An ordinary key is its character code 1..255
// (code page 437); an extended key is its PC scan code times 256; 0 means
// no key (only from pollKey); -1 is a failed keyboard read.
#pragma once

using KeyCode = int;

namespace Key {

constexpr KeyCode CtrlA = 1;  // shares its value with a primary click
constexpr KeyCode CtrlB = 2;  // shares its value with a secondary click
constexpr KeyCode Backspace = 8;
constexpr KeyCode Tab = 9;
constexpr KeyCode Enter = 13;
constexpr KeyCode Esc = 27;
constexpr KeyCode ShiftTab = 0x0F00;

constexpr KeyCode F1 = 0x3B00;
constexpr KeyCode F2 = 0x3C00;
constexpr KeyCode F3 = 0x3D00;
constexpr KeyCode F4 = 0x3E00;
constexpr KeyCode F5 = 0x3F00;
constexpr KeyCode F6 = 0x4000;
constexpr KeyCode F7 = 0x4100;
constexpr KeyCode F8 = 0x4200;
constexpr KeyCode F9 = 0x4300;
constexpr KeyCode F10 = 0x4400;
constexpr KeyCode F11 = 0x8500;
constexpr KeyCode F12 = 0x8600;

constexpr KeyCode Home = 0x4700;
constexpr KeyCode Up = 0x4800;
constexpr KeyCode PgUp = 0x4900;
constexpr KeyCode Left = 0x4B00;
constexpr KeyCode Right = 0x4D00;
constexpr KeyCode End = 0x4F00;
constexpr KeyCode Down = 0x5000;
constexpr KeyCode PgDn = 0x5100;
constexpr KeyCode Ins = 0x5200;
constexpr KeyCode Del = 0x5300;
constexpr KeyCode CtrlDel = 0x9300;
constexpr KeyCode AltLeft = 0x9B00;
constexpr KeyCode AltRight = 0x9D00;

// Function keys with modifiers, F1..F12 by index 0..11.
constexpr KeyCode functionKeys[12] = {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000,
                                      0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600};
constexpr KeyCode altFunctionKeys[12] = {0x6800, 0x6900, 0x6A00, 0x6B00, 0x6C00, 0x6D00,
                                         0x6E00, 0x6F00, 0x7000, 0x7100, 0x8B00, 0x8C00};
constexpr KeyCode shiftFunctionKeys[12] = {0x5400, 0x5500, 0x5600, 0x5700, 0x5800, 0x5900,
                                           0x5A00, 0x5B00, 0x5C00, 0x5D00, 0x8700, 0x8800};
constexpr KeyCode ctrlFunctionKeys[12] = {0x5E00, 0x5F00, 0x6000, 0x6100, 0x6200, 0x6300,
                                          0x6400, 0x6500, 0x6600, 0x6700, 0x8900, 0x8A00};
// Alt-A..Alt-Z: the scan code of each letter's key on the PC keyboard.
constexpr KeyCode altLetters[26] = {
    0x1E00, 0x3000, 0x2E00, 0x2000, 0x1200, 0x2100, 0x2200, 0x2300, 0x1700,
    0x2400, 0x2500, 0x2600, 0x3200, 0x3100, 0x1800, 0x1900, 0x1000, 0x1300,
    0x1F00, 0x1400, 0x1600, 0x2F00, 0x1100, 0x2D00, 0x1500, 0x2C00};

}  // namespace Key
