#include "core/number_text.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/text_format.h"

namespace {

// Room for any text worth trying; a longer one does not fit anyway.
constexpr int scratchSize = 80;

// Copies text (at most width characters long) into out, padded to width.
void placeText(char* out, size_t outSize, const char* text, int width, Align align) {
    if (align == Align::Left)
        std::snprintf(out, outSize, "%-*s", width, text);
    else
        std::snprintf(out, outSize, "%*s", width, text);
}

void fillStars(char* out, size_t outSize, int width) {
    size_t n = static_cast<size_t>(width) < outSize ? static_cast<size_t>(width) : outSize - 1;
    std::memset(out, '*', n);
    out[n] = '\0';
}

// True when fmt with (precision, value) gives at most width characters;
// the text is then in scratch.
bool fits(char (&scratch)[scratchSize], const char* fmt, int precision, double value, int width) {
    int n = std::snprintf(scratch, sizeof scratch, fmt, precision, value);
    return n >= 0 && n <= width;
}

}  // namespace

bool fitNumber(char* out, size_t outSize, double value, int width, int decimals, Align align) {
    if (outSize == 0) return false;
    if (width < 1 || static_cast<size_t>(width) >= outSize) width = static_cast<int>(outSize) - 1;
    // A NaN's sign bit says nothing about the value: always "nan".
    if (std::isnan(value)) {
        if (width >= 3)
            placeText(out, outSize, "nan", width, align);
        else
            fillStars(out, outSize, width);
        return width >= 3;
    }
    char scratch[scratchSize];
    for (int d = decimals; d >= 0; --d) {
        if (fits(scratch, "%.*f", d, value, width)) {
            placeText(out, outSize, scratch, width, align);
            return d == decimals;
        }
    }
    // Past 15 significant digits a double has nothing more to say.
    for (int p = width < 15 ? width : 15; p >= 1; --p) {
        if (fits(scratch, "%.*g", p, value, width)) {
            placeText(out, outSize, scratch, width, align);
            return false;
        }
    }
    fillStars(out, outSize, width);
    return false;
}

bool fitAmount(char* out, size_t outSize, double value, int width, Align align) {
    if (outSize == 0) return false;
    if (width < 1 || static_cast<size_t>(width) >= outSize) width = static_cast<int>(outSize) - 1;
    std::string text = formatAmount(value);
    if (std::isnan(value) || text.size() > static_cast<size_t>(width))
        return fitNumber(out, outSize, value, width, 2, align);
    placeText(out, outSize, text.c_str(), width, align);
    return true;
}

bool fitInt(char* out, size_t outSize, int value, int width) {
    if (outSize == 0) return false;
    if (width < 1 || static_cast<size_t>(width) >= outSize) width = static_cast<int>(outSize) - 1;
    char scratch[scratchSize];
    int n = std::snprintf(scratch, sizeof scratch, "%d", value);
    if (n >= 0 && n <= width) {
        placeText(out, outSize, scratch, width, Align::Left);
        return true;
    }
    fillStars(out, outSize, width);
    return false;
}

float toFloat32(double value) {
    // Half a float ulp above FLT_MAX: from there on, rounding gives infinity.
    static const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    if (value >= limit) return HUGE_VALF;
    if (value <= -limit) return -HUGE_VALF;
    return static_cast<float>(value);
}
