// Reading UTF-8, one character at a time: the one decoder behind typed
// characters and the escaping of messages.
#pragma once

#include <cstddef>
#include <string_view>

enum class Utf8Read {
    Character,  // a whole character in its shortest form
    Invalid,    // bytes that are no character: a stray, overlong or surrogate form, or past U+10FFFF
    Cut,        // the text ends inside a character that further bytes could still complete
};

struct Utf8Char {
    Utf8Read read;
    // Character: its bytes; Invalid: the bytes that are no part of any
    // character (at least 1); Cut: every byte there is.
    size_t length;
    char32_t code;  // Character only
};

// The character at the start of text, which must not be empty.
Utf8Char readUtf8(std::string_view text);
