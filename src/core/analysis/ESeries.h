#pragma once
// The standard series of preferred component values (E3 ... E192) and the values each
// one offers over the ranges of parts one can buy.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zemplo {

enum class ESeries { E3, E6, E12, E24, E48, E96, E192 };
inline constexpr int ESeriesCount = 7;

// "E3" ... "E192".
std::string_view ESeriesName(ESeries series);

// The series of a name such as "E24" or "e24"; nothing for any other text.
std::optional<ESeries> FindESeries(std::string_view name);

// One decade of the series as its table lists it, as integers of two significant digits
// (10 ... 91: E3 to E24) or three (100 ... 988: E48 to E192).
std::span<const int> ESeriesDecade(ESeries series);

// 2 or 3: the significant digits of the decade's integers.
int ESeriesDigits(ESeries series);

enum class PartKind { Resistor, Capacitor };

// Resistors 1 Ω ... 10 MΩ, capacitors 1 pF ... 10 µF, both ends included.
struct PartRange {
    double min, max;
};
PartRange StandardRange(PartKind kind);

// Every value of the series within [min, max], ascending. Each value is exactly what
// ParseValue reads from its engineering notation ("4.7n" is 4.7 / 1e9).
std::vector<double> ESeriesValues(ESeries series, double min, double max);
std::vector<double> ESeriesValues(ESeries series, PartKind kind);

// The series and the value window of one kind of part.
struct PartWindow {
    ESeries series;
    double min, max;
};

// Every value of the window's series within it, ascending.
std::vector<double> ESeriesValues(const PartWindow& window);

// How far the impedance level of `resistors` (their geometric mean) lies from the window's
// geometric middle, in natural-log units; 0 for none. Among equally good choices, searches
// take the one nearest the middle of the resistor window.
double DistanceFromMiddle(const PartWindow& window, std::span<const double> resistors);

// The value of the series nearest to `value` in relative terms (the smaller one on a tie),
// in whatever decade: NaN for a value that is not a positive number.
double NearestESeriesValue(ESeries series, double value);

// The value of the series within the kind's range nearest to `value` in relative terms
// (the smaller one on a tie); the range's end for a value beyond it. NaN for a value that
// is not a positive number.
double SnapToESeries(ESeries series, PartKind kind, double value);

}  // namespace zemplo
