#include "core/message_text.h"

#include <cstdio>

#include "core/utf8.h"

namespace {

// The length of the UTF-8 sequence at text[i] that is a printable
// character, or 0: a stray or overlong byte, or a C1 control.
size_t printableSequence(const std::string& text, size_t i) {
    Utf8Char c = readUtf8(std::string_view(text).substr(i));
    return c.read == Utf8Read::Character && c.code > 0x9F ? c.length : 0;
}

std::string escaped(unsigned char c) {
    if (c == 0x1B) return "\\e";
    if (c == '\n') return "\\n";
    if (c == '\t') return "\\t";
    if (c == '\r') return "\\r";
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned>(c));
    return text;
}

}  // namespace

std::string shownText(const std::string& text, size_t limit) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (out.size() >= limit) return out + "...";
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (size_t n = c >= 0x80 ? printableSequence(text, i) : 0; n > 0) {
            out.append(text, i, n);
            i += n;
        } else {
            out += escaped(c);
            ++i;
        }
    }
    return out;
}

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : shownText(text, 4096)) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}
