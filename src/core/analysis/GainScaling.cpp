#include "GainScaling.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace zemplo {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// The grid that finds each prefix's peak before it is refined: this many points per decade
// over the sections' frequencies and three decades beyond them (where every section is on
// its asymptote), and around each resonance points 1/(16 Q) apart in ln f, 3/Q either side,
// so that a peak however sharp lies within a small fraction of its width of a grid point.
constexpr double PointsPerDecade = 100.0;
constexpr double MarginDecades = 3.0;
constexpr int ResonanceSteps = 48;
constexpr double ResonanceStep = 1.0 / 16.0;
// A wide spread of frequencies is sampled less densely rather than without end.
constexpr double MaxGridPoints = 5000.0;
// Grid maxima this close to the best (ln of 1 dB) are refined, at most this many more than
// twice the sections: a grid point lies within a few hundredths of a dB of the peak it
// samples. A maximum that stands less than Rounding above a neighbour is flat to within the
// grid's step already (an all-pass, a passband far from its edges: maxima of rounding).
constexpr double RefineMargin = 0.11512925464970229;
constexpr double Rounding = 1e-13;
constexpr int ExtraRefinements = 8;

// A section with H = 1 (H of a notch whose Fn lies above Fo is its 0 Hz gain).
struct UnitSection {
    const ElementKindInfo* row;
    SectionValue value;
};

// ln |section| at f; -infinity at a zero of the section, and where it has no value (NaN),
// which is no peak. From the squared magnitude, which needs no hypot, unless squaring leaves
// the doubles.
double LogMagnitude(const UnitSection& s, double f)
{
    const std::complex<double> z = s.row->response(s.value, f);
    const double squared = std::norm(z);
    if (squared > 0.0 && squared < Infinity)
        return 0.5 * std::log(squared);
    const double magnitude = std::abs(z);
    return std::isnan(magnitude) ? -Infinity : std::log(magnitude);
}

// ln |sections 0..last| at exp(x).
double PrefixLog(const std::vector<UnitSection>& units, std::size_t last, double x)
{
    const double f = std::exp(x);
    double sum = 0.0;
    for (std::size_t i = 0; i <= last; ++i)
        sum += LogMagnitude(units[i], f);
    return sum;
}

// The largest value of the prefix on [a, b] by golden-section search, to the resolution of
// the doubles; at least `known`, the value at a point of the interval.
double RefinePeak(const std::vector<UnitSection>& units, std::size_t last, double a, double b, double known)
{
    const double inverseGolden = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - inverseGolden * (b - a), d = a + inverseGolden * (b - a);
    double fc = PrefixLog(units, last, c), fd = PrefixLog(units, last, d);
    double best = std::max({known, fc, fd});
    const double resolution = 4.0 * std::numeric_limits<double>::epsilon() * std::max({std::abs(a), std::abs(b), 1.0});
    for (int i = 0; i < 200 && b - a > resolution; ++i) {
        if (fc >= fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - inverseGolden * (b - a);
            fc = PrefixLog(units, last, c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + inverseGolden * (b - a);
            fd = PrefixLog(units, last, d);
        }
        best = std::max({best, fc, fd});
    }
    return best;
}

// A point where the prefixes are sampled: ln f, and f itself, which is Fo to the bit at a
// resonance's centre (exp(ln Fo) is not, and a Q of 1e15 peaks within an ulp of Fo).
struct GridPoint {
    double x, f;
    bool exact;  // f is a section's Fo: kept where another point has the same x
    bool operator<(const GridPoint& other) const { return x != other.x ? x < other.x : exact > other.exact; }
};

// The points where the prefixes are sampled, ascending in x, no two alike.
std::vector<GridPoint> Grid(const std::vector<UnitSection>& units)
{
    double lowest = Infinity, highest = -Infinity;
    for (const UnitSection& s : units) {
        for (const double f : {s.value.fo, s.row->usesFn ? s.value.fn : s.value.fo}) {
            lowest = std::min(lowest, std::log(f));
            highest = std::max(highest, std::log(f));
        }
    }
    // Within the positive finite doubles, so every point has a finite frequency.
    const double floor = std::log(std::numeric_limits<double>::denorm_min());
    const double ceiling = std::log(std::numeric_limits<double>::max());
    const double margin = MarginDecades * std::log(10.0);
    const double from = std::max(floor, lowest - margin), to = std::max(from, std::min(ceiling, highest + margin));
    const double decades = (to - from) / std::log(10.0);
    const int count = int(std::ceil(std::min(decades * PointsPerDecade, MaxGridPoints)));

    std::vector<GridPoint> grid;
    grid.reserve(std::size_t(count) + 1 + units.size() * (2 * ResonanceSteps + 1));
    for (int i = 0; i <= count; ++i) {
        const double x = from + (to - from) * i / std::max(count, 1);
        grid.push_back({x, std::exp(x), false});
    }
    for (const UnitSection& s : units) {
        if (!s.row->usesQ)
            continue;
        const double centre = std::log(s.value.fo), step = ResonanceStep / s.value.q;
        grid.push_back({centre, s.value.fo, true});
        // A Q so small that the step is infinite puts every other point out of range.
        for (int j = -ResonanceSteps; j <= ResonanceSteps; ++j) {
            const double x = centre + j * step;
            if (j != 0 && x >= floor && x <= ceiling)
                grid.push_back({x, std::exp(x), false});
        }
    }
    std::sort(grid.begin(), grid.end());
    grid.erase(std::unique(grid.begin(), grid.end(), [](const GridPoint& a, const GridPoint& b) { return a.x == b.x; }),
               grid.end());
    return grid;
}

// The peak over all frequencies of ln |sections 0..k|, for every k.
std::vector<double> PrefixPeaks(const std::vector<UnitSection>& units)
{
    const std::vector<GridPoint> grid = Grid(units);
    std::vector<double> level(grid.size(), 0.0);
    double atZero = 0.0, atInfinity = 0.0;
    std::vector<double> peaks;
    std::vector<std::size_t> candidates;
    for (std::size_t k = 0; k < units.size(); ++k) {
        for (std::size_t g = 0; g < grid.size(); ++g)
            level[g] += LogMagnitude(units[k], grid[g].f);
        atZero += LogMagnitude(units[k], 0.0);
        atInfinity += LogMagnitude(units[k], Infinity);

        const double best = *std::max_element(level.begin(), level.end());
        candidates.clear();
        for (std::size_t g = 0; g < grid.size(); ++g) {
            const double before = g > 0 ? level[g - 1] : -Infinity;
            const double after = g + 1 < grid.size() ? level[g + 1] : -Infinity;
            if (level[g] >= before && level[g] >= after && level[g] - std::min(before, after) > Rounding &&
                level[g] >= best - RefineMargin)
                candidates.push_back(g);
        }
        const std::size_t refined = std::min(candidates.size(), 2 * units.size() + ExtraRefinements);
        std::partial_sort(candidates.begin(), candidates.begin() + std::ptrdiff_t(refined), candidates.end(),
                          [&](std::size_t a, std::size_t b) { return level[a] > level[b]; });
        double peak = std::max({best, atZero, atInfinity});
        for (std::size_t i = 0; i < refined; ++i) {
            const std::size_t g = candidates[i];
            const double a = grid[g > 0 ? g - 1 : g].x, b = grid[g + 1 < grid.size() ? g + 1 : g].x;
            peak = std::max(peak, RefinePeak(units, k, a, b, level[g]));
        }
        peaks.push_back(peak);
    }
    return peaks;
}

std::string Checked(std::span<const CascadeElement> sections)
{
    if (sections.empty())
        return "the cascade has no sections";
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const CascadeElement& s = sections[i];
        const std::string which = "section " + std::to_string(i + 1) + ": ";
        const ElementKindInfo* row = ElementKindAt(s.kind);
        if (!row)
            return which + "the kind " + std::to_string(s.kind) + " is not one of 1 to 8";
        if (!std::isfinite(s.h) || s.h == 0.0)
            return which + "H must be a finite number other than 0";
        if (!(s.fo > 0.0) || !std::isfinite(s.fo))
            return which + "Fo must be a finite frequency above 0 Hz";
        if (row->usesQ && (!(s.q > 0.0) || !std::isfinite(s.q)))
            return which + "Q must be a finite number above 0";
        if (row->usesFn && (!(s.fn > 0.0) || !std::isfinite(s.fn)))
            return which + "Fn must be a finite frequency above 0 Hz";
    }
    return {};
}

}  // namespace

std::string DistributeGains(std::span<CascadeElement> sections)
{
    if (std::string reason = Checked(sections); !reason.empty())
        return reason;
    std::vector<UnitSection> units;
    for (const CascadeElement& s : sections)
        units.push_back({ElementKindAt(s.kind), {1.0, s.fo, s.q, s.fn}});
    const std::vector<double> peaks = PrefixPeaks(units);
    if (!std::all_of(peaks.begin(), peaks.end(), [](double p) { return std::isfinite(p); }))
        return "the level of the cascade has no finite peak";

    // |H'k| = P(k-1) / P(k) with P the prefixes' peaks at H = 1 (P(0) = 1), from their
    // logarithms, as the peaks themselves may lie outside the doubles. The last keeps the
    // product: |H'n| = |Hn| times the old gains over the new, or where that product leaves the
    // doubles on the way, ln |H'n| = sum of ln |Hi| + ln P(n-1).
    const std::size_t n = sections.size();
    std::vector<double> gains(n);
    double logProduct = 0.0;
    for (const CascadeElement& s : sections)
        logProduct += std::log(std::abs(s.h));
    for (std::size_t k = 0; k + 1 < n; ++k)
        gains[k] = std::exp((k > 0 ? peaks[k - 1] : 0.0) - peaks[k]);
    // The last directly, as the old gains over the new ones, where that stays in range.
    double ratio = 1.0;
    for (std::size_t k = 0; k + 1 < n; ++k)
        ratio *= std::abs(sections[k].h) / gains[k];
    gains[n - 1] = std::abs(sections[n - 1].h) * ratio;
    if (!std::isfinite(gains[n - 1]) || gains[n - 1] == 0.0)
        gains[n - 1] = std::exp(logProduct + (n > 1 ? peaks[n - 2] : 0.0));
    for (const double g : gains) {
        // The element table squares each gain.
        if (!std::isfinite(g * g) || g * g == 0.0)
            return "the distributed gains leave the range of the numbers";
    }
    for (std::size_t k = 0; k < n; ++k)
        sections[k].h = std::copysign(gains[k], sections[k].h);
    return {};
}

}  // namespace zemplo
