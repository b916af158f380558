#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/keynames.h"

namespace {

struct Named {
    std::string name;
    KeyCode key;
};

// Every key with a name other than a character, from the keyboard's scan
// codes: F1..F10, Alt, Shift and Ctrl with them run on in order; F11 and F12
// sit apart; Alt with a letter is that letter key's scan code.
std::vector<Named> namedKeys() {
    struct Group {
        const char* prefix;
        int firstTen;
        int f11;
    };
    const Group groups[] = {{"F", 0x3B, 0x85}, {"Alt-F", 0x68, 0x8B}, {"Shift-F", 0x54, 0x87}, {"Ctrl-F", 0x5E, 0x89}};
    const int letterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    std::vector<Named> keys;
    for (const Group& g : groups)
        for (int i = 0; i < 12; ++i)
            keys.push_back({g.prefix + std::to_string(i + 1), (i < 10 ? g.firstTen + i : g.f11 + i - 10) << 8});
    for (int i = 0; i < 26; ++i) keys.push_back({std::string("Alt-") + static_cast<char>('A' + i), letterScan[i] << 8});
    return keys;
}

std::string nameOf(unsigned key) {
    // Exactly the documented size, so a longer write shows under ASan.
    std::vector<char> out(keyNameSize, '#');
    keyName(key, out.data());
    return std::string(out.data());
}

std::string withCase(std::string s, bool upper) {
    for (char& c : s) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

}  // namespace

TEST(KeyNames, EveryNamedKeyRoundTripsInAnyCase) {
    std::vector<Named> keys = namedKeys();
    ASSERT_EQ(keys.size(), 74u);
    for (const Named& k : keys) {
        EXPECT_EQ(nameOf(static_cast<unsigned>(k.key)), k.name);
        EXPECT_EQ(keyFromName(k.name.c_str()), k.key) << k.name;
        EXPECT_EQ(keyFromName(withCase(k.name, true).c_str()), k.key) << k.name;
        EXPECT_EQ(keyFromName(withCase(k.name, false).c_str()), k.key) << k.name;
    }
    for (unsigned ch = 32; ch <= 255; ++ch) {
        std::string name = nameOf(ch);
        ASSERT_EQ(name.size(), 1u) << ch;
        EXPECT_EQ(static_cast<unsigned char>(name[0]), ch);
        EXPECT_EQ(keyFromName(name.c_str()), static_cast<KeyCode>(ch));
    }
}

TEST(KeyNames, NamesOfKeys) {
    const struct {
        unsigned key;
        const char* name;
    } cases[] = {
        {0x3B00, "F1"},    {0x8600, "F12"},   {0x8C00, "Alt-F12"},
        {0x2D00, "Alt-X"}, {65, "A"},         {13, ""},
        {0x4800, ""},      {27, ""},          {8, ""},
        {0, ""},           {31, ""},          {256, ""},
        {0x3B01, ""},      {0xFFFFFFFFu, ""}, {0xFFFFFF00u, ""},
        {0x3B0000u, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(nameOf(c.key), c.name) << std::hex << c.key;
}

TEST(KeyNames, KeysFromNames) {
    const Named cases[] = {
        {"f10", 0x4400},
        {"alt-f1", 0x6800},
        {"Alt-F", 0x2100},  // five characters: Alt with the letter F
        {"ALT-1", 0},
        {"shift-f11", 0x8700},
        {"CTRL-F12", 0x8A00},
        {"F13", 0},
        {"F0", 0},
        {"F05", 0x3F00},
        {"F 5", 0x3F00},
        {"F\t\n\v\f\r7", 0x4100},
        {"F+2", 0x3C00},
        {"F-1", 0},
        {"F1X", 0x3B00},  // text after the number is ignored
        {"FX", 0},
        {"f", 'f'},
        {"x", 120},
        {"A", 65},
        {"\xE9", 0xE9},
        {"", 0},
        {"ALT-", 0},
        {"ALT-FX", 0},
        {"ALT-XY", 0},
        {"Alt-\xE9", 0},
        {"SHIFT-F", 0},
        {"CTRL-F", 0},
        {"Ctrl-F-3", 0},
        // Numbers beyond the int range saturate instead of wrapping round to 1..12.
        {"F4294967297", 0},
        {"F99999999999999999", 0},
        {"F-99999999999999999", 0},
        {"Alt-F4294967298", 0},
        // The work buffer holds names of up to 19 characters.
        {"F1" + std::string(17, ' '), 0x3B00},
        {"F1" + std::string(18, ' '), 0},
        {"F1" + std::string(5000, 'x'), 0},
    };
    for (const Named& c : cases) EXPECT_EQ(keyFromName(c.name.c_str()), c.key) << '"' << c.name << '"';
}
