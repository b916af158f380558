#include "screen/key_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screen/cp437.h"

namespace {

constexpr char esc = 0x1B;
constexpr int escKey = 27;
constexpr int enterKey = 13;
constexpr int backspaceKey = 8;

// A CSI or SS3 sequence longer than this is no key; it is dropped.
constexpr size_t longestSequence = 32;

constexpr int extended(int scan) { return scan << 8; }

// The cursor block, in one order for the three tables below.
enum CursorKey { cHome, cUp, cPgUp, cLeft, cRight, cEnd, cDown, cPgDn, cIns, cDel, cursorKeys };

constexpr int plainCursor[cursorKeys] = {ScanCode::Home, ScanCode::Up,   ScanCode::PgUp,
                                         ScanCode::Left, ScanCode::Right, ScanCode::End,
                                         ScanCode::Down, ScanCode::PgDn, ScanCode::Ins,
                                         ScanCode::Del};
constexpr int ctrlCursor[cursorKeys] = {ScanCode::CtrlHome, ScanCode::CtrlUp,
                                        ScanCode::CtrlPgUp, ScanCode::CtrlLeft,
                                        ScanCode::CtrlRight, ScanCode::CtrlEnd,
                                        ScanCode::CtrlDown, ScanCode::CtrlPgDn,
                                        ScanCode::CtrlIns, ScanCode::CtrlDel};
constexpr int altCursor[cursorKeys] = {ScanCode::AltHome, ScanCode::AltUp,   ScanCode::AltPgUp,
                                       ScanCode::AltLeft, ScanCode::AltRight, ScanCode::AltEnd,
                                       ScanCode::AltDown, ScanCode::AltPgDn, ScanCode::AltIns,
                                       ScanCode::AltDel};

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
    case 0: return extended(ScanCode::function[index]);
    case modShift: return extended(ScanCode::shiftFunction[index]);
    case modCtrl: return extended(ScanCode::ctrlFunction[index]);
    case modAlt: return extended(ScanCode::altFunction[index]);
    default: return 0;
    }
}

// A cursor key; Shift leaves it as it is, as on the PC keyboard.
int cursorKey(CursorKey k, int mods) {
    switch (mods) {
    case 0:
    case modShift: return extended(plainCursor[k]);
    case modCtrl: return extended(ctrlCursor[k]);
    case modAlt: return extended(altCursor[k]);
    default: return 0;
    }
}

// The Alt form of a plain function or cursor key, for terminals that send
// Alt as an Esc in front of the key's sequence; 0 when there is none.
int altVariant(int key) {
    for (int i = 0; i < 12; ++i) {
        if (key == extended(ScanCode::function[i])) return extended(ScanCode::altFunction[i]);
    }
    for (int i = 0; i < cursorKeys; ++i) {
        if (key == extended(plainCursor[i])) return extended(altCursor[i]);
    }
    return 0;
}

// An ordinary byte below 0x80. Enter arrives as CR or LF, Backspace as DEL
// or BS; NUL is no key here (0 is the extended-key prefix).
int byteKey(unsigned char b) {
    if (b == 0x7F || b == 0x08) return backspaceKey;
    if (b == 0x0D || b == 0x0A) return enterKey;
    return b;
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

// The key of a complete CSI sequence, 0 when it is none we know.
int csiKey(std::string_view params, char final) {
    int p[4];
    int n = 0;
    if (!readParameters(params, p, 4, &n)) return 0;
    if (final == '~') {
        if (n == 1) return tildeKey(p[0], 0);
        if (n == 2) return tildeKey(p[0], modifiersOf(p[1]));
        return 0;
    }
    if (final == 'Z') return n <= 2 ? extended(ScanCode::ShiftTab) : 0;
    if (final == 'P' || final == 'Q' || final == 'R' || final == 'S') {
        // Without parameters these are no keys (CSI P is an editing code).
        if (n == 2 && p[0] == 1) return letterKey(final, modifiersOf(p[1]));
        return 0;
    }
    if (n == 0) return letterKey(final, 0);
    if (n == 2 && p[0] == 1) return letterKey(final, modifiersOf(p[1]));
    return 0;
}

// The key of a complete SS3 sequence: cursor keys and F1-F4 in application
// mode (some terminals put a modifier between O and the letter), and the
// keypad in application mode.
int ss3Key(std::string_view params, char final) {
    int p[2];
    int n = 0;
    if (!readParameters(params, p, 2, &n)) return 0;
    int mods = n == 0 ? 0 : modifiersOf(p[n - 1]);
    if (final == 'M') return n == 0 ? enterKey : 0;
    if (n == 0) {
        static constexpr char keypad[] = "*+,-./0123456789";  // O j .. O y
        if (final >= 'j' && final <= 'y') return keypad[final - 'j'];
        if (final == 'X') return '=';
    }
    return letterKey(final, mods);
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

KeyTable keyTableFromCapabilities(const std::function<const char*(const char*)>& lookup) {
    struct Named {
        const char* name;
        int key;
    };
    // Plain keys first: when two capabilities send the same bytes, the
    // first one listed decides.
    static constexpr Named named[] = {
        {"kcuu1", extended(ScanCode::Up)},      {"kcud1", extended(ScanCode::Down)},
        {"kcub1", extended(ScanCode::Left)},    {"kcuf1", extended(ScanCode::Right)},
        {"khome", extended(ScanCode::Home)},    {"kend", extended(ScanCode::End)},
        {"kpp", extended(ScanCode::PgUp)},      {"knp", extended(ScanCode::PgDn)},
        {"kich1", extended(ScanCode::Ins)},     {"kdch1", extended(ScanCode::Del)},
        {"kcbt", extended(ScanCode::ShiftTab)}, {"kent", enterKey},
        // Shift with the cursor block is the plain key.
        {"kri", extended(ScanCode::Up)},        {"kind", extended(ScanCode::Down)},
        {"kUP", extended(ScanCode::Up)},        {"kDN", extended(ScanCode::Down)},
        {"kLFT", extended(ScanCode::Left)},     {"kRIT", extended(ScanCode::Right)},
        {"kHOM", extended(ScanCode::Home)},     {"kEND", extended(ScanCode::End)},
        {"kPRV", extended(ScanCode::PgUp)},     {"kNXT", extended(ScanCode::PgDn)},
        {"kIC", extended(ScanCode::Ins)},       {"kDC", extended(ScanCode::Del)},
        {"kUP3", extended(ScanCode::AltUp)},    {"kDN3", extended(ScanCode::AltDown)},
        {"kLFT3", extended(ScanCode::AltLeft)}, {"kRIT3", extended(ScanCode::AltRight)},
        {"kHOM3", extended(ScanCode::AltHome)}, {"kEND3", extended(ScanCode::AltEnd)},
        {"kPRV3", extended(ScanCode::AltPgUp)}, {"kNXT3", extended(ScanCode::AltPgDn)},
        {"kIC3", extended(ScanCode::AltIns)},   {"kDC3", extended(ScanCode::AltDel)},
        {"kUP5", extended(ScanCode::CtrlUp)},   {"kDN5", extended(ScanCode::CtrlDown)},
        {"kLFT5", extended(ScanCode::CtrlLeft)}, {"kRIT5", extended(ScanCode::CtrlRight)},
        {"kHOM5", extended(ScanCode::CtrlHome)}, {"kEND5", extended(ScanCode::CtrlEnd)},
        {"kPRV5", extended(ScanCode::CtrlPgUp)}, {"kNXT5", extended(ScanCode::CtrlPgDn)},
        {"kIC5", extended(ScanCode::CtrlIns)},  {"kDC5", extended(ScanCode::CtrlDel)},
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
        add(name, extended(ScanCode::function[i]));
    }
    for (const Named& n : named) add(n.name, n.key);
    for (int i = 0; i < 12; ++i) {
        std::snprintf(name, sizeof name, "kf%d", i + 13);
        add(name, extended(ScanCode::shiftFunction[i]));
        std::snprintf(name, sizeof name, "kf%d", i + 25);
        add(name, extended(ScanCode::ctrlFunction[i]));
        std::snprintf(name, sizeof name, "kf%d", i + 49);
        add(name, extended(ScanCode::altFunction[i]));
    }
    return table;
}

int escDelayFromSetting(const char* value) {
    if (value == nullptr || *value == '\0') return defaultEscDelayMs;
    long ms = 0;
    for (const char* p = value; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return defaultEscDelayMs;
        ms = std::min(ms * 10 + (*p - '0'), 10000L);
    }
    return static_cast<int>(ms);
}

KeyDecoder::KeyDecoder(KeyTable table, int escDelayMs)
    : table_(std::move(table)), escDelayMs_(std::max(escDelayMs, 0)) {}

void KeyDecoder::feed(const char* bytes, size_t count, long long nowMs) {
    if (count == 0) return;
    pending_.append(bytes, count);
    lastByteMs_ = nowMs;
}

bool KeyDecoder::next(long long nowMs, int* value) {
    decode(nowMs);
    if (out_.empty()) return false;
    *value = out_.front();
    out_.pop_front();
    return true;
}

bool KeyDecoder::ready(long long nowMs) {
    decode(nowMs);
    return !out_.empty();
}

int KeyDecoder::msUntilSettled(long long nowMs) const {
    if (pending_.empty()) return -1;
    long long left = lastByteMs_ + escDelayMs_ - nowMs;
    return left <= 0 ? 0 : static_cast<int>(std::min(left, 1000000LL));
}

void KeyDecoder::emit(int key) {
    if (key <= 0) return;
    if (key < 256) {
        out_.push_back(key);
    } else {
        out_.push_back(0);
        out_.push_back((key >> 8) & 0xFF);
    }
}

void KeyDecoder::decode(long long nowMs) {
    if (pending_.empty()) return;
    // Once the delay has passed since the last byte, nothing more belongs
    // to what is pending: a lone Esc is the Esc key, a cut-off sequence is
    // dropped.
    bool settled = nowMs - lastByteMs_ >= escDelayMs_;
    std::string_view rest(pending_);
    size_t used = 0;
    while (used < rest.size()) {
        Step step = stepAt(rest.substr(used), settled);
        if (step.scan == Scan::Wait) break;
        if (step.scan == Scan::Key) emit(step.key);
        used += step.length;
    }
    pending_.erase(0, used);
}

KeyDecoder::Step KeyDecoder::stepAt(std::string_view s, bool settled) const {
    auto b = static_cast<unsigned char>(s[0]);
    if (b == esc) return escapeStep(s, settled);
    if (b < 0x80) return {b == 0 ? Scan::Drop : Scan::Key, 1, byteKey(b)};

    // UTF-8: the character's code page 437 byte, or nothing when it has
    // none. Bytes that do not form a character are dropped one by one.
    size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (length == 0) return {Scan::Drop, 1, 0};
    char32_t cp = b & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if (i >= s.size()) return settled ? Step {Scan::Drop, i, 0} : Step {Scan::Wait, 0, 0};
        auto c = static_cast<unsigned char>(s[i]);
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (i == 1) {
            // Overlong forms, surrogates and values past U+10FFFF.
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        }
        if (c < low || c > high) return {Scan::Drop, i, 0};
        cp = (cp << 6) | (c & 0x3F);
    }
    int glyph = unicodeToCp437(cp);
    // A character whose glyph sits on a control code would read as that
    // control key (the smiley as Ctrl-A); it is dropped instead.
    if (glyph < 0x20) return {Scan::Drop, length, 0};
    return {Scan::Key, length, glyph};
}

KeyDecoder::Step KeyDecoder::tableStep(std::string_view s, bool* isPrefix) const {
    *isPrefix = false;
    const KeySequence* best = nullptr;
    for (const KeySequence& k : table_) {
        std::string_view b(k.bytes);
        if (s.substr(0, b.size()) == b) {
            if (best == nullptr || b.size() > best->bytes.size()) best = &k;
        } else if (b.size() > s.size() && b.substr(0, s.size()) == s) {
            *isPrefix = true;
        }
    }
    if (best == nullptr) return {Scan::Drop, 0, 0};
    return {Scan::Key, best->bytes.size(), best->key};
}

KeyDecoder::Step KeyDecoder::escapeStep(std::string_view s, bool settled) const {
    if (s.size() == 1) return settled ? Step {Scan::Key, 1, escKey} : Step {Scan::Wait, 0, 0};

    // What the terminal's own description says comes first.
    bool prefix = false;
    Step fromTable = tableStep(s, &prefix);
    if (fromTable.scan == Scan::Key) return fromTable;
    if (prefix && !settled) return {Scan::Wait, 0, 0};

    char second = s[1];
    if (second == '[' || second == 'O') {
        bool csi = second == '[';
        size_t i = 2;
        if (csi && s.size() > 2 && s[2] == '[') {
            // The linux console's F1-F5: Esc [ [ A .. Esc [ [ E.
            if (s.size() < 4) return settled ? Step {Scan::Drop, s.size(), 0} : Step {Scan::Wait, 0, 0};
            char f = s[3];
            int key = f >= 'A' && f <= 'E' ? functionKey(f - 'A', 0) : 0;
            return {key != 0 ? Scan::Key : Scan::Drop, 4, key};
        }
        if (csi && s.size() > 2 && s[2] == 'M') {
            // A mouse report in the old form carries three raw bytes.
            if (s.size() < 6) return settled ? Step {Scan::Drop, s.size(), 0} : Step {Scan::Wait, 0, 0};
            return {Scan::Drop, 6, 0};
        }
        while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
        size_t paramsEnd = i;
        while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
        if (i == s.size()) {
            if (i > longestSequence) return {Scan::Drop, i, 0};
            if (!settled) return {Scan::Wait, 0, 0};
            // Esc O alone is Alt-O; any other cut-off sequence is dropped.
            if (!csi && s.size() == 2) return {Scan::Key, 2, extended(ScanCode::altLetter['O' - 'A'])};
            return {Scan::Drop, s.size(), 0};
        }
        char final = s[i];
        // A byte that cannot end a sequence breaks it off; that byte starts
        // afresh.
        if (final < 0x40 || final > 0x7E) return {Scan::Drop, i, 0};
        int key = 0;
        if (paramsEnd == i && i <= longestSequence) {
            std::string_view params = s.substr(2, paramsEnd - 2);
            key = csi ? csiKey(params, final) : ss3Key(params, final);
        }
        return {key != 0 ? Scan::Key : Scan::Drop, i + 1, key};
    }

    if (second == esc) {
        // Esc in front of a key's sequence: Alt with that key. Esc in front
        // of anything else is the Esc key, and the rest is read afresh.
        if (s.size() > 2 && s[2] == esc) return {Scan::Key, 1, escKey};
        Step inner = escapeStep(s.substr(1), settled);
        if (inner.scan == Scan::Wait) return inner;
        if (inner.length < 3) return {Scan::Key, 1, escKey};
        int alt = inner.scan == Scan::Key ? altVariant(inner.key) : 0;
        return {alt != 0 ? Scan::Key : Scan::Drop, inner.length + 1, alt};
    }

    if (isLetter(second)) {
        int letter = (second | 0x20) - 'a';
        return {Scan::Key, 2, extended(ScanCode::altLetter[letter])};
    }
    // Alt with any other key has no code here.
    return {Scan::Drop, 2, 0};
}
