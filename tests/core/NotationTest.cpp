#include "Notation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <locale>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;
using zemplo::FormatEng;
using zemplo::FormatFixed;
using zemplo::FormatGrouped;
using zemplo::ParseValue;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Widths are capped at this many characters, so a hostile width cannot allocate without bound.
constexpr int kWidthCap = 1000;

std::string Printable(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text.substr(0, 60)) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[12];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    if (text.size() > 60)
        out += "...(" + std::to_string(text.size()) + " units)";
    return out;
}

// Restores the flag even when an assertion leaves the test early.
class PadNumbersOff {
public:
    PadNumbersOff() { zemplo::PadNumbers = false; }
    ~PadNumbersOff() { zemplo::PadNumbers = true; }
};

// ---- Reading ----------------------------------------------------------------------------

struct ReadCase {
    std::u16string_view text;
    double expected;
};

TEST(ParseValue, ReadsNumbersWithPrefixes)
{
    // Expected values use the same arithmetic the reading prescribes: small prefixes divide,
    // large ones multiply, so the comparison is exact.
    const ReadCase cases[] = {
        {u"1k", 1.0 * 1e3},
        {u"0.1u", 0.1 / 1e6},
        {u"100n", 100.0 / 1e9},
        {u"2.2M", 2.2 * 1e6},
        {u"  33p  ", 33.0 / 1e12},
        // Blanks and commas vanish before the number is split off.
        {u"4.7 k", 4.7 * 1e3},
        {u"4 700", 4700.0},
        {u"4,700", 4700.0},
        {u"1,5", 15.0},
        // E and e belong to the number; m is milli, M mega.
        {u"1meg", 1.0 / 1e3},
        {u"1Meg", 1.0 * 1e6},
        {u"1e3", 1000.0},
        {u"1E3k", 1e3 * 1e3},
        // A first letter that is no prefix is ignored, as is everything after the prefix.
        {u"100Hz", 100.0},
        {u"1x", 1.0},
        {u"0x10", 0.0},  // no hexadecimal: the x is a unit letter
        {u"1.5k\u03A9", 1.5 * 1e3},
        {u"1k5", 1.0 * 1e3},
        {u"10\u00B5", 10.0},  // micro sign: no prefix
        // Full-width letters and the Greek mu.
        {u"10ｋ", 10.0 * 1e3},
        {u"47ｍ", 47.0 / 1e3},
        {u"10Ｍ", 10.0 * 1e6},
        {u"10μ", 10.0 / 1e6},
        // Signs and the forms either side of the point may take.
        {u"-2.2k", -2.2 * 1e3},
        {u"+.5e-3", 0.5e-3},
        {u"1.", 1.0},
        {u".5", 0.5},
        {u"0001.2500E+0002", 125.0},
        // Control characters are trimmed at the ends and before the suffix.
        {u"\t1k\r\n", 1.0 * 1e3},
        {u"4.7\tk", 4.7 * 1e3},
        {std::u16string_view(u"1\0k", 3), 1.0 * 1e3},
        {u"4\t700", 4.0},  // the suffix "700" starts with no prefix letter
        // Underflow reads as zero of the right sign; overflow of the scaled value is NaN.
        {u"1e-400", 0.0},
        {u"1e-320p", 1e-320 / 1e12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Printable(c.text));
        EXPECT_EQ(ParseValue(c.text), c.expected);
    }

    EXPECT_TRUE(std::signbit(ParseValue(u"-0")));
    EXPECT_TRUE(std::signbit(ParseValue(u"-1e-400")));
}

TEST(ParseValue, EveryPrefixLetterScalesByItsRow)
{
    // For 951.7, dividing by 10^n and multiplying by 10^-n round differently for every
    // small prefix (and for k and G); 963.55 does so for M and T. Exact comparison thus
    // checks both the letter's row and how its scale is applied.
    struct Group {
        std::u16string_view letters;
        double (*scale)(double);
    };
    const Group groups[] = {
        {u"pPｐＰ", [](double v) { return v / 1e12; }},
        {u"nNｎＮ", [](double v) { return v / 1e9; }},
        {u"uUｕＵμ", [](double v) { return v / 1e6; }},
        {u"mｍ", [](double v) { return v / 1e3; }},
        {u"kKｋＫ", [](double v) { return v * 1e3; }},
        {u"MＭ", [](double v) { return v * 1e6; }},
        {u"gGｇＧ", [](double v) { return v * 1e9; }},
        {u"tTｔＴ", [](double v) { return v * 1e12; }},
        {u"HFxZ\u03A9\u00B5ｈＺ", [](double v) { return v; }},  // letters that are no prefix
    };
    const struct {
        std::u16string_view text;
        double value;
    } numbers[] = {{u"951.7", 951.7}, {u"963.55", 963.55}};
    for (const auto& g : groups) {
        for (const auto& n : numbers) {
            for (char16_t letter : g.letters) {
                const std::u16string text = std::u16string(n.text) + letter;
                SCOPED_TRACE(Printable(text));
                EXPECT_EQ(ParseValue(text), g.scale(n.value));
            }
        }
    }
}

TEST(ParseValue, UnreadableTextIsNaN)
{
    const std::u16string_view cases[] = {
        u"k", u"", u"   ", u",", u"\t\r\n", u"\u221E", u"１２", u"1.2.3", u"+-1", u"--1", u"1-2",
        u"e3", u".", u"1e", u"1e+", u"1e3.5", u"1e--3", u"-", u"..5", u"inf", u"nan",
        u"k1", u"\u00A01", u"1e999", u"1e308k", u"-1e308T", std::u16string_view(u"\0", 1),
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(Printable(text));
        EXPECT_TRUE(std::isnan(ParseValue(text)));
    }
}

TEST(ParseValue, HandlesMegabyteTexts)
{
    const std::size_t mb = std::size_t{1} << 20;
    const std::u16string digits(mb, u'9');
    EXPECT_TRUE(std::isnan(ParseValue(digits)));  // about 1e1048576: overflow

    const std::u16string tiny = u"0." + std::u16string(mb, u'0') + u"1k";
    EXPECT_EQ(ParseValue(tiny), 0.0);

    const std::u16string padded = std::u16string(mb, u' ') + u"1,0,0k" + std::u16string(mb, u'\n');
    EXPECT_EQ(ParseValue(padded), 100.0 * 1e3);

    EXPECT_TRUE(std::isnan(ParseValue(std::u16string(mb, u','))));
}

// ---- Writing ----------------------------------------------------------------------------

struct FormatCase {
    double value;
    int width;
    int digits;
    std::string_view expected;
};

std::string Describe(const FormatCase& c)
{
    return "value " + std::to_string(c.value) + " width " + std::to_string(c.width) + " digits " +
           std::to_string(c.digits);
}

TEST(FormatFixed, PadsOnlyWhilePadNumbersIsSet)
{
    EXPECT_EQ(FormatFixed(3.14159, 8, 2), "    3.14");
    EXPECT_EQ(FormatFixed(-2.5e-3, 8, 4), " -0.0025");
    EXPECT_EQ(FormatFixed(12345.678, 4, 1), "12345.7");  // never cut
    EXPECT_EQ(FormatFixed(1234567.0, 12, 0), "     1234567");  // no grouping
    EXPECT_EQ(FormatFixed(-0.0, 7, 3), " -0.000");

    PadNumbersOff off;
    EXPECT_EQ(FormatFixed(3.14159, 8, 2), "3.14");
    EXPECT_EQ(FormatEng(1591.5494, 10, 5), "1.59155k");
    EXPECT_EQ(FormatGrouped(1234.5, 10, 1), "   1,234.5");  // grouping always pads
}

TEST(FormatGrouped, GroupsTheIntegerPartInThrees)
{
    const FormatCase cases[] = {
        {1234567.891, 12, 2, "1,234,567.89"},
        {-1234, 8, 0, "  -1,234"},
        {-123456, 10, 0, "  -123,456"},
        {123.4, 8, 1, "   123.4"},
        {2, 10, 5, "   2.00000"},
        {999, 0, 0, "999"},
        {1000, 0, 0, "1,000"},
        {-999.9999, 0, 2, "-1,000.00"},  // rounding adds the fourth digit
        {-100000, 0, 0, "-100,000"},
        {123456789012.0, 3, 0, "123,456,789,012"},
        {-0.0, 6, 2, " -0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c));
        EXPECT_EQ(FormatGrouped(c.value, c.width, c.digits), c.expected);
    }
}

TEST(FormatFixed, NaNIsAnAsteriskFieldOfTheWidth)
{
    const FormatCase cases[] = {
        {kNaN, 10, 5, " ******** "},
        {kNaN, 3, 0, " * "},
        {kNaN, 2, 3, "  "},
        {kNaN, 1, 3, "  "},
        {kNaN, 0, 3, "  "},
        {kNaN, -7, -1, "  "},
    };
    for (bool pad : {true, false}) {
        zemplo::PadNumbers = pad;
        for (const auto& c : cases) {
            SCOPED_TRACE(Describe(c) + (pad ? " padded" : " unpadded"));
            EXPECT_EQ(FormatFixed(c.value, c.width, c.digits), c.expected);
            EXPECT_EQ(FormatGrouped(c.value, c.width, c.digits), c.expected);
        }
    }
    zemplo::PadNumbers = true;
}

TEST(FormatEng, PicksThePrefixAndKeepsTheWidth)
{
    const FormatCase cases[] = {
        {1591.5494, 10, 5, "  1.59155k"},
        {0, 8, 4, " 0.0000 "},
        {0.00047, 8, 3, "470.000u"},
        {-2200, 8, 2, "  -2.20k"},
        {1e-7, 10, 5, "100.00000n"},
        {1e-15, 8, 3, "  0.001p"},
        {999999.9, 10, 3, "    1.000M"},
        {1.5e12, 10, 5, "  1.50000T"},
        {150e6, 8, 5, "150.00000M"},  // a wide mantissa is never cut
        {4.7e-9, 8, 2, "   4.70n"},
        {1e-3, 8, 2, "   1.00m"},
        {-1e-20, 8, 3, " -0.000p"},
        {std::numeric_limits<double>::denorm_min(), 10, 3, "    0.000p"},
        {-0.0, 8, 4, "-0.0000 "},
        // Rounding guard: a mantissa that would print as 1000 moves up one prefix.
        {999.9996, 8, 3, "  1.000k"},
        {999.9994, 9, 3, " 999.999 "},
        {999.6, 6, 0, "    1k"},
        {-999.6e-6, 6, 0, "   -1m"},
        // The guard sits a thousandth of a unit below the rounding point, so a mantissa
        // inside that sliver still prints as 1000 with the lower prefix.
        {999.9995005, 9, 3, "1000.000 "},
        {999.4e12, 10, 1, "    999.4T"},
        // Past T, infinities and NaN: the asterisk field of the whole width.
        {999.9996e12, 10, 3, " ******** "},
        {1e15, 8, 2, " ****** "},
        {std::numeric_limits<double>::max(), 5, 0, " *** "},
        {kInf, 10, 5, " ******** "},
        {-kInf, 10, 5, " ******** "},
        {kNaN, 10, 5, " ******** "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c));
        EXPECT_EQ(FormatEng(c.value, c.width, c.digits), c.expected);
    }
}

// ---- Locale independence ----------------------------------------------------------------

TEST(Notation, IgnoresACommaDecimalLocale)
{
#if defined(_WIN32)
    const char* const german = "German_Germany.1252";  // the C runtime's name
#else
    const char* const german = "de_DE.UTF-8";
#endif
    if (std::setlocale(LC_ALL, german) == nullptr)
        GTEST_SKIP() << "locale " << german << " is not installed";
    [[maybe_unused]] bool cppLocale = true;
    try {
        std::locale::global(std::locale(german));
    } catch (const std::runtime_error&) {
        cppLocale = false;
    }

    const double readDot = ParseValue(u"1.5k");
    const double readComma = ParseValue(u"1,5");
    const std::string eng = FormatEng(1591.5494, 10, 5);
    const std::string grouped = FormatGrouped(1234567.891, 12, 2);

    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");

#if !defined(_WIN32)
    EXPECT_TRUE(cppLocale);  // MinGW's C++ library knows no locale but "C"
#endif
    EXPECT_EQ(readDot, 1500.0);
    EXPECT_EQ(readComma, 15.0);
    EXPECT_EQ(eng, "  1.59155k");
    EXPECT_EQ(grouped, "1,234,567.89");
}

// ---- Hostile input ----------------------------------------------------------------------

std::u16string RandomText(std::mt19937_64& rng)
{
    static const std::u16string_view alphabet =
        u"0123456789+-.eE, \t\r\n\0pnumkMgtPNUKGTHzx\u00B5\u03BC\u03A9\u221Eｐｍｋｕ１Ｍ\u3000\u00A0"sv;
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<std::size_t> length(0, 24);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> unit(0, 0xFFFF);
    std::uniform_int_distribution<int> surrogate(0xD800, 0xDFFF);

    std::u16string text;
    const int k = kind(rng);
    const std::size_t n = length(rng);
    if (k < 55) {  // characters the reader cares about
        for (std::size_t i = 0; i < n; ++i)
            text.push_back(alphabet[pick(rng)]);
    } else if (k < 80) {  // any code unit at all
        for (std::size_t i = 0; i < n; ++i)
            text.push_back(static_cast<char16_t>(unit(rng)));
    } else if (k < 98) {  // a plausible number with a stray surrogate or NUL somewhere
        text = u"-12.5e-3k";
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(n % (text.size() + 1)),
                    (k & 1) ? static_cast<char16_t>(surrogate(rng)) : u'\0');
    } else {  // a long run of digits with an exponent and prefix
        text.assign(1000 + n * 200, u'7');
        text += (k & 1) ? u"e-999999p" : u".5E+300T";
    }
    return text;
}

double RandomValue(std::mt19937_64& rng)
{
    static const double hostile[] = {
        kNaN, kInf, -kInf, 0.0, -0.0, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), -1e-310, 999.9995, 1e15,
    };
    std::uniform_int_distribution<int> kind(0, 9);
    if (kind(rng) == 0)
        return hostile[std::uniform_int_distribution<std::size_t>(0, std::size(hostile) - 1)(rng)];
    const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-30.0, 30.0)(rng));
    return (rng() & 1) ? -magnitude : magnitude;
}

int RandomInt(std::mt19937_64& rng, int low, int high)
{
    static const int hostile[] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -1, 0, 1, 2,
                                  kWidthCap + 1, 100000, 340, 341};
    if (std::uniform_int_distribution<int>(0, 9)(rng) == 0)
        return hostile[std::uniform_int_distribution<std::size_t>(0, std::size(hostile) - 1)(rng)];
    return std::uniform_int_distribution<int>(low, high)(rng);
}

TEST(ParseValue, RandomTextIsNaNOrFinite)
{
    std::mt19937_64 rng(0x5EED0001);
    for (int i = 0; i < 100000; ++i) {
        const std::u16string text = RandomText(rng);
        const double v = ParseValue(text);
        if (!std::isnan(v) && !std::isfinite(v)) {
            ADD_FAILURE() << "infinite result for " << Printable(text);
            return;
        }
    }
    // A lone megabyte of number characters, not a valid number.
    std::u16string huge(std::size_t{1} << 20, u'1');
    huge[huge.size() / 2] = u'.';
    huge[huge.size() / 3] = u'.';
    EXPECT_TRUE(std::isnan(ParseValue(huge)));
}

TEST(FormatEng, RandomValuesReadBack)
{
    std::mt19937_64 rng(0x5EED0002);
    std::uniform_real_distribution<double> exponent(-15.0, std::log10(9.9e14));
    for (int i = 0; i < 30000; ++i) {
        const double magnitude = std::pow(10.0, exponent(rng));
        const double v = (rng() & 1) ? -magnitude : magnitude;
        const std::string text = FormatEng(v, 12, 6);
        const double back = ParseValue(std::u16string(text.begin(), text.end()));
        // Six decimals of a mantissa of at least 1, or of pico when the value is below it.
        const double tolerance = std::max(1e-5 * magnitude, 1e-18);
        if (text.size() != 12 || !(std::fabs(back - v) <= tolerance)) {
            ADD_FAILURE() << "value " << v << " wrote \"" << text << "\" read back " << back;
            return;
        }
    }
}

TEST(Notation, HostileFormatArgumentsGiveSaneTexts)
{
    std::mt19937_64 rng(0x5EED0003);
    for (int i = 0; i < 20000; ++i) {
        const double v = RandomValue(rng);
        const int width = RandomInt(rng, -5, 20);
        const int digits = RandomInt(rng, -3, 20);
        const std::size_t minSize = static_cast<std::size_t>(std::clamp(width, 1, kWidthCap));
        zemplo::PadNumbers = (i % 4) != 0;

        const std::string fixed = FormatFixed(v, width, digits);
        const std::string grouped = FormatGrouped(v, width, digits);
        const std::string eng = FormatEng(v, width, digits);
        const auto describe = [&] {
            return "value " + std::to_string(v) + " width " + std::to_string(width) + " digits " +
                   std::to_string(digits) + (zemplo::PadNumbers ? "" : " unpadded");
        };

        bool ok = !fixed.empty() && !grouped.empty() && !eng.empty() && grouped.size() >= minSize &&
                  fixed.size() < 2 * kWidthCap && grouped.size() < 3 * kWidthCap && eng.size() < 2 * kWidthCap;
        if (zemplo::PadNumbers)
            ok = ok && fixed.size() >= minSize && eng.size() >= minSize;
        // Grouping only adds commas: both texts read as the same number.
        if (ok && std::isfinite(v)) {
            const std::u16string f(fixed.begin(), fixed.end());
            const std::u16string g(grouped.begin(), grouped.end());
            const double fixedBack = ParseValue(f);
            ok = fixedBack == ParseValue(g);
            const int d = std::clamp(digits, 0, 340);
            // Off by at most half a unit of the last decimal written (never below the smallest double).
            const double halfUnit = std::max(0.5 * std::pow(10.0, -d), std::numeric_limits<double>::denorm_min());
            ok = ok && std::fabs(fixedBack - v) <= halfUnit + 1e-15 * std::fabs(v);
        }
        if (!ok) {
            zemplo::PadNumbers = true;
            ADD_FAILURE() << describe() << ": \"" << fixed << "\" \"" << grouped << "\" \"" << eng << "\"";
            return;
        }
    }
    zemplo::PadNumbers = true;
}

}  // namespace
