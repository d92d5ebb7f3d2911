/*
 * Checks number-to-text conversion against fixed strings, then against printf on random values,
 * and finally under a locale with a decimal comma. The expected notation is that of printf in the
 * C locale, including its rounding and its switch to exponents. The locale is shared by the whole
 * process, so the printf comparison needs the C locale in force, and the last test puts it back
 * after changing it.
 */
#include "Format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

using zemplo::FormatCompact;
using zemplo::FormatDecimals;
using zemplo::FormatRoundTrip;
using zemplo::FormatShortest;
using zemplo::FormatSignedPercent;
using zemplo::FormatSignificant;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(Format, Significant)
{
    struct Case {
        double value;
        int significant;
        const char* expected;
    };
    // The exponent X after rounding decides the form: plain when -4 <= X < significant. So 0.0001
    // stays plain and 0.00001 does not, and 999999.5 rounds to 1000000, whose X of 6 reaches the
    // limit.
    const Case cases[] = {
        {1591.5494, 6, "1591.55"},
        {1234567.0, 6, "1.23457e+06"},
        {999999.5, 6, "1e+06"},  // rounds up into the exponent form
        {100.0, 6, "100"},
        {0.0001, 6, "0.0001"},
        {0.00001, 6, "1e-05"},
        {1e-7, 6, "1e-07"},
        {-2.5, 4, "-2.5"},
        {0.4999, 4, "0.4999"},
        {0.1, 17, "0.10000000000000001"},
        {-1.7976931348623157e308, 17, "-1.7976931348623157e+308"},
        {0.0, 6, "0"},
        {-0.0, 6, "-0"},
        {NaN, 6, "nan"},
        {-Inf, 6, "-inf"},
        {1.25, 0, "1"},  // as printf: no digits means one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatSignificant(c.value, c.significant), c.expected);
    }
}

TEST(Format, DecimalsShortestAndPercent)
{
    EXPECT_EQ(FormatDecimals(3.0, 3), "3.000");
    EXPECT_EQ(FormatDecimals(-0.5, 2), "-0.50");
    EXPECT_EQ(FormatDecimals(12.5, 0), "12");   // ties to even, as printf
    EXPECT_EQ(FormatDecimals(0.125, 2), "0.12");  // 0.125 is exact in binary
    EXPECT_EQ(FormatDecimals(1e22, 0), "10000000000000000000000");
    // 301 digits before the point, the point and one decimal make 303.
    EXPECT_EQ(FormatDecimals(1e300, 1).size(), 303u);  // every digit, never cut
    EXPECT_EQ(FormatDecimals(5e-324, 3), "0.000");

    // 17 significant digits are enough to read any double back unchanged, at the price of showing
    // its binary error.
    EXPECT_EQ(FormatRoundTrip(0.1), "0.10000000000000001");
    EXPECT_EQ(FormatRoundTrip(1000.0), "1000");
    EXPECT_EQ(FormatRoundTrip(-1.5e-300), "-1.5000000000000001e-300");

    EXPECT_EQ(FormatCompact(12.5, 2), "12.5");
    EXPECT_EQ(FormatCompact(3.0, 2), "3");
    EXPECT_EQ(FormatCompact(100.0, 2), "100");  // zeros before the point stay
    EXPECT_EQ(FormatCompact(0.125, 2), "0.12");
    // Rounding leaves a negative zero, and here the sign goes too, unlike FormatSignificant, which
    // keeps "-0".
    EXPECT_EQ(FormatCompact(-0.001, 2), "0");
    EXPECT_EQ(FormatCompact(-7.25, 1), "-7.2");

    EXPECT_EQ(FormatShortest(0.1), "0.1");
    EXPECT_EQ(FormatShortest(3.0), "3");
    EXPECT_EQ(FormatShortest(123456.0), "123456");
    EXPECT_EQ(FormatShortest(1e22), "1e+22");
    EXPECT_EQ(FormatShortest(1.0 / 3.0), "0.3333333333333333");

    EXPECT_EQ(FormatSignedPercent(0.0012, 3), "+0.120%");
    EXPECT_EQ(FormatSignedPercent(-0.05, 3), "-5.000%");
    EXPECT_EQ(FormatSignedPercent(0.0, 3), "+0.000%");
}

// printf in the C locale is the notation these texts follow; compare on random values of
// every magnitude.
TEST(Format, AgreesWithPrintfInTheCLocale)
{
    // The fixed seed repeats the same values on each run, so a mismatch can be reproduced.
    std::mt19937_64 rng(21);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-320, 300);
    for (int i = 0; i < 3000; ++i) {
        const double value = mantissa(rng) * std::pow(10.0, exponent(rng));
        for (const int significant : {4, 6, 17}) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.*g", significant, value);
            ASSERT_EQ(FormatSignificant(value, significant), expected) << value;
        }
        // Below 1e30 the text has at most 35 characters and fits the buffer; near 1e300 snprintf
        // would cut it and the comparison would fail.
        if (std::abs(value) < 1e30) {
            char expected[128];
            std::snprintf(expected, sizeof expected, "%.3f", value);
            ASSERT_EQ(FormatDecimals(value, 3), expected) << value;
        }
    }
}

TEST(Format, IgnoresACommaDecimalLocale)
{
#if defined(_WIN32)
    const char* const german = "German_Germany.1252";
#else
    const char* const german = "de_DE.UTF-8";
#endif
    // A null return leaves the locale as it was, so skipping here needs no reset.
    if (std::setlocale(LC_ALL, german) == nullptr)
        GTEST_SKIP() << "locale " << german << " is not installed";
    // The texts are gathered first and checked only after the C locale is back, so neither the
    // checks nor later tests run with the comma.
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.6g", 1.25);
    const std::string significant = FormatSignificant(1.25, 6);
    const std::string decimals = FormatDecimals(-0.5, 2);
    const std::string shortest = FormatShortest(0.1);
    const std::string percent = FormatSignedPercent(0.0012, 3);
    std::setlocale(LC_ALL, "C");

    EXPECT_STREQ(printed, "1,25");  // the locale took effect
    EXPECT_EQ(significant, "1.25");
    EXPECT_EQ(decimals, "-0.50");
    EXPECT_EQ(shortest, "0.1");
    EXPECT_EQ(percent, "+0.120%");
}

}  // namespace
