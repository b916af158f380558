// KeyCode: one key press. An ordinary key is its character code 1..255
// (code page 437); an extended key is its PC scan code times 256; 0 means
// no key (only from pollKey); -1 is a failed keyboard read.
#pragma once

using KeyCode = int;

namespace Key {

constexpr KeyCode None = 0;         // pollKey: nothing waiting
constexpr KeyCode ReadFailed = -1;  // a failed keyboard read; matches no key

constexpr KeyCode CtrlA = 1;  // shares its value with a primary click
constexpr KeyCode CtrlB = 2;  // shares its value with a secondary click
constexpr KeyCode Backspace = 8;
constexpr KeyCode Tab = 9;
constexpr KeyCode Enter = 13;
constexpr KeyCode CtrlZ = 26;  // suspends the program on a terminal
constexpr KeyCode Esc = 27;
constexpr KeyCode ShiftTab = 0x0F00;

// The pointer, as the terminal reports it: a press of the primary or the
// secondary button, the wheel turned up or down, each at the position the
// pointer interface then answers. No key of the PC keyboard has these codes.
constexpr KeyCode PointerClick = 0xF100;
constexpr KeyCode PointerSecondary = 0xF200;
constexpr KeyCode WheelUp = 0xF300;
constexpr KeyCode WheelDown = 0xF400;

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
// Keys of the enhanced keyboard; word movement uses Alt with the arrows.
// A terminal sends all of them; the screens use Ctrl-Del, Alt-Left and
// Alt-Right.
constexpr KeyCode CtrlHome = 0x7700;
constexpr KeyCode CtrlUp = 0x8D00;
constexpr KeyCode CtrlPgUp = 0x8400;
constexpr KeyCode CtrlLeft = 0x7300;
constexpr KeyCode CtrlRight = 0x7400;
constexpr KeyCode CtrlEnd = 0x7500;
constexpr KeyCode CtrlDown = 0x9100;
constexpr KeyCode CtrlPgDn = 0x7600;
constexpr KeyCode CtrlIns = 0x9200;
constexpr KeyCode CtrlDel = 0x9300;
constexpr KeyCode AltHome = 0x9700;
constexpr KeyCode AltUp = 0x9800;
constexpr KeyCode AltPgUp = 0x9900;
constexpr KeyCode AltLeft = 0x9B00;
constexpr KeyCode AltRight = 0x9D00;
constexpr KeyCode AltEnd = 0x9F00;
constexpr KeyCode AltDown = 0xA000;
constexpr KeyCode AltPgDn = 0xA100;
constexpr KeyCode AltIns = 0xA200;
constexpr KeyCode AltDel = 0xA300;

constexpr KeyCode AltF1 = 0x6800;
constexpr KeyCode AltF2 = 0x6900;
constexpr KeyCode AltF3 = 0x6A00;
constexpr KeyCode AltF4 = 0x6B00;
constexpr KeyCode AltF5 = 0x6C00;
constexpr KeyCode AltF6 = 0x6D00;
constexpr KeyCode AltF7 = 0x6E00;
constexpr KeyCode AltF8 = 0x6F00;
constexpr KeyCode AltF9 = 0x7000;
constexpr KeyCode AltF10 = 0x7100;
constexpr KeyCode AltF11 = 0x8B00;
constexpr KeyCode AltF12 = 0x8C00;

constexpr KeyCode ShiftF1 = 0x5400;
constexpr KeyCode ShiftF2 = 0x5500;
constexpr KeyCode ShiftF3 = 0x5600;
constexpr KeyCode ShiftF4 = 0x5700;
constexpr KeyCode ShiftF5 = 0x5800;
constexpr KeyCode ShiftF6 = 0x5900;
constexpr KeyCode ShiftF7 = 0x5A00;
constexpr KeyCode ShiftF8 = 0x5B00;
constexpr KeyCode ShiftF9 = 0x5C00;
constexpr KeyCode ShiftF10 = 0x5D00;
constexpr KeyCode ShiftF11 = 0x8700;
constexpr KeyCode ShiftF12 = 0x8800;

constexpr KeyCode CtrlF1 = 0x5E00;
constexpr KeyCode CtrlF2 = 0x5F00;
constexpr KeyCode CtrlF3 = 0x6000;
constexpr KeyCode CtrlF4 = 0x6100;
constexpr KeyCode CtrlF5 = 0x6200;
constexpr KeyCode CtrlF6 = 0x6300;
constexpr KeyCode CtrlF7 = 0x6400;
constexpr KeyCode CtrlF8 = 0x6500;
constexpr KeyCode CtrlF9 = 0x6600;
constexpr KeyCode CtrlF10 = 0x6700;
constexpr KeyCode CtrlF11 = 0x8900;
constexpr KeyCode CtrlF12 = 0x8A00;

// Alt with a letter: the scan code of that letter's key on the PC keyboard.
constexpr KeyCode AltA = 0x1E00;
constexpr KeyCode AltB = 0x3000;
constexpr KeyCode AltC = 0x2E00;
constexpr KeyCode AltD = 0x2000;
constexpr KeyCode AltE = 0x1200;
constexpr KeyCode AltF = 0x2100;
constexpr KeyCode AltG = 0x2200;
constexpr KeyCode AltH = 0x2300;
constexpr KeyCode AltI = 0x1700;
constexpr KeyCode AltJ = 0x2400;
constexpr KeyCode AltK = 0x2500;
constexpr KeyCode AltL = 0x2600;
constexpr KeyCode AltM = 0x3200;
constexpr KeyCode AltN = 0x3100;
constexpr KeyCode AltO = 0x1800;
constexpr KeyCode AltP = 0x1900;
constexpr KeyCode AltQ = 0x1000;
constexpr KeyCode AltR = 0x1300;
constexpr KeyCode AltS = 0x1F00;
constexpr KeyCode AltT = 0x1400;
constexpr KeyCode AltU = 0x1600;
constexpr KeyCode AltV = 0x2F00;
constexpr KeyCode AltW = 0x1100;
constexpr KeyCode AltX = 0x2D00;
constexpr KeyCode AltY = 0x1500;
constexpr KeyCode AltZ = 0x2C00;

// The same keys as tables looked up by position: F1..F12 at 0..11 and
// Alt-A..Alt-Z at 0..25. No value stands in two tables.
constexpr KeyCode functionKeys[12] = {F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12};
constexpr KeyCode altFunctionKeys[12] = {AltF1, AltF2, AltF3, AltF4,  AltF5,  AltF6,
                                         AltF7, AltF8, AltF9, AltF10, AltF11, AltF12};
constexpr KeyCode shiftFunctionKeys[12] = {ShiftF1, ShiftF2, ShiftF3, ShiftF4,  ShiftF5,  ShiftF6,
                                           ShiftF7, ShiftF8, ShiftF9, ShiftF10, ShiftF11, ShiftF12};
constexpr KeyCode ctrlFunctionKeys[12] = {CtrlF1, CtrlF2, CtrlF3, CtrlF4,  CtrlF5,  CtrlF6,
                                          CtrlF7, CtrlF8, CtrlF9, CtrlF10, CtrlF11, CtrlF12};
constexpr KeyCode altLetters[26] = {AltA, AltB, AltC, AltD, AltE, AltF, AltG, AltH, AltI, AltJ, AltK, AltL, AltM,
                                    AltN, AltO, AltP, AltQ, AltR, AltS, AltT, AltU, AltV, AltW, AltX, AltY, AltZ};

}  // namespace Key
