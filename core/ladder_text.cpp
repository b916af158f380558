#include "core/ladder_text.h"

#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ladder_columns.h"
#include "core/message_text.h"
#include "core/messages.h"
#include "core/text_format.h"

namespace {

const char* const claimNames[4] = {N_("0 claims"), N_("1 claim"), N_("2 claims"), N_("3 or more claims")};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    size_t end = line.find('#');
    if (end == std::string::npos) end = line.size();
    size_t i = 0;
    while (i < end) {
        while (i < end && isBlank(line[i])) ++i;
        size_t start = i;
        while (i < end && !isBlank(line[i])) ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// strtod and strtof skip leading blanks and accept a partial number; a
// field has neither, so only a full match counts.
std::string withDecimalPoint(const std::string& text) {
    std::string s = text;
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}

bool wholeMatch(const std::string& s, const char* end) {
    return !s.empty() && !isBlank(s[0]) && end == s.c_str() + s.size();
}

std::string quoted(const std::string& s) { return "\"" + shownText(s) + "\""; }

std::string lineAt(const std::string& sourceName, int line) {
    return shownText(sourceName) + ":" + std::to_string(line) + ": ";
}

// One data line into *step and its number; false with *fault set.
bool parseStepLine(const std::vector<std::string>& f, int* number, LadderStep* step, std::string* fault) {
    if (f.size() != 6) {
        *fault = textFormat(tr("expected 6 numbers (step, discount, next step after 0, 1, 2 and 3 or more claims), "
                               "found %zu"),
                            f.size());
        return false;
    }
    long n = 0;
    if (!parseWhole(f[0], &n)) {
        *fault = textFormat(tr("the step %s is not a whole number"), quoted(f[0]).c_str());
        return false;
    }
    if (n < 1) {
        *fault = textFormat(tr("step %s: steps are numbered from 1"), shownText(f[0]).c_str());
        return false;
    }
    if (n > ladderMaxStep) {
        *fault = textFormat(tr("step %s: the ladder holds at most %d steps"), shownText(f[0]).c_str(), ladderMaxStep);
        return false;
    }
    *number = static_cast<int>(n);
    float discount = 0.0f;
    if (!parseDecimal(f[1], &discount)) {
        *fault = textFormat(tr("the discount %s is not a number"), quoted(f[1]).c_str());
        return false;
    }
    step->discountPercent = discount;
    for (int c = 0; c < 4; ++c) {
        const std::string& field = f[static_cast<size_t>(2 + c)];
        long next = 0;
        if (!parseWhole(field, &next)) {
            *fault = textFormat(tr("the next step after %s %s is not a whole number"), tr(claimNames[c]),
                                quoted(field).c_str());
            return false;
        }
        if (next < -32768 || next > 32767) {
            *fault = textFormat(tr("the next step after %s %s is outside -32768..32767"), tr(claimNames[c]),
                                shownText(field).c_str());
            return false;
        }
        step->nextStep[c] = static_cast<int16_t>(next);
    }
    return true;
}

std::string stepCountText(int count) {
    if (count == 0) return tr("no steps");
    return textFormat(count == 1 ? tr("%d step") : tr("%d steps"), count);
}

// Float bits of a NaN: sign, all-ones exponent, the 23 mantissa bits.
constexpr uint32_t nanExponent = 0x7F800000u;
constexpr uint32_t mantissaBits = 0x007FFFFFu;
constexpr uint32_t quietNan = 0x00400000u;  // the mantissa of a plain "nan"

bool startsWithNoCase(const std::string& s, size_t at, const char* word) {
    for (size_t i = 0; word[i] != '\0'; ++i)
        if (at + i >= s.size() || std::tolower(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
    return true;
}

size_t signLength(const std::string& text) { return !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0; }

bool isNanText(const std::string& text) { return startsWithNoCase(text, signLength(text), "nan"); }

// "nan", "-nan" or "nan(0x...)" with the mantissa bits, as formatDiscount
// writes a NaN, so a table shown and made again keeps the discount's bytes.
// False when text is no NaN of that form.
bool parseNan(const std::string& text, float* value) {
    size_t at = signLength(text);
    uint32_t sign = at == 1 && text[0] == '-' ? 0x80000000u : 0;
    if (!startsWithNoCase(text, at, "nan")) return false;
    at += 3;
    uint32_t mantissa = quietNan;
    if (at < text.size()) {
        if (!startsWithNoCase(text, at, "(0x") || text.back() != ')') return false;
        std::string digits = text.substr(at + 3, text.size() - at - 4);
        if (digits.empty() || digits.size() > 6) return false;
        for (char c : digits)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        mantissa = static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
        // No mantissa bits would be an infinity, more would not fit.
        if (mantissa == 0 || mantissa > mantissaBits) return false;
    }
    *value = std::bit_cast<float>(sign | nanExponent | mantissa);
    return true;
}

}  // namespace

bool parseDecimal(const std::string& text, double* value) {
    std::string s = withDecimalPoint(text);
    char* end = nullptr;
    errno = 0;
    *value = std::strtod(s.c_str(), &end);
    return wholeMatch(s, end);
}

bool parseDecimal(const std::string& text, float* value) {
    // Only the forms formatDiscount writes: strtof would take any
    // "nan(...)" and pick bits of its own.
    if (isNanText(text)) return parseNan(text, value);
    // Read straight to float: going through double could round twice.
    // Past the float range this gives an infinity, as the editor stores
    // "1e39".
    std::string s = withDecimalPoint(text);
    char* end = nullptr;
    errno = 0;
    *value = std::strtof(s.c_str(), &end);
    return wholeMatch(s, end);
}

bool parseWhole(const std::string& text, long* value) {
    char* end = nullptr;
    errno = 0;
    *value = std::strtol(text.c_str(), &end, 10);
    return errno != ERANGE && wholeMatch(text, end);
}

std::string formatDiscount(float percent) {
    char text[64];
    // Minus zero is a zero discount, shown and read back as one.
    if (percent == 0.0f) return "0.0";
    if (std::isnan(percent)) {
        uint32_t bits = std::bit_cast<uint32_t>(percent);
        const char* sign = (bits >> 31) != 0 ? "-" : "";
        uint32_t mantissa = bits & mantissaBits;
        if (mantissa == quietNan) return std::string(sign) + "nan";
        std::snprintf(text, sizeof text, "%snan(0x%06x)", sign, static_cast<unsigned>(mantissa));
        return text;
    }
    if (std::fabs(percent) < 1e6f) {
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(percent));
        float back = std::strtof(text, nullptr);
        if (std::memcmp(&back, &percent, sizeof back) == 0) return text;
    }
    // Otherwise the fewest digits that read back as this same float (1.65,
    // not 1.64999998), so a table shown and made again is the same ladder;
    // without an exponent where the number is of a size a discount has.
    // printf rounds exactly, so the first length that reads back is the
    // shortest (the C++ library's own shortest form would bring some 150 KB
    // of tables into the calculator, which shows a discount this way only in
    // a rescue message).
    const bool fixed = std::fabs(percent) < 1e6f;
    for (int digits = fixed ? 0 : 1; digits <= 60; ++digits) {
        std::snprintf(text, sizeof text, fixed ? "%.*f" : "%.*g", digits, static_cast<double>(percent));
        float back = std::strtof(text, nullptr);
        if (std::memcmp(&back, &percent, sizeof back) == 0) return text;
    }
    return text;
}

std::string formatLadderText(const LadderTable& table, const std::string& name) {
    // A name with a line break in it would add a line to the table.
    std::string sourceName = shownText(name);
    std::string out = textFormat(tr("# Ladder from %s: %s. Negative discounts are surcharges.\n"), sourceName.c_str(),
                                 stepCountText(table.stepCount).c_str());
    if (!table.surplus.empty())
        out += textFormat(tr("# %s holds %zu more bytes after step 31, which this table leaves out.\n"),
                          sourceName.c_str(), table.surplus.size());
    out += tr("# step  discount%  next step after 0 claims, 1 claim, 2 claims, 3 or more claims\n");
    for (int step = std::min(table.stepCount, ladderMaxStep); step >= 1; --step) {
        const LadderStep& s = table.stepSlots[step];
        out += textFormat("%2d %5s %2d %2d %2d %2d\n", step, formatDiscount(s.discountPercent).c_str(), s.nextStep[0],
                          s.nextStep[1], s.nextStep[2], s.nextStep[3]);
    }
    return out;
}

bool parseLadderText(const std::string& text, const std::string& sourceName, std::vector<LadderStep>* steps,
                     std::string* error, LadderTextSource* source) {
    LadderColumns columns;
    bool firstLine = true;
    std::string note;
    LadderStep found[ladderMaxStep + 1] = {};
    int lineOf[ladderMaxStep + 1] = {};  // 0: not given yet
    int highest = 0;
    int lineNumber = 0;
    // A byte-order mark that an editor put in front of the first line.
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> f = fieldsOf(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (f.empty()) continue;
        std::string fault;
        if (firstLine) {
            firstLine = false;
            if (isLadderHeader(f)) {
                if (!readLadderHeader(f, &columns, &fault, &note)) {
                    *error = lineAt(sourceName, lineNumber) + fault;
                    return false;
                }
                continue;
            }
        }
        if (columns.named) {
            if (static_cast<int>(f.size()) != columns.count) {
                *error = lineAt(sourceName, lineNumber) +
                         textFormat(tr("expected %d values, one for each column the header names (%s), found %zu"),
                                    columns.count, shownText(columns.names).c_str(), f.size());
                return false;
            }
            f = plainStepValues(columns, f);
        }
        int number = 0;
        LadderStep step{};
        if (!parseStepLine(f, &number, &step, &fault)) {
            *error = lineAt(sourceName, lineNumber) + fault;
            return false;
        }
        if (lineOf[number] != 0) {
            *error = lineAt(sourceName, lineNumber) +
                     textFormat(tr("step %d given twice (also on line %d)"), number, lineOf[number]);
            return false;
        }
        lineOf[number] = lineNumber;
        found[number] = step;
        if (number > highest) highest = number;
    }
    for (int s = 1; s <= highest; ++s) {
        if (lineOf[s] == 0) {
            *error = textFormat(tr("%s: step %d is missing (the table goes up to step %d)"), shownText(sourceName).c_str(),
                                s, highest);
            return false;
        }
    }
    steps->assign(found + 1, found + 1 + highest);
    if (source != nullptr) {
        source->lines.assign(lineOf + 1, lineOf + 1 + highest);
        for (int c = 0; c < 4; ++c) source->nextColumn[c] = columns.next[c] + 1;
        source->note = note;
    }
    return true;
}
