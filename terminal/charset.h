// The character set the frames are written in. A terminal in a UTF-8 locale
// gets every code page 437 glyph as its Unicode character. One in another
// locale (ISO-8859-1, ...) gets what that character set holds in its own
// bytes, the lines and blocks it lacks in the terminal's line-drawing set
// (terminfo acsc), and ASCII (+, -, |, #) for whatever it still cannot show.
// Typed characters are read in the same set.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct CharacterSet {
    bool utf8 = true;  // the rest is used only when this is false
    // Per code page 437 byte: the bytes that show it, and whether they are
    // in the line-drawing set. Empty for UTF-8, which needs no table.
    std::vector<std::string> text;
    std::array<bool, 256> lineDrawing{};
    std::string lineDrawingOn;   // smacs
    std::string lineDrawingOff;  // rmacs
    std::string enable;          // enacs: makes the line-drawing set ready
};

// The bytes of Unicode character cp in the locale's character set; empty
// when that set lacks it.
using LocaleEncoder = std::function<std::string(char32_t cp)>;

// The set for a locale that is not UTF-8: encode answers for the locale,
// acsc, smacs, rmacs and enacs are the terminal's capabilities (null when it
// lacks them).
CharacterSet localeCharacterSet(const LocaleEncoder& encode, const char* acsc, const char* smacs, const char* rmacs,
                                const char* enacs);

// The line-drawing letter (as a VT100 names it: q for a horizontal line, l
// for the top-left corner, ...) that stands for cp, or 0. Double lines are
// drawn single.
char lineDrawingLetter(char32_t cp);
// An ASCII character that stands in for cp.
char asciiStandIn(char32_t cp);

// Typed bytes 0x80..0xFF of a single-byte locale as code page 437 bytes (-1:
// none). decode answers the Unicode character of a byte, or -1.
using ByteDecoder = std::function<long(unsigned char b)>;
std::array<int16_t, 128> typedHighBytes(const ByteDecoder& decode);

// The locale's side. Takes LC_CTYPE from the environment (numbers keep
// their C format): true when the frames are UTF-8, which they are in a UTF-8
// locale the C library has; false for C, POSIX, a locale that is not
// installed whatever its name says (ASCII and the line-drawing set) and any
// locale of another character set.
bool chooseLocaleCharacters();
// The bytes of cp in the locale's set, empty when it lacks it; the Unicode
// character of one byte in that set, or -1.
std::string characterInLocale(char32_t cp);
long characterOfLocaleByte(unsigned char b);
