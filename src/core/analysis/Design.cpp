#include "Design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "Format.h"
#include "Network.h"

namespace zemplo {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// A branch is cut only when its bound exceeds the score to beat by this much: the bounds
// are computed in other operation orders than the formulas, and scores within
// DesignScoreResolution of each other tie. Both are far below this margin.
constexpr double BoundMargin = 1e-9;

// At most four parts are free: R1, R2, C1, C2 of the second-order circuits.
constexpr int MaxFree = 4;

double Get(const CircuitValues& values, Field field) { return values[static_cast<int>(field)]; }

bool Positive(double value) { return value > 0.0 && std::isfinite(value); }

std::string Label(Field field)
{
    const std::u16string_view label = FieldLabel(field);  // ASCII
    return std::string(label.begin(), label.end());
}

// ---- Bounds over boxes of part values ------------------------------------------------------

// A range of positive numbers.
struct Interval {
    double lo, hi;
};
Interval operator+(Interval a, Interval b) { return {a.lo + b.lo, a.hi + b.hi}; }
Interval operator+(double a, Interval b) { return {a + b.lo, a + b.hi}; }
Interval operator*(Interval a, Interval b) { return {a.lo * b.lo, a.hi * b.hi}; }
Interval operator/(Interval a, Interval b) { return {a.lo / b.hi, a.hi / b.lo}; }
Interval Sqrt(Interval a) { return {std::sqrt(a.lo), std::sqrt(a.hi)}; }
Interval Reciprocal(Interval a) { return {1.0 / a.hi, 1.0 / a.lo}; }

using PartIntervals = std::array<Interval, FieldCount>;

// R2 in parallel with the load R3 (NaN: absent), which grows with R2.
Interval WithLoad(Interval R2, double R3)
{
    if (std::isnan(R3))
        return R2;
    return {(R2.lo * R3) / (R2.lo + R3), (R2.hi * R3) / (R2.hi + R3)};
}

// The range of Q over a box of parts. Each circuit's Q is rewritten as a sum of square roots
// of monomials in the parts; every such term is monotonic in each part, so its range over
// the box is exact, and the sum's range encloses Q's (loosely on a wide box, closely on a
// narrow one). NaN for the circuits that take no Q target.
Interval QEnclosure(Circuit circuit, const PartIntervals& p)
{
    const Interval R1 = p[static_cast<int>(Field::R1)], R2 = p[static_cast<int>(Field::R2)],
                   C1 = p[static_cast<int>(Field::C1)], C2 = p[static_cast<int>(Field::C2)];
    const double R3 = p[static_cast<int>(Field::R3)].lo;
    switch (circuit) {
    case Circuit::LowPass2: {
        // Q = wP / E with w = sqrt((1 + (R1 + R2)/R3) / P), divided through by sqrt(P):
        // sqrt(1 + (R1 + R2)/R3) / (sqrt(R1 R2 C1/C2)/R3 + sqrt(R1 C2/(R2 C1))
        //                           + sqrt(R2 C2/(R1 C1)) + sqrt(R1 C1/(R2 C2))),
        // without the load's terms when it is absent.
        const Interval sum = Sqrt((R1 * C2) / (R2 * C1)) + Sqrt((R2 * C2) / (R1 * C1)) + Sqrt((R1 * C1) / (R2 * C2));
        if (std::isnan(R3))
            return Reciprocal(sum);
        const Interval load{R3, R3};
        return Sqrt(1.0 + (R1 + R2) / load) / (sum + Sqrt((R1 * R2) * C1 / C2) / load);
    }
    case Circuit::HighPass2:
    case Circuit::BandPass2: {
        // Q = 1 / S, S as the formulas write it.
        const Interval R2p = WithLoad(R2, R3);
        return Reciprocal(Sqrt((C1 * R1) / (C2 * R2p)) + Sqrt((C2 * R1) / (C1 * R2p)) + Sqrt((C2 * R2p) / (C1 * R1)));
    }
    case Circuit::BandPass2Alt: {
        // Q = sqrt(C2 R1/(C1 R2')) / D, D = C2/C1 + R1/R2' + 1, is
        // 1 / (sqrt(C2 R2'/(C1 R1)) + sqrt(C1 R1/(C2 R2')) + sqrt(C1 R2'/(C2 R1))).
        const Interval R2p = WithLoad(R2, R3);
        return Reciprocal(Sqrt((C2 * R2p) / (C1 * R1)) + Sqrt((C1 * R1) / (C2 * R2p)) + Sqrt((C1 * R2p) / (C2 * R1)));
    }
    default:
        return {NaN, NaN};
    }
}

// How far a target lies outside a range, relative to the target: the least error of any
// value in the range.
double LeastError(double lo, double hi, double target)
{
    if (lo > hi)
        std::swap(lo, hi);
    if (target < lo)
        return lo / target - 1.0;
    if (target > hi)
        return 1.0 - hi / target;
    return 0.0;  // also for NaN bounds: nothing is proven
}

// ---- The space of choices ------------------------------------------------------------------

using Index = std::array<int, MaxFree>;

struct Box {
    Index lo{}, hi{};
};

// The free parts and the series values each may take; everything else as fixed.
class PartSpace {
public:
    PartSpace(Circuit circuit, const CircuitValues& fixed, const std::vector<Field>& free, ESeries series)
        : circuit(circuit), base(fixed), free(free)
    {
        for (const Field field : free)
            values.push_back(ESeriesValues(series, PartKindOf(field)));
    }

    int Dimensions() const { return static_cast<int>(free.size()); }

    Box Whole() const
    {
        Box box;
        for (int d = 0; d < Dimensions(); ++d)
            box.hi[d] = static_cast<int>(values[d].size()) - 1;
        return box;
    }

    CircuitValues At(const Index& index) const
    {
        CircuitValues v = base;
        for (int d = 0; d < Dimensions(); ++d)
            v[static_cast<int>(free[d])] = values[d][index[d]];
        return v;
    }

    PartIntervals Intervals(const Box& box) const
    {
        PartIntervals p;
        for (int i = 0; i < FieldCount; ++i)
            p[i] = {base[i], base[i]};
        for (int d = 0; d < Dimensions(); ++d)
            p[static_cast<int>(free[d])] = {values[d][box.lo[d]], values[d][box.hi[d]]};
        return p;
    }

    // The part with the most values left in the box; -1 when the box is one choice.
    int Widest(const Box& box, int* wideCount = nullptr) const
    {
        int widest = -1, count = 0;
        for (int d = 0; d < Dimensions(); ++d) {
            if (box.hi[d] == box.lo[d])
                continue;
            ++count;
            if (widest < 0 || box.hi[d] - box.lo[d] > box.hi[widest] - box.lo[widest])
                widest = d;
        }
        if (wideCount)
            *wideCount = count;
        return widest;
    }

    std::pair<Box, Box> Split(const Box& box, int d) const
    {
        const int mid = box.lo[d] + (box.hi[d] - box.lo[d]) / 2;
        Box lower = box, upper = box;
        lower.hi[d] = mid;
        upper.lo[d] = mid + 1;
        return {lower, upper};
    }

    Circuit circuit;
    CircuitValues base;
    std::vector<Field> free;
    std::vector<std::vector<double>> values;
};

// ---- Candidates and their ranking ----------------------------------------------------------

struct Scored {
    CircuitValues values;
    CircuitResult built;
    double frequencyError, qError, score;
    double rank;  // the score in steps of DesignScoreResolution: equal ranks tie
};

Scored Evaluate(Circuit circuit, const CircuitValues& values, double frequency, double q)
{
    Scored s;
    s.values = values;
    s.built = ComputeCircuit(circuit, values);
    s.frequencyError = s.built.F / frequency - 1.0;
    s.qError = std::isnan(q) ? NaN : s.built.Q / q - 1.0;
    s.score = std::abs(s.frequencyError);
    if (!std::isnan(q))
        s.score = std::max(s.score, std::abs(s.qError));
    if (std::isnan(s.score))
        s.score = Infinity;
    s.rank = s.score < 1e6 ? std::nearbyint(s.score / DesignScoreResolution) : Infinity;
    return s;
}

// Lower score first; on a tie the values in field order, smaller first.
bool RanksBefore(const Scored& a, const Scored& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    // Scores beyond the resolution's steps still rank by size.
    if (a.rank == Infinity && a.score != b.score)
        return a.score < b.score;
    return std::lexicographical_compare(a.values.begin(), a.values.end(), b.values.begin(), b.values.end());
}

// ---- The search ----------------------------------------------------------------------------

class Search {
public:
    Search(const PartSpace& space, double frequency, double q, int top)
        : space_(space), frequency_(frequency), q_(q), top_(static_cast<std::size_t>(top))
    {
    }

    std::vector<Scored> Run()
    {
        if (std::isnan(q_) && IsFourPartLadder())
            PairedSearch();
        else
            Explore(space_.Whole(), Bound(space_.Whole()));
        return best_;
    }

private:
    // The score a candidate must not exceed to place.
    double Threshold() const { return best_.size() < top_ ? Infinity : best_.back().score; }

    bool CannotPlace(double bound) const { return bound > Threshold() + BoundMargin; }

    void Offer(const Scored& s)
    {
        if (best_.size() == top_ && !RanksBefore(s, best_.back()))
            return;
        best_.insert(std::upper_bound(best_.begin(), best_.end(), s, RanksBefore), s);
        if (best_.size() > top_)
            best_.pop_back();
    }

    Scored At(const Index& index) const { return Evaluate(space_.circuit, space_.At(index), frequency_, q_); }

    double FrequencyAt(const Index& index) const { return ComputeCircuit(space_.circuit, space_.At(index)).F; }

    // The least score any choice in the box can have. The frequency of every circuit falls
    // as any one of its parts grows (fa = 1/(2π (R1||R2) C1); fo = 1/(2π sqrt(R1 R2' C1 C2))
    // with R2' = R2||R3; the loaded low-pass has w² = (1/(R1 R2) + 1/(R1 R3) + 1/(R2 R3)) /
    // (C1 C2); fn = 1/(2π R1 C1)), so over a box it lies between its values at the two
    // corners. Q lies within its enclosure.
    double Bound(const Box& box) const
    {
        double bound = LeastError(FrequencyAt(box.hi), FrequencyAt(box.lo), frequency_);
        if (!std::isnan(q_)) {
            const Interval q = QEnclosure(space_.circuit, space_.Intervals(box));
            bound = std::max(bound, LeastError(q.lo, q.hi, q_));
        }
        return std::isnan(bound) ? 0.0 : bound;
    }

    // Branch and bound over boxes of choices: a box whose bound proves that none of its
    // choices can place is cut; the better half of a split is searched first, so that the
    // score to beat falls early.
    void Explore(const Box& box, double bound)
    {
        if (CannotPlace(bound))
            return;
        int wide = 0;
        const int d = space_.Widest(box, &wide);
        if (wide == 0) {
            Offer(At(box.lo));
            return;
        }
        if (wide == 1) {
            Walk(box, d);
            return;
        }
        const auto [lower, upper] = space_.Split(box, d);
        const double lowerBound = Bound(lower), upperBound = Bound(upper);
        if (lowerBound <= upperBound) {
            Explore(lower, lowerBound);
            Explore(upper, upperBound);
        } else {
            Explore(upper, upperBound);
            Explore(lower, lowerBound);
        }
    }

    // All parts but one chosen: the values of the last one that can place are found by
    // solving for it and walking out to its neighbours.
    //
    // Why this is exact: the frequency falls strictly as the part grows (see Bound), so along
    // the ascending values the frequency error |f/target - 1| falls until f crosses the
    // target and rises after. Walking down from the crossing and up from it, the error only
    // grows; the score is at least the frequency error; so once a value's error exceeds the
    // score to beat, every value beyond it in that direction scores worse still and cannot
    // place. Every value that can place lies between the two stops and is offered.
    void Walk(const Box& box, int d)
    {
        Index index = box.lo;
        const int crossing = FirstAtOrBelowTarget(box.lo[d], box.hi[d] + 1, [&](int i) {
            index[d] = i;
            return FrequencyAt(index);
        });
        for (int i = crossing - 1; i >= box.lo[d]; --i) {
            index[d] = i;
            if (!OfferWithinReach(At(index)))
                break;
        }
        for (int i = crossing; i <= box.hi[d]; ++i) {
            index[d] = i;
            if (!OfferWithinReach(At(index)))
                break;
        }
    }

    // Offers a candidate unless its frequency error alone already rules it out, which ends a walk.
    bool OfferWithinReach(const Scored& s)
    {
        if (CannotPlace(std::isnan(s.frequencyError) ? Infinity : std::abs(s.frequencyError)))
            return false;
        Offer(s);
        return true;
    }

    // The first position in [lo, end) whose frequency is at or below the target, given that
    // the frequency falls along the positions; `end` when there is none.
    int FirstAtOrBelowTarget(int lo, int end, const std::function<double(int)>& frequencyAt) const
    {
        while (lo < end) {
            const int mid = lo + (end - lo) / 2;
            if (frequencyAt(mid) <= frequency_)
                end = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    // The second-order ladders with R1, R2, C1 and C2 all free.
    bool IsFourPartLadder() const
    {
        return space_.Dimensions() == MaxFree && space_.free[2] == Field::C1 && space_.free[3] == Field::C2;
    }

    // Without a Q target, four free parts leave a three-dimensional set of near misses that no
    // bound can cut (for every R1, R2, C1 some C2 comes close), so boxes would visit ~n³
    // choices. But the capacitors enter fo only through their product (w² has C1 C2 as a
    // factor of its denominator in all four ladders), and fo falls as the product grows. So
    // the pairs of capacitors are sorted by product once, and for each pair of resistors the
    // walk of Walk runs along that order: the same argument makes it exact, with the product
    // in place of the one part.
    void PairedSearch()
    {
        struct Pair {
            double product;
            int c1, c2;
        };
        const std::vector<double>& c1s = space_.values[2];
        const std::vector<double>& c2s = space_.values[3];
        std::vector<Pair> pairs;
        pairs.reserve(c1s.size() * c2s.size());
        for (int i = 0; i < int(c1s.size()); ++i)
            for (int j = 0; j < int(c2s.size()); ++j)
                pairs.push_back({c1s[i] * c2s[j], i, j});
        std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.product < b.product; });

        Index index{};
        const auto choose = [&](int p) {
            index[2] = pairs[p].c1;
            index[3] = pairs[p].c2;
        };
        const int count = static_cast<int>(pairs.size());
        for (index[0] = 0; index[0] < int(space_.values[0].size()); ++index[0]) {
            for (index[1] = 0; index[1] < int(space_.values[1].size()); ++index[1]) {
                // fo ∝ product^(-1/2): the product that meets the target, from the middle pair.
                choose(count / 2);
                const double ratio = FrequencyAt(index) / frequency_;
                const double wanted = pairs[count / 2].product * ratio * ratio;
                int crossing = static_cast<int>(
                    std::lower_bound(pairs.begin(), pairs.end(), wanted,
                                     [](const Pair& a, double w) { return a.product < w; }) -
                    pairs.begin());
                // The estimate is off by rounding at most: settle on the computed crossing.
                const auto frequencyAtPair = [&](int p) {
                    choose(p);
                    return FrequencyAt(index);
                };
                while (crossing > 0 && frequencyAtPair(crossing - 1) <= frequency_)
                    --crossing;
                while (crossing < count && frequencyAtPair(crossing) > frequency_)
                    ++crossing;
                for (int p = crossing - 1; p >= 0; --p) {
                    choose(p);
                    if (!OfferWithinReach(At(index)))
                        break;
                }
                for (int p = crossing; p < count; ++p) {
                    choose(p);
                    if (!OfferWithinReach(At(index)))
                        break;
                }
            }
        }
    }

    const PartSpace& space_;
    double frequency_, q_;
    std::size_t top_;
    std::vector<Scored> best_;
};

// With the resistors chosen, every ladder's 1/Q is (α sqrt(w) + β / sqrt(w)) / N in the
// capacitor ratio w = C2/C1, α, β and N depending on the resistors alone (u = R1/R2', R2' =
// R2||R3, the load's own terms where the loaded low-pass has them):
//   low-pass      α = sqrt(u) + 1/sqrt(u), β = sqrt(u) [+ sqrt(R1 R2)/R3], N = 1 [or sqrt(1 + (R1 + R2)/R3)]
//   high-pass, band-pass   α = sqrt(u) + 1/sqrt(u), β = sqrt(u)
//   second band-pass       α = 1/sqrt(u), β = sqrt(u) + 1/sqrt(u)
// That is 2 sqrt(αβ) cosh(t/2) / N with t = ln(w / w*), w* = β/α: Q peaks at w* and falls
// on either side symmetrically in ln w. So over the ratios the capacitors can make, Q is
// highest at the ratio nearest w* in relative terms (either neighbour of w* in the sorted
// ratios) and lowest at the smallest or the largest ratio.
double PeakCapacitorRatio(Circuit circuit, const CircuitValues& v)
{
    const double R1 = Get(v, Field::R1), R2 = Get(v, Field::R2), R3 = Get(v, Field::R3);
    const double R2p = std::isnan(R3) || circuit == Circuit::LowPass2 ? R2 : (R2 * R3) / (R2 + R3);
    const double root = std::sqrt(R1 / R2p);
    double alpha = root + 1.0 / root, beta = root;
    if (circuit == Circuit::LowPass2 && !std::isnan(R3))
        beta += std::sqrt(R1 * R2) / R3;
    if (circuit == Circuit::BandPass2Alt) {
        alpha = 1.0 / root;
        beta = root + 1.0 / root;
    }
    return beta / alpha;
}

// Every choice of the resistors, and separately every choice of the capacitors sorted by
// their ratio C2/C1; the Q range follows from the peak above without trying every pair.
QRange ExactQRange(const PartSpace& space)
{
    std::vector<int> resistorDims, capacitorDims;
    for (int d = 0; d < space.Dimensions(); ++d)
        (PartKindOf(space.free[d]) == PartKind::Resistor ? resistorDims : capacitorDims).push_back(d);

    // Every choice of the given dimensions, as indexes with the others at 0.
    const auto choices = [&](const std::vector<int>& dims) {
        std::vector<Index> all{Index{}};
        for (const int d : dims) {
            std::vector<Index> longer;
            for (const Index& index : all)
                for (int i = 0; i < int(space.values[d].size()); ++i) {
                    Index next = index;
                    next[d] = i;
                    longer.push_back(next);
                }
            all.swap(longer);
        }
        return all;
    };

    struct Ratio {
        double w;
        Index index;
    };
    std::vector<Ratio> ratios;
    for (const Index& index : choices(capacitorDims)) {
        const CircuitValues v = space.At(index);
        ratios.push_back({Get(v, Field::C2) / Get(v, Field::C1), index});
    }
    std::sort(ratios.begin(), ratios.end(), [](const Ratio& a, const Ratio& b) { return a.w < b.w; });

    QRange range{Infinity, -Infinity};
    for (const Index& resistors : choices(resistorDims)) {
        const auto q = [&](const Ratio& ratio) {
            Index index = resistors;
            for (const int d : capacitorDims)
                index[d] = ratio.index[d];
            return ComputeCircuit(space.circuit, space.At(index)).Q;
        };
        const double peak = PeakCapacitorRatio(space.circuit, space.At(resistors));
        const auto above = std::lower_bound(ratios.begin(), ratios.end(), peak,
                                            [](const Ratio& r, double w) { return r.w < w; });
        if (above != ratios.end())
            range.max = std::max(range.max, q(*above));
        if (above != ratios.begin())
            range.max = std::max(range.max, q(*(above - 1)));
        range.min = std::min({range.min, q(ratios.front()), q(ratios.back())});
    }
    return range;
}

// The twin-T built from `parts`: where its level is lowest near the formulas' fn, and its
// level at the target. The snapped parts move the dip by a few per cent (tens with the
// coarsest series), so a fine grid over a decade either side finds it; a golden-section
// search then closes in between the grid neighbours of the lowest point.
NotchAsBuilt MeasureNotch(const CircuitValues& parts, double fn, double target)
{
    const auto level = [&](double logF) {
        const double l = NetworkResponse(Circuit::TwinTNotch, parts, 0.0, std::exp(logF)).levelDb;
        return std::isnan(l) ? Infinity : l;
    };
    constexpr int Steps = 2000;
    const double first = std::log(fn) - std::log(10.0), step = 2.0 * std::log(10.0) / Steps;
    int lowest = 0;
    double lowestLevel = Infinity;
    for (int i = 0; i <= Steps; ++i) {
        const double l = level(first + i * step);
        if (l < lowestLevel) {
            lowest = i;
            lowestLevel = l;
        }
    }
    double a = first + (lowest - 1) * step, b = first + (lowest + 1) * step;
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a);
    double l1 = level(x1), l2 = level(x2);
    while (b - a > 1e-12) {
        if (l1 <= l2) {
            b = x2;
            x2 = x1;
            l2 = l1;
            x1 = b - ratio * (b - a);
            l1 = level(x1);
        } else {
            a = x1;
            x1 = x2;
            l1 = l2;
            x2 = a + ratio * (b - a);
            l2 = level(x2);
        }
    }
    // The grid point itself when the search found nothing lower (a dip at the grid's edge).
    const double found = l1 <= l2 ? x1 : x2;
    const double notch = std::min(l1, l2) <= lowestLevel ? found : first + lowest * step;
    return {std::exp(notch), NetworkResponse(Circuit::TwinTNotch, parts, 0.0, target).levelDb};
}

// Six significant digits, rounded toward the inside of the reachable range (`direction`
// -1 down for its top, +1 up for its bottom), so the text never claims more than is reached.
std::string Number(double value, int direction = 0)
{
    if (direction != 0 && value > 0.0 && std::isfinite(value)) {
        const double unit = std::pow(10.0, std::floor(std::log10(value)) - 5.0);
        const double steps = value / unit;
        value = (direction < 0 ? std::floor(steps) : std::ceil(steps)) * unit;
    }
    return FormatSignificant(value, 6);
}

// The target's name: fa, fo, or fn of the twin-T.
std::string_view FrequencyName(Circuit circuit)
{
    return CircuitOf(circuit).DesignTargetLabel();
}

bool AnyFixed(const CircuitValues& fixed)
{
    return std::any_of(fixed.begin(), fixed.end(), [](double v) { return !std::isnan(v); });
}

// The request's parts as the search uses them; throws for what cannot be designed.
CircuitValues CheckedParts(const DesignRequest& request)
{
    const CircuitInfo& info = CircuitOf(request.circuit);
    if (!Positive(request.frequency))
        throw DesignError("the target frequency must be a positive number");
    if (!std::isnan(request.q)) {
        if (!info.designsQ)
            throw DesignError(std::string(info.commandName) + " takes no Q target");
        if (!Positive(request.q))
            throw DesignError("the target Q must be a positive number");
    }
    if (request.top < 1)
        throw DesignError("at least one candidate must be asked for");
    CircuitValues parts = request.fixed;
    for (int i = 0; i < FieldCount; ++i) {
        const Field field = static_cast<Field>(i);
        if (std::isnan(parts[i]))
            continue;
        const FieldEntry* entry = info.Entry(field);
        if (!entry || entry->role == FieldRole::Derived)
            throw DesignError(std::string(info.commandName) + " has no part " + Label(field));
        if (!Positive(parts[i]))
            throw DesignError(Label(field) + " must be a positive number");
    }
    if (info.twinT && std::isnan(Get(parts, Field::K)))
        parts[static_cast<int>(Field::K)] = 1.0;
    return parts;
}

// Fixed parts whose products leave the range of the numbers: the frequency they give
// would read 0 or infinity.
std::string OverflowMessage(const DesignRequest& request)
{
    std::string parts;
    for (int i = 0; i < FieldCount; ++i)
        if (!std::isnan(request.fixed[i]))
            parts += (parts.empty() ? "" : ", ") + Label(static_cast<Field>(i)) + " = " + Number(request.fixed[i]);
    return "the fixed parts (" + parts + ") put " + std::string(FrequencyName(request.circuit)) +
           " out of the range of the numbers";
}

}  // namespace

CircuitValues DesignRequest::NoValues()
{
    CircuitValues values;
    values.fill(NaN);
    return values;
}

PartKind PartKindOf(Field field)
{
    return field == Field::C1 || field == Field::C2 || field == Field::C3 ? PartKind::Capacitor : PartKind::Resistor;
}

std::vector<Field> DesignFreeFields(Circuit circuit, const CircuitValues& fixed)
{
    std::vector<Field> free;
    const CircuitInfo& info = CircuitOf(circuit);
    for (int i = 0; i < info.shownCount; ++i) {
        const FieldEntry& entry = info.shown[i];
        if (entry.role == FieldRole::Required && entry.field != Field::K && std::isnan(Get(fixed, entry.field)))
            free.push_back(entry.field);
    }
    std::sort(free.begin(), free.end());
    return free;
}

QRange ReachableQ(Circuit circuit, const CircuitValues& fixed, ESeries series)
{
    const CircuitInfo& info = CircuitOf(circuit);
    if (!info.designsQ)
        return {NaN, NaN};
    return ExactQRange(PartSpace(circuit, fixed, DesignFreeFields(circuit, fixed), series));
}

std::vector<DesignCandidate> DesignCircuit(const DesignRequest& request)
{
    const CircuitValues parts = CheckedParts(request);
    const std::vector<Field> free = DesignFreeFields(request.circuit, parts);
    const PartSpace space(request.circuit, parts, free, request.series);

    if (!std::isnan(request.q) && !free.empty()) {
        const QRange reach = ExactQRange(space);
        if (request.q < reach.min || request.q > reach.max)
            throw QOutOfReach("Q = " + Number(request.q) + " is out of reach of a passive " +
                                  std::string(CircuitOf(request.circuit).commandName) + ": with " +
                                  (AnyFixed(request.fixed) ? "the fixed parts and " : "") +
                                  std::string(ESeriesName(request.series)) + " values its Q lies between " +
                                  Number(reach.min, +1) + " and " + Number(reach.max, -1),
                              reach.min, reach.max);
    }

    // The frequency falls as any part grows: the corners of the part ranges bound what can be
    // built. A target beyond them (a nano-hertz low-pass) has no near candidate, and the
    // exact search would wade through every combination to rank how far off they all are.
    if (!free.empty()) {
        const Box whole = space.Whole();
        const double highest = ComputeCircuit(request.circuit, space.At(whole.lo)).F;
        const double lowest = ComputeCircuit(request.circuit, space.At(whole.hi)).F;
        if (!Positive(highest) || !Positive(lowest))
            throw DesignError(OverflowMessage(request));
        if (!(request.frequency >= lowest && request.frequency <= highest))
            throw DesignError(std::string(FrequencyName(request.circuit)) + " = " + Number(request.frequency) +
                              " Hz is out of reach: with " + (AnyFixed(request.fixed) ? "the fixed parts and " : "") +
                              std::string(ESeriesName(request.series)) + " values it lies between " +
                              Number(lowest, +1) + " and " + Number(highest, -1) + " Hz");
    }

    if (free.empty() && !Positive(ComputeCircuit(request.circuit, parts).F))
        throw DesignError(OverflowMessage(request));

    std::vector<DesignCandidate> candidates;
    for (const Scored& s : Search(space, request.frequency, request.q, request.top).Run()) {
        DesignCandidate c{s.values, s.built, s.frequencyError, s.qError, s.score, std::nullopt, std::nullopt};
        if (CircuitOf(request.circuit).twinT) {
            const TwinTComponents exact = ComputeTwinTComponents(s.values);
            c.derived = TwinTComponents{SnapToESeries(request.series, PartKind::Resistor, exact.R2),
                                        SnapToESeries(request.series, PartKind::Resistor, exact.R3),
                                        SnapToESeries(request.series, PartKind::Capacitor, exact.C2),
                                        SnapToESeries(request.series, PartKind::Capacitor, exact.C3)};
            CircuitValues built = s.values;
            built[static_cast<int>(Field::R2)] = c.derived->R2;
            built[static_cast<int>(Field::R3)] = c.derived->R3;
            built[static_cast<int>(Field::C2)] = c.derived->C2;
            built[static_cast<int>(Field::C3)] = c.derived->C3;
            c.notch = MeasureNotch(built, s.built.F, request.frequency);
        }
        candidates.push_back(c);
    }
    return candidates;
}

}  // namespace zemplo
