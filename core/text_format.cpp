#include "core/text_format.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

std::string textFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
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
    if (text == "-0.00") {
        text = "0.00";
    }
    return text;
}
