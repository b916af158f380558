#include "terminal/charset.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "screen/cp437.h"

namespace {

struct Letter {
    char32_t cp;
    char letter;
};

// Single and double lines by their shape, the shades and the full block,
// and the few symbols the line-drawing set also holds.
constexpr Letter letters[] = {
    {U'─', 'q'}, {U'═', 'q'}, {U'│', 'x'}, {U'║', 'x'}, {U'┌', 'l'}, {U'╔', 'l'}, {U'╓', 'l'}, {U'╒', 'l'}, {U'┐', 'k'},
    {U'╗', 'k'}, {U'╖', 'k'}, {U'╕', 'k'}, {U'└', 'm'}, {U'╚', 'm'}, {U'╙', 'm'}, {U'╘', 'm'}, {U'┘', 'j'}, {U'╝', 'j'},
    {U'╜', 'j'}, {U'╛', 'j'}, {U'├', 't'}, {U'╠', 't'}, {U'╞', 't'}, {U'╟', 't'}, {U'┤', 'u'}, {U'╣', 'u'}, {U'╡', 'u'},
    {U'╢', 'u'}, {U'┬', 'w'}, {U'╦', 'w'}, {U'╤', 'w'}, {U'╥', 'w'}, {U'┴', 'v'}, {U'╩', 'v'}, {U'╧', 'v'}, {U'╨', 'v'},
    {U'┼', 'n'}, {U'╬', 'n'}, {U'╪', 'n'}, {U'╫', 'n'}, {U'░', 'a'}, {U'▒', 'a'}, {U'▓', 'a'}, {U'█', '0'}, {U'♦', '`'},
    {U'°', 'f'}, {U'±', 'g'}, {U'·', '~'}, {U'∙', '~'}, {U'≤', 'y'}, {U'≥', 'z'}, {U'π', '{'}, {U'£', '}'}, {U'←', ','},
    {U'→', '+'}, {U'↑', '-'}, {U'↓', '.'},
};

struct StandIn {
    char32_t cp;
    char ascii;
};

constexpr StandIn standIns[] = {
    {U'─', '-'}, {U'═', '-'},      {U'│', '|'}, {U'║', '|'}, {U'←', '<'}, {U'→', '>'}, {U'↑', '^'}, {U'↓', 'v'},
    {U'◄', '<'}, {U'►', '>'},      {U'▲', '^'}, {U'▼', 'v'}, {U'↕', '|'}, {U'↔', '-'}, {U'•', '*'}, {U'∙', '.'},
    {U'·', '.'}, {U'○', 'o'},      {U'°', 'o'}, {U'±', '+'}, {U'≤', '<'}, {U'≥', '>'}, {U'÷', '/'}, {U'≈', '~'},
    {U'√', 'v'}, {U'\u00A0', ' '}, {U'¡', '!'}, {U'¿', '?'}, {U'«', '<'}, {U'»', '>'}, {U'ƒ', 'f'}, {U'µ', 'u'},
};

// The terminal character acsc pairs with a line-drawing letter, or 0. The
// arrows and the block (+ , - . 0) are not in the VT100's own set: an entry
// that pairs them with themselves has no glyph for them.
char acscCharacter(const char* acsc, char letter) {
    if (acsc == nullptr) return 0;
    size_t n = std::strlen(acsc);
    for (size_t i = 0; i + 1 < n; i += 2) {
        if (acsc[i] != letter) continue;
        bool extension = std::strchr("+,-.0", letter) != nullptr;
        return extension && acsc[i + 1] == letter ? 0 : acsc[i + 1];
    }
    return 0;
}

}  // namespace

char lineDrawingLetter(char32_t cp) {
    for (const Letter& l : letters) {
        if (l.cp == cp) return l.letter;
    }
    return 0;
}

char asciiStandIn(char32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    for (const StandIn& s : standIns) {
        if (s.cp == cp) return s.ascii;
    }
    if (cp >= 0x2500 && cp <= 0x257F) return '+';  // corners, tees, crossings
    if (cp >= 0x2580 && cp <= 0x2593) return '#';  // blocks and shades
    return '?';
}

CharacterSet localeCharacterSet(const LocaleEncoder& encode, const char* acsc, const char* smacs, const char* rmacs,
                                const char* enacs) {
    CharacterSet set;
    set.utf8 = false;
    set.text.resize(256);
    bool lines = acsc != nullptr && smacs != nullptr && rmacs != nullptr && *smacs != '\0';
    if (lines) {
        set.lineDrawingOn = smacs;
        set.lineDrawingOff = rmacs;
        set.enable = enacs != nullptr ? enacs : "";
    }
    for (int b = 0; b < 256; ++b) {
        auto i = static_cast<size_t>(b);
        char32_t cp = cp437ToUnicode(static_cast<uint8_t>(b));
        if (cp < 0x80) {
            set.text[i] = std::string(1, static_cast<char>(cp));
            continue;
        }
        std::string own = encode(cp);
        if (!own.empty()) {
            set.text[i] = own;
            continue;
        }
        char letter = lineDrawingLetter(cp);
        char drawn = lines && letter != 0 ? acscCharacter(acsc, letter) : 0;
        if (drawn != 0) {
            set.text[i] = std::string(1, drawn);
            set.lineDrawing[i] = true;
            continue;
        }
        set.text[i] = std::string(1, asciiStandIn(cp));
    }
    return set;
}

std::array<int16_t, 128> typedHighBytes(const ByteDecoder& decode) {
    std::array<int16_t, 128> table{};
    for (int b = 0x80; b <= 0xFF; ++b) {
        long cp = decode(static_cast<unsigned char>(b));
        int glyph = cp < 0 ? -1 : unicodeToCp437(static_cast<char32_t>(cp));
        // A glyph on a control code would read as that control key.
        table[static_cast<size_t>(b - 0x80)] = static_cast<int16_t>(glyph < 0x20 ? -1 : glyph);
    }
    return table;
}

namespace {

// The C and POSIX locales: ASCII, whatever the C library makes of the bytes
// above it.
bool asciiLocale() {
    const char* set = nl_langinfo(CODESET);
    return set == nullptr || std::strcmp(set, "ANSI_X3.4-1968") == 0 || std::strcmp(set, "ASCII") == 0;
}

}  // namespace

bool chooseLocaleCharacters() {
    std::setlocale(LC_CTYPE, "");
    const char* set = nl_langinfo(CODESET);
    if (set != nullptr && std::strcmp(set, "UTF-8") == 0) return true;
    // C, POSIX, a locale of another character set, or one that is not
    // installed (the C library then keeps C): ASCII and the line-drawing
    // set. A name that says UTF-8 is not taken on trust: GNU screen, for
    // one, runs its window in ASCII when it cannot load that locale either.
    return false;
}

std::string characterInLocale(char32_t cp) {
    if (cp >= 0x80 && asciiLocale()) return {};
    char buf[MB_LEN_MAX];
    std::mbstate_t shift{};
    size_t n = std::wcrtomb(buf, static_cast<wchar_t>(cp), &shift);
    return n == static_cast<size_t>(-1) ? std::string() : std::string(buf, n);
}

long characterOfLocaleByte(unsigned char b) {
    if (b >= 0x80 && asciiLocale()) return -1;
    wchar_t w = 0;
    std::mbstate_t shift{};
    char c = static_cast<char>(b);
    size_t n = std::mbrtowc(&w, &c, 1, &shift);
    return n == 1 ? static_cast<long>(w) : -1;
}
