#include "terminal/key_decoder.h"

#include <algorithm>
#include <utility>

#include "core/utf8.h"
#include "input/keys.h"
#include "screen/cp437.h"

namespace {

constexpr char esc = 0x1B;

// A CSI or SS3 sequence longer than this is no key; it is dropped.
constexpr size_t longestSequence = 32;

// An ordinary byte below 0x80. Enter arrives as CR or LF, Backspace as DEL
// or BS; NUL is no key here (0 is the extended-key prefix).
int byteKey(unsigned char b) {
    if (b == 0x7F || b == 0x08) return Key::Backspace;
    if (b == 0x0D || b == 0x0A) return Key::Enter;
    return b;
}

}  // namespace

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

void KeyDecoder::useSingleByteCharacters(const std::array<int16_t, 128>& table) {
    singleByte_ = true;
    highBytes_ = table;
}

void KeyDecoder::feed(const char* bytes, size_t count, long long nowMs) {
    if (count == 0) return;
    // Bytes that waited out the delay before these came belong to none of
    // them: settle them first, so a late reader cannot join an Esc to the
    // next key.
    if (!pending_.empty() && nowMs - lastByteMs_ >= escDelayMs_) decode(nowMs);
    pending_.append(bytes, count);
    lastByteMs_ = nowMs;
}

std::optional<int> KeyDecoder::next(long long nowMs) {
    decode(nowMs);
    if (out_.empty()) return std::nullopt;
    int value = out_.front();
    out_.pop_front();
    return value;
}

std::optional<KeyDecoder::PointerPlace> KeyDecoder::takePointerPlace() {
    if (places_.empty()) return std::nullopt;
    PointerPlace place = places_.front();
    places_.pop_front();
    return place;
}

// The mouse in xterm's SGR form, Esc [ < button ; column ; row, then M for a
// press or m for a release, column and row counted from 1. A press of the
// primary or secondary button and a turn of the wheel are pointer keys;
// releases, motion and the middle button are dropped. Shift, Alt and Ctrl
// (4, 8, 16) do not change what a press means.
KeyDecoder::Step KeyDecoder::pointerStep(std::string_view params, bool press, size_t length) const {
    long value[3] = {0, 0, 0};
    int n = 0;
    bool digits = false;
    for (char c : params) {
        if (c == ';') {
            if (!digits || ++n >= 3) return {Scan::Drop, length, 0};
            digits = false;
        } else if (c >= '0' && c <= '9') {
            value[n] = std::min(value[n] * 10 + (c - '0'), 100000L);
            digits = true;
        } else {
            return {Scan::Drop, length, 0};
        }
    }
    if (n != 2 || !digits || value[1] < 1 || value[2] < 1 || !press) return {Scan::Drop, length, 0};
    long button = value[0] & ~long{4 | 8 | 16};
    int key = 0;
    switch (button) {
    case 0: key = Key::PointerClick; break;
    case 2: key = Key::PointerSecondary; break;
    case 64: key = Key::WheelUp; break;
    case 65: key = Key::WheelDown; break;
    default: return {Scan::Drop, length, 0};
    }
    PointerPlace place{static_cast<int>(value[2] - 1), static_cast<int>(value[1] - 1)};
    return {Scan::Pointer, length, key, place};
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
        if (step.scan == Scan::Pointer) {
            emit(step.key);
            places_.push_back(step.place);
        }
        if (step.scan == Scan::Answer) protocolAnswered_ = true;
        if (step.scan == Scan::CursorStyle) cursorStyleAnswer_ = step.key;
        used += step.length;
    }
    pending_.erase(0, used);
}

KeyDecoder::Step KeyDecoder::stepAt(std::string_view s, bool settled) const {
    auto b = static_cast<unsigned char>(s[0]);
    if (b == esc) return escapeStep(s, settled);
    if (b < 0x80) return {b == 0 ? Scan::Drop : Scan::Key, 1, byteKey(b)};
    if (singleByte_) {
        int glyph = highBytes_[b - 0x80];
        return {glyph > 0 ? Scan::Key : Scan::Drop, 1, glyph > 0 ? glyph : 0};
    }

    // UTF-8: the character's code page 437 byte. One it has no glyph for is
    // typed as "?", so a field shows that something was typed and refuses
    // it as it refuses any other character it cannot take. Bytes that do
    // not form a character are dropped one by one.
    Utf8Char c = readUtf8(s);
    if (c.read == Utf8Read::Cut) return settled ? Step{Scan::Drop, c.length, 0} : Step{Scan::Wait, 0, 0};
    if (c.read == Utf8Read::Invalid) return {Scan::Drop, c.length, 0};
    size_t length = c.length;
    char32_t cp = c.code;
    int glyph = unicodeToCp437(cp);
    // A character whose glyph sits on a control code would read as that
    // control key (the smiley as Ctrl-A): "?" too.
    if (glyph < 0x20) return {Scan::Key, length, '?'};
    return {Scan::Key, length, glyph};
}

KeyDecoder::TableMatch KeyDecoder::tableStep(std::string_view s) const {
    bool isPrefix = false;
    const KeySequence* best = nullptr;
    for (const KeySequence& k : table_) {
        std::string_view b(k.bytes);
        if (s.substr(0, b.size()) == b) {
            if (best == nullptr || b.size() > best->bytes.size()) best = &k;
        } else if (b.size() > s.size() && b.substr(0, s.size()) == s) {
            isPrefix = true;
        }
    }
    if (best == nullptr) return {{Scan::Drop, 0, 0}, isPrefix};
    return {{Scan::Key, best->bytes.size(), best->key}, isPrefix};
}

// A status report, Esc P 0|1 $ r ... Esc \ (BEL also ends it): no key. The
// one asked for at start is the cursor style's, "1$r" N " q".
KeyDecoder::Step KeyDecoder::statusStep(std::string_view s, bool settled) const {
    constexpr size_t longestReport = 64;
    size_t end = 2;
    while (end < s.size() && end < longestReport && s[end] != '\x07' && s[end] != esc) ++end;
    bool ended = end < s.size() && (s[end] == '\x07' || (end + 1 < s.size() && s[end + 1] == '\\'));
    if (!ended) {
        if (end >= longestReport || (end + 1 < s.size() && s[end] == esc)) return {Scan::Drop, end, 0};
        return settled ? Step{Scan::Drop, s.size(), 0} : Step{Scan::Wait, 0, 0};
    }
    size_t length = end + (s[end] == esc ? 2 : 1);
    std::string_view body = s.substr(2, end - 2);
    if (body.size() == 6 && body.substr(0, 3) == "1$r" && body[3] >= '0' && body[3] <= '6' && body.substr(4) == " q")
        return {Scan::CursorStyle, length, body[3] - '0'};
    return {Scan::Drop, length, 0};
}

KeyDecoder::Step KeyDecoder::escapeStep(std::string_view s, bool settled) const {
    if (s.size() == 1) return settled ? Step{Scan::Key, 1, Key::Esc} : Step{Scan::Wait, 0, 0};
    // Esc P then 0 or 1 and $ is a status report; Esc P alone is Alt-P.
    if (s[1] == 'P' && s.size() >= 3 && (s[2] == '0' || s[2] == '1') && (s.size() == 3 || s[3] == '$')) {
        if (s.size() == 3 && settled) return {Scan::Key, 2, altLetterKey('P')};
        return s.size() == 3 ? Step{Scan::Wait, 0, 0} : statusStep(s, settled);
    }

    // What the terminal's own description says comes first.
    TableMatch fromTable = tableStep(s);
    if (fromTable.step.scan == Scan::Key) return fromTable.step;
    if (fromTable.isPrefix && !settled) return {Scan::Wait, 0, 0};

    char second = s[1];
    if (second == '[' || second == 'O') {
        bool csi = second == '[';
        size_t i = 2;
        if (csi && s.size() > 2 && s[2] == '[') {
            // The linux console's F1-F5: Esc [ [ A .. Esc [ [ E.
            if (s.size() < 4) return settled ? Step{Scan::Drop, s.size(), 0} : Step{Scan::Wait, 0, 0};
            int key = linuxFunctionKey(s[3]);
            return {key != 0 ? Scan::Key : Scan::Drop, 4, key};
        }
        if (csi && s.size() > 2 && s[2] == 'M') {
            // A mouse report in the old form carries three raw bytes.
            if (s.size() < 6) return settled ? Step{Scan::Drop, s.size(), 0} : Step{Scan::Wait, 0, 0};
            return {Scan::Drop, 6, 0};
        }
        while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
        size_t paramsEnd = i;
        while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
        if (i == s.size()) {
            if (i > longestSequence) return {Scan::Drop, i, 0};
            if (!settled) return {Scan::Wait, 0, 0};
            // Esc O alone is Alt-O; any other cut-off sequence is dropped.
            if (!csi && s.size() == 2) return {Scan::Key, 2, altLetterKey('O')};
            return {Scan::Drop, s.size(), 0};
        }
        char final = s[i];
        // A byte that cannot end a sequence breaks it off; that byte starts
        // afresh.
        if (final < 0x40 || final > 0x7E) return {Scan::Drop, i, 0};
        if (csi && (final == 'M' || final == 'm') && s[2] == '<' && paramsEnd == i && i <= longestSequence)
            return pointerStep(s.substr(3, paramsEnd - 3), final == 'M', i + 1);
        int key = 0;
        if (csi && final == 'u' && paramsEnd == i && i <= longestSequence) {
            // The keyboard protocol: its flags in answer to the query (no
            // key), or a key in its report form.
            std::string_view params = s.substr(2, paramsEnd - 2);
            if (!params.empty() && params[0] == '?') return {Scan::Answer, i + 1, 0};
            key = protocolKey(params);
        } else if (csi && paramsEnd == 2 && protocolAnswered_ && final >= 'P' && final <= 'S') {
            // F1-F4 as a terminal in the protocol sends them.
            key = functionKeyOfLetter(final);
        } else if (paramsEnd == i && i <= longestSequence) {
            std::string_view params = s.substr(2, paramsEnd - 2);
            key = csi ? csiKey(params, final) : ss3Key(params, final);
        }
        return {key != 0 ? Scan::Key : Scan::Drop, i + 1, key};
    }

    if (second == esc) {
        // Esc in front of a key's sequence: Alt with that key. Esc in front
        // of anything else is the Esc key, and the rest is read afresh.
        if (s.size() > 2 && s[2] == esc) return {Scan::Key, 1, Key::Esc};
        Step inner = escapeStep(s.substr(1), settled);
        if (inner.scan == Scan::Wait) return inner;
        if (inner.length < 3) return {Scan::Key, 1, Key::Esc};
        int alt = inner.scan == Scan::Key ? altFormOf(inner.key) : 0;
        return {alt != 0 ? Scan::Key : Scan::Drop, inner.length + 1, alt};
    }

    if (int alt = altLetterKey(second)) return {Scan::Key, 2, alt};
    // Alt with any other key has no code here.
    return {Scan::Drop, 2, 0};
}
