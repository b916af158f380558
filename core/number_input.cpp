#include "core/number_input.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }

TypedNumber refused(size_t at, NumberFault fault) {
    TypedNumber n;
    n.wrongAt = at;
    n.fault = fault;
    return n;
}

TypedNumber accepted(double value) {
    TypedNumber n;
    n.ok = true;
    n.value = value;
    return n;
}

// What one pass over the characters found: the digits with at most one
// '.' for the decimal separator, ready for strtod, or the first fault.
struct Scan {
    std::string plain;
    size_t firstDigit = std::string_view::npos;
    TypedNumber fault;  // fault.fault == None while nothing is wrong
};

// The characters between the sign and the trailing blanks. decimalAt is
// the index of the decimal separator (npos: none); with a comma there,
// points before it separate groups of three.
Scan scanDigits(std::string_view text, size_t from, size_t end, size_t decimalAt, bool grouped) {
    Scan s;
    int group = 0;            // digits since the last point or the start
    bool afterPoint = false;  // a group point was seen: groups are of three now
    size_t groupStart = from;
    for (size_t i = from; i < end; ++i) {
        char c = text[i];
        if (isDigit(c)) {
            if (s.firstDigit == std::string_view::npos) s.firstDigit = i;
            s.plain += c;
            ++group;
            if (decimalAt != std::string_view::npos && i < decimalAt && afterPoint && group > 3) {
                s.fault = refused(i, NumberFault::Grouping);
                return s;
            }
            continue;
        }
        if (i == decimalAt) {
            // The group before the decimal comma must be whole too.
            if (afterPoint && group != 3) {
                s.fault = refused(groupStart - 1, NumberFault::Grouping);
                return s;
            }
            s.plain += '.';
            group = 0;
            continue;
        }
        if (c == '.' && grouped && i < decimalAt) {
            bool fits = afterPoint ? group == 3 : group >= 1 && group <= 3;
            if (!fits) {
                s.fault = refused(afterPoint && group > 0 ? groupStart - 1 : i, NumberFault::Grouping);
                return s;
            }
            afterPoint = true;
            group = 0;
            groupStart = i + 1;
            continue;
        }
        if (c == '.' || c == ',') {
            s.fault = refused(i, NumberFault::SecondSeparator);
        } else if (isSign(c)) {
            s.fault = refused(i, NumberFault::SignInMiddle);
        } else {
            s.fault = refused(i, NumberFault::NotADigit);
        }
        return s;
    }
    return s;
}

// A whole number from its digits, refused past int's range.
TypedNumber wholeValue(const std::string& digits, bool negative, size_t firstDigit) {
    long long value = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > limit) return refused(firstDigit, NumberFault::TooLarge);
    }
    return accepted(static_cast<double>(negative ? -value : value));
}

// The digit groups between the points of money written without a comma:
// [start, end) of each.
struct Group {
    size_t start;
    size_t end;
    size_t size() const { return end - start; }
};

std::vector<Group> groupsOf(std::string_view text, size_t from, size_t end) {
    std::vector<Group> groups;
    size_t start = from;
    for (size_t i = from; i <= end; ++i) {
        if (i == end || text[i] == '.') {
            groups.push_back({start, i});
            start = i + 1;
        }
    }
    return groups;
}

bool allZeros(std::string_view text, const Group& g) {
    for (size_t i = g.start; i < g.end; ++i)
        if (text[i] != '0') return false;
    return true;
}

// Money with points and no comma: thousands when every point stands before
// exactly three digits and the first group has one to three digits without
// a leading zero ("2.300", "1.350.000"); otherwise one point before the
// cents ("612.40", "0.125"). Anything else is ambiguous and refused where
// it stops fitting either reading. The characters are digits and points.
TypedNumber moneyWithPoints(std::string_view text, size_t from, size_t end, bool negative) {
    std::vector<Group> groups = groupsOf(text, from, end);
    const Group& first = groups.front();
    bool thousands = first.size() >= 1 && first.size() <= 3 && text[first.start] != '0';
    for (size_t g = 1; g < groups.size() && thousands; ++g) thousands = groups[g].size() == 3;
    std::string plain;
    if (thousands) {
        for (const Group& g : groups) plain += text.substr(g.start, g.size());
    } else if (groups.size() == 2 && (groups[1].size() <= 2 || allZeros(text, first))) {
        plain = std::string(text.substr(first.start, first.size())) + "." +
                std::string(text.substr(groups[1].start, groups[1].size()));
    } else {
        // The first group that fits neither: too long is wrong at its fourth
        // digit, too short (or a leading zero) at the point before it.
        for (size_t g = 1; g < groups.size(); ++g) {
            if (groups[g].size() > 3) return refused(groups[g].start + 3, NumberFault::Grouping);
            if (groups[g].size() < 3) return refused(groups[g].start - 1, NumberFault::Grouping);
        }
        return refused(first.end, NumberFault::Grouping);
    }
    double value = std::strtod(plain.c_str(), nullptr);
    if (!std::isfinite(value)) return refused(from, NumberFault::TooLarge);
    return accepted(negative ? -value : value);
}

}  // namespace

TypedNumber readTypedNumber(std::string_view text, NumberKind kind) {
    size_t start = 0;
    while (start < text.size() && isBlank(text[start])) ++start;
    size_t end = text.size();
    while (end > start && isBlank(text[end - 1])) --end;
    if (start == end) return refused(0, NumberFault::Empty);

    bool negative = text[start] == '-';
    size_t from = isSign(text[start]) ? start + 1 : start;
    std::string_view body = text.substr(from, end - from);
    size_t comma = body.find(',');
    size_t decimalAt = std::string_view::npos;
    bool grouped = false;
    if (kind == NumberKind::Money && comma == std::string_view::npos && body.find('.') != std::string_view::npos) {
        // Only digits and points may follow.
        bool digits = false;
        for (size_t i = from; i < end; ++i) {
            if (isDigit(text[i])) digits = true;
            if (isDigit(text[i]) || text[i] == '.') continue;
            return refused(i, isSign(text[i]) ? NumberFault::SignInMiddle : NumberFault::NotADigit);
        }
        if (!digits) return refused(end, NumberFault::NoDigits);
        return moneyWithPoints(text, from, end, negative);
    }
    if (kind == NumberKind::Amount || kind == NumberKind::Money) {
        // With a comma, it is the decimal separator and points before it
        // group the digits; without one, the first point is the separator.
        size_t separator = comma != std::string_view::npos ? comma : body.find('.');
        if (separator != std::string_view::npos) decimalAt = from + separator;
        grouped = comma != std::string_view::npos;
    } else {
        size_t separator = body.find_first_of(",.");
        if (separator != std::string_view::npos) {
            // Anything wrong before it comes first.
            Scan before = scanDigits(text, from, from + separator, std::string_view::npos, false);
            if (before.fault.fault != NumberFault::None) return before.fault;
            return refused(from + separator, NumberFault::NotWhole);
        }
    }

    Scan s = scanDigits(text, from, end, decimalAt, grouped);
    if (s.fault.fault != NumberFault::None) return s.fault;
    if (s.firstDigit == std::string_view::npos) {
        // "-", "," or "-,": the digits are missing right after what was typed.
        return refused(end, NumberFault::NoDigits);
    }
    if (kind == NumberKind::Whole) return wholeValue(s.plain, negative, s.firstDigit);
    double value = std::strtod(s.plain.c_str(), nullptr);
    if (!std::isfinite(value)) return refused(s.firstDigit, NumberFault::TooLarge);
    return accepted(negative ? -value : value);
}
