/*
 * Turns doubles into text through one helper, Write, which runs std::to_chars on a stack buffer
 * and gives an empty string if that fails. The significant, round-trip and decimal forms differ
 * only in the notation and precision they pass on. FormatCompact and FormatSignedPercent build on
 * the fixed decimals, while FormatEngCompact trims what FormatEng returns.
 */
#include "Format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

#include "Notation.h"

namespace zemplo {

namespace {

// More digits than a double has in any notation; the caps keep a hostile argument from
// asking to_chars for more than the buffer below holds.
constexpr int MostSignificant = 40;
constexpr int MostDecimals = 340;

// DBL_MAX has 309 integer digits; sign, point and MostDecimals decimals fit beside them.
using Buffer = std::array<char, 1 + 309 + 1 + MostDecimals + 16>;

// With no format arguments to_chars picks the shortest text that reads back to the same value,
// which FormatShortest relies on.
template <class... Format>
std::string Write(double value, Format... format)
{
    Buffer buffer;
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format...);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string();
}

}  // namespace

std::string FormatSignificant(double value, int significant)
{
    return Write(value, std::chars_format::general, std::clamp(significant, 0, MostSignificant));
}

std::string FormatRoundTrip(double value) { return FormatSignificant(value, 17); }

std::string FormatDecimals(double value, int decimals)
{
    return Write(value, std::chars_format::fixed, std::clamp(decimals, 0, MostDecimals));
}

std::string FormatCompact(double value, int decimals)
{
    std::string text = FormatDecimals(value, decimals);
    // Without a point the trailing zeros are integer digits: 100 at zero decimals must not shrink
    // to 1.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

std::string FormatShortest(double value) { return Write(value); }

std::string FormatSignedPercent(double fraction, int decimals)
{
    const std::string digits = FormatDecimals(fraction * 100.0, decimals);
    return (fraction >= 0.0 ? "+" : "") + digits + "%";
}

std::string FormatEngCompact(double value)
{
    std::string text = FormatEng(value, 9, 3);
    text.erase(0, text.find_first_not_of(' '));
    // The last character is the prefix letter, or a blank where there is none: "4.700n" ends as
    // "4.7n", and "976.000 " as "976".
    const char prefix = text.back();
    const bool hasPrefix = prefix != ' ' && !(prefix >= '0' && prefix <= '9');
    std::string mantissa = text.substr(0, text.size() - 1);
    while (mantissa.find('.') != std::string::npos && (mantissa.back() == '0' || mantissa.back() == '.')) {
        const bool point = mantissa.back() == '.';
        mantissa.pop_back();
        if (point)
            break;
    }
    return mantissa + (hasPrefix ? std::string(1, prefix) : std::string());
}

}  // namespace zemplo
