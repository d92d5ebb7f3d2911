#pragma once
// The peak level at each section's output of the element table's cascade, found apart from
// the gain distribution it checks: the table's own element levels on a uniform logarithmic
// sweep (1e-4 decade through the sections' frequencies, six decades beyond them where each
// section has reached its asymptote), then a golden-section search at every sweep maximum
// within 1 dB of the best.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ElementTable.h"
#include "Response.h"

namespace zemplo::testing {

// Element i's output (i from 0) in dB, for the elements 1..ElementCount() of ElementTable;
// PrepareDerivedTables must have run.
inline std::vector<double> PrefixPeakLevels()
{
    const int count = ElementCount();
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (int i = 0; i < count; ++i) {
        const int slot = FirstElementSlot + i;
        for (const double f : {ElementTable.Fo[slot], ElementKindUsesFn(RoundedCode(ElementTable.Type[slot]))
                                                          ? ElementTable.Fn[slot]
                                                          : ElementTable.Fo[slot]}) {
            low = std::min(low, std::log10(f));
            high = std::max(high, std::log10(f));
        }
    }
    std::vector<double> grid;  // log10 f
    const auto add = [&](double from, double to, double step) {
        const int n = int(std::ceil((to - from) / step));
        for (int i = 0; i < n; ++i)
            grid.push_back(from + (to - from) * i / n);
    };
    add(low - 6, low - 1, 1e-2);
    add(low - 1, high + 1, 1e-4);
    add(high + 1, high + 6, 1e-2);
    grid.push_back(high + 6);

    const auto prefix = [](int last, double logF) {
        double level = 0.0;
        for (int i = 0; i <= last; ++i)
            level += ElementLevel(FirstElementSlot + i, std::pow(10.0, logF));
        return level;
    };
    std::vector<double> level(grid.size(), 0.0), peaks;
    for (int k = 0; k < count; ++k) {
        for (std::size_t g = 0; g < grid.size(); ++g)
            level[g] += ElementLevel(FirstElementSlot + k, std::pow(10.0, grid[g]));
        const double best = *std::max_element(level.begin(), level.end());
        double peak = best;
        for (std::size_t g = 1; g + 1 < grid.size(); ++g) {
            // A maximum above the rounding of a flat level (an all-pass, a passband far below
            // its edge): those need no search.
            if (!(level[g] >= level[g - 1] && level[g] >= level[g + 1] &&
                  level[g] - std::min(level[g - 1], level[g + 1]) > 1e-12 && level[g] > best - 1.0))
                continue;
            double a = grid[g - 1], b = grid[g + 1];
            const double golden = (std::sqrt(5.0) - 1) / 2;
            for (int i = 0; i < 80; ++i) {
                const double c = b - golden * (b - a), d = a + golden * (b - a);
                if (prefix(k, c) > prefix(k, d))
                    b = d;
                else
                    a = c;
            }
            peak = std::max(peak, prefix(k, 0.5 * (a + b)));
        }
        peaks.push_back(peak);
    }
    return peaks;
}

}  // namespace zemplo::testing
