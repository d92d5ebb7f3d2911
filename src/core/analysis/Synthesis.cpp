#include "Synthesis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <variant>

#include "Format.h"
#include "GainScaling.h"
#include "Units.h"
#include "Prototypes.h"

namespace zemplo {

namespace {

using Complex = std::complex<double>;

struct PolePair {
    double w, q;
};

// A section before its gain: kind, frequencies in Hz, Q.
struct Shape {
    int kind;
    double fo, q, fn;
};

bool IsBand(FilterType type) { return type == FilterType::BandPass || type == FilterType::BandStop; }

// The largest prototype order whose sections fit the table.
int MaxOrderFor(FilterType type, Approximation approximation)
{
    const int fits = IsBand(type) ? MaxElements : 2 * MaxElements;
    return approximation == Approximation::Bessel ? std::min(fits, MaxBesselOrder) : fits;
}

PolePair PairOf(Complex pole) { return {std::abs(pole), std::abs(pole) / (-2.0 * pole.real())}; }

// The low-pass to band-pass transformation s -> (s^2 + 1) / (B s) of one prototype pole:
// the pole pairs it becomes (frequencies relative to the centre).
void AddBandPassPoles(Complex pole, double relativeBandwidth, std::vector<PolePair>& pairs)
{
    if (pole.imag() == 0.0) {
        // s^2 - pB s + 1: one pair at the centre, whether its roots are complex or real.
        pairs.push_back({1.0, 1.0 / (-pole.real() * relativeBandwidth)});
        return;
    }
    // Roots w +- j sqrt(1 - w^2), w = pB/2: this form keeps the small real parts' digits.
    const Complex w = 0.5 * relativeBandwidth * pole;
    const Complex root = std::sqrt(1.0 - w * w);
    const Complex j(0.0, 1.0);
    for (const Complex s : {w + j * root, w - j * root})
        pairs.push_back(PairOf(s));
}

// A prototype zero pair at +-j wz becomes two, at (R +- wz B) / 2 with R = sqrt(wz^2 B^2 + 4);
// their product is 1.
void AddBandPassZeros(double wz, double relativeBandwidth, std::vector<double>& zeros)
{
    const double half = 0.5 * wz * relativeBandwidth;
    const double upper = half + std::sqrt(half * half + 1.0);
    zeros.push_back(upper);
    zeros.push_back(1.0 / upper);
}

struct Transformed {
    std::vector<double> realPoles;  // first-order sections, Hz
    std::vector<PolePair> pairs;    // Hz and Q
    std::vector<double> zeros;      // Hz
};

Transformed Transform(const LowPassPrototype& prototype, int order, FilterType type, double frequency,
                      double bandwidth)
{
    Transformed t;
    switch (type) {
    case FilterType::HighPass:
        // s -> 1/s: frequencies invert, Q stays.
        for (const Complex& p : prototype.poles) {
            if (p.imag() == 0.0)
                t.realPoles.push_back(frequency / -p.real());
            else
                t.pairs.push_back({frequency / std::abs(p), PairOf(p).q});
        }
        for (const double z : prototype.zeros)
            t.zeros.push_back(frequency / z);
        break;
    case FilterType::BandPass:
    case FilterType::BandStop: {
        // The band-stop transformation is the band-pass one of the reciprocal prototype; the
        // prototype's zeros at infinity become notches at the centre.
        const bool stop = type == FilterType::BandStop;
        const double b = bandwidth / frequency;
        for (const Complex& p : prototype.poles)
            AddBandPassPoles(stop ? 1.0 / std::conj(p) : p, b, t.pairs);
        for (const double z : prototype.zeros)
            AddBandPassZeros(stop ? 1.0 / z : z, b, t.zeros);
        if (stop)
            t.zeros.insert(t.zeros.end(), std::size_t(order - 2 * int(prototype.zeros.size())), 1.0);
        for (PolePair& pair : t.pairs)
            pair.w *= frequency;
        for (double& z : t.zeros)
            z *= frequency;
        break;
    }
    default:
        for (const Complex& p : prototype.poles) {
            if (p.imag() == 0.0)
                t.realPoles.push_back(frequency * -p.real());
            else
                t.pairs.push_back({frequency * std::abs(p), PairOf(p).q});
        }
        for (const double z : prototype.zeros)
            t.zeros.push_back(frequency * z);
        break;
    }
    return t;
}

// The sections by kind, zero pairs with pole pairs in ascending frequency. A band-pass has
// fewer zero pairs than pole pairs: those below the centre go with the lowest pole pairs,
// those above with the highest, and the pole pairs between stay band-pass sections.
std::vector<Shape> Shapes(Transformed t, FilterType type, double centre)
{
    std::vector<Shape> shapes;
    const bool high = type == FilterType::HighPass;
    for (const double w : t.realPoles)
        shapes.push_back({high ? FirstOrderHighPass : FirstOrderLowPass, w, 0.0, 0.0});

    std::sort(t.pairs.begin(), t.pairs.end(), [](const PolePair& a, const PolePair& b) { return a.w < b.w; });
    std::sort(t.zeros.begin(), t.zeros.end());
    std::vector<double> zeroOf(t.pairs.size(), 0.0);
    if (t.zeros.size() == t.pairs.size()) {
        zeroOf = t.zeros;
    } else {
        // Never more zero pairs than pole pairs are paired, whatever the prototype gave:
        // Synthesize refuses a prototype with too many zeros before it gets here.
        const std::size_t pairs = t.pairs.size();
        const auto below = std::min(
            pairs, std::size_t(std::count_if(t.zeros.begin(), t.zeros.end(), [&](double z) { return z < centre; })));
        for (std::size_t i = 0; i < below; ++i)
            zeroOf[i] = t.zeros[i];
        const std::size_t above = std::min(t.zeros.size() - below, pairs - below);
        for (std::size_t i = 0; i < above; ++i)
            zeroOf[pairs - above + i] = t.zeros[t.zeros.size() - above + i];
    }

    const int poleKind = type == FilterType::HighPass  ? SecondOrderHighPass
                         : type == FilterType::BandPass ? SecondOrderBandPass
                                                        : SecondOrderLowPass;
    for (std::size_t i = 0; i < t.pairs.size(); ++i) {
        if (zeroOf[i] > 0.0)
            shapes.push_back({SecondOrderNotch, t.pairs[i].w, t.pairs[i].q, zeroOf[i]});
        else
            shapes.push_back({poleKind, t.pairs[i].w, t.pairs[i].q, 0.0});
    }
    return shapes;
}

// The section's gain at f with H = 1 as the table reads H (for a notch with Fn > Fo, H is the
// 0 Hz gain). f may be infinite.
double UnitGain(const Shape& s, double f) { return std::abs(SectionResponse(s.kind, {1.0, s.fo, s.q, s.fn}, f)); }

// The section's largest gain over all frequencies with H = 1.
double UnitPeak(const Shape& s) { return ElementKindAt(s.kind)->peak({1.0, s.fo, s.q, s.fn}); }

bool Finite(const SynthesisSection& s)
{
    return std::isfinite(s.h) && s.h > 0.0 && std::isfinite(s.fo) && s.fo > 0.0 && std::isfinite(s.q) &&
           std::isfinite(s.fn) && (!ElementKindUsesFn(s.kind) || s.fn > 0.0) &&
           (!ElementKindUsesQ(s.kind) || s.q > 0.0);
}

SynthesisResult Fail(SynthesisFailure failure, std::string text)
{
    SynthesisResult result;
    result.error = std::move(text);
    result.failure = failure;
    return result;
}

const char* ApproximationName(Approximation approximation)
{
    static const char* const Names[] = {"W-W", "T-W", "W-T", "T-T", "Bessel", "Other"};
    const int code = static_cast<int>(approximation);
    return code >= 1 && code <= 6 ? Names[code - 1] : "?";
}

const char* TypeName(FilterType type)
{
    static const char* const Names[] = {"LPF", "HPF", "BPF", "BEF", "Equalizer", "Normalized LPF", "Other"};
    const int code = static_cast<int>(type);
    return code >= 1 && code <= 7 ? Names[code - 1] : "?";
}

LowPassPrototype PrototypeOf(const SynthesisRequirements& r, int order)
{
    switch (r.approximation) {
    case Approximation::Butterworth:
        return ButterworthPrototype(order, r.ap);
    case Approximation::Chebyshev:
        return ChebyshevPrototype(order, r.ap);
    case Approximation::InverseChebyshev:
        return InverseChebyshevPrototype(order, r.as, r.ws);
    case Approximation::Elliptic:
        return EllipticPrototype(order, r.ap, r.as);
    default:
        return BesselPrototype(order, r.ap);
    }
}

// The smallest order meeting the requirements, or the reason there is none.
std::variant<int, SynthesisResult> FindOrder(const SynthesisRequirements& r)
{
    const int maxOrder = MaxOrderFor(r.type, r.approximation);
    if (r.approximation == Approximation::Bessel) {
        double best = 0.0;
        int bestOrder = 1;
        for (int n = 1; n <= maxOrder; ++n) {
            const double attenuation = PrototypeAttenuation(BesselPrototype(n, r.ap), r.ws);
            if (attenuation >= r.as)
                return n;
            if (attenuation > best) {
                best = attenuation;
                bestOrder = n;
            }
        }
        SynthesisResult failed = Fail(SynthesisFailure::BesselUnreachable,
                                      "no Bessel order up to " + std::to_string(maxOrder) + " reaches As = " +
                                          FormatSignificant(r.as, 6) + " dB at Ws = " + FormatSignificant(r.ws, 6) +
                                          ": the most is " + FormatSignificant(best, 6) + " dB (order " +
                                          std::to_string(bestOrder) + ")");
        failed.maxOrder = maxOrder;
        failed.neededOrder = bestOrder;
        failed.best = best;
        return failed;
    }
    double exact = 0.0;
    switch (r.approximation) {
    case Approximation::Butterworth:
        exact = ButterworthExactOrder(r.ap, r.as, r.ws);
        break;
    case Approximation::Elliptic:
        exact = EllipticExactOrder(r.ap, r.as, r.ws);
        break;
    default:
        exact = ChebyshevExactOrder(r.ap, r.as, r.ws);
        break;
    }
    if (!(exact >= 0.0))
        return Fail(SynthesisFailure::OrderNotComputable, "the order cannot be computed for these values");
    // A hair of tolerance: an order met to rounding is met.
    const double needed = std::max(1.0, std::ceil(exact - 1e-9));
    if (needed > maxOrder) {
        const double sections = IsBand(r.type) ? needed : std::ceil(needed / 2.0);
        SynthesisResult failed = Fail(SynthesisFailure::TooManySections,
                                      "the requirements need " + FormatDecimals(sections, 0) + " sections (order " +
                                          FormatDecimals(needed, 0) + "); the table holds " +
                                          std::to_string(MaxElements));
        failed.maxOrder = maxOrder;
        // Whole numbers beyond int (an order of 1e300) are told in the words only.
        failed.neededOrder = needed < 1e9 ? int(needed) : 0;
        failed.neededSections = sections < 1e9 ? int(sections) : 0;
        return failed;
    }
    return int(needed);
}

// A prototype that describes a filter of its order: finite poles in the left half-plane, as
// many as the order, at most half as many zero pairs, a finite positive gain. Requirements at
// the edge of double precision (Ap of a few ulps above 0) leave poles at infinity or zero.
bool SoundPrototype(const LowPassPrototype& prototype, int order)
{
    int poles = 0;
    for (const Complex& p : prototype.poles) {
        if (!std::isfinite(p.real()) || !std::isfinite(p.imag()) || !(p.real() < 0.0) || p.imag() < 0.0)
            return false;
        poles += p.imag() == 0.0 ? 1 : 2;
    }
    const bool zerosFinite = std::all_of(prototype.zeros.begin(), prototype.zeros.end(),
                                         [](double z) { return z > 0.0 && std::isfinite(z); });
    return poles == order && zerosFinite && 2 * prototype.zeros.size() <= std::size_t(order) &&
           prototype.dcGain > 0.0 && std::isfinite(prototype.dcGain);
}

// The cascade's attenuation in dB at f, section by section so that no product overflows.
double CascadeAttenuation(const std::vector<SynthesisSection>& sections, double f)
{
    double level = 0.0;
    for (const SynthesisSection& s : sections)
        level += 20.0 * std::log10(s.h * UnitGain(Shape{s.kind, s.fo, s.q, s.fn}, f));
    return -level;
}

// The frequencies (Hz) where the prototype's attenuation at w (rad/s) is found in the
// filter: one for a low-pass or high-pass, the two band edges of a band filter.
std::array<double, 2> FrequenciesOf(double w, FilterType type, double frequency, double bandwidth)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double b = bandwidth / frequency;
    switch (type) {
    case FilterType::HighPass:
        return {frequency / w, nan};
    case FilterType::BandPass: {
        // s -> (s^2 + 1) / (B s): w = |1 - x^2| / (B x), solved for x on either side of 1.
        const double half = 0.5 * w * b;
        const double upper = half + std::sqrt(half * half + 1.0);
        return {frequency * upper, frequency / upper};
    }
    case FilterType::BandStop: {
        // s -> B s / (s^2 + 1): w = B x / |1 - x^2|.
        const double half = 0.5 * b / w;
        const double upper = half + std::sqrt(half * half + 1.0);
        return {frequency * upper, frequency / upper};
    }
    default:
        return {frequency * w, nan};
    }
}

// The tolerances the printed design is held to (dB).
constexpr double EdgeTolerance = 0.01;      // attenuation Ap at the passband edge(s)
constexpr double MaximumTolerance = 0.01;   // the 0 dB passband maximum, and Ap within the passband
constexpr double StopbandTolerance = 0.01;  // attenuation As in the stopband

// What the cascade misses of its requirement, in words; empty when it meets it. Checked on a
// grid of the prototype's frequencies mapped into the filter: the passband edge(s), the
// passband (dense towards its edge, where the ripples crowd), the transition and four
// decades of stopband. The passband edge is held to Ap where the approximation puts it there
// (all but W-T), the stopband to As from where the approximation or the order found
// guarantees it.
std::string Shortfall(const SynthesisCascade& cascade, const LowPassPrototype& prototype, bool orderFound,
                      const SynthesisRequirements& r, double frequency)
{
    const int points = 16 * cascade.order + 64;
    const bool edgeExact = r.approximation != Approximation::InverseChebyshev;
    const double stopEdge = orderFound ? r.ws : prototype.stopbandEdge;
    // The least and the most attenuation at the frequencies of w; NaN when either has none.
    auto at = [&](double w) {
        const std::array<double, 2> f = FrequenciesOf(w, r.type, frequency, r.bandwidth);
        const double first = CascadeAttenuation(cascade.sections, f[0]);
        const double second = std::isnan(f[1]) ? first : CascadeAttenuation(cascade.sections, f[1]);
        if (std::isnan(first) || std::isnan(second))
            return std::pair{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
        return std::pair{std::min(first, second), std::max(first, second)};
    };
    auto level = [](double attenuation) { return FormatSignificant(-attenuation, 6) + " dB"; };

    const auto [edgeLow, edgeHigh] = at(1.0);
    if (std::isnan(edgeLow) || std::isnan(edgeHigh))
        return "it has no level at the passband edge";
    if (edgeExact && (std::abs(edgeLow - r.ap) > EdgeTolerance || std::abs(edgeHigh - r.ap) > EdgeTolerance))
        return "it reads " + level(std::abs(edgeLow - r.ap) > std::abs(edgeHigh - r.ap) ? edgeLow : edgeHigh) +
               " at the passband edge, where " + level(r.ap) + " is wanted";
    const bool passbandHeld = edgeExact || orderFound;
    for (int i = 0; i <= points; ++i) {
        // Passband, dense towards the edge; then the transition and the stopband, logarithmic.
        const double pass = std::sin(0.5 * std::numbers::pi * i / points);
        for (const double w : {pass, std::pow(10.0, 4.0 * i / points) * (stopEdge > 1.0 ? stopEdge : 2.0)}) {
            const auto [low, high] = at(w);
            if (std::isnan(low) || std::isnan(high))
                return "it has no level at " + FormatSignificant(w, 6) + " times the passband edge";
            if (low < -MaximumTolerance)
                return "it rises to " + level(low) + ", above its 0 dB maximum";
            if (w <= 1.0 && passbandHeld && high > r.ap + MaximumTolerance)
                return "it falls to " + level(high) + " in the passband, below " + level(r.ap);
            if (w > 1.0 && stopEdge > 1.0 && low < r.as - StopbandTolerance)
                return "it reads " + level(low) + " in the stopband, where at most " + level(r.as) + " is wanted";
        }
    }
    // Between the passband and the stopband (or beyond the edge when none is guaranteed).
    const double transitionEnd = stopEdge > 1.0 ? stopEdge : 2.0;
    for (int i = 1; i < points; ++i) {
        const double low = at(1.0 + (transitionEnd - 1.0) * i / points).first;
        if (std::isnan(low) || low < -MaximumTolerance)
            return "it rises to " + level(low) + ", above its 0 dB maximum";
    }
    return {};
}

}  // namespace

SynthesisResult Synthesize(const SynthesisRequirements& r)
{
    const int typeCode = static_cast<int>(r.type);
    const int approximationCode = static_cast<int>(r.approximation);
    if (r.type == FilterType::Equalizer || r.type == FilterType::Other || typeCode < 1 || typeCode > 7)
        return Fail(SynthesisFailure::UnsupportedType, std::string("the filter type ") + TypeName(r.type) +
                                                           " is not synthesised (LPF, HPF, BPF, BEF or Normalized LPF)");
    if (r.approximation == Approximation::Other || approximationCode < 1 || approximationCode > 6)
        return Fail(SynthesisFailure::UnsupportedCharacteristic,
                    "the characteristic Other is not synthesised (W-W, T-W, W-T, T-T or Bessel)");
    if (!(r.ap > 0.0) || !std::isfinite(r.ap))
        return Fail(SynthesisFailure::ApNotPositive, "Ap must be greater than 0 dB");
    if (!(r.as > r.ap) || !std::isfinite(r.as))
        return Fail(SynthesisFailure::AsNotAboveAp, "As must be greater than Ap");
    if (!(r.ws > 1.0) || !std::isfinite(r.ws))
        return Fail(SynthesisFailure::WsNotAboveOne, "Ws must be greater than 1");
    if (!std::isfinite(RippleSquared(r.as)))
        return Fail(SynthesisFailure::AsTooLarge, "As = " + FormatSignificant(r.as, 6) + " dB is too large to compute");
    const bool normalized = r.type == FilterType::NormalizedLowPass;
    const double frequency = normalized ? 1.0 / TwoPi : r.frequency;
    if (!(frequency > 0.0) || !std::isfinite(frequency))
        return Fail(SynthesisFailure::FrequencyNotPositive,
                    IsBand(r.type) ? "the centre frequency must be greater than 0 Hz"
                                   : "the corner frequency must be greater than 0 Hz");
    if (IsBand(r.type) && (!(r.bandwidth > 0.0) || !std::isfinite(r.bandwidth)))
        return Fail(SynthesisFailure::BandwidthNotPositive, "the bandwidth must be greater than 0 Hz");

    int order = r.order;
    const int maxOrder = MaxOrderFor(r.type, r.approximation);
    if (order != 0) {
        if (order < 1 || order > maxOrder) {
            SynthesisResult failed =
                Fail(SynthesisFailure::OrderOutOfRange,
                     "the order must be from 1 to " + std::to_string(maxOrder) +
                         (r.approximation == Approximation::Bessel ? " for Bessel" : " (30 sections)"));
            failed.maxOrder = maxOrder;
            return failed;
        }
    } else {
        auto found = FindOrder(r);
        if (SynthesisResult* failed = std::get_if<SynthesisResult>(&found))
            return std::move(*failed);
        order = std::get<int>(found);
    }

    const LowPassPrototype prototype = PrototypeOf(r, order);
    if (!SoundPrototype(prototype, order))
        return Fail(SynthesisFailure::PrototypeDegenerate,
                    "the order " + std::to_string(order) + " " + ApproximationName(r.approximation) +
                        " prototype degenerates for Ap = " + FormatSignificant(r.ap, 6) + " dB, As = " + FormatSignificant(r.as, 6) +
                        " dB, Ws = " + FormatSignificant(r.ws, 6) + ": these values are beyond double precision");
    std::vector<Shape> shapes =
        Shapes(Transform(prototype, order, r.type, frequency, r.bandwidth), r.type, frequency);
    // Ascending Q, ties by ascending fo. Mirrored band-pass pole pairs have one Q in exact
    // arithmetic but differ by a few ulps, so each Q first takes the lowest Q of its run of Qs
    // within a relative 1e-9: rounding does not decide the order.
    std::stable_sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) { return a.q < b.q; });
    std::vector<double> tieQ(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const bool tie = i > 0 && shapes[i].q - tieQ[i - 1] <= 1e-9 * std::abs(tieQ[i - 1]);
        tieQ[i] = tie ? tieQ[i - 1] : shapes[i].q;
    }
    std::vector<std::size_t> byQ(shapes.size());
    for (std::size_t i = 0; i < byQ.size(); ++i)
        byQ[i] = i;
    std::stable_sort(byQ.begin(), byQ.end(), [&](std::size_t a, std::size_t b) {
        return tieQ[a] != tieQ[b] ? tieQ[a] < tieQ[b] : shapes[a].fo < shapes[b].fo;
    });
    std::vector<Shape> sorted;
    for (const std::size_t i : byQ)
        sorted.push_back(shapes[i]);
    shapes = std::move(sorted);

    // First each section but the last peaks at 0 dB and the last makes the cascade's gain at the
    // prototype's 0 Hz point (0 Hz, infinity for a high-pass, the centre for a band-pass) the
    // prototype's, whose passband maximum is 1.
    const double reference = r.type == FilterType::HighPass   ? std::numeric_limits<double>::infinity()
                             : r.type == FilterType::BandPass ? frequency
                                                              : 0.0;
    SynthesisCascade cascade;
    double gainAtReference = 1.0;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        SynthesisSection section{s.kind, 0.0, s.fo, s.q, s.fn};
        if (i + 1 < shapes.size()) {
            section.h = 1.0 / UnitPeak(s);
            gainAtReference *= section.h * UnitGain(s, reference);
        } else {
            section.h = prototype.dcGain / (gainAtReference * UnitGain(s, reference));
        }
        // The element table squares each gain: a gain whose square leaves the doubles would
        // show as an infinite level.
        if (!Finite(section) || !std::isfinite(section.h * section.h) || section.h * section.h == 0.0)
            return Fail(SynthesisFailure::OutOfRange,
                        "the design is out of the range of the numbers (frequency " +
                            FormatSignificant(frequency, 6) + " Hz)");
        cascade.sections.push_back(section);
    }
    // The same response with its gain spread for dynamic range: every section's output peaks
    // at 0 dB, the last one's being the filter's own maximum.
    if (!DistributeGains(cascade.sections).empty())
        return Fail(SynthesisFailure::OutOfRange, "the design is out of the range of the numbers (frequency " +
                                                      FormatSignificant(frequency, 6) + " Hz)");

    int totalOrder = 0;
    for (const SynthesisSection& s : cascade.sections)
        totalOrder += ElementKindOrder(s.kind);
    cascade.order = order;
    cascade.totalOrder = totalOrder;
    cascade.elementCount = double(cascade.sections.size());
    cascade.approximationCode = approximationCode;
    cascade.ap = r.ap;
    cascade.filterTypeCode = typeCode;
    cascade.as = r.as;
    cascade.referenceFrequency = frequency;
    cascade.ws = r.ws;
    cascade.bandwidth = IsBand(r.type) ? r.bandwidth : 0.0;

    // What is printed must be the filter asked for: a design that rounding has spoilt is
    // refused with what it misses.
    if (const std::string missed = Shortfall(cascade, prototype, r.order == 0, r, frequency); !missed.empty()) {
        const std::string why = r.approximation == Approximation::Elliptic
                                    ? "the elliptic modulus is too close to 1 for double precision"
                                    : "beyond double precision";
        return Fail(SynthesisFailure::Inaccurate, "the order " + std::to_string(order) + " design cannot be computed accurately (" +
                                                      why + "): " + missed);
    }
    return {std::move(cascade), {}};
}

void WriteCascade(const SynthesisCascade& cascade, TElementTable& table)
{
    table = {};
    table.TotalOrder() = cascade.totalOrder;
    table.ElementCountValue() = cascade.elementCount;
    table.ApproximationCode() = cascade.approximationCode;
    table.Ap() = cascade.ap;
    table.FilterTypeCode() = cascade.filterTypeCode;
    table.As() = cascade.as;
    table.ReferenceFrequency() = cascade.referenceFrequency;
    table.Ws() = cascade.ws;
    table.Bandwidth() = cascade.bandwidth;
    WriteElements(table, cascade.sections);
}

}  // namespace zemplo
