// Code page 437: the character set of the cells. Every byte is shown as its
// glyph, control codes included (0x0A is a glyph, not a line break).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The Unicode character that shows byte b. 0x00 shows as a blank.
char32_t cp437ToUnicode(uint8_t b);

// The byte that shows Unicode character cp, or -1 when code page 437 has no
// glyph for it. A blank gives 0x20, a no-break space 0xFF.
int unicodeToCp437(char32_t cp);

// Appends cp to out as UTF-8.
void appendUtf8(std::string& out, char32_t cp);

// The UTF-8 text that shows n cells' worth of code page 437 bytes.
std::string cp437ToUtf8(const char* bytes, size_t n);
