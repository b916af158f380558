// Numbers in a fixed number of cells.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "core/text_format.h"

// A value too long in its asked form first loses decimals, then goes to exponent form, and fills
// the field with asterisks when nothing fits. In 5 cells 100.00 would need six, so it becomes
// 100.0, while 123456 becomes 1e+05. ownForm is the expected return value: true where the number
// shows with its asked decimals, or where inf or nan fits whole.
TEST(NumberText, FitsTheWidthInTheLongestFormThatFits) {
    struct Case {
        double value;
        int width;
        int decimals;
        Align align;
        const char* text;
        bool ownForm;
    } cases[] = {
        {1000.0, 8, 2, Align::Left, "1000.00 ", true}, {35.0, 5, 2, Align::Right, "35.00", true},
        {100.0, 5, 2, Align::Right, "100.0", false},   {123456.0, 5, 2, Align::Right, "1e+05", false},
        {-1e15, 8, 2, Align::Left, "-1e+15  ", false}, {1.2345678e20, 8, 2, Align::Left, "1.23e+20", false},
        {-1e300, 5, 2, Align::Right, "*****", false},  {INFINITY, 9, 2, Align::Right, "      inf", true},
        {-NAN, 9, 2, Align::Right, "      nan", true}, {NAN, 2, 2, Align::Left, "**", false},
    };
    for (const Case& c : cases) {
        char out[16];
        EXPECT_EQ(fitNumber(out, sizeof out, c.value, c.width, c.decimals, c.align), c.ownForm) << c.text;
        EXPECT_STREQ(out, c.text);
    }
    // The buffer bounds the width.
    char small[4];
    // Four bytes hold three characters and the terminator, so the asked width of 8 shrinks to 3,
    // and even 1e+05 is too long for that.
    EXPECT_FALSE(fitNumber(small, sizeof small, 123456.0, 8, 2, Align::Left));
    EXPECT_STREQ(small, "***");
}

TEST(NumberText, IntsAndFloatConversion) {
    char out[8];
    EXPECT_TRUE(fitInt(out, sizeof out, 7, 2));
    EXPECT_STREQ(out, "7 ");
    EXPECT_TRUE(fitInt(out, sizeof out, -9, 2));
    EXPECT_STREQ(out, "-9");
    EXPECT_FALSE(fitInt(out, sizeof out, 100, 2));
    EXPECT_STREQ(out, "**");

    EXPECT_EQ(toFloat32(12.345), 12.345f);
    EXPECT_EQ(toFloat32(3.4028235e38), FLT_MAX);  // rounds down to the largest float
    EXPECT_EQ(toFloat32(1e39), INFINITY);
    EXPECT_EQ(toFloat32(-1e300), -INFINITY);
    // NaN compares unequal to itself, so EXPECT_EQ cannot check this one.
    EXPECT_TRUE(std::isnan(toFloat32(NAN)));
}

TEST(NumberText, AmountsHaveTheirCentsAndNoNegativeZero) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0.00"},          {-0.0, "0.00"},    {-0.004, "0.00"},
        {0.004, "0.00"},        {-0.005, "-0.01"}, {1245993.18, "1245993.18"},
        {-4203.94, "-4203.94"}, {612.4, "612.40"}, {1e15, "1000000000000000.00"}, {-NAN, "nan"}, {-INFINITY, "-inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatAmount(c.value), c.text) << c.value;
    }
}

// Money in a field: formatAmount's text padded to the width where it fits,
// a shorter form of the same value where it does not.
TEST(NumberText, AmountsInAFieldAreFormatAmountsTextWhereItFits) {
    struct Case {
        double value;
        int width;
        Align align;
        const char* text;
    };
    const Case cases[] = {
        {-0.004, 8, Align::Left, "0.00    "},      {-0.0, 9, Align::Right, "     0.00"},
        {612.4, 8, Align::Left, "612.40  "},       {-4203.94, 8, Align::Right, "-4203.94"},
        {1245993.18, 9, Align::Right, "1245993.2"}, {12345678.9, 8, Align::Left, "12345679"},
        {NAN, 8, Align::Left, "nan     "},
    };
    for (const Case& c : cases) {
        char out[16];
        fitAmount(out, sizeof out, c.value, c.width, c.align);
        EXPECT_STREQ(out, c.text) << c.value;
    }
}

TEST(NumberText, AnAmountToTheCentIsWhatPrintingItShows) {
    // Exact halves of a cent as doubles (0.125, 2.675 lies below its half),
    // values a hair from a half, large and negative ones, and a sweep of
    // sums such as the advice makes: each the value "%.2f" prints, read back.
    std::vector<double> values = {0.125,      0.375,     2.675,    1.005,        -1.005,        0.004999999,
                                  0.005,      -0.005,    1835.185, 1e12 - 0.005, 123456789.125, 999999999999.995,
                                  1e14 + 0.5, -4203.945, 0.0,      -0.0};
    for (int i = 0; i < 20000; ++i)
        values.push_back((i * 7919 % 100003) / 1000.0 * (i % 2 == 0 ? 1.0 : -1.0) + i * 1e-7);
    for (double v : values) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", v);
        double printed = std::strtod(text, nullptr);
        EXPECT_EQ(toShownCents(v), printed) << text << " from " << v;
    }
    EXPECT_TRUE(std::isnan(toShownCents(NAN)));
    EXPECT_EQ(toShownCents(1e300), 1e300);
}

TEST(NumberText, LinesBreakBetweenWordsAndAmountsKeepTheirCentsWhereTheyFit) {
    const struct {
        const char* line;
        int width;
        std::vector<std::string> parts;
    } cases[] = {
        {"Eigen risico 99999999.00 + extra premie 75126847.58 = 175126846.58, schade 999999999.00",
         72,
         {"Eigen risico 99999999.00 + extra premie 75126847.58 = 175126846.58,", "schade 999999999.00"}},
        {"kort", 72, {"kort"}},
        {"", 72, {""}},
        {"een  twee", 4, {"een", "twee"}},
        {"123456789 x", 5, {"12345", "6789", "x"}},  // only a word longer than the line is split
    };
    for (const auto& c : cases) EXPECT_EQ(wrapAtSpaces(c.line, c.width), c.parts) << c.line;
    EXPECT_EQ(formatAmountWithin(1245993.18, 12), "1245993.18");
    EXPECT_EQ(formatAmountWithin(-0.001, 12), "0.00");
    EXPECT_EQ(formatAmountWithin(NAN, 12), "nan");
    EXPECT_EQ(formatAmountWithin(1245993.18, 9), "1245993.2");  // a shorter form only past the room
    EXPECT_EQ(formatAmountWithin(1e30, 12).size(), 5u);         // "1e+30"
}
