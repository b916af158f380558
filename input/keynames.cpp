#include "input/keynames.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Names are read from an upper-cased copy of up to 19 characters.
constexpr int workSize = 20;

// Formats the name at position i of table, if key stands there.
void nameFromTable(unsigned key, const KeyCode (&table)[12], const char* format, char* out) {
    for (int i = 0; i < 12; ++i)
        if (key == static_cast<unsigned>(table[i])) std::snprintf(out, keyNameSize, format, i + 1);
}

// Only the ASCII letters change: a name's other bytes stay as typed.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isAtoiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The number at text by the rules of atoi (leading white space, an optional
// sign, decimal digits up to the first non-digit, 0 without digits), but
// saturating at the int range instead of overflowing.
int readNumber(const char* text) {
    while (isAtoiSpace(*text)) ++text;
    bool negative = *text == '-';
    if (*text == '+' || *text == '-') ++text;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;  // saturate
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

// The table entry for the number at text, or keep when it is not 1..12.
KeyCode fromTable(const char* text, const KeyCode (&table)[12], KeyCode keep) {
    int n = readNumber(text);
    return n >= 1 && n <= 12 ? table[n - 1] : keep;
}

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

void keyName(unsigned key, char* out) {
    out[0] = '\0';
    if (key >= 32 && key <= 255) {
        out[0] = static_cast<char>(key);
        out[1] = '\0';
    }
    nameFromTable(key, Key::functionKeys, "F%d", out);
    nameFromTable(key, Key::altFunctionKeys, "Alt-F%d", out);
    nameFromTable(key, Key::shiftFunctionKeys, "Shift-F%d", out);
    nameFromTable(key, Key::ctrlFunctionKeys, "Ctrl-F%d", out);
    for (int i = 0; i < 26; ++i)
        if (key == static_cast<unsigned>(Key::altLetters[i])) std::snprintf(out, keyNameSize, "Alt-%c", 'A' + i);
}

KeyCode keyFromName(const char* name) {
    // Measure at most the work buffer's worth: a longer name is no key.
    int n = 0;
    while (n < workSize && name[n] != '\0') ++n;
    if (n >= workSize) return 0;

    char copy[workSize];
    for (int i = 0; i <= n; ++i) copy[i] = upperAscii(name[i]);

    KeyCode result = 0;
    // A single character is itself, in the case it was typed in.
    if (n < 2) result = static_cast<unsigned char>(name[0]);
    if (startsWith(copy, "F") && n > 1) result = fromTable(copy + 1, Key::functionKeys, result);
    if (startsWith(copy, "ALT-F") && n > 5) result = fromTable(copy + 5, Key::altFunctionKeys, result);
    // "ALT-F" alone is Alt with the letter F.
    if (startsWith(copy, "ALT-") && n == 5 && copy[4] >= 'A' && copy[4] <= 'Z') result = Key::altLetters[copy[4] - 'A'];
    if (startsWith(copy, "SHIFT-F") && n > 7) result = fromTable(copy + 7, Key::shiftFunctionKeys, result);
    if (startsWith(copy, "CTRL-F") && n > 6) result = fromTable(copy + 6, Key::ctrlFunctionKeys, result);
    return result;
}
