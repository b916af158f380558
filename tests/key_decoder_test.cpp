#include "terminal/key_decoder.h"

#include "terminal/charset.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "input/keys.h"
#include "terminal/terminal_console.h"

namespace {

// The keys a decoder gives as of askMs, each extended key joined back
// from its 0 and scan code into one KeyCode.
std::vector<KeyCode> keysAt(KeyDecoder& d, long long askMs) {
    std::vector<KeyCode> keys;
    while (std::optional<int> v = d.next(askMs)) {
        if (*v == 0) {
            std::optional<int> scan = d.next(askMs);
            EXPECT_TRUE(scan.has_value()) << "a 0 without its scan code";
            keys.push_back(scan.value_or(-1) << 8);
        } else {
            keys.push_back(*v);
        }
    }
    return keys;
}

// Bytes fed at time 0 and read long after, when nothing waits any more.
std::vector<KeyCode> decode(const std::string& bytes, const KeyTable& table = {}) {
    KeyDecoder d(table);
    d.feed(bytes, 0);
    return keysAt(d, 1000);
}

std::string shown(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char b[8];
        if (c == 0x1B) {
            out += "\\E";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        }
    }
    return out;
}

struct Sent {
    std::string bytes;
    KeyCode key;
};

// What xterm and tmux send for the keys that have a KeyCode (tmux sends the
// same whatever TERM its panes are given).
std::vector<Sent> xtermStyleKeys() {
    std::vector<Sent> keys;
    const char ss3[] = "PQRS";
    const int tilde[] = {15, 17, 18, 19, 20, 21, 23, 24};  // F5..F12
    const struct {
        int parameter;
        const KeyCode* table;
    } mods[] = {{2, Key::shiftFunctionKeys}, {5, Key::ctrlFunctionKeys}, {3, Key::altFunctionKeys}};
    char b[32];
    for (int i = 0; i < 12; ++i) {
        if (i < 4) {
            std::snprintf(b, sizeof b, "\x1bO%c", ss3[i]);
        } else {
            std::snprintf(b, sizeof b, "\x1b[%d~", tilde[i - 4]);
        }
        keys.push_back({b, Key::functionKeys[i]});
        for (const auto& m : mods) {
            if (i < 4) {
                std::snprintf(b, sizeof b, "\x1b[1;%d%c", m.parameter, ss3[i]);
            } else {
                std::snprintf(b, sizeof b, "\x1b[%d;%d~", tilde[i - 4], m.parameter);
            }
            keys.push_back({b, m.table[i]});
        }
    }
    for (int i = 0; i < 26; ++i) {
        keys.push_back({std::string("\x1b") + static_cast<char>('a' + i), Key::altLetters[i]});
    }
    keys.push_back(
        {"\x1b"
         "A",
         Key::AltA});  // Alt with Shift
    const std::vector<Sent> others = {
        {"\x1b[A", Key::Up},
        {"\x1b[B", Key::Down},
        {"\x1b[C", Key::Right},
        {"\x1b[D", Key::Left},
        {"\x1bOA", Key::Up},
        {"\x1bOB", Key::Down},
        {"\x1bOC", Key::Right},
        {"\x1bOD", Key::Left},
        {"\x1b[H", Key::Home},
        {"\x1bOH", Key::Home},
        {"\x1b[1~", Key::Home},
        {"\x1b[F", Key::End},
        {"\x1bOF", Key::End},
        {"\x1b[4~", Key::End},
        {"\x1b[5~", Key::PgUp},
        {"\x1b[6~", Key::PgDn},
        {"\x1b[2~", Key::Ins},
        {"\x1b[3~", Key::Del},
        {"\x1b[3;5~", Key::CtrlDel},
        {"\x1b[1;3D", Key::AltLeft},
        {"\x1b[1;3C", Key::AltRight},
        {"\x1b[Z", Key::ShiftTab},
        {"\x1b[1;2D", Key::Left},
        {"\x1b[3;2~", Key::Del},
        // Esc in front of a key's sequence is Alt with it.
        {"\x1b\x1b[D", Key::AltLeft},
        {"\x1b\x1b[C", Key::AltRight},
        {"\x1b\x1bOP", Key::AltF1},
    };
    keys.insert(keys.end(), others.begin(), others.end());
    return keys;
}

// What the linux console sends.
std::vector<Sent> linuxConsoleKeys() {
    std::vector<Sent> keys = {
        {"\x1b[[A", Key::F1},      {"\x1b[[B", Key::F2},       {"\x1b[[C", Key::F3},       {"\x1b[[D", Key::F4},
        {"\x1b[[E", Key::F5},      {"\x1b[17~", Key::F6},      {"\x1b[21~", Key::F10},     {"\x1b[23~", Key::F11},
        {"\x1b[24~", Key::F12},    {"\x1b[25~", Key::ShiftF1}, {"\x1b[26~", Key::ShiftF2}, {"\x1b[34~", Key::ShiftF8},
        {"\x1b[A", Key::Up},       {"\x1b[D", Key::Left},      {"\x1b[1~", Key::Home},     {"\x1b[4~", Key::End},
        {"\x1b[2~", Key::Ins},     {"\x1b[3~", Key::Del},      {"\x1b[5~", Key::PgUp},     {"\x1b[6~", Key::PgDn},
        {"\x1b\t", Key::ShiftTab}, {"\x1bq", Key::AltQ},
    };
    return keys;
}

struct Terminal {
    const char* term;
    std::vector<Sent> (*sends)();
};

const Terminal terminals[] = {
    {"xterm-256color", xtermStyleKeys}, {"tmux-256color", xtermStyleKeys}, {"screen-256color", xtermStyleKeys},
    {"xterm", xtermStyleKeys},          {"linux", linuxConsoleKeys},
};

TEST(KeyDecoder, EveryKeyOfEachTerminalType) {
    for (const Terminal& t : terminals) {
        KeyTable table = keyTableForTerminal(t.term);
        ASSERT_FALSE(table.empty()) << t.term << " is not in the terminfo database";
        for (const Sent& s : t.sends()) {
            std::vector<KeyCode> keys = decode(s.bytes, table);
            ASSERT_EQ(keys.size(), 1u) << t.term << " " << shown(s.bytes);
            EXPECT_EQ(keys[0], s.key) << t.term << " " << shown(s.bytes);
        }
        // Esc starts many of the terminal's sequences; alone, it is the key
        // once the delay has passed.
        KeyDecoder d(table);
        d.feed("\x1b", 0);
        EXPECT_TRUE(keysAt(d, 24).empty()) << t.term;
        EXPECT_EQ(keysAt(d, 26), std::vector<KeyCode>{Key::Esc}) << t.term;
    }
}

TEST(KeyDecoder, XtermStyleSequencesNeedNoTable) {
    for (const Sent& s : xtermStyleKeys()) {
        EXPECT_EQ(decode(s.bytes), std::vector<KeyCode>{s.key}) << shown(s.bytes);
    }
}

TEST(KeyDecoder, CapabilitiesAreTakenByName) {
    // A made-up terminal whose keys send sequences nobody else uses.
    const std::map<std::string, const char*> caps = {
        {"kLFT3", "\x1b[91~"}, {"kRIT3", "\x1b[92~"}, {"kDC5", "\x1b[93~"}, {"kf13", "\x1b[94~"},
        {"kf25", "\x1b[95~"},  {"kf49", "\x1b[96~"},  {"kf60", "\x1b[97~"}, {"kcbt", "\x1b\t"},
        {"khome", "\x1b[98~"}, {"kbs", "\x7f"},  // single bytes are no sequences
    };
    KeyTable table = keyTableFromCapabilities([&](const char* name) -> const char* {
        auto it = caps.find(name);
        return it == caps.end() ? nullptr : it->second;
    });
    EXPECT_EQ(table.size(), caps.size() - 1);
    const std::vector<Sent> expected = {
        {"\x1b[91~", Key::AltLeft}, {"\x1b[92~", Key::AltRight}, {"\x1b[93~", Key::CtrlDel},
        {"\x1b[94~", Key::ShiftF1}, {"\x1b[95~", Key::CtrlF1},   {"\x1b[96~", Key::AltF1},
        {"\x1b[97~", Key::AltF12},  {"\x1b\t", Key::ShiftTab},   {"\x1b[98~", Key::Home},
    };
    for (const Sent& s : expected) {
        EXPECT_EQ(decode(s.bytes, table), std::vector<KeyCode>{s.key}) << shown(s.bytes);
        // Without the table the same bytes are no key.
        EXPECT_TRUE(decode(s.bytes).empty()) << shown(s.bytes);
    }
}

TEST(KeyDecoder, SingleBytes) {
    const std::vector<Sent> cases = {
        {"\r", Key::Enter},
        {"\n", Key::Enter},
        {"\t", Key::Tab},
        {"\x7f", Key::Backspace},
        {"\b", Key::Backspace},
        {"\x01", Key::CtrlA},
        {"\x02", Key::CtrlB},
        {"\x03", 3},
        {"\x1a", 26},
        {"a", 'a'},
        {"Z", 'Z'},
        {" ", ' '},
        {"~", '~'},
    };
    for (const Sent& s : cases) EXPECT_EQ(decode(s.bytes), std::vector<KeyCode>{s.key}) << shown(s.bytes);
    EXPECT_TRUE(decode(std::string(1, '\0')).empty());
    EXPECT_EQ(decode("ab\r"), (std::vector<KeyCode>{'a', 'b', Key::Enter}));
}

TEST(KeyDecoder, Utf8CharactersBecomeCodePage437) {
    const std::vector<Sent> typed = {
        {"\xc3\xa9", 0x82},      // é
        {"\xc3\x9f", 0xE1},      // ß
        {"\xc3\xab", 0x89},      // ë
        {"\xc2\xbd", 0xAB},      // ½
        {"\xc2\xa0", 0xFF},      // no-break space
        {"\xe2\x96\x91", 0xB0},  // light shade
        {"\xe2\x8c\x82", 0x7F},  // house
    };
    for (const Sent& s : typed) EXPECT_EQ(decode(s.bytes), std::vector<KeyCode>{s.key}) << shown(s.bytes);

    // Characters without a glyph of their own are typed as "?", which a
    // field then shows and refuses like any character it cannot take.
    for (const char* q : {"\xe2\x82\xac", "\xe2\x98\xba", "\xf0\x9f\x98\x80"})  // euro, smiley, emoji
        EXPECT_EQ(decode(q), std::vector<KeyCode>{'?'}) << shown(q);
    const char* dropped[] = {
        "\xc0\xaf",          // overlong
        "\xed\xa0\x80",      // surrogate
        "\xf4\x90\x80\x80",  // past U+10FFFF
        "\xff",
        "\x80",
        "\xc3",
    };
    for (const char* d : dropped) EXPECT_TRUE(decode(d).empty()) << shown(d);
    // A broken character does not take the byte that broke it.
    EXPECT_EQ(decode("\xc3"
                     "a"),
              std::vector<KeyCode>{'a'});
    EXPECT_EQ(decode("\xe2\x82"
                     "b\xc3\xa9"),
              (std::vector<KeyCode>{'b', 0x82}));
}

TEST(KeyDecoder, UnknownAndBrokenSequencesAreDroppedWhole) {
    const std::vector<std::pair<std::string, std::vector<KeyCode>>> cases = {
        {"\x1b[99~x", {'x'}},                            // no such key
        {"\x1b[1;9A", {}},                               // Meta: no PC key
        {"\x1b[1;6P", {}},                               // Ctrl+Shift F1
        {"\x1b[?1;2c", {}},                              // a device answer
        {"\x1b[M !!y", {'y'}},                           // an old-style mouse report and its three bytes
        {"\x1b[2 q", {}},                                // intermediates
        {"\x1b[E", {}},                                  // keypad 5
        {"\x1b[1;5", {}},                                // cut off
        {"\x1b[1;\x1b[A", {Key::Up}},                    // cut off by the next sequence
        {"\x1b[1\x03", {3}},                             // cut off by a control byte
        {"\x1b[" + std::string(40, '1') + "~z", {'z'}},  // far too long
        {"\x1b\x7f", {}},                                // Alt-Backspace has no code
        {"\x1b"
         "1",
         {}},
        {"\x1b[", {}},
        {"\x1bO", {Key::AltO}},  // Esc O alone is Alt-O
        {"\x1b\x1b", {Key::Esc, Key::Esc}},
        {"\x1b\x1b"
         "a",
         {Key::Esc, Key::AltA}},
        {"\x1b\x1b[99~", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.first), c.second) << shown(c.first);
}

TEST(KeyDecoder, SgrMouseReportsArePointerKeysWithTheirPlace) {
    // Button ; column ; row, from 1; M a press, m a release. Each pointer key
    // comes with the 0-based cell it happened at; everything else the mouse
    // reports is dropped whole, and what follows it is read as before.
    struct Case {
        const char* bytes;
        std::vector<KeyCode> keys;
        std::vector<std::pair<int, int>> places;  // row, column
    };
    const Case cases[] = {
        {"\x1b[<0;12;5M", {Key::PointerClick}, {{4, 11}}},
        {"\x1b[<0;1;1Mx", {Key::PointerClick, 'x'}, {{0, 0}}},
        {"\x1b[<2;80;24M", {Key::PointerSecondary}, {{23, 79}}},
        {"\x1b[<64;30;10M\x1b[<65;30;11M", {Key::WheelUp, Key::WheelDown}, {{9, 29}, {10, 29}}},
        {"\x1b[<16;3;4M", {Key::PointerClick}, {{3, 2}}},  // with Ctrl: still a click
        {"\x1b[<0;12;5m", {}, {}},                         // a release
        {"\x1b[<32;12;5M", {}, {}},                        // motion with the button held
        {"\x1b[<1;12;5M", {}, {}},                         // the middle button
        {"\x1b[<0;0;5M", {}, {}},                          // no column 0
        {"\x1b[<0;12M", {}, {}},                           // a field short
        {"\x1b[<0;1;2;3M", {}, {}},                        // a field too many
        {"\x1b[<0;;5M", {}, {}},
        // A column beyond any screen is capped: a click that hits nothing.
        {"\x1b[<0;99999999999;5Mz", {Key::PointerClick, 'z'}, {{4, 99999}}},
        {"\x1b[<0;12;5", {}, {}},  // cut off
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        d.feed(c.bytes, std::strlen(c.bytes), 0);
        EXPECT_EQ(keysAt(d, 1000), c.keys) << shown(c.bytes);
        std::vector<std::pair<int, int>> places;
        while (std::optional<KeyDecoder::PointerPlace> p = d.takePointerPlace()) places.push_back({p->row, p->col});
        EXPECT_EQ(places, c.places) << shown(c.bytes);
    }
    // A report split between two reads waits for its end.
    KeyDecoder d;
    d.feed("\x1b[<0;4", 0);
    EXPECT_TRUE(keysAt(d, 5).empty());
    d.feed(";7M", 10);
    EXPECT_EQ(keysAt(d, 10), std::vector<KeyCode>{Key::PointerClick});
}

TEST(KeyDecoder, LoneEscWaitsForTheDelay) {
    // Bytes fed at 1000 and asked for this many ms later, with the default
    // 25 ms delay: the time still to wait, the keys given, and whether
    // anything is left waiting. The delay ends at exactly 25 ms.
    struct Case {
        const char* bytes;
        int afterMs;
        int msLeft;
        std::vector<KeyCode> keys;
        bool settled;
    };
    const Case cases[] = {
        {"\x1b", 0, 25, {}, false},        {"\x1b", 10, 15, {}, false},       {"\x1b", 24, 1, {}, false},
        {"\x1b", 25, 0, {Key::Esc}, true}, {"\x1b", 26, 0, {Key::Esc}, true}, {"\x1b", 5000, 0, {Key::Esc}, true},
        {"\x1b[", 24, 1, {}, false},       {"\x1b[", 25, 0, {}, true},  // a cut-off sequence is dropped
        {"\x1b[1;3", 25, 0, {}, true},
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        d.feed(c.bytes, 1000);
        long long at = 1000 + c.afterMs;
        EXPECT_EQ(d.msUntilSettled(at), c.msLeft) << shown(c.bytes) << " after " << c.afterMs;
        EXPECT_EQ(keysAt(d, at), c.keys) << shown(c.bytes) << " after " << c.afterMs;
        EXPECT_EQ(d.msUntilSettled(at), c.settled ? -1 : c.msLeft) << shown(c.bytes) << " after " << c.afterMs;
    }

    // The rest of a sequence within the delay makes it one key.
    KeyDecoder split;
    split.feed("\x1b", 0);
    EXPECT_TRUE(keysAt(split, 20).empty());
    split.feed("[1;3", 20);
    EXPECT_TRUE(keysAt(split, 40).empty());  // the delay counts from the last byte
    split.feed("D", 40);
    EXPECT_EQ(keysAt(split, 40), std::vector<KeyCode>{Key::AltLeft});

    // A byte after the delay is a key of its own.
    KeyDecoder late;
    late.feed("\x1b", 0);
    EXPECT_EQ(keysAt(late, 26), std::vector<KeyCode>{Key::Esc});
    late.feed("x", 30);
    EXPECT_EQ(keysAt(late, 30), std::vector<KeyCode>{'x'});
    // A byte arriving exactly at the delay is too late to join the Esc,
    // asked for in between or not; one a millisecond before still joins it.
    for (bool asked : {true, false}) {
        KeyDecoder atDelay;
        atDelay.feed("\x1b", 0);
        if (asked) {
            EXPECT_EQ(keysAt(atDelay, defaultEscDelayMs), std::vector<KeyCode>{Key::Esc});
        }
        atDelay.feed("[A", defaultEscDelayMs);
        std::vector<KeyCode> expected = {'[', 'A'};
        if (!asked) expected.insert(expected.begin(), Key::Esc);
        EXPECT_EQ(keysAt(atDelay, defaultEscDelayMs), expected) << (asked ? "asked" : "not asked");
    }
    KeyDecoder justInTime;
    justInTime.feed("\x1b", 0);
    EXPECT_TRUE(keysAt(justInTime, defaultEscDelayMs - 1).empty());
    justInTime.feed("[A", defaultEscDelayMs - 1);
    EXPECT_EQ(keysAt(justInTime, defaultEscDelayMs - 1), std::vector<KeyCode>{Key::Up});
    // The same when nobody asked in between: an Esc that waited out its
    // delay before the next byte came is still a key of its own.
    KeyDecoder unasked;
    unasked.feed("\x1b", 0);
    unasked.feed("x", 30);
    EXPECT_EQ(keysAt(unasked, 30), (std::vector<KeyCode>{Key::Esc, 'x'}));

    // The delay may be set; a cut-off UTF-8 character waits for it too.
    KeyDecoder slow({}, 100);
    slow.feed("\x1b", 0);
    EXPECT_TRUE(keysAt(slow, 99).empty());
    EXPECT_EQ(keysAt(slow, 101), std::vector<KeyCode>{Key::Esc});
    KeyDecoder utf8;
    utf8.feed("\xc3", 0);
    EXPECT_TRUE(keysAt(utf8, 10).empty());
    utf8.feed("\xa9", 10);
    EXPECT_EQ(keysAt(utf8, 10), std::vector<KeyCode>{0x82});
}

// The progressive keyboard protocol's reports: Esc, Ctrl and Alt
// combinations with codes of their own, decoded into the same key values;
// a report read at once, without waiting for the Esc delay.
TEST(KeyDecoder, KeyboardProtocolReports) {
    const std::vector<std::pair<std::string, std::vector<KeyCode>>> cases = {
        {"\x1b[27u", {Key::Esc}},
        {"\x1b[27;2u", {Key::Esc}},   // Shift-Esc is Esc
        {"\x1b[27;65u", {Key::Esc}},  // with Caps Lock on
        {"\x1b[13u\x1b[9u\x1b[127u", {Key::Enter, Key::Tab, Key::Backspace}},
        {"\x1b[8u\x1b[104;5u", {Key::Backspace, Key::Backspace}},  // ^H, as a code and as Ctrl-H
        {"\x1b[9;2u", {Key::ShiftTab}},
        {"\x1b[99;5u", {3}},           // Ctrl-C, which leaves
        {"\x1b[122;5u", {26}},         // Ctrl-Z
        {"\x1b[97;6u", {Key::CtrlA}},  // Ctrl-Shift-A
        {"\x1b[108;3u", {Key::AltL}},
        {"\x1b[108;4u", {Key::AltL}},                   // Alt-Shift-L
        {"\x1b[97:65;2u", {'A'}},                       // a shifted key with its alternate
        {"\x1b[233u", {0x82}},                          // é
        {"\x1b[57401u\x1b[57414u", {'2', Key::Enter}},  // keypad 2 and Enter
        {"\x1b[99;5:1u", {3}},                          // a press
        {"\x1b[99;5:3u", {}},                           // a release
        {"\x1b[97;7u", {}},                             // Ctrl-Alt-A: no PC key
        {"\x1b[97;9u", {}},                             // Super-A
        {"\x1b[57376u", {}},                            // F13
        {"\x1b[8364u", {}},                             // euro sign: no glyph
        {"\x1b[97;1;97;1u", {}},                        // too many parts
        {"\x1b[9999999u", {}},
        {"\x1b[?1u", {}},  // the answer to the query
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.first), c.second) << shown(c.first);

    KeyDecoder d;
    d.feed("\x1b[27u", 500);
    EXPECT_EQ(keysAt(d, 500), std::vector<KeyCode>{Key::Esc});
    EXPECT_EQ(d.msUntilSettled(500), -1);
}

// The answer to the query says the terminal speaks the protocol; it is no
// key and may come between keys.
TEST(KeyDecoder, KeyboardProtocolAnswer) {
    KeyDecoder d;
    EXPECT_TRUE(decode("\x1b[P").empty());
    d.feed("a\x1b[?0u\x1b[?62;22cb", 0);
    EXPECT_EQ(keysAt(d, 0), (std::vector<KeyCode>{'a', 'b'}));
    EXPECT_TRUE(d.protocolAnswered());
    // From then on Esc [ P .. Esc [ S are F1-F4, as such a terminal sends them.
    d.feed("\x1b[P\x1b[Q\x1b[R\x1b[S\x1b[1;2P", 0);
    EXPECT_EQ(keysAt(d, 0), (std::vector<KeyCode>{Key::F1, Key::F2, Key::F3, Key::F4, Key::ShiftF1}));
    KeyDecoder other;
    other.feed("\x1b[?62;22c\x1b[1;5u", 0);
    keysAt(other, 0);
    EXPECT_FALSE(other.protocolAnswered());
}

// The answer to the status request for the cursor style is no key and may
// come between keys, whole or in pieces; one for anything else, a refusal
// (0 $ r) or a report cut off is dropped whole; Esc P alone is still Alt-P.
TEST(KeyDecoder, CursorStyleReport) {
    const struct {
        std::vector<std::string> pieces;
        std::vector<KeyCode> keys;
        int style;
    } cases[] = {
        {{"a\x1bP1$r6 q\x1b\\b"}, {'a', 'b'}, 6},
        {{"\x1bP1$r", "4 q", "\x1b", "\\x"}, {'x'}, 4},
        {{"\x1bP1$r2 q\x07"}, {}, 2},
        {{"\x1bP0$r\x1b\\c"}, {'c'}, -1},
        {{"\x1bP1$r7 q\x1b\\"}, {}, -1},
        {{"\x1bP1$r0;1m\x1b\\d"}, {'d'}, -1},
        {{"\x1bP1$r6 q"}, {}, -1},
        {{"\x1bP"}, {Key::AltP}, -1},
        {{"\x1bP1"}, {Key::AltP, '1'}, -1},
    };
    for (const auto& c : cases) {
        KeyDecoder d;
        std::vector<KeyCode> keys;
        for (const std::string& piece : c.pieces) {
            d.feed(piece, 0);
            for (KeyCode k : keysAt(d, 0)) keys.push_back(k);
        }
        for (KeyCode k : keysAt(d, 1000)) keys.push_back(k);
        EXPECT_EQ(keys, c.keys) << c.pieces[0];
        EXPECT_EQ(d.cursorStyleAnswer(), c.style) << c.pieces[0];
    }
}

// In a single-byte locale typed bytes are characters of that set; those
// code page 437 lacks are dropped, and UTF-8 is not decoded (its "é" reads as
// Latin-1's "Ã©", neither of which code page 437 has).
TEST(KeyDecoder, SingleByteCharacters) {
    std::array<int16_t, 128> latin1 = typedHighBytes([](unsigned char b) { return static_cast<long>(b); });
    KeyDecoder d;
    d.useSingleByteCharacters(latin1);
    d.feed("\xe4\xe9\xdf\xa0\xa4\x85x\xc3\xa9", 0);
    EXPECT_EQ(keysAt(d, 100), (std::vector<KeyCode>{0x84, 0x82, 0xE1, 0xFF, 'x'}));
    std::array<int16_t, 128> none = typedHighBytes([](unsigned char) { return -1L; });
    KeyDecoder n;
    n.useSingleByteCharacters(none);
    n.feed(
        "\xe4"
        "a",
        0);
    EXPECT_EQ(keysAt(n, 100), std::vector<KeyCode>{'a'});
}

TEST(KeyDecoder, EscDelaySetting) {
    const std::pair<const char*, int> cases[] = {
        {nullptr, 25}, {"", 25},   {"0", 0},     {"100", 100},           {"10", 10},
        {"abc", 25},   {"-5", 25}, {"12ms", 25}, {"99999999999", 10000},
    };
    for (const auto& c : cases) EXPECT_EQ(escDelayFromSetting(c.first), c.second) << (c.first ? c.first : "(unset)");
}

}  // namespace
