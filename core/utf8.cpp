/*
 * Takes the length from the lead byte, then checks the range of each following byte before adding
 * its six bits to the code.
 */
#include "core/utf8.h"

Utf8Char readUtf8(std::string_view text) {
    auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {Utf8Read::Character, 1, lead};
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0) return {Utf8Read::Invalid, 1, 0};
    // The mask drops the length bits: E2 keeps 2 under 0x0F, and 82 AC then make it 0x82 and
    // 0x20AC.
    char32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if (i >= text.size()) return {Utf8Read::Cut, i, 0};
        auto c = static_cast<unsigned char>(text[i]);
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (i == 1) {
            // Overlong forms, surrogates and values past U+10FFFF end at
            // their second byte.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        // Length i leaves out the byte that failed, as it may start a character itself: E2 41
        // gives 1, so 41 can be read next.
        if (c < low || c > high) return {Utf8Read::Invalid, i, 0};
        code = (code << 6) | (c & 0x3F);
    }
    return {Utf8Read::Character, length, code};
}
