// Numbers as people type them, in a field of a screen or on a command line.
// A comma is a decimal separator like the point; with a comma, points may
// stand between groups of three digits before it ("1.350,75" is 1350.75).
// In an amount of money a point before exactly three digits groups the
// thousands as well ("2.300" is 2300, "1.350.000" is 1350000), while one
// or two digits after a point are the cents ("612.40").
// Blanks around the number are allowed; nothing else is: text that is not
// wholly a number is refused, never read as part of a number or as 0.
#pragma once

#include <cstddef>
#include <string_view>

enum class NumberKind {
    Amount,  // a decimal number: a discount, a rate
    Money,   // an amount of money: a premium, a damage, an own risk
    Whole,   // a whole number: a step, a whole percentage
};

enum class NumberFault {
    None,
    Empty,            // nothing but blanks
    NotADigit,        // a letter or another character no number holds
    SignInMiddle,     // + or - after the first character of the number
    SecondSeparator,  // a second decimal separator, or a point after the comma
    Grouping,         // points that do not stand between groups of three digits
                      // (in money: a point before neither cents nor a group of three)
    NoDigits,         // a sign or a separator without a digit
    NotWhole,         // a decimal separator in a whole number
    TooLarge,         // past the range of the value (a whole number past int)
};

struct TypedNumber {
    bool ok = false;
    double value = 0.0;  // when ok; a whole number is exact
    // When not ok: the index of the first character that is wrong, or, when
    // something is missing, the index where it should be typed.
    size_t wrongAt = 0;
    NumberFault fault = NumberFault::None;
};

TypedNumber readTypedNumber(std::string_view text, NumberKind kind);
