// Terminal key decoding: the bytes a terminal sends for its keys, turned
// into the console's getch protocol (a character code 1..255, or 0 followed
// by the PC scan code of an extended key).
//
// The decoder does no input of its own and reads no clock: it is fed bytes
// with the time they arrived and asked for keys at a given time, so what it
// answers depends on nothing else. That makes the Esc timing testable: a
// lone Esc byte is a key only once no further byte has come for the Esc
// delay; until then it may still be the start of a sequence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/key_sequences.h"

// The Esc delay in milliseconds: 25, or the value of the ESCDELAY setting
// when that is a plain number (capped at 10 seconds).
constexpr int defaultEscDelayMs = 25;
int escDelayFromSetting(const char* value);

class KeyDecoder {
  public:
    explicit KeyDecoder(KeyTable table = {}, int escDelayMs = defaultEscDelayMs);

    // Bytes that arrived at nowMs (any clock, as long as it does not go back).
    void feed(const char* bytes, size_t count, long long nowMs);
    void feed(std::string_view bytes, long long nowMs) { feed(bytes.data(), bytes.size(), nowMs); }

    // The next getch value as of nowMs; none when none is ready yet.
    std::optional<int> next(long long nowMs);
    // Whether a value is ready as of nowMs (decodes, consumes nothing).
    bool ready(long long nowMs);
    // Milliseconds from nowMs until undecided bytes (a lone Esc, part of a
    // sequence) are settled by the delay; -1 when nothing waits on time.
    int msUntilSettled(long long nowMs) const;

    // Typed characters in a single-byte character set: the code page 437
    // byte (-1: none) of each byte 0x80..0xFF. Without it they are UTF-8.
    void useSingleByteCharacters(const std::array<int16_t, 128>& table);

    // The place of the pointer report whose key (Key::PointerClick and the
    // like) was handed out first and whose place is not yet taken: one per
    // such key, in order. Row and column 0-based.
    struct PointerPlace {
        int row;
        int col;
    };
    std::optional<PointerPlace> takePointerPlace();

    // True once the terminal has answered the keyboard protocol query
    // (Esc [ ? u): it speaks the protocol.
    bool protocolAnswered() const { return protocolAnswered_; }
    // The cursor style (0..6, as the standard cursor-style sequence numbers
    // them) the terminal reported in answer to the status request for it
    // (Esc P $ q SP q Esc \\); -1 until it answers with a valid one.
    int cursorStyleAnswer() const { return cursorStyleAnswer_; }

  private:
    enum class Scan { Key, Drop, Wait, Answer, Pointer, CursorStyle };
    struct Step {
        Scan scan;
        size_t length;
        int key;                   // character code or scan code * 256; 0 = none (dropped)
        PointerPlace place{0, 0};  // for a pointer report
    };
    Step pointerStep(std::string_view params, bool press, size_t length) const;
    Step statusStep(std::string_view s, bool settled) const;

    void decode(long long nowMs);
    Step stepAt(std::string_view s, bool settled) const;
    Step escapeStep(std::string_view s, bool settled) const;
    // The longest table sequence s starts with, and whether s is the start
    // of a longer one.
    struct TableMatch {
        Step step;
        bool isPrefix;
    };
    TableMatch tableStep(std::string_view s) const;
    void emit(int key);

    KeyTable table_;
    int escDelayMs_;
    std::string pending_;
    long long lastByteMs_ = 0;
    std::deque<int> out_;
    std::deque<PointerPlace> places_;
    bool protocolAnswered_ = false;
    int cursorStyleAnswer_ = -1;
    bool singleByte_ = false;
    std::array<int16_t, 128> highBytes_{};
};
