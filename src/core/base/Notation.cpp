#include "Notation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

namespace zemplo {

bool PadNumbers = true;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The program uses widths 5-12 and 0-5 decimals. The caps only keep a hostile argument
// from allocating without bound: 340 decimals reach past the smallest denormal.
constexpr int kMaxWidth = 1000;
constexpr int kMaxDigits = 340;

int ClampWidth(int width) { return std::clamp(width, 0, kMaxWidth); }
int ClampDigits(int digits) { return std::clamp(digits, 0, kMaxDigits); }

// ---- Reading --------------------------------------------------------------------------

// Blanks and control characters: trimmed at both ends of the text and before the suffix.
bool IsBlankOrControl(char16_t c) { return c <= u' '; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNumberChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
}

// The place of a letter in these lists, counted from 0 and taken modulo 8, picks the scale.
// The search is exact and stops at the first match, so "m" is milli and "M" mega while
// every other letter reads the same in either case. The full-width list is searched only
// when the ASCII one has no match; its third group adds the Greek mu (not the micro sign).
constexpr std::u16string_view kAsciiPrefixes = u"pnumkMgtPNUmKMGT";
constexpr std::u16string_view kWidePrefixes = u"ｐｎｕｍｋＭｇｔＰＮＵｍＫＭＧＴＰＮμｍＫＭＧＴ";
static_assert(kAsciiPrefixes.size() == 16 && kWidePrefixes.size() == 24);

// Small prefixes divide and large ones multiply, so that 100p is 100 / 1e12 bit for bit
// (multiplying by 1e-12 would round differently).
double ApplyPrefix(double value, std::size_t row)
{
    switch (row) {
    case 0: return value / 1e12;
    case 1: return value / 1e9;
    case 2: return value / 1e6;
    case 3: return value / 1e3;
    case 4: return value * 1e3;
    case 5: return value * 1e6;
    case 6: return value * 1e9;
    default: return value * 1e12;
    }
}

// Reads `number` (ASCII, made only of number characters) with the grammar
//   [+-] digits [. digits] [(e|E) [+-] digits], at least one mantissa digit,
// where either side of the point may be empty ("1.", ".5"). Anything else is NaN:
// from_chars alone would also take "inf", "nan" and stop early on "1.2.3".
double ConvertNumber(std::string_view number)
{
    const std::size_t n = number.size();
    std::size_t i = 0;
    bool negative = false;
    if (i < n && (number[i] == '+' || number[i] == '-')) {
        negative = number[i] == '-';
        ++i;
    }
    const std::size_t unsignedStart = i;

    const std::size_t intStart = i;
    while (i < n && IsDigit(number[i]))
        ++i;
    const std::string_view intDigits = number.substr(intStart, i - intStart);

    std::string_view fracDigits;
    if (i < n && number[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < n && IsDigit(number[i]))
            ++i;
        fracDigits = number.substr(fracStart, i - fracStart);
    }
    if (intDigits.empty() && fracDigits.empty())
        return kNaN;

    // The exponent's value, saturated: only its sign and rough size matter below.
    std::int64_t exponent = 0;
    if (i < n && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (number[i] == '+' || number[i] == '-')) {
            expNegative = number[i] == '-';
            ++i;
        }
        const std::size_t expStart = i;
        while (i < n && IsDigit(number[i])) {
            exponent = std::min<std::int64_t>(exponent * 10 + (number[i] - '0'), std::int64_t{1} << 40);
            ++i;
        }
        if (i == expStart)
            return kNaN;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return kNaN;

    // from_chars takes no "+"; the sign is applied afterwards so that "-0" stays -0.
    const char* first = number.data() + unsignedStart;
    const char* last = number.data() + n;
    double magnitude = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, magnitude, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Out of range either way; tell overflow (NaN) from underflow (zero) by the
        // decimal exponent of the leading non-zero digit.
        const auto nonZero = [](char c) { return c != '0'; };
        std::int64_t leading = 0;
        if (const auto it = std::find_if(intDigits.begin(), intDigits.end(), nonZero); it != intDigits.end()) {
            leading = static_cast<std::int64_t>(intDigits.end() - it) - 1;
        } else {
            const auto jt = std::find_if(fracDigits.begin(), fracDigits.end(), nonZero);
            leading = -static_cast<std::int64_t>(jt - fracDigits.begin()) - 1;
        }
        if (leading + exponent >= 0)
            return kNaN;
        magnitude = 0.0;
    } else if (ec != std::errc() || ptr != last) {
        return kNaN;
    }
    return negative ? -magnitude : magnitude;
}

// ---- Writing --------------------------------------------------------------------------

// NaN's field: asterisks between two blanks, `width` characters, never fewer than two.
std::string AsteriskField(int width)
{
    std::string field(static_cast<std::size_t>(std::max(width, 2)), '*');
    field.front() = ' ';
    field.back() = ' ';
    return field;
}

// Fixed point with exactly `digits` decimals, no grouping, "." as separator whatever the
// locale. to_chars rounds correctly from the binary value.
std::string FixedText(double value, int digits)
{
    // DBL_MAX has 309 integer digits; with sign, point and kMaxDigits decimals this fits.
    std::array<char, 1 + 309 + 1 + kMaxDigits + 16> buffer;
    const auto [ptr, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, digits);
    if (ec != std::errc())
        return "*";  // unreachable with the buffer above; keeps a text rather than failing
    return std::string(buffer.data(), ptr);
}

void PadLeft(std::string& text, int width)
{
    if (text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
}

struct EngRow {
    double divisor;
    char letter;
};

constexpr std::array<EngRow, 9> kEngRows{{
    {1e-12, 'p'},
    {1e-9, 'n'},
    {1e-6, 'u'},
    {1e-3, 'm'},
    {1.0, ' '},  // a blank keeps the width of every result
    {1e3, 'k'},
    {1e6, 'M'},
    {1e9, 'G'},
    {1e12, 'T'},
}};
constexpr std::size_t kUnityRow = 4;

}  // namespace

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

double ParseValue(std::u16string_view text)
{
    try {
        std::size_t begin = 0;
        std::size_t end = text.size();
        while (begin < end && IsBlankOrControl(text[begin]))
            ++begin;
        while (end > begin && IsBlankOrControl(text[end - 1]))
            --end;

        // Blanks and commas go before the number is split off, so "4.7 k", "4 700" and
        // "4,700" all read as 4700. The number part is collected as ASCII on the way.
        std::string number;
        std::size_t pos = begin;
        for (; pos < end; ++pos) {
            const char16_t c = text[pos];
            if (c == u',' || c == u' ')
                continue;
            if (!IsNumberChar(c))
                break;
            number.push_back(static_cast<char>(c));
        }

        const double value = ConvertNumber(number);
        if (std::isnan(value))
            return kNaN;

        // The suffix's first character, past control characters, picks the prefix.
        // Whatever follows it (a unit, more digits as in "1k5") is ignored.
        for (; pos < end; ++pos) {
            const char16_t c = text[pos];
            if (c == u',' || IsBlankOrControl(c))
                continue;
            std::size_t place = kAsciiPrefixes.find(c);
            if (place == std::u16string_view::npos)
                place = kWidePrefixes.find(c);
            if (place == std::u16string_view::npos)
                return value;  // a unit letter such as the H of Hz: no scaling
            const double scaled = ApplyPrefix(value, place % 8);
            return std::isfinite(scaled) ? scaled : kNaN;
        }
        return value;
    } catch (const std::bad_alloc&) {
        // Only a text of gigabytes gets here; it is unreadable like any other bad text.
        return kNaN;
    }
}

std::string FormatFixed(double value, int width, int digits)
{
    width = ClampWidth(width);
    if (std::isnan(value))
        return AsteriskField(width);
    std::string text = FixedText(value, ClampDigits(digits));
    if (PadNumbers)
        PadLeft(text, width);
    return text;
}

std::string FormatGrouped(double value, int width, int digits)
{
    width = ClampWidth(width);
    if (std::isnan(value))
        return AsteriskField(width);
    std::string text = FixedText(value, ClampDigits(digits));

    // Group the integer digits in threes leftwards from the separator; the sign is not a
    // digit, so a comma never follows it. Infinities have no digits and stay as they are.
    const std::size_t intBegin = (!text.empty() && text.front() == '-') ? 1 : 0;
    std::size_t intEnd = intBegin;
    while (intEnd < text.size() && IsDigit(text[intEnd]))
        ++intEnd;
    for (std::size_t at = intEnd; at >= intBegin + 4; at -= 3)
        text.insert(at - 3, 1, ',');

    PadLeft(text, width);
    return text;
}

std::string FormatEng(double value, int width, int digits)
{
    width = ClampWidth(width);
    digits = ClampDigits(digits);
    if (!std::isfinite(value))
        return AsteriskField(width);

    const double magnitude = std::fabs(value);
    std::size_t row = kUnityRow;
    if (value != 0.0) {
        row = 0;  // below 1e-9 everything is written in p, however small
        while (row + 1 < kEngRows.size() && magnitude >= kEngRows[row + 1].divisor)
            ++row;
    }

    // A mantissa that would round up to 1000 at this many decimals moves to the next prefix,
    // so 999.9996 at 3 decimals is 1.000k rather than 1000.000.
    const double guard = std::exp(-digits * std::log(10.0));
    if (magnitude / kEngRows[row].divisor > 1000.0 - 0.499 * guard)
        ++row;
    if (row >= kEngRows.size())
        return AsteriskField(width);  // would need a prefix beyond T

    const EngRow& chosen = kEngRows[row];
    return FormatFixed(value / chosen.divisor, width - 1, digits) + chosen.letter;
}

}  // namespace zemplo
