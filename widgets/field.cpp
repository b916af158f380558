#include "widgets/field.h"

#include <algorithm>
#include <climits>

#include "input/keyboard.h"
#include "screen/clamp.h"
#include "screen/console.h"
#include "screen/output.h"

namespace {

// Shared by every field: a field opens in the mode the last one was left in.
struct FieldState {
    int insertFlag = 0;
};

FieldState fieldState;

constexpr int toneMs = 120;

// Everything the editing keys work on during one call.
struct Field {
    int row;
    int col;
    int width;
    char* text;  // width characters, then a NUL
    int pos;
    Beeper* beeper;
    // Until the first key: a typed character then replaces the text shown,
    // as a user expects of a field that offers a value; any editing or
    // moving key first keeps the text for editing.
    bool untouched;
    // A typed character found no room since the text last changed.
    bool overflowed;
    const FieldNoRoom* noRoom;
    int attr;
};

bool isBlank(const Field& f, int i) { return f.text[i] == ' '; }

// Column of cell i; a field reaching past the largest column stays defined.
int cellCol(const Field& f, int i) {
    long long c = static_cast<long long>(f.col) + i;
    return c > INT_MAX ? INT_MAX : static_cast<int>(c);
}

void redraw(const Field& f) {
    gotoRowCol(f.row, f.col);
    putString(f.text);
}

void cursorShapeForMode() { setCursorMode(fieldState.insertFlag == 1 ? 2 : 1); }

// The first typed character starts the field afresh.
void blankAll(Field& f) {
    for (int i = 0; i < f.width; ++i) f.text[i] = ' ';
    f.pos = 0;
    redraw(f);
    gotoRowCol(f.row, f.col);
}

// A typed character the field has no room for: the tone, and the caller's
// word for it; the cursor goes back where it was.
void refuseNoRoom(Field& f) {
    f.beeper->beep();
    f.overflowed = true;
    if (f.noRoom == nullptr || f.noRoom->say == nullptr) return;
    f.noRoom->say(f.noRoom->context);
    // What the caller wrote leaves the field's attribute current again.
    setAttr(f.attr);
}

void typeChar(Field& f, int c) {
    if (f.untouched) blankAll(f);
    if (f.pos >= f.width) {
        refuseNoRoom(f);
        return;
    }
    f.overflowed = false;
    if (fieldState.insertFlag == 0) {
        putChar(c);
        f.text[f.pos++] = static_cast<char>(c);
        return;
    }
    // Insert: the blank in the last cell makes room; without one the field is full.
    if (!isBlank(f, f.width - 1)) {
        refuseNoRoom(f);
        return;
    }
    for (int i = f.width - 1; i > f.pos; --i) f.text[i] = f.text[i - 1];
    putChar(c);
    f.text[f.pos++] = static_cast<char>(c);
    redraw(f);
}

// Closes the gap at index from, blanking the last cell.
void removeAt(Field& f, int from) {
    for (int i = from; i < f.width - 1; ++i) f.text[i] = f.text[i + 1];
    f.text[f.width - 1] = ' ';
    f.overflowed = false;
    redraw(f);
}

void backspace(Field& f) {
    if (f.pos == 0) {
        f.beeper->beep();
        return;
    }
    removeAt(f, f.pos - 1);
    --f.pos;
}

void deleteUnder(Field& f) {
    if (f.pos >= f.width) {
        f.beeper->beep();
        return;
    }
    removeAt(f, f.pos);
}

void blankToEnd(Field& f) {
    gotoRowCol(f.row, cellCol(f, f.pos));
    for (int i = f.pos; i < f.width; ++i) {
        f.text[i] = ' ';
        putChar(' ');
    }
    f.overflowed = false;
}

// One past the last non-blank character, at most the last cell.
void moveToEnd(Field& f) {
    if (f.width == 0) {
        f.pos = 0;
        return;
    }
    int p = f.width - 1;
    while (p > 0 && isBlank(f, p)) --p;
    if (!isBlank(f, p) && p < f.width - 1) ++p;
    f.pos = p;
}

// To the first character of the word before the one the cursor is in; the
// cursor stays when there is none.
void wordLeft(Field& f) {
    int p0 = f.pos;
    int p = f.pos;
    // Right of the field p names the NUL, which counts as part of the last word.
    while (p > 0 && !isBlank(f, p)) --p;
    while (p > 0 && isBlank(f, p)) --p;
    if (p == 0) {
        f.pos = p0;
        return;
    }
    while (p > 0 && !isBlank(f, p)) --p;
    if (isBlank(f, p)) ++p;
    f.pos = p;
}

// To the start of the next word; the cursor stays when there is none.
void wordRight(Field& f) {
    int p0 = f.pos;
    int p = f.pos;
    while (p < f.width && !isBlank(f, p)) ++p;
    while (p < f.width && isBlank(f, p)) ++p;
    f.pos = p >= f.width ? p0 : p;
}

void toggleInsert() {
    fieldState.insertFlag = fieldState.insertFlag == 1 ? 0 : 1;
    cursorShapeForMode();
}

// Carries out an editing key; false for a key that ends editing.
bool editKey(Field& f, KeyCode key) {
    switch (key) {
    case Key::Backspace: backspace(f); return true;
    case Key::Home: f.pos = 0; return true;
    case Key::End: moveToEnd(f); return true;
    case Key::Left:
        if (f.pos > 0)
            --f.pos;
        else
            f.beeper->beep();
        return true;
    case Key::Right:
        if (f.pos < f.width - 1)
            ++f.pos;
        else
            f.beeper->beep();
        return true;
    case Key::Ins: toggleInsert(); return true;
    case Key::Del: deleteUnder(f); return true;
    case Key::CtrlDel: blankToEnd(f); return true;
    case Key::AltLeft: wordLeft(f); return true;
    case Key::AltRight: wordRight(f); return true;
    default: return false;
    }
}

// The caller's string, cut at width, then blanks to width and a NUL. The
// scan stops at width, so a longer string is never read past that.
void padBuffer(char* buffer, int width) {
    int len = 0;
    while (len < width && buffer[len] != '\0') ++len;
    for (int i = len; i < width; ++i) buffer[i] = ' ';
    buffer[width] = '\0';
}

}  // namespace

Beeper::Beeper() : frequency(1500) {}

void Beeper::beep() { console().tone(frequency, toneMs); }

void Beeper::setFrequency(int hz) { frequency = hz; }

KeyCode editField(int row, int col, int width, int attr, char* buffer) {
    return editFieldFrom(row, col, width, attr, buffer, -1, nullptr);
}

KeyCode editFieldFrom(int row, int col, int width, int attr, char* buffer, int startPos, bool* overflowed,
                      const FieldNoRoom* noRoom) {
    Beeper beeper;
    // A field of no cells edits nothing; a negative width or a missing buffer
    // gets a one-byte stand-in, so nothing is written outside the caller's bytes.
    char none[1] = {'\0'};
    if (width < 0 || buffer == nullptr) {
        width = 0;
        buffer = none;
    }
    padBuffer(buffer, width);
    bool offered = startPos < 0;
    int pos = offered ? 0 : startPos < width ? startPos : width > 0 ? width - 1 : 0;
    Field f{row, col, width, buffer, pos, &beeper, offered, false, noRoom, attr};

    gotoRowCol(row, col);
    setAttr(attr);
    putString(buffer);
    cursorShapeForMode();

    KeyCode key = 0;
    for (;;) {
        gotoRowCol(row, cellCol(f, f.pos));
        key = waitKey();
        // Unsigned, so extended keys and negative values are no characters.
        if (static_cast<unsigned>(key) - 0x20u <= 0xFFu - 0x20u) {
            typeChar(f, key);
            f.untouched = false;
            continue;
        }
        // Ctrl-Z suspends the program; back from the shell the edit goes on
        // as it was, the offered text still offered.
        if (key == Key::CtrlZ) continue;
        if (!editKey(f, key)) break;
        f.untouched = false;
    }
    setCursorMode(0);
    buffer[width] = '\0';
    if (overflowed != nullptr) *overflowed = f.overflowed;
    return key;
}

Rect fieldFrameRect(int row, int col, int width) {
    return rowSpan(row, clampTo(col - 1LL, INT_MIN, INT_MAX), clampTo((width < 0 ? 0 : width) + 2LL, 0, INT_MAX));
}

FieldClick fieldClick(int row, int col, int width, const char* text, const PointerEvent& click, bool editing) {
    FieldClick result;
    if (!click.clicks(fieldFrameRect(row, col, width))) return result;
    result.onField = true;
    // The text runs to its last non-blank character, within the field.
    int end = 0;
    for (int i = 0; text != nullptr && i < width && text[i] != '\0'; ++i)
        if (text[i] != ' ') end = i + 1;
    if (rowSpan(row, col, end).contains(click.row, click.col))
        result.pos = click.col - col;
    else if (editing)
        result.pos = click.col < col ? 0 : std::min(end, width - 1);
    return result;
}

int insertMode() { return fieldState.insertFlag; }

void resetInsertMode() { fieldState = FieldState{}; }
