// Numbers as people type them: the point and the comma, groups of three,
// and every kind of text that is refused, with where it goes wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/number_input.h"

namespace {

using F = NumberFault;

struct Case {
    const char* text;
    NumberKind kind;
    double value;  // when accepted
    F fault;       // None: accepted
    size_t wrongAt;
};

constexpr NumberKind A = NumberKind::Amount;
constexpr NumberKind W = NumberKind::Whole;
constexpr NumberKind M = NumberKind::Money;

}  // namespace

TEST(NumberInput, CommaAndPointAreDecimalSeparatorsAndPointsGroupThousandsBeforeACommaOrInMoney) {
    const Case cases[] = {
        {"612,40", A, 612.40, F::None, 0},
        {"612.40", A, 612.40, F::None, 0},
        {"1.350,75", A, 1350.75, F::None, 0},
        {"1350,75", A, 1350.75, F::None, 0},
        {"12.345.678,9", A, 12345678.9, F::None, 0},
        {"1.350,", A, 1350.0, F::None, 0},
        {"72,5    ", A, 72.5, F::None, 0},  // a field's trailing blanks
        {"  -5,5", A, -5.5, F::None, 0},
        {"+0,25", A, 0.25, F::None, 0},
        {",5", A, 0.5, F::None, 0},
        {"0", A, 0.0, F::None, 0},
        {"007", A, 7.0, F::None, 0},
        {"1.350", A, 1.35, F::None, 0},  // without a comma the point is the decimal point
        // In money a point before exactly three digits groups the thousands;
        // before one or two it stands for the cents.
        {"2.300", M, 2300.0, F::None, 0},
        {"1.200", M, 1200.0, F::None, 0},
        {"1.350.000", M, 1350000.0, F::None, 0},
        {"-2.300 ", M, -2300.0, F::None, 0},
        {"1.350,75", M, 1350.75, F::None, 0},  // with a comma as for any amount
        {"612.40", M, 612.40, F::None, 0},
        {"612.4", M, 612.4, F::None, 0},
        {"0.500", M, 0.5, F::None, 0},  // a leading zero is no thousands
        {".25", M, 0.25, F::None, 0},
        {"10", W, 10.0, F::None, 0},
        {"-9", W, -9.0, F::None, 0},
        {"2147483647", W, 2147483647.0, F::None, 0},
        {"-2147483648", W, -2147483648.0, F::None, 0},
    };
    for (const Case& c : cases) {
        TypedNumber n = readTypedNumber(c.text, c.kind);
        EXPECT_TRUE(n.ok) << c.text;
        EXPECT_EQ(n.value, c.value) << c.text;
    }
}

TEST(NumberInput, TextThatIsNoNumberIsRefusedAtItsFirstWrongCharacter) {
    const Case cases[] = {
        {"", A, 0, F::Empty, 0},
        {"        ", A, 0, F::Empty, 0},
        {"abc", A, 0, F::NotADigit, 0},
        {"12x", A, 0, F::NotADigit, 2},
        {"1e3", A, 0, F::NotADigit, 1},
        {"12 5", A, 0, F::NotADigit, 2},
        {"1,2,3", A, 0, F::SecondSeparator, 3},
        {"1.2.3", A, 0, F::SecondSeparator, 3},
        {"1,5.0", A, 0, F::SecondSeparator, 3},
        {"12-3", A, 0, F::SignInMiddle, 2},
        {"--5", A, 0, F::SignInMiddle, 1},
        {"1.35,0", A, 0, F::Grouping, 1},      // the group after the point is short
        {"1350.000,5", A, 0, F::Grouping, 4},  // the group before the first point is long
        {"1.3500,0", A, 0, F::Grouping, 5},    // the digit that makes a group too long
        {".350,5", A, 0, F::Grouping, 0},
        {"1..350,5", A, 0, F::Grouping, 2},
        {"-", A, 0, F::NoDigits, 1},
        {" , ", A, 0, F::NoDigits, 2},
        {"5.5", W, 0, F::NotWhole, 1},
        {"1,0", W, 0, F::NotWhole, 1},
        {"1x.5", W, 0, F::NotADigit, 1},
        {"2147483648", W, 0, F::TooLarge, 0},
        {" 1-", W, 0, F::SignInMiddle, 2},
        {"1.2345", M, 0, F::Grouping, 5},      // neither cents nor a group of three
        {"12.34,5", M, 0, F::Grouping, 2},     // before a comma as for any amount
        {"1234.567", M, 0, F::Grouping, 4},    // a first group of four
        {"012.345", M, 0, F::Grouping, 3},     // a leading zero before three digits
        {"1.35.000", M, 0, F::Grouping, 1},    // a short group
        {"1.350.0000", M, 0, F::Grouping, 9},  // a long last group
        {"1.2x", M, 0, F::NotADigit, 3},
        {"1.2-3", M, 0, F::SignInMiddle, 3},
        {"-.", M, 0, F::NoDigits, 2},
    };
    for (const Case& c : cases) {
        TypedNumber n = readTypedNumber(c.text, c.kind);
        EXPECT_FALSE(n.ok) << '"' << c.text << '"';
        EXPECT_EQ(n.fault, c.fault) << '"' << c.text << '"';
        EXPECT_EQ(n.wrongAt, c.wrongAt) << '"' << c.text << '"';
    }
    // Past the range of a double.
    TypedNumber huge = readTypedNumber(" " + std::string(400, '9'), A);
    EXPECT_EQ(huge.fault, F::TooLarge);
    EXPECT_EQ(huge.wrongAt, 1u);
}
