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

// Characters from outside (a file name) that code page 437 lacks, such as
// the euro sign, get one of a few spare cell bytes, glyphs of control codes
// the screens never draw: from then on that byte shows that character. The
// byte for cp, the same one each time; -1 once the spare bytes are taken.
int spareCellFor(char32_t cp);
// The character a cell byte shows: its spare character where it has one,
// else its code page 437 glyph.
char32_t cellCharacter(uint8_t b);
// Whether b stands for a spare character.
bool isSpareCell(uint8_t b);
// No spare byte given out, as before start-up.
void resetSpareCells();

// The UTF-8 text that shows n cells' worth of code page 437 bytes.
std::string cp437ToUtf8(const char* bytes, size_t n);
