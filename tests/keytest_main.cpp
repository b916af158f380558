// domrek-keytest: the terminal console on its own. It draws a fixed screen
// of code page 437 glyphs in several attributes and shows the name and value
// of every key it reads, until Esc. Ins switches the cursor between
// underline and block. Used by the end-to-end tests, and by hand to check
// the keys of a terminal.
#include <cstdio>
#include <cstring>
#include <string>

#include "input/keyboard.h"
#include "input/keynames.h"
#include "input/keys.h"
#include "screen/console.h"
#include "screen/glyphs.h"
#include "screen/output.h"
#include "screen/screen.h"
#include "terminal/terminal_console.h"

namespace {

// drawScreen and showKey both write to this row, so the first key read replaces the "no key yet"
// line.
constexpr int keyRow = 15;
constexpr int cursorRow = 18;
constexpr int cursorCol = 40;

// Pairs a key code with the text shown for it; describeKey takes the first entry whose code
// matches.
struct Named {
    KeyCode key;
    const char* name;
};

// Keys that keyName leaves unnamed.
constexpr Named otherKeys[] = {
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::Enter, "Enter"},
    {Key::Esc, "Esc"},
    {Key::ShiftTab, "Shift-Tab"},
    {Key::Home, "Home"},
    {Key::Up, "Up"},
    {Key::PgUp, "PgUp"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::End, "End"},
    {Key::Down, "Down"},
    {Key::PgDn, "PgDn"},
    {Key::Ins, "Ins"},
    {Key::Del, "Del"},
    {Key::CtrlDel, "Ctrl-Del"},
    {Key::AltLeft, "Alt-Left"},
    {Key::AltRight, "Alt-Right"},
};

// Goes from the most specific name to the least: the table, then control letters, then keyName,
// then a bare number. The table has to come first, because a listed key whose code lies between 1
// and 26 would otherwise be shown as Ctrl with a letter.
void describeKey(KeyCode key, char* out, size_t size) {
    for (const Named& n : otherKeys) {
        if (n.key == key) {
            std::snprintf(out, size, "%s", n.name);
            return;
        }
    }
    // Code 1 gives 'A' + 1 - 1, so Ctrl-A, and code 26 gives Ctrl-Z.
    if (key >= 1 && key <= 26) {
        std::snprintf(out, size, "Ctrl-%c", 'A' + key - 1);
        return;
    }
    char name[keyNameSize];
    keyName(static_cast<unsigned>(key), name);
    // An empty string is how keyName reports a key without a name.
    if (name[0] != '\0') {
        std::snprintf(out, size, "%s", name);
    } else if (key >= 256) {
        // The scan code sits in the second byte and the low byte is dropped, so 0x3B01, which
        // keyName leaves empty, is shown as scan-3B.
        std::snprintf(out, size, "scan-%02X", (key >> 8) & 0xFF);
    } else {
        // Negative codes end up here too: -1 is shown as "code--1".
        std::snprintf(out, size, "code-%d", key);
    }
}

// Code page 437 bytes, shown as their glyphs.
const char glyphRows[][24] = {
    "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0E\x0F\x10\x11\x18\x19\x1A\x1B\x7F",
    "\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF \xC4\xB3\xDA\xBF\xC0\xD9\xC5",
    "\x80\x81\x82\x83\x84\x85\x86\x87 \xE1\xE6\xA4\xAB\xF1\xF8\xFD \xFF|",
};

struct Sample {
    int attr;
    const char* label;
};
constexpr Sample samples[] = {
    {0x07, " 07 "}, {0x0F, " 0F "}, {0x70, " 70 "}, {0x01, " 01 "}, {0x09, " 09 "},
    {0x1F, " 1F "}, {0x4E, " 4E "}, {0x2A, " 2A "}, {0x30, " 30 "}, {0xC7, " C7 "},
};

// The height and width include the frame: top 2 and height 5 put the frame lines on rows 2 and 6
// and leave rows 3 to 5 inside. The width must be at least 1, since front() and back() need a
// character to replace.
void drawBox(int top, int left, int height, int width, int attr) {
    std::string line(static_cast<size_t>(width), Glyph::DoubleHorizontal);
    line.front() = Glyph::DoubleTopLeft;
    line.back() = Glyph::DoubleTopRight;
    putStringAt(top, left, attr, line.c_str());
    line.front() = Glyph::DoubleBottomLeft;
    line.back() = Glyph::DoubleBottomRight;
    putStringAt(top + height - 1, left, attr, line.c_str());
    std::string middle(static_cast<size_t>(width), ' ');
    middle.front() = Glyph::DoubleVertical;
    middle.back() = Glyph::DoubleVertical;
    for (int r = top + 1; r < top + height - 1; ++r) putStringAt(r, left, attr, middle.c_str());
}

void drawScreen() {
    clearScreen(0x07);
    putFieldAt(0, 0, screenCols(), 0x1F, " DOMREK key test: press keys, Esc ends, Ins changes the cursor");
    drawBox(2, 2, 5, 30, 0x1E);
    for (int i = 0; i < 3; ++i) putStringAt(3 + i, 4, 0x1E, glyphRows[i]);
    int col = 2;
    for (const Sample& s : samples) {
        putStringAt(9, col, s.attr, s.label);
        // Labels are four characters wide, so a step of five leaves one blank column between them;
        // the tenth starts at 2 + 9 * 5 = 47.
        col += 5;
    }
    VideoMode vm = console().videoMode();
    char mode[64];
    std::snprintf(mode, sizeof mode, "colour bits %d, %d x %d", vm.colourBits, vm.cols, vm.rows);
    putStringAt(11, 2, 0x07, mode);
    putStringAt(keyRow, 2, 0x07, "no key yet");
    // The last row to its last cell, the one a terminal scrolls on.
    std::string last(static_cast<size_t>(screenCols()), ' ');
    const char tail[] = "last cell \x10\xDB";
    // The - 1 leaves out the terminating null, so the tail is 12 characters and starts at column
    // 68 of 80. Without the size check, a narrower screen would make the unsigned subtraction wrap
    // and replace() throw.
    if (last.size() >= sizeof tail - 1) last.replace(last.size() - (sizeof tail - 1), sizeof tail - 1, tail);
    putStringAt(screenRows() - 1, 0, 0x30, last.c_str());
}

void showKey(int count, KeyCode key) {
    char name[32];
    describeKey(key, name, sizeof name);
    char line[80];
    // The mask keeps the value to four hex digits: -1 is shown as 0xFFFF.
    std::snprintf(line, sizeof line, "#%d %s = 0x%04X", count, name, static_cast<unsigned>(key) & 0xFFFF);
    putFieldAt(keyRow, 2, 60, 0x07, line);
}

}  // namespace

// The terminal console must be open before any screen call, and the two are closed in the reverse
// order.
int main() {
    std::string message;
    if (openTerminalConsole(&message) != 0) {
        if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    screenOpen();
    drawScreen();
    int cursorMode = 1;
    setCursorMode(cursorMode);
    gotoRowCol(cursorRow, cursorCol);
    int count = 0;
    for (;;) {
        KeyCode key = waitKey();
        // Tested before showKey, so the Esc that ends the program is neither counted nor drawn.
        if (key == Key::Esc) break;
        showKey(++count, key);
        if (key == Key::Ins) {
            // Subtracting from 3 swaps the modes 1 and 2.
            cursorMode = 3 - cursorMode;
            setCursorMode(cursorMode);
        }
        gotoRowCol(cursorRow, cursorCol);
    }
    screenClose();
    closeTerminalConsole();
    return 0;
}
