#include "ESeries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zemplo {

namespace {

// The tables as the standard lists them. They are typed, not computed: the two-digit
// series keep their historical values (2.7, 3.3, 4.7, 8.2 ...) that no rounding of
// 10^(i/24) gives, and E192 has 9.20 where the rounding gives 9.19.
constexpr std::array<int, 3> E3{10, 22, 47};
constexpr std::array<int, 6> E6{10, 15, 22, 33, 47, 68};
constexpr std::array<int, 12> E12{10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr std::array<int, 24> E24{10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                  33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
constexpr std::array<int, 192> E192{
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120,
    121, 123, 124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145,
    147, 149, 150, 152, 154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176,
    178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203, 205, 208, 210, 213,
    215, 218, 221, 223, 226, 229, 232, 234, 237, 240, 243, 246, 249, 252, 255, 258,
    261, 264, 267, 271, 274, 277, 280, 284, 287, 291, 294, 298, 301, 305, 309, 312,
    316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361, 365, 370, 374, 379,
    383, 388, 392, 397, 402, 407, 412, 417, 422, 427, 432, 437, 442, 448, 453, 459,
    464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556,
    562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673,
    681, 690, 698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816,
    825, 835, 845, 856, 866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988,
};

// E96 and E48 are every second and every fourth value of E192, by the series' definition.
template <std::size_t Step>
constexpr std::array<int, 192 / Step> EveryNth(const std::array<int, 192>& values)
{
    std::array<int, 192 / Step> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = values[i * Step];
    return out;
}
constexpr std::array<int, 96> E96 = EveryNth<2>(E192);
constexpr std::array<int, 48> E48 = EveryNth<4>(E192);

struct SeriesRow {
    std::string_view name;
    std::span<const int> decade;
    int digits;
};

constexpr std::array<SeriesRow, ESeriesCount> Rows{{
    {"E3", E3, 2},
    {"E6", E6, 2},
    {"E12", E12, 2},
    {"E24", E24, 2},
    {"E48", E48, 3},
    {"E96", E96, 3},
    {"E192", E192, 3},
}};

const SeriesRow& Row(ESeries series) { return Rows[static_cast<int>(series)]; }

// M * 10^X as ParseValue reads its engineering notation: a mantissa of 1 ... 999.x read
// as a decimal, then divided or multiplied by the prefix's power of a thousand (4.7n is
// 4.7 / 1e9, not the double nearest to 4.7e-9). So every value the design prints reads
// back to the same bits. Powers of ten up to 1e22 are exact, so each step rounds once.
constexpr std::array<double, 19> PowersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                              1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

double EngineeringValue(int M, int X, int digits)
{
    const int leading = X + digits - 1;  // the value lies in [10^leading, 10^(leading+1))
    const int group = leading >= 0 ? leading / 3 : -((2 - leading) / 3);
    const int shift = X - 3 * group;
    const double mantissa = shift >= 0 ? M * PowersOfTen[shift] : M / PowersOfTen[-shift];
    const double power = PowersOfTen[3 * std::abs(group)];
    return group >= 0 ? mantissa * power : mantissa / power;
}

}  // namespace

std::string_view ESeriesName(ESeries series) { return Row(series).name; }

std::optional<ESeries> FindESeries(std::string_view name)
{
    for (int i = 0; i < ESeriesCount; ++i) {
        const std::string_view candidate = Rows[i].name;
        const bool same = name.size() == candidate.size() &&
                          std::equal(name.begin(), name.end(), candidate.begin(),
                                     [](char a, char b) { return (a == 'e' ? 'E' : a) == b; });
        if (same)
            return static_cast<ESeries>(i);
    }
    return std::nullopt;
}

std::span<const int> ESeriesDecade(ESeries series) { return Row(series).decade; }

int ESeriesDigits(ESeries series) { return Row(series).digits; }

PartRange StandardRange(PartKind kind)
{
    return kind == PartKind::Resistor ? PartRange{1.0, 10e6} : PartRange{1e-12, 10e-6};
}

std::vector<double> ESeriesValues(ESeries series, double min, double max)
{
    std::vector<double> values;
    if (!(min > 0.0) || !(max >= min) || !std::isfinite(max))
        return values;
    const SeriesRow& row = Row(series);
    // Decades from one below the lowest to one above the highest cover the range whatever
    // the rounding of the logarithms.
    // The prefixes reach from p to T, so the decades are kept within 1e-15 ... 1e15.
    const int first = std::max(static_cast<int>(std::floor(std::log10(min))) - 1, -15);
    const int last = std::min(static_cast<int>(std::floor(std::log10(max))) + 1, 15);
    for (int decade = first; decade <= last; ++decade) {
        for (const int mantissa : row.decade) {
            const double value = EngineeringValue(mantissa, decade - (row.digits - 1), row.digits);
            if (value >= min && value <= max)
                values.push_back(value);
        }
    }
    return values;
}

std::vector<double> ESeriesValues(ESeries series, PartKind kind)
{
    const PartRange range = StandardRange(kind);
    return ESeriesValues(series, range.min, range.max);
}

std::vector<double> ESeriesValues(const PartWindow& window)
{
    return ESeriesValues(window.series, window.min, window.max);
}

double DistanceFromMiddle(const PartWindow& window, std::span<const double> resistors)
{
    if (resistors.empty())
        return 0.0;
    double sum = 0.0;
    for (const double r : resistors)
        sum += std::log(r);
    return std::fabs(sum / static_cast<double>(resistors.size()) - 0.5 * (std::log(window.min) + std::log(window.max)));
}

double NearestESeriesValue(ESeries series, double value)
{
    if (!(value > 0.0) || !std::isfinite(value))
        return std::numeric_limits<double>::quiet_NaN();
    // Neighbouring values of every series lie within a factor 2.2 of each other.
    const std::vector<double> values = ESeriesValues(series, value / 3.0, value * 3.0);
    const auto above = std::lower_bound(values.begin(), values.end(), value);
    if (above == values.begin() || above == values.end())
        return values.empty() ? std::numeric_limits<double>::quiet_NaN() : *(above == values.end() ? above - 1 : above);
    const double upper = *above, lower = *(above - 1);
    return upper / value < value / lower ? upper : lower;
}

double SnapToESeries(ESeries series, PartKind kind, double value)
{
    if (!(value > 0.0) || std::isnan(value))
        return std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> values = ESeriesValues(series, kind);
    const auto above = std::lower_bound(values.begin(), values.end(), value);
    if (above == values.begin())
        return values.front();
    if (above == values.end())
        return values.back();
    const double upper = *above, lower = *(above - 1);
    // Nearest in relative terms: compare value/lower with upper/value.
    return upper / value < value / lower ? upper : lower;
}

}  // namespace zemplo
