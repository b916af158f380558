#include "terminal/key_sequences.h"

#include <cstdio>

#include "screen/cp437.h"

namespace {

constexpr char esc = 0x1B;

// The cursor block, in one order for the three tables below.
enum CursorKey { cHome, cUp, cPgUp, cLeft, cRight, cEnd, cDown, cPgDn, cIns, cDel, cursorKeys };

constexpr int plainCursor[cursorKeys] = {Key::Home, Key::Up,   Key::PgUp, Key::Left, Key::Right,
                                         Key::End,  Key::Down, Key::PgDn, Key::Ins,  Key::Del};
constexpr int ctrlCursor[cursorKeys] = {Key::CtrlHome, Key::CtrlUp,   Key::CtrlPgUp, Key::CtrlLeft, Key::CtrlRight,
                                        Key::CtrlEnd,  Key::CtrlDown, Key::CtrlPgDn, Key::CtrlIns,  Key::CtrlDel};
constexpr int altCursor[cursorKeys] = {Key::AltHome, Key::AltUp,   Key::AltPgUp, Key::AltLeft, Key::AltRight,
                                       Key::AltEnd,  Key::AltDown, Key::AltPgDn, Key::AltIns,  Key::AltDel};

// Modifier bits of the xterm-style parameter, which is 1 + these bits.
constexpr int modShift = 1;
constexpr int modAlt = 2;
constexpr int modCtrl = 4;
constexpr int modInvalid = -1;

int modifiersOf(int parameter) {
    if (parameter <= 1) return 0;
    int bits = parameter - 1;
    return bits > 7 ? modInvalid : bits;  // Meta and beyond: no PC key
}

// A function key with at most one modifier, as the PC keyboard has them.
int functionKey(int index, int mods) {
    switch (mods) {
    case 0: return Key::functionKeys[index];
    case modShift: return Key::shiftFunctionKeys[index];
    case modCtrl: return Key::ctrlFunctionKeys[index];
    case modAlt: return Key::altFunctionKeys[index];
    default: return 0;
    }
}

// A cursor key; Shift leaves it as it is, as on the PC keyboard.
int cursorKey(CursorKey k, int mods) {
    switch (mods) {
    case 0:
    case modShift: return plainCursor[k];
    case modCtrl: return ctrlCursor[k];
    case modAlt: return altCursor[k];
    default: return 0;
    }
}

// Numeric parameters "n;m;..." of a sequence; empty fields read as 1.
// False for anything else (private markers, sub-parameters, intermediates).
bool readParameters(std::string_view text, int* values, int capacity, int* count) {
    *count = 0;
    if (text.empty()) return true;
    int value = -1;
    for (size_t i = 0; i <= text.size(); ++i) {
        char c = i < text.size() ? text[i] : ';';
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            if (value > 9999) return false;
        } else if (c == ';') {
            if (*count == capacity) return false;
            values[(*count)++] = value < 0 ? 1 : value;
            value = -1;
        } else {
            return false;
        }
    }
    return true;
}

// The cursor key or F1-F4 a final letter of CSI 1;m X or SS3 m X names.
int letterKey(char final, int mods) {
    switch (final) {
    case 'A': return cursorKey(cUp, mods);
    case 'B': return cursorKey(cDown, mods);
    case 'C': return cursorKey(cRight, mods);
    case 'D': return cursorKey(cLeft, mods);
    case 'H': return cursorKey(cHome, mods);
    case 'F': return cursorKey(cEnd, mods);
    case 'P': return functionKey(0, mods);
    case 'Q': return functionKey(1, mods);
    case 'R': return functionKey(2, mods);
    case 'S': return functionKey(3, mods);
    default: return 0;
    }
}

// CSI n ~ and CSI n;m ~.
int tildeKey(int number, int mods) {
    switch (number) {
    case 1:
    case 7: return cursorKey(cHome, mods);
    case 2: return cursorKey(cIns, mods);
    case 3: return cursorKey(cDel, mods);
    case 4:
    case 8: return cursorKey(cEnd, mods);
    case 5: return cursorKey(cPgUp, mods);
    case 6: return cursorKey(cPgDn, mods);
    default: break;
    }
    if (number >= 11 && number <= 15) return functionKey(number - 11, mods);
    if (number >= 17 && number <= 21) return functionKey(number - 12, mods);
    if (number == 23 || number == 24) return functionKey(number - 13, mods);
    return 0;
}

}  // namespace

int csiKey(std::string_view params, char final) {
    int p[4];
    int n = 0;
    if (!readParameters(params, p, 4, &n)) return 0;
    if (final == '~') {
        if (n == 1) return tildeKey(p[0], 0);
        if (n == 2) return tildeKey(p[0], modifiersOf(p[1]));
        return 0;
    }
    if (final == 'Z') return n <= 2 ? Key::ShiftTab : 0;
    if (final == 'P' || final == 'Q' || final == 'R' || final == 'S') {
        // Without parameters these are no keys (CSI P is an editing code).
        if (n == 2 && p[0] == 1) return letterKey(final, modifiersOf(p[1]));
        return 0;
    }
    if (n == 0) return letterKey(final, 0);
    if (n == 2 && p[0] == 1) return letterKey(final, modifiersOf(p[1]));
    return 0;
}

// Cursor keys and F1-F4 in application mode (some terminals put a modifier
// between O and the letter), and the keypad in application mode.
int ss3Key(std::string_view params, char final) {
    int p[2];
    int n = 0;
    if (!readParameters(params, p, 2, &n)) return 0;
    int mods = n == 0 ? 0 : modifiersOf(p[n - 1]);
    if (final == 'M') return n == 0 ? Key::Enter : 0;
    if (n == 0) {
        static constexpr char keypad[] = "*+,-./0123456789";  // O j .. O y
        if (final >= 'j' && final <= 'y') return keypad[final - 'j'];
        if (final == 'X') return '=';
    }
    return letterKey(final, mods);
}

namespace {

// The numbers of the protocol's report for keys without a character.
constexpr long protocolEsc = 27;
constexpr long protocolEnter = 13;
constexpr long protocolTab = 9;
constexpr long protocolBackspace = 127;
constexpr long protocolKeypadFirst = 57399;  // KP_0 .. KP_9, then . / * - + Enter =
constexpr long protocolRelease = 3;
// Caps Lock and Num Lock are reported as modifiers; they change no key here.
constexpr int lockBits = 64 | 128;

// The fields of one semicolon-separated part: numbers joined by colons, an
// empty one read as absent (0). False for anything else.
bool readColonFields(std::string_view part, long* fields, int capacity) {
    for (int k = 0; k < capacity; ++k) fields[k] = 0;
    int k = 0;
    for (char c : part) {
        if (c == ':') {
            if (++k == capacity) return true;  // further alternates are not needed
        } else if (c >= '0' && c <= '9') {
            fields[k] = fields[k] * 10 + (c - '0');
            if (fields[k] > 0x10FFFF) return false;
        } else {
            return false;
        }
    }
    return true;
}

// A key that has a character: Ctrl with a letter (or @ .. _) is its control
// code, Alt with a letter its Alt form; unmodified, the character itself.
int characterKey(long code, bool ctrl, bool alt, bool shift) {
    bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
    if (ctrl && alt) return 0;
    if (ctrl) return code >= 0x40 && code < 0x80 && (code & 0x1F) != 0 ? static_cast<int>(code & 0x1F) : 0;
    if (alt) return letter ? altLetterKey(static_cast<char>(code)) : 0;
    if (letter && shift) return static_cast<int>(code & ~0x20);
    int glyph = unicodeToCp437(static_cast<char32_t>(code));
    return glyph >= 0x20 ? glyph : 0;
}

}  // namespace

int protocolKey(std::string_view params) {
    std::string_view parts[3];
    int n = 0;
    for (size_t start = 0;;) {
        size_t semi = params.find(';', start);
        if (n == 3) return 0;
        parts[n++] = params.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    long key[3];
    long mod[2];
    if (!readColonFields(parts[0], key, 3) || (n > 1 && !readColonFields(parts[1], mod, 2))) return 0;
    if (n == 1) mod[0] = mod[1] = 0;
    if (mod[1] == protocolRelease) return 0;
    int bits = mod[0] > 1 ? static_cast<int>(mod[0] - 1) & ~lockBits : 0;
    if (bits > 7) return 0;  // Super, Hyper, Meta: no PC key
    bool shift = (bits & modShift) != 0;
    bool alt = (bits & modAlt) != 0;
    bool ctrl = (bits & modCtrl) != 0;
    long code = key[0];
    bool plain = !alt && !ctrl;
    switch (code) {
    case protocolEsc: return plain ? Key::Esc : 0;
    case protocolEnter: return plain ? Key::Enter : 0;
    case protocolTab: return plain ? (shift ? Key::ShiftTab : Key::Tab) : 0;
    case protocolBackspace:
    case 8: return plain ? Key::Backspace : 0;
    default: break;
    }
    if (code >= protocolKeypadFirst && code < protocolKeypadFirst + 17) {
        static constexpr char keypad[] = "0123456789./*-+\r=";
        char c = keypad[code - protocolKeypadFirst];
        return plain ? (c == '\r' ? Key::Enter : c) : 0;
    }
    if (code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0xE000 && code < 0xF900)) return 0;
    return characterKey(code, ctrl, alt, shift);
}

int functionKeyOfLetter(char final) { return final >= 'P' && final <= 'S' ? functionKey(final - 'P', 0) : 0; }

int linuxFunctionKey(char final) { return final >= 'A' && final <= 'E' ? functionKey(final - 'A', 0) : 0; }

int altLetterKey(char letter) {
    char lower = static_cast<char>(letter | 0x20);
    if (lower < 'a' || lower > 'z') return 0;
    return Key::altLetters[lower - 'a'];
}

int altFormOf(int key) {
    for (int i = 0; i < 12; ++i) {
        if (key == Key::functionKeys[i]) return Key::altFunctionKeys[i];
    }
    for (int i = 0; i < cursorKeys; ++i) {
        if (key == plainCursor[i]) return altCursor[i];
    }
    return 0;
}

KeyTable keyTableFromCapabilities(const std::function<const char*(const char*)>& lookup) {
    struct Named {
        const char* name;
        int key;
    };
    // Plain keys first: when two capabilities send the same bytes, the
    // first one listed decides.
    static constexpr Named named[] = {
        {"kcuu1", Key::Up},
        {"kcud1", Key::Down},
        {"kcub1", Key::Left},
        {"kcuf1", Key::Right},
        {"khome", Key::Home},
        {"kend", Key::End},
        {"kpp", Key::PgUp},
        {"knp", Key::PgDn},
        {"kich1", Key::Ins},
        {"kdch1", Key::Del},
        {"kcbt", Key::ShiftTab},
        {"kent", Key::Enter},
        // Shift with the cursor block is the plain key.
        {"kri", Key::Up},
        {"kind", Key::Down},
        {"kUP", Key::Up},
        {"kDN", Key::Down},
        {"kLFT", Key::Left},
        {"kRIT", Key::Right},
        {"kHOM", Key::Home},
        {"kEND", Key::End},
        {"kPRV", Key::PgUp},
        {"kNXT", Key::PgDn},
        {"kIC", Key::Ins},
        {"kDC", Key::Del},
        {"kUP3", Key::AltUp},
        {"kDN3", Key::AltDown},
        {"kLFT3", Key::AltLeft},
        {"kRIT3", Key::AltRight},
        {"kHOM3", Key::AltHome},
        {"kEND3", Key::AltEnd},
        {"kPRV3", Key::AltPgUp},
        {"kNXT3", Key::AltPgDn},
        {"kIC3", Key::AltIns},
        {"kDC3", Key::AltDel},
        {"kUP5", Key::CtrlUp},
        {"kDN5", Key::CtrlDown},
        {"kLFT5", Key::CtrlLeft},
        {"kRIT5", Key::CtrlRight},
        {"kHOM5", Key::CtrlHome},
        {"kEND5", Key::CtrlEnd},
        {"kPRV5", Key::CtrlPgUp},
        {"kNXT5", Key::CtrlPgDn},
        {"kIC5", Key::CtrlIns},
        {"kDC5", Key::CtrlDel},
    };
    KeyTable table;
    auto add = [&](const char* name, int key) {
        const char* bytes = lookup(name);
        if (bytes == nullptr || bytes[0] != esc || bytes[1] == '\0') return;
        for (const KeySequence& k : table) {
            if (k.bytes == bytes) return;
        }
        table.push_back({bytes, key});
    };
    // terminfo numbers the function keys on: 12 plain, then 12 each with
    // Shift, Ctrl, Ctrl+Shift, Alt and Alt+Shift.
    char name[8];
    for (int i = 0; i < 12; ++i) {
        std::snprintf(name, sizeof name, "kf%d", i + 1);
        add(name, Key::functionKeys[i]);
    }
    for (const Named& n : named) add(n.name, n.key);
    for (int i = 0; i < 12; ++i) {
        std::snprintf(name, sizeof name, "kf%d", i + 13);
        add(name, Key::shiftFunctionKeys[i]);
        std::snprintf(name, sizeof name, "kf%d", i + 25);
        add(name, Key::ctrlFunctionKeys[i]);
        std::snprintf(name, sizeof name, "kf%d", i + 49);
        add(name, Key::altFunctionKeys[i]);
    }
    return table;
}
