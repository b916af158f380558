/*
 * Turns numbers and lines into strings sized to their content. Amounts pass from formatAmount
 * through formatAmountWithin, which shortens them with fitNumber when too wide, to fitAmount,
 * which pads them into a caller's buffer.
 */
#include "core/text_format.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "core/number_text.h"

std::string textFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // Measuring uses up args, so the writing pass needs its own copy. A failed measurement is
    // negative and leaves the text empty.
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        // One byte more for the terminating zero vsnprintf always writes.
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

std::string formatAmount(double value) {
    // A NaN's sign says nothing about it: always "nan".
    if (std::isnan(value)) return "nan";
    std::string text = textFormat("%.2f", value);
    // Tested after rounding: -0.004 prints as "-0.00", while -0.006 keeps its sign as "-0.01".
    if (text == "-0.00") {
        text = "0.00";
    }
    return text;
}

std::string formatAmountWithin(double value, int width) {
    std::string text = formatAmount(value);
    // A width below 1 means no limit here.
    if (width < 1 || static_cast<int>(text.size()) <= width) return text;
    std::vector<char> shorter(static_cast<size_t>(width) + 1);
    fitNumber(shorter.data(), shorter.size(), value, width, 2, Align::Left);
    text = shorter.data();
    // fitNumber pads on the right; the blanks go, so only fitAmount pads.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

void fitAmount(char* out, size_t outSize, double value, int width, Align align) {
    if (outSize == 0) return;
    if (width < 1 || static_cast<size_t>(width) >= outSize) width = static_cast<int>(outSize) - 1;
    std::string text = formatAmountWithin(value, width);
    std::snprintf(out, outSize, align == Align::Left ? "%-*s" : "%*s", width, text.c_str());
}

std::vector<std::string> wrapAtSpaces(const std::string& line, int width) {
    std::vector<std::string> parts;
    const size_t room = width < 1 ? 1 : static_cast<size_t>(width);
    std::string rest = line;
    while (rest.size() > room) {
        // The search starts at index room, so a space just after a full part counts: "abc def" at
        // width 3 gives "abc" and "def".
        size_t cut = rest.rfind(' ', room);
        if (cut == std::string::npos || cut == 0) {
            parts.push_back(rest.substr(0, room));
            rest.erase(0, room);
        } else {
            std::string part = rest.substr(0, cut);
            part.erase(part.find_last_not_of(' ') + 1);
            parts.push_back(part);
            rest.erase(0, cut + 1);
        }
        rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    }
    // An empty line still gives one empty part.
    if (!rest.empty() || parts.empty()) parts.push_back(rest);
    return parts;
}
