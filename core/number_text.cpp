#include "core/number_text.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

double toShownCents(double amount) {
    if (!(std::fabs(amount) < 1e15)) return amount;
    // Printing is slow for the many totals the turning interest weighs, so
    // the cents are rounded here, and printing is left to the values whose
    // third decimal lies too close to a half to decide by arithmetic.
    if (std::fabs(amount) < 1e12) {
        double scaled = amount * 100.0;
        auto whole = static_cast<long long>(scaled);  // toward zero
        double fraction = scaled - static_cast<double>(whole);
        // scaled is off the exact hundredfold by at most half a unit in its
        // last place: away from a half by more than that, it rounds alike.
        double doubt = std::fabs(scaled) * 1e-15 + 1e-12;
        if (std::fabs(std::fabs(fraction) - 0.5) > doubt) {
            if (fraction > 0.5) ++whole;
            if (fraction < -0.5) --whole;
            // Correctly rounded, so the nearest double to whole / 100: what
            // reading the printed text back gives.
            return static_cast<double>(whole) / 100.0;
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    return std::strtod(text, nullptr);
}
