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

// Appends the character at text[i] as shownText shows it; the bytes taken.
size_t appendShown(const std::string& text, size_t i, std::string* out) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
        *out += static_cast<char>(c);
        return 1;
    }
    if (size_t n = c >= 0x80 ? printableSequence(text, i) : 0; n > 0) {
        out->append(text, i, n);
        return n;
    }
    *out += escaped(c);
    return 1;
}

}  // namespace

std::string shownText(const std::string& text, size_t limit) {
    std::string out;
    for (size_t i = 0; i < text.size(); i += appendShown(text, i, &out))
        if (out.size() >= limit) return out + "...";
    return out;
}

std::string shellQuoted(const std::string& text) {
    // Text that shows as it is goes between single quotes, where a shell
    // takes every byte literally.
    if (shownText(text, std::string::npos) == text) {
        std::string out = "'";
        for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }
    // Otherwise in $'...', whose escapes a shell turns back into the very
    // bytes shown, so the command names the file it is about.
    std::string out = "$'";
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\'' || text[i] == '\\') {
            out += '\\';
            out += text[i++];
        } else {
            i += appendShown(text, i, &out);
        }
    }
    return out + "'";
}
