#include "Design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <tuple>
#include <map>
#include <span>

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
// The bands of the banded search are computed in yet other orders: a little more on the
// errors they allow, and their ends widened relatively (each end is a few operations away
// from the parts, a few units of rounding).
constexpr double BandSlack = 1e-12;
constexpr double BandWidening = 1e-12;

// Where every part lies within this factor of 1, no operation of the formulas faults: they
// multiply at most four parts and divide such products, far inside the double's range.
constexpr double PlainRange = 1e60;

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

// The range of the gain at fo over a box of parts, for the circuits that take a gain target:
// each part appears once in the formula, which is monotonic in it, so the range is exact.
Interval GainEnclosure(Circuit circuit, const PartIntervals& p)
{
    const Interval R1 = p[static_cast<int>(Field::R1)], C1 = p[static_cast<int>(Field::C1)],
                   C2 = p[static_cast<int>(Field::C2)];
    const Interval R2p = WithLoad(p[static_cast<int>(Field::R2)], p[static_cast<int>(Field::R3)].lo);
    switch (circuit) {
    case Circuit::BandPass2:  // H = 1 / ((R1/R2') (C1/C2 + 1) + 1)
        return Reciprocal((R1 / R2p) * (1.0 + C1 / C2) + Interval{1.0, 1.0});
    case Circuit::BandPass2Alt:  // H = 1 / (C2/C1 + R1/R2' + 1)
        return Reciprocal(C2 / C1 + R1 / R2p + Interval{1.0, 1.0});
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
    PartSpace(Circuit circuit, const CircuitValues& fixed, const std::vector<Field>& free, const PartWindow& resistors,
              const PartWindow& capacitors)
        : circuit(circuit), base(fixed), free(free), resistors(resistors)
    {
        for (const Field field : free) {
            const PartWindow& window = PartKindOf(field) == PartKind::Resistor ? resistors : capacitors;
            values.push_back(ESeriesValues(window));
            decade.push_back(static_cast<int>(ESeriesDecade(window.series).size()));
        }
        // Scaling every resistor by 10^k and every capacitor by 10^-k keeps each circuit's
        // f, Q and gain; a fixed part (a load included) does not scale with them.
        scalable = true;
        for (int i = 0; i < FieldCount; ++i)
            if (static_cast<Field>(i) != Field::K && !std::isnan(fixed[i]))
                scalable = false;
        const auto inRange = [](double v) { return std::isnan(v) || (v >= 1.0 / PlainRange && v <= PlainRange); };
        plain = std::all_of(fixed.begin(), fixed.end(), inRange);
        for (const std::vector<double>& v : values)
            plain = plain && (v.empty() || (inRange(v.front()) && inRange(v.back())));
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

    // The powers k for which the choice scaled (resistors 10^k, capacitors 10^-k) stays
    // within the windows: in each dimension the same mantissa lies `decade` values on.
    std::pair<int, int> Scalings(const Index& index) const
    {
        if (!scalable)
            return {0, 0};
        int lo = -1000, hi = 1000;
        for (int d = 0; d < Dimensions(); ++d) {
            const int n = decade[d], last = static_cast<int>(values[d].size()) - 1;
            const bool resistor = PartKindOf(free[d]) == PartKind::Resistor;
            // Resistor: 0 <= i + k n <= last; capacitor: 0 <= i - k n <= last.
            const int down = resistor ? index[d] / n : (last - index[d]) / n;
            const int up = resistor ? (last - index[d]) / n : index[d] / n;
            lo = std::max(lo, -down);
            hi = std::min(hi, up);
        }
        return {lo, hi};
    }

    Index Scaled(Index index, int k) const
    {
        for (int d = 0; d < Dimensions(); ++d)
            index[d] += (PartKindOf(free[d]) == PartKind::Resistor ? k : -k) * decade[d];
        return index;
    }

    Circuit circuit;
    CircuitValues base;
    std::vector<Field> free;
    PartWindow resistors;
    std::vector<std::vector<double>> values;
    std::vector<int> decade;  // values per decade of each dimension's series
    bool scalable;
    bool plain;  // every part within PlainRange: the plain formulas stand (see Formulas)
};

// The resistors the circuit's impedance level is read from: its required ones.
double Distance(Circuit circuit, const CircuitValues& values, const PartWindow& window)
{
    std::array<double, FieldCount> resistors{};
    std::size_t count = 0;
    const CircuitInfo& info = CircuitOf(circuit);
    for (int i = 0; i < info.designPartCount; ++i) {
        const Field field = info.designParts[i];
        if (PartKindOf(field) == PartKind::Resistor && info.Entry(field)->role == FieldRole::Required)
            resistors[count++] = Get(values, field);
    }
    return DistanceFromMiddle(window, std::span(resistors.data(), count));
}

// With `plain` (the parts within PlainRange), the circuit's formulas in plain doubles: the
// same bits as the checked ones, as nothing faults. One check stands guard: a result that is
// not a finite number is computed again checked, to fault as the formulas do.
CircuitResult Formulas(Circuit circuit, const CircuitValues& values, bool plain)
{
    if (plain) {
        const CircuitResult result = ComputeCircuitPlain(circuit, values);
        if (std::isfinite(result.F + result.Q + result.H))
            return result;
    }
    return ComputeCircuit(circuit, values);
}

// ---- The ladders with their resistors chosen ---------------------------------------------------

// With the resistors chosen, every ladder's 1/Q is (α sqrt(w) + β / sqrt(w)) / N in the
// capacitor ratio w = C2/C1, and its fo is K / sqrt(C1 C2); α, β, N and K depend on the
// resistors alone (u = R1/R2', R2' = R2||R3, the load's own terms where the loaded low-pass
// has them):
//   low-pass      α = sqrt(u) + 1/sqrt(u), β = sqrt(u) [+ sqrt(R1 R2)/R3], N = 1 [or sqrt(1 + (R1 + R2)/R3)],
//                 K = N / (2π sqrt(R1 R2))
//   high-pass, band-pass   α = sqrt(u) + 1/sqrt(u), β = sqrt(u), N = 1, K = 1 / (2π sqrt(R1 R2'))
//   second band-pass       α = 1/sqrt(u), β = sqrt(u) + 1/sqrt(u), N = 1, K as above
// 1/Q is 2 sqrt(αβ) cosh(t/2) / N with t = ln(w / w*), w* = β/α: Q peaks at w* with N / (2
// sqrt(αβ)) and falls on either side symmetrically in ln w. These are other operation orders
// than the formulas': good for bounds, never for scores.
struct LadderShape {
    double alpha, beta, n;
    double root, r2p;  // sqrt(u), R2'

    double PeakRatio() const { return beta / alpha; }
    double PeakQSquared() const { return (n * n) / (4.0 * (alpha * beta)); }
    double K() const { return n / (TwoPi * (root * r2p)); }  // root R2' = sqrt(R1 R2')
    // Q at √w = v, given 1/v too.
    double QAt(double v, double inverse) const { return n / (alpha * v + beta * inverse); }
};

LadderShape ShapeOf(Circuit circuit, double R1, double R2, double R3)
{
    const bool lowPass = circuit == Circuit::LowPass2;
    const double R2p = std::isnan(R3) || lowPass ? R2 : (R2 * R3) / (R2 + R3);
    const double root = std::sqrt(R1 / R2p);
    LadderShape shape{root + 1.0 / root, root, 1.0, root, R2p};
    if (lowPass && !std::isnan(R3)) {
        shape.beta += (root * R2) / R3;  // sqrt(R1 R2) / R3
        shape.n = std::sqrt(1.0 + (R1 + R2) / R3);
    }
    if (circuit == Circuit::BandPass2Alt) {
        shape.alpha = 1.0 / root;
        shape.beta = root + 1.0 / root;
    }
    return shape;
}

// ---- Candidates and their ranking ----------------------------------------------------------

struct Scored {
    CircuitValues values;
    CircuitResult built;
    double frequencyError, qError, gainError, score;
    double rank;  // the score in steps of DesignScoreResolution: equal ranks tie
    double distance = 0.0;  // of the resistors from their window's middle
    int copies = 1;
    // The twin-T's notch as built; its depth orders equal scores.
    double notch = NaN, depthDb = NaN;
};

struct Targets {
    double frequency, q, gain;  // q and gain NaN where no target
};

double RelativeError(double built, double target) { return std::isnan(target) ? NaN : built / target - 1.0; }

void Score(Scored& s)
{
    s.score = std::abs(s.frequencyError);
    for (const double e : {s.qError, s.gainError})
        if (!std::isnan(e))
            s.score = std::max(s.score, std::abs(e));
    if (std::isnan(s.score))
        s.score = Infinity;
    s.rank = s.score < 1e6 ? std::nearbyint(s.score / DesignScoreResolution) : Infinity;
}

Scored Evaluate(Circuit circuit, const CircuitValues& values, const Targets& t, bool plain = false)
{
    Scored s;
    s.values = values;
    s.built = Formulas(circuit, values, plain);
    s.frequencyError = s.built.F / t.frequency - 1.0;
    s.qError = RelativeError(s.built.Q, t.q);
    s.gainError = RelativeError(s.built.H, t.gain);
    Score(s);
    return s;
}

// Distances closer than this are equal: they differ by the rounding of the logarithms.
constexpr double DistanceResolution = 1e-9;

// Lower score first; on a tie the deeper notch, the resistors nearer their window's middle,
// then the values in field order, smaller first.
bool RanksBefore(const Scored& a, const Scored& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    // Scores beyond the resolution's steps still rank by size.
    if (a.rank == Infinity && a.score != b.score)
        return a.score < b.score;
    if (a.depthDb != b.depthDb && !std::isnan(a.depthDb) && !std::isnan(b.depthDb))
        return a.depthDb < b.depthDb;
    if (std::abs(a.distance - b.distance) > DistanceResolution)
        return a.distance < b.distance;
    return std::lexicographical_compare(a.values.begin(), a.values.end(), b.values.begin(), b.values.end());
}

bool SameValues(const Scored& a, const Scored& b)
{
    for (int i = 0; i < FieldCount; ++i)
        if (a.values[i] != b.values[i] && !(std::isnan(a.values[i]) && std::isnan(b.values[i])))
            return false;
    return true;
}

// The best `top`, a candidate offered again (a decade copy's representative) kept once. The
// order is a list of pointers into stable storage (at most top + 1 entries, the one dropped
// last reused): with a long top list (up to 1000) an insertion moves 8 bytes an entry, not a
// whole candidate.
class Ranking {
public:
    explicit Ranking(std::size_t top) : top_(top) {}

    double Threshold() const { return order_.size() < top_ ? Infinity : order_.back()->score; }

    void Offer(const Scored& s)
    {
        if (order_.size() == top_ && !RanksBefore(s, *order_.back()))
            return;
        const auto at = std::lower_bound(order_.begin(), order_.end(), s,
                                         [](const Scored* a, const Scored& b) { return RanksBefore(*a, b); });
        if (at != order_.end() && SameValues(**at, s))
            return;
        Scored* slot = spare_;
        if (slot) {
            *slot = s;
            spare_ = nullptr;
        } else {
            slot = &storage_.emplace_back(s);
        }
        order_.insert(at, slot);
        if (order_.size() > top_) {
            spare_ = order_.back();
            order_.pop_back();
        }
    }

    std::vector<Scored> Take() const
    {
        std::vector<Scored> taken;
        taken.reserve(order_.size());
        for (const Scored* s : order_)
            taken.push_back(*s);
        return taken;
    }

private:
    std::size_t top_;
    std::deque<Scored> storage_;
    std::vector<Scored*> order_;  // best first
    Scored* spare_ = nullptr;
};

// ---- The search ----------------------------------------------------------------------------

class Search {
public:
    Search(const PartSpace& space, const Targets& targets, int top, ESeries resistorSeries, ESeries capacitorSeries)
        : space_(space), frequency_(targets.frequency), q_(targets.q), gain_(targets.gain), targets_(targets),
          twinT_(CircuitOf(space.circuit).twinT), resistorSeries_(resistorSeries), capacitorSeries_(capacitorSeries),
          best_(static_cast<std::size_t>(top))
    {
    }

    // A window's hold on the search (DesignRequest::cancel, progress); null: none.
    void Watch(std::atomic<bool>* cancel, std::atomic<long long>* progress)
    {
        cancel_ = cancel;
        progress_ = progress;
    }

    std::vector<Scored> Run()
    {
        if (twinT_)
            EveryChoice();
        else if (std::isnan(q_) && std::isnan(gain_) && IsFourPartLadder())
            PairedSearch();
        else if (!std::isnan(q_) && IsFourPartLadder())
            BandedSearch();
        else
            Explore(space_.Whole(), Bound(space_.Whole()));
        Publish();
        return best_.Take();
    }

private:
    // Counts a step of the search (a choice scored, a box explored); every few thousand, tells
    // the progress and stops if asked to.
    void Tick(bool scored) const
    {
        scored_ += scored;
        if ((++steps_ & 4095) != 0 || (!cancel_ && !progress_))
            return;
        Publish();
        if (cancel_ && cancel_->load(std::memory_order_relaxed))
            throw DesignCancelled();
    }
    void Publish() const
    {
        if (progress_)
            progress_->store(scored_, std::memory_order_relaxed);
    }

    bool CannotPlace(double bound) const { return bound > best_.Threshold() + BoundMargin; }

    // A choice enters the ranking as its decade copy nearest the middle of the resistor
    // window (the copies' errors differ only by rounding), with the count of its copies.
    void Offer(const Index& index, const Scored& s)
    {
        const auto [lo, hi] = space_.Scalings(index);
        if (lo == hi) {
            Scored one = s;
            one.distance = Distance(space_.circuit, one.values, space_.resistors);
            Enter(one);
            return;
        }
        int nearest = 0;
        double nearestDistance = Infinity;
        for (int k = lo; k <= hi; ++k) {
            const double d = Distance(space_.circuit, space_.At(space_.Scaled(index, k)), space_.resistors);
            if (d < nearestDistance - DistanceResolution) {
                nearest = k;
                nearestDistance = d;
            }
        }
        Scored representative = nearest == 0 ? s : At(space_.Scaled(index, nearest));
        representative.distance = nearestDistance;
        representative.copies = hi - lo + 1;
        Enter(representative);
    }

    void Enter(Scored s)
    {
        if (twinT_)
            s.depthDb = NetworkResponse(Circuit::TwinTNotch, BuiltTwinT(s.values), 0.0, frequency_).levelDb;
        best_.Offer(s);
    }

    Scored At(const Index& index) const
    {
        Tick(true);
        return twinT_ ? AsBuilt(space_.At(index)) : Evaluate(space_.circuit, space_.At(index), targets_, space_.plain);
    }

    // The twin-T scored as built: its derived parts snapped to their series and its notch
    // where the built network's level is lowest. Scaling R1 by 10^k (or C1) scales the
    // snapped parts alike, so the notch's ratio to the formulas' fn depends on the mantissas
    // of R1 and C1 alone and is measured once for each pair of them.
    Scored AsBuilt(const CircuitValues& values) const
    {
        Scored s = Evaluate(space_.circuit, values, targets_, space_.plain);
        const double r1 = Get(values, Field::R1), c1 = Get(values, Field::C1);
        // The series are tabled within 1e-15 … 1e15, where the scaling is exact; a twin-T
        // with a part beyond (fixed so, or derived so from an extreme k) is measured where it is.
        CircuitValues reference = values;
        reference[static_cast<int>(Field::R1)] = Mantissa(r1) * 1e3;
        reference[static_cast<int>(Field::C1)] = Mantissa(c1) * 1e-8;
        const auto ordinary = [](const CircuitValues& v) {
            const TwinTComponents d = ComputeTwinTComponents(v);  // snapping moves them < 3 times
            for (const double part : {Get(v, Field::R1), Get(v, Field::C1), d.R2, d.R3, d.C2, d.C3})
                if (!(part >= 1e-13 && part <= 1e13))
                    return false;
            return true;
        };
        if (!ordinary(values) || !ordinary(reference)) {
            s.notch = MeasureNotch(BuiltTwinT(values), s.built.F, frequency_).f;
            s.frequencyError = s.notch / frequency_ - 1.0;
            Score(s);
            return s;
        }
        const auto key = std::pair{MantissaKey(r1), MantissaKey(c1)};
        auto found = notchRatio_.find(key);
        if (found == notchRatio_.end()) {
            const double fn = ComputeCircuit(space_.circuit, reference).F;
            found = notchRatio_.emplace(key, MeasureNotch(BuiltTwinT(reference), fn, fn).f / fn).first;
        }
        s.notch = s.built.F * found->second;
        s.frequencyError = s.notch / frequency_ - 1.0;
        Score(s);
        return s;
    }

    static double Mantissa(double value)
    {
        const double m = value / std::pow(10.0, std::floor(std::log10(value)));
        return m >= 10.0 - 1e-9 ? m / 10.0 : m;
    }
    static long long MantissaKey(double value) { return std::llround(Mantissa(value) * 1e9); }

    CircuitValues BuiltTwinT(const CircuitValues& values) const
    {
        const TwinTComponents exact = ComputeTwinTComponents(values);
        CircuitValues built = values;
        built[static_cast<int>(Field::R2)] = NearestESeriesValue(resistorSeries_, exact.R2);
        built[static_cast<int>(Field::R3)] = NearestESeriesValue(resistorSeries_, exact.R3);
        built[static_cast<int>(Field::C2)] = NearestESeriesValue(capacitorSeries_, exact.C2);
        built[static_cast<int>(Field::C3)] = NearestESeriesValue(capacitorSeries_, exact.C3);
        return built;
    }

    // Every choice of R1 and C1: the notch ratio leaves no bound to cut with, and there are
    // few enough.
    void EveryChoice()
    {
        Index index{};
        std::function<void(int)> choose = [&](int d) {
            if (d == space_.Dimensions()) {
                const Scored s = At(index);
                if (!CannotPlace(s.score))
                    Offer(index, s);
                return;
            }
            for (index[d] = 0; index[d] < int(space_.values[d].size()); ++index[d])
                choose(d + 1);
        };
        choose(0);
    }

    double FrequencyAt(const Index& index) const
    {
        return Formulas(space_.circuit, space_.At(index), space_.plain).F;
    }

    // The least score any choice in the box can have. The frequency of every circuit falls
    // as any one of its parts grows (fa = 1/(2π (R1||R2) C1); fo = 1/(2π sqrt(R1 R2' C1 C2))
    // with R2' = R2||R3; the loaded low-pass has w² = (1/(R1 R2) + 1/(R1 R3) + 1/(R2 R3)) /
    // (C1 C2); fn = 1/(2π R1 C1)), so over a box it lies between its values at the two
    // corners. Q lies within its enclosure.
    double Bound(const Box& box) const
    {
        double bound = LeastError(FrequencyAt(box.hi), FrequencyAt(box.lo), frequency_);
        if (!std::isnan(gain_)) {
            const Interval gain = GainEnclosure(space_.circuit, space_.Intervals(box));
            bound = std::max(bound, LeastError(gain.lo, gain.hi, gain_));
        }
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
        Tick(false);
        if (CannotPlace(bound))
            return;
        int wide = 0;
        const int d = space_.Widest(box, &wide);
        if (wide == 0) {
            Offer(box.lo, At(box.lo));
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
            if (!OfferWithinReach(index))
                break;
        }
        for (int i = crossing; i <= box.hi[d]; ++i) {
            index[d] = i;
            if (!OfferWithinReach(index))
                break;
        }
    }

    // Offers a candidate unless its frequency error alone already rules it out, which ends a walk.
    bool OfferWithinReach(const Index& index)
    {
        const Scored s = At(index);
        if (CannotPlace(std::isnan(s.frequencyError) ? Infinity : std::abs(s.frequencyError)))
            return false;
        Offer(index, s);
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
    // factor of its denominator in all four ladders: fo = K / sqrt(C1 C2), LadderShape), so for
    // each pair of resistors only the capacitor pairs whose product lies in the band the score
    // to beat leaves can place. Both capacitors come from one window of one series, each value
    // M 10^X with M from the series' decade table: the products are M1 M2 10^(X1 + X2), so the
    // pairs of the band are the pairs of the decade table whose M1 M2 lies in the band scaled
    // by 10^-(X1 + X2), each with the splits of X1 + X2 that stay in the window. The table of
    // the decade's products, sorted once, is the only memory beyond the values (the series'
    // size squared, not the window's). Exact for the same reason as the banded search.
    void PairedSearch()
    {
        const std::vector<double>& cs = space_.values[2];  // C1 and C2: the same window
        const std::span<const int> decade = ESeriesDecade(capacitorSeries_);
        const int n = static_cast<int>(cs.size()), d = static_cast<int>(decade.size());
        // Value i is decade[(first + i) % d] 10^(power + (first + i) / d).
        int first = 0, power = 0;
        for (int m = 0; m < d; ++m) {
            const double exponent = std::log10(cs[0] / decade[m]);
            if (std::abs(exponent - std::nearbyint(exponent)) < 1e-9) {
                first = m;
                power = static_cast<int>(std::nearbyint(exponent));
                break;
            }
        }
        struct Product {
            double m;  // an integer, exact
            std::uint16_t a, b;
        };
        std::vector<Product> products;
        products.reserve(std::size_t(d) * std::size_t(d));
        for (int x = 0; x < d; ++x)
            for (int y = 0; y < d; ++y)
                products.push_back({double(decade[x]) * double(decade[y]), std::uint16_t(x), std::uint16_t(y)});
        std::sort(products.begin(), products.end(), [](const Product& p, const Product& q) { return p.m < q.m; });
        const double least = products.front().m, most = products.back().m;

        const double R3 = Get(space_.base, Field::R3);
        const auto kOf = [&](const Index& index) {
            return ShapeOf(space_.circuit, space_.values[0][index[0]], space_.values[1][index[1]], R3).K();
        };
        // Every pair whose product lies in [lo, hi] (already widened).
        Index index{};
        // (A band beyond the products the window holds is cut to them: with no score to beat
        // yet, or one of 100 %, it is every pair above or below a product, not every pair.)
        const double leastProduct = cs.front() * cs.front(), mostProduct = cs.back() * cs.back();
        const auto pairsWithin = [&](double lo, double hi) {
            lo = std::max(lo, leastProduct * (1.0 - 1e-9));
            hi = std::min(hi, mostProduct * (1.0 + 1e-9));
            if (!(lo <= hi))
                return;
            const int lowest = static_cast<int>(std::floor(std::log10(lo / most))) - 1;
            const int highest = static_cast<int>(std::ceil(std::log10(hi / least))) + 1;
            for (int sum = lowest; sum <= highest; ++sum) {  // X1 + X2
                const double scale = std::pow(10.0, sum);
                const double mLo = lo / scale * (1.0 - 1e-9), mHi = hi / scale * (1.0 + 1e-9);
                for (auto p = std::lower_bound(products.begin(), products.end(), mLo,
                                               [](const Product& q, double m) { return q.m < m; });
                     p != products.end() && p->m <= mHi; ++p) {
                    // Value i has X = power + (first + i) / d for mantissa a = (first + i) % d.
                    for (int x1 = power; x1 <= power + (first + n) / d; ++x1) {
                        const int i = p->a + d * (x1 - power) - first, j = p->b + d * (sum - x1 - power) - first;
                        if (i < 0 || i >= n || j < 0 || j >= n || !(cs[i] * cs[j] >= lo && cs[i] * cs[j] <= hi))
                            continue;
                        index[2] = i;
                        index[3] = j;
                        Try(index);
                    }
                }
            }
        };

        // Seeds, so that the score to beat is low from the first pair of resistors on: for a
        // grid of resistor pairs, the pairs of the band a thousandth wide around the target.
        constexpr int Grid = 6;
        const int n0 = int(space_.values[0].size()), n1 = int(space_.values[1].size());
        for (index[0] = 0; index[0] < n0; index[0] += std::max(1, n0 / Grid))
            for (index[1] = 0; index[1] < n1; index[1] += std::max(1, n1 / Grid)) {
                const double product = kOf(index) / frequency_;
                pairsWithin(product * product * (1.0 - 1e-3), product * product * (1.0 + 1e-3));
            }

        for (index[0] = 0; index[0] < n0; ++index[0]) {
            for (index[1] = 0; index[1] < n1; ++index[1]) {
                Tick(false);
                const double reach = Reach(), k = kOf(index);
                const double lo = k / (frequency_ * (1.0 + reach)), hi = reach < 1.0 ? k / (frequency_ * (1.0 - reach)) : Infinity;
                pairsWithin(lo * lo * (1.0 - BandWidening), hi * hi * (1.0 + BandWidening));
            }
        }
    }

    // Where the score to beat leaves a candidate: its errors of fo, Q and gain may each be at
    // most this (the margin of CannotPlace, and a little more for the bands' own rounding).
    double Reach() const { return best_.Threshold() + BoundMargin + BandSlack; }

    // Scores the choice through the plain formulas and offers it unless it cannot place. The
    // score (and everything offered) is what the checked formulas give: no operation of the
    // plain ones can fault on the parts this search takes (see Formulas).
    void Try(const Index& index)
    {
        const Scored s = At(index);
        if (!CannotPlace(s.score))
            Offer(index, s);
    }

    // R1, R2, C1 and C2 free with a Q target: for each pair of resistors only the capacitor
    // pairs whose fo and Q can lie within the score to beat are scored. fo = K / sqrt(C1 C2)
    // puts the product C1 C2 in a band, and 1/Q = (α √w + β/√w)/N with w = C2/C1 (LadderShape)
    // puts w in one band or two (Q's target band is the part of a convex curve in √w under one
    // level and above another). The values of C1 that can pair with some C2 (C1² = product / w)
    // lie in a band, and each C1's partners in another: found by binary search in the sorted
    // values, so a pair of resistors costs a few searches where nothing fits. Exact: a pair
    // outside the bands has an fo or Q error beyond the score to beat, hence a score beyond it.
    void BandedSearch()
    {
        const std::vector<double>&r1s = space_.values[0], &r2s = space_.values[1];
        const double R3 = Get(space_.base, Field::R3);
        Seed();

        Index index{};
        for (index[0] = 0; index[0] < int(r1s.size()); ++index[0]) {
            for (index[1] = 0; index[1] < int(r2s.size()); ++index[1]) {
                Tick(false);
                const LadderShape shape = ShapeOf(space_.circuit, r1s[index[0]], r2s[index[1]], R3);
                const double reach = Reach();
                // fo within the reach: C1 C2 = (K / fo)² between these.
                const double k = shape.K(), kLo = k / (frequency_ * (1.0 + reach));
                const double kHi = reach < 1.0 ? k / (frequency_ * (1.0 - reach)) : Infinity;
                // Q within the reach: g(u) = α u + β/u (u = √w) between these levels; g's least is
                // 2 √(αβ) at the peak.
                const double levelLo = shape.n / (q_ * (1.0 + reach));
                const double levelHi = reach < 1.0 ? shape.n / (q_ * (1.0 - reach)) : Infinity;
                const double least = 2.0 * std::sqrt(shape.alpha * shape.beta);
                if (levelHi < least)
                    continue;  // Q stays below the band whatever the capacitors
                // g(u) = level at u = (level ± √(level² - 4αβ)) / (2α), the smaller root written
                // as 2β / (level + √…) so it keeps its digits; as w = u².
                const auto roots = [&](double level) {
                    const double root = std::sqrt(std::max(level * level - 4.0 * shape.alpha * shape.beta, 0.0));
                    const double small = 2.0 * shape.beta / (level + root), large = (level + root) / (2.0 * shape.alpha);
                    return std::pair{small * small, large * large};
                };
                const auto [outerLo, outerHi] = std::isfinite(levelHi) ? roots(levelHi) : std::pair{0.0, Infinity};
                if (levelLo > least) {  // Q too high around the peak: two bands
                    const auto [innerLo, innerHi] = roots(levelLo);
                    Pairs(index, kLo * kLo, kHi * kHi, outerLo, innerLo);
                    Pairs(index, kLo * kLo, kHi * kHi, innerHi, outerHi);
                } else {
                    Pairs(index, kLo * kLo, kHi * kHi, outerLo, outerHi);
                }
            }
        }
    }

    // Every capacitor pair with C1 C2 in [productLo, productHi] and C2/C1 in [ratioLo,
    // ratioHi], each bound widened by far more than the rounding of the bands.
    void Pairs(Index& index, double productLo, double productHi, double ratioLo, double ratioHi)
    {
        constexpr double Below = 1.0 - BandWidening, Above = 1.0 + BandWidening;
        productLo *= Below, ratioLo *= Below;
        productHi *= Above, ratioHi *= Above;
        if (!(productLo <= productHi && ratioLo <= ratioHi))
            return;
        const std::vector<double>&c1s = space_.values[2], &c2s = space_.values[3];
        const double c1Hi = std::sqrt(productHi / ratioLo) * Above;
        for (auto i = std::lower_bound(c1s.begin(), c1s.end(), std::sqrt(productLo / ratioHi) * Below);
             i != c1s.end() && *i <= c1Hi; ++i) {
            const double c2Lo = std::max(productLo / *i, ratioLo * *i) * Below;
            const double c2Hi = std::min(productHi / *i, ratioHi * *i) * Above;
            index[2] = static_cast<int>(i - c1s.begin());
            for (auto j = std::lower_bound(c2s.begin(), c2s.end(), c2Lo); j != c2s.end() && *j <= c2Hi; ++j) {
                index[3] = static_cast<int>(j - c2s.begin());
                Try(index);
            }
        }
    }

    // A few candidates to start with, so that the score to beat is low from the first pair of
    // resistors on: for a grid of resistor pairs, the capacitors beside those that meet fo and
    // Q exactly (C1 C2 = (K/fo)², and C2/C1 = u² at the roots of g(u) = N/q).
    void Seed()
    {
        constexpr int Grid = 6;
        const std::vector<double>&c1s = space_.values[2], &c2s = space_.values[3];
        const int n1 = int(space_.values[0].size()), n2 = int(space_.values[1].size());
        const double R3 = Get(space_.base, Field::R3);
        Index index{};
        for (index[0] = 0; index[0] < n1; index[0] += std::max(1, n1 / Grid)) {
            for (index[1] = 0; index[1] < n2; index[1] += std::max(1, n2 / Grid)) {
                const LadderShape shape = ShapeOf(space_.circuit, space_.values[0][index[0]], space_.values[1][index[1]], R3);
                const double level = shape.n / q_, product = shape.K() / frequency_;  // √(C1 C2)
                const double discriminant = level * level - 4.0 * shape.alpha * shape.beta;
                if (!(discriminant >= 0.0))
                    continue;
                for (const double u : {(level - std::sqrt(discriminant)) / (2.0 * shape.alpha),
                                       (level + std::sqrt(discriminant)) / (2.0 * shape.alpha)}) {
                    const auto i = std::lower_bound(c1s.begin(), c1s.end(), product / u) - c1s.begin();
                    const auto j = std::lower_bound(c2s.begin(), c2s.end(), product * u) - c2s.begin();
                    for (auto a = std::max<std::ptrdiff_t>(i - 1, 0); a <= i && a < std::ssize(c1s); ++a)
                        for (auto b = std::max<std::ptrdiff_t>(j - 1, 0); b <= j && b < std::ssize(c2s); ++b) {
                            index[2] = static_cast<int>(a);
                            index[3] = static_cast<int>(b);
                            Try(index);
                        }
                }
            }
        }
    }

    const PartSpace& space_;
    double frequency_, q_, gain_;
    Targets targets_;
    bool twinT_;
    ESeries resistorSeries_, capacitorSeries_;
    mutable std::map<std::pair<long long, long long>, double> notchRatio_;
    Ranking best_;
    std::atomic<bool>* cancel_ = nullptr;
    std::atomic<long long>* progress_ = nullptr;
    mutable long long scored_ = 0;
    mutable unsigned steps_ = 0;
};

// Every choice of the resistors, each with the capacitors' extreme ratios (Q is lowest at the
// smallest or the largest C2/C1, see LadderShape) and, where its peak could top the highest Q
// found so far, every C1 with the two C2 beside w* C1 (for a C1 the highest Q lies at one of
// them). The choice with the highest peak goes first, so the bound cuts nearly all others.
// Memory stays with the series' values. Stops (DesignCancelled) when `cancel` is set: with wide
// windows of a fine series it takes a while. Given `within`, it returns as soon as the range
// is known to hold that Q: the range so far, not the whole.
QRange ExactQRange(const PartSpace& space, const std::atomic<bool>* cancel = nullptr, double within = NaN)
{
    std::vector<int> resistorDims;
    int c1Dim = -1, c2Dim = -1;
    for (int d = 0; d < space.Dimensions(); ++d) {
        if (PartKindOf(space.free[d]) == PartKind::Resistor)
            resistorDims.push_back(d);
        else
            (space.free[d] == Field::C1 ? c1Dim : c2Dim) = d;
    }
    const auto valuesOf = [&](int d, Field field) {
        return d >= 0 ? space.values[d] : std::vector<double>{Get(space.base, field)};
    };
    const std::vector<double> c1s = valuesOf(c1Dim, Field::C1), c2s = valuesOf(c2Dim, Field::C2);

    unsigned steps = 0;
    const auto checkCancel = [&] {
        if (cancel && (++steps & 4095) == 0 && cancel->load(std::memory_order_relaxed))
            throw DesignCancelled();
    };
    // Every choice of the resistors, in turn, until `visit` says stop; whether it ran through.
    const auto forEachResistorChoice = [&](const auto& visit) {
        Index index{};
        while (true) {
            checkCancel();
            if (!visit(index))
                return false;
            std::size_t k = 0;
            while (k < resistorDims.size() && ++index[resistorDims[k]] == int(space.values[resistorDims[k]].size()))
                index[resistorDims[k++]] = 0;
            if (k == resistorDims.size())
                return true;
        }
    };
    const auto q = [&](CircuitValues v, double c1, double c2) {
        v[static_cast<int>(Field::C1)] = c1;
        v[static_cast<int>(Field::C2)] = c2;
        return Formulas(space.circuit, v, space.plain).Q;
    };
    const auto peakOf = [&](const CircuitValues& v) {
        return ShapeOf(space.circuit, Get(v, Field::R1), Get(v, Field::R2), Get(v, Field::R3));
    };

    // Q in closed form (LadderShape), another operation order than the formulas': it only
    // decides which choices the formulas must see, with a margin far above its rounding.
    constexpr double Above = 1.0 + BoundMargin, Below = 1.0 - BoundMargin;
    const double uLow = std::sqrt(c2s.front() / c1s.back()), uHigh = std::sqrt(c2s.back() / c1s.front());

    QRange range{Infinity, -Infinity};
    const auto lowest = [&](const CircuitValues& v, const LadderShape& shape) {
        if (shape.QAt(uLow, 1.0 / uLow) * Below <= range.min)
            range.min = std::min(range.min, q(v, c1s.back(), c2s.front()));
        if (shape.QAt(uHigh, 1.0 / uHigh) * Below <= range.min)
            range.min = std::min(range.min, q(v, c1s.front(), c2s.back()));
    };
    // The highest Q of one choice of the resistors; done early once it reaches `within`.
    const auto highest = [&](const CircuitValues& v, const LadderShape& shape) {
        const double ratio = shape.PeakRatio();
        std::size_t j = 0;
        for (const double c1 : c1s) {
            checkCancel();
            const double wanted = ratio * c1;  // rises with C1: the C2 beside it only move up
            while (j < c2s.size() && c2s[j] < wanted)
                ++j;
            for (std::size_t k = j > 0 ? j - 1 : j; k <= j && k < c2s.size(); ++k) {
                const double u = std::sqrt(c2s[k] / c1);
                if (shape.QAt(u, 1.0 / u) * Above >= range.max)
                    range.max = std::max(range.max, q(v, c1, c2s[k]));
            }
            if (range.max >= within)
                return;
        }
    };

    // The choices whose peak comes near the highest peak so far: the highest Q lies at one of
    // them unless it falls short of that peak by more than `Near` (coarse series), or there
    // are too many to keep; then a second pass looks at every choice whose peak tops it.
    // Peaks are compared squared.
    constexpr double Near = 1e-4;
    constexpr std::size_t MostContenders = 4096;
    std::vector<std::pair<double, Index>> contenders;
    bool overflow = false;
    double topPeak = -Infinity;
    const double withinSquared = within * within;
    const bool whole = forEachResistorChoice([&](const Index& resistors) {
        const CircuitValues v = space.At(resistors);
        const LadderShape shape = peakOf(v);
        lowest(v, shape);
        const double peak = shape.PeakQSquared();
        if (peak >= topPeak * (1.0 - Near)) {
            if (peak > topPeak) {
                topPeak = peak;
                std::erase_if(contenders, [&](const auto& c) { return c.first < topPeak * (1.0 - Near); });
            }
            if (contenders.size() < MostContenders)
                contenders.emplace_back(peak, resistors);
            else
                overflow = true;
        }
        if (range.max < within && peak * (Above * Above) >= withinSquared)
            highest(v, shape);
        return !(range.min <= within && within <= range.max);
    });
    if (!whole)
        return range;
    std::sort(contenders.begin(), contenders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const auto squared = [](double q) { return q > 0.0 ? q * q : 0.0; };  // none yet: -∞
    for (const auto& [peak, resistors] : contenders)
        if (peak * (Above * Above) >= squared(range.max)) {
            const CircuitValues v = space.At(resistors);
            highest(v, peakOf(v));
        }
    if (overflow || squared(range.max) < topPeak * (1.0 - Near) * (Above * Above))
        forEachResistorChoice([&](const Index& resistors) {
            const CircuitValues v = space.At(resistors);
            const LadderShape shape = peakOf(v);
            if (shape.PeakQSquared() * (Above * Above) >= squared(range.max))
                highest(v, shape);
            return true;
        });
    return range;
}

// Six significant digits.
std::string Number(double value) { return FormatSignificant(value, 6); }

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
    if (!std::isnan(request.gain)) {
        if (!info.designsGain)
            throw DesignError(std::string(info.commandName) + " takes no gain target");
        if (!Positive(request.gain))
            throw DesignError("the target gain must be a positive number");
    }
    for (const auto& [window, kind] : {std::pair{&request.resistors, "resistor"}, {&request.capacitors, "capacitor"}})
        if (!(Positive(window->min) && Positive(window->max) && window->min <= window->max) ||
            ESeriesValues(*window).empty())
            throw WindowError(std::string("the ") + kind + " window " + Number(window->min) + " … " +
                              Number(window->max) + " holds no " + std::string(ESeriesName(window->series)) + " value");
    if (info.twinT && std::isnan(Get(parts, Field::K)))
        parts[static_cast<int>(Field::K)] = 1.0;
    return parts;
}

// ---- The highest gain of the band-pass ladders -----------------------------------------------

// Both ladders' Q and gain at fo depend on the capacitor ratio a = C2/C1 and the resistor
// ratio b = R1/R2' (R2' = R2||R3) alone:
//   band-pass         H = 1 / (b (1/a + 1) + 1),  1/Q = sqrt(b/a) + sqrt(a b) + sqrt(a/b)
//   second band-pass  H = 1 / (a + b + 1),         Q = sqrt(a b) / (a + b + 1)
// For a given a, the b that make a Q solve a quadratic in sqrt(b), and for a given b the a
// in sqrt(a). The highest gain at a Q lies on that curve within the box of ratios, at an end
// (a side of the box) or inside, where a fine grid in ln a and a golden-section search
// close in on it.
struct RatioBox {
    double aLo, aHi, bLo, bHi;
};

double LadderGain(Circuit circuit, double a, double b)
{
    return circuit == Circuit::BandPass2 ? 1.0 / (b * (1.0 / a + 1.0) + 1.0) : 1.0 / (a + b + 1.0);
}

// The positive roots of p x² - s x + c = 0, squared.
std::array<double, 2> SquaredRoots(double p, double s, double c)
{
    const double d = s * s - 4.0 * p * c;
    if (!(d >= 0.0) || !(p > 0.0))
        return {NaN, NaN};
    const double root = std::sqrt(d);
    const double x1 = (s - root) / (2.0 * p), x2 = (s + root) / (2.0 * p);
    return {x1 > 0.0 ? x1 * x1 : NaN, x2 > 0.0 ? x2 * x2 : NaN};
}

// The b (given a) or the a (given b) at which the ladder has Q = q.
std::array<double, 2> OtherRatio(Circuit circuit, double q, double given, bool givenIsA)
{
    const double r = std::sqrt(given);
    if (circuit == Circuit::BandPass2) {
        // Given a, x = sqrt(b): x² (1/sqrt a + sqrt a) - x/q + sqrt a = 0; given b, y = sqrt(a):
        // y² (sqrt b + 1/sqrt b) - y/q + sqrt b = 0.
        return givenIsA ? SquaredRoots(1.0 / r + r, 1.0 / q, r) : SquaredRoots(r + 1.0 / r, 1.0 / q, r);
    }
    // Symmetric in a and b: q x² - sqrt(a) x + q (a + 1) = 0.
    return SquaredRoots(q, r, q * (given + 1.0));
}

double HighestGainIn(Circuit circuit, const RatioBox& box, double q)
{
    if (std::isnan(q))  // the gain falls as b grows; as a grows it rises (band-pass) or falls
        return LadderGain(circuit, circuit == Circuit::BandPass2 ? box.aHi : box.aLo, box.bLo);
    const auto inside = [](double v, double lo, double hi) { return v >= lo * (1 - 1e-12) && v <= hi * (1 + 1e-12); };
    double best = NaN;
    const auto consider = [&](double a, double b) {
        if (inside(a, box.aLo, box.aHi) && inside(b, box.bLo, box.bHi)) {
            const double h = LadderGain(circuit, a, b);
            if (!(h <= best))
                best = h;
        }
    };
    for (const double a : {box.aLo, box.aHi})
        for (const double b : OtherRatio(circuit, q, a, true))
            consider(a, b);
    for (const double b : {box.bLo, box.bHi})
        for (const double a : OtherRatio(circuit, q, b, false))
            consider(a, b);
    // Inside: along each of the two branches of the curve.
    constexpr int Steps = 4000;
    const double first = std::log(box.aLo), span = std::log(box.aHi) - first;
    for (int branch = 0; branch < 2; ++branch) {
        const auto gainAt = [&](double logA) {
            const double a = std::exp(logA), b = OtherRatio(circuit, q, a, true)[branch];
            return inside(b, box.bLo, box.bHi) ? LadderGain(circuit, a, b) : -Infinity;
        };
        int top = -1;
        double topGain = -Infinity;
        for (int i = 0; i <= Steps; ++i) {
            const double g = gainAt(first + span * i / Steps);
            if (g > topGain) {
                topGain = g;
                top = i;
            }
        }
        if (top < 0)
            continue;
        double lo = first + span * std::max(top - 1, 0) / Steps, hi = first + span * std::min(top + 1, Steps) / Steps;
        const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
        for (int i = 0; i < 200 && hi - lo > 1e-13; ++i) {
            const double x1 = hi - ratio * (hi - lo), x2 = lo + ratio * (hi - lo);
            if (gainAt(x1) >= gainAt(x2))
                hi = x2;
            else
                lo = x1;
        }
        for (const double logA : {lo, hi, first + span * top / Steps}) {
            const double a = std::exp(logA);
            consider(a, OtherRatio(circuit, q, a, true)[branch]);
        }
    }
    return best;
}

// The range of a part: as fixed, or its window.
Interval PartInterval(const DesignRequest& request, const CircuitValues& parts, Field field)
{
    const double v = Get(parts, field);
    if (!std::isnan(v))
        return {v, v};
    const PartWindow& w = PartKindOf(field) == PartKind::Resistor ? request.resistors : request.capacitors;
    return {w.min, w.max};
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

QRange ReachableQ(Circuit circuit, const CircuitValues& fixed, const PartWindow& resistors,
                  const PartWindow& capacitors)
{
    const CircuitInfo& info = CircuitOf(circuit);
    if (!info.designsQ)
        return {NaN, NaN};
    return ExactQRange(PartSpace(circuit, fixed, DesignFreeFields(circuit, fixed), resistors, capacitors));
}

double HighestGain(const DesignRequest& request)
{
    if (!CircuitOf(request.circuit).designsGain)
        return NaN;
    const CircuitValues parts = CheckedParts(request);
    const Interval R1 = PartInterval(request, parts, Field::R1), C1 = PartInterval(request, parts, Field::C1),
                   C2 = PartInterval(request, parts, Field::C2);
    const Interval R2p = WithLoad(PartInterval(request, parts, Field::R2), Get(parts, Field::R3));
    const Interval a = C2 / C1, b = R1 / R2p;
    return HighestGainIn(request.circuit, {a.lo, a.hi, b.lo, b.hi}, request.q);
}

double GainTarget(const DesignRequest& request)
{
    return std::isnan(request.gain) ? HighestGain(request) : request.gain;
}

std::vector<DesignCandidate> DesignCircuit(const DesignRequest& request)
{
    const CircuitValues parts = CheckedParts(request);
    const std::vector<Field> free = DesignFreeFields(request.circuit, parts);
    const PartSpace space(request.circuit, parts, free, request.resistors, request.capacitors);
    const CircuitInfo& info = CircuitOf(request.circuit);

    if (!std::isnan(request.q) && !free.empty()) {
        const QRange reach = ExactQRange(space, request.cancel, request.q);
        if (request.q < reach.min || request.q > reach.max)
            throw QOutOfReach(reach.min, reach.max);
    }

    // The frequency falls as any part grows: the corners of the windows bound what can be
    // built. A target beyond them (a nano-hertz low-pass) has no near candidate, and the
    // exact search would wade through every combination to rank how far off they all are.
    if (!free.empty()) {
        const Box whole = space.Whole();
        const double highest = ComputeCircuit(request.circuit, space.At(whole.lo)).F;
        const double lowest = ComputeCircuit(request.circuit, space.At(whole.hi)).F;
        if (!Positive(highest) || !Positive(lowest))
            throw PartsOverflow();
        // The twin-T's notch as built lies near its fn; the search ranks how near.
        const double slack = info.twinT ? 2.0 : 1.0;
        if (!(request.frequency >= lowest / slack && request.frequency <= highest * slack))
            throw FrequencyOutOfReach(lowest, highest);
    }

    if (free.empty() && !Positive(ComputeCircuit(request.circuit, parts).F))
        throw PartsOverflow();

    const Targets targets{request.frequency, request.q, GainTarget(request)};
    std::vector<DesignCandidate> candidates;
    Search search(space, targets, request.top, request.resistors.series, request.capacitors.series);
    search.Watch(request.cancel, request.progress);
    for (const Scored& s : search.Run()) {
        DesignCandidate c{s.values, s.built, s.frequencyError, s.qError, s.gainError, s.score, s.copies,
                          std::nullopt, std::nullopt};
        if (info.twinT) {
            const TwinTComponents exact = ComputeTwinTComponents(s.values);
            c.derived = TwinTComponents{NearestESeriesValue(request.resistors.series, exact.R2),
                                        NearestESeriesValue(request.resistors.series, exact.R3),
                                        NearestESeriesValue(request.capacitors.series, exact.C2),
                                        NearestESeriesValue(request.capacitors.series, exact.C3)};
            c.notch = NotchAsBuilt{s.notch, s.depthDb};
        }
        candidates.push_back(c);
    }
    return candidates;
}

// The twin-T built from `parts`: where its level is lowest near the formulas' fn, and its
// level at the target. The snapped parts move the dip by a few per cent (tens with the
// coarsest series), so a grid over a decade either side (steps of 2.3 %, where the level
// falls toward the dip from either side) finds it, and the sign of the level's slope closes
// in between the grid neighbours of the lowest point.
NotchAsBuilt MeasureNotch(const CircuitValues& parts, double fn, double target)
{
    const auto level = [&](double logF) {
        const double l = NetworkResponse(Circuit::TwinTNotch, parts, 0.0, std::exp(logF)).levelDb;
        return std::isnan(l) ? Infinity : l;
    };
    constexpr int Steps = 200;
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
    // Between the grid neighbours of the lowest point the level falls, then rises: its exact
    // slope changes sign once, and halving on that sign finds the dip to the last bits (a
    // search on the level itself could not, the level being flat at its minimum).
    const auto slope = [&](double logF) { return NetworkLevelSlope(Circuit::TwinTNotch, parts, 0.0, std::exp(logF)); };
    double a = first + std::max(lowest - 1, 0) * step, b = first + std::min(lowest + 1, Steps) * step;
    double notch = first + lowest * step;
    if (slope(a) < 0.0 && slope(b) > 0.0) {
        for (int i = 0; i < 200 && b - a > 0.0; ++i) {
            const double mid = a + (b - a) / 2.0;
            if (mid <= a || mid >= b)
                break;
            const double m = slope(mid);
            if (std::isnan(m)) {  // the level is 0 there: the notch itself
                a = b = mid;
                break;
            }
            (m < 0.0 ? a : b) = mid;
        }
        const double found = a + (b - a) / 2.0;
        if (level(found) <= lowestLevel)
            notch = found;
    }
    return {std::exp(notch), NetworkResponse(Circuit::TwinTNotch, parts, 0.0, target).levelDb};
}

}  // namespace zemplo
