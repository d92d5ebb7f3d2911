#pragma once
// Filter synthesis: from the requirements the element table's header holds (type,
// characteristic, Ap, As, Ws, frequency, bandwidth) to a cascade of its element kinds.
//
// Conventions: the order is the smallest that meets Ap at the passband edge(s) and at least As
// in the stopband (or the one forced). W-W, T-W, T-T and Bessel attenuate exactly Ap at the
// passband edge, W-T exactly As at the stopband edge, T-T has a stopband minimum of exactly As.
// The cascade's passband maximum is 0 dB; the level at every section's output (the cascade up
// to it) peaks at 0 dB over frequency (DistributeGains); sections go by ascending Q; zero pairs go with pole pairs in ascending frequency.

#include <optional>
#include <string>
#include <vector>

#include "ElementTable.h"

namespace zemplo {

// Codes as the header stores them (FilterTypeCode, ApproximationCode).
enum class FilterType { LowPass = 1, HighPass, BandPass, BandStop, Equalizer, NormalizedLowPass, Other };
enum class Approximation { Butterworth = 1, Chebyshev, InverseChebyshev, Elliptic, Bessel, Other };

struct SynthesisRequirements {
    FilterType type = FilterType::LowPass;
    Approximation approximation = Approximation::Butterworth;
    double ap = 3.0103;        // dB at the passband edge(s), > 0
    double as = 40.0;          // dB at least in the stopband, > ap
    double ws = 2.0;           // stopband edge over passband edge (band types: widths), > 1
    double frequency = 0.0;    // Hz: the corner (LPF, HPF) or the geometric centre (BPF, BEF)
    double bandwidth = 0.0;    // Hz between the two Ap frequencies of BPF and BEF
    int order = 0;             // the low-pass prototype's order; 0 finds the smallest
};

using SynthesisSection = CascadeElement;

struct SynthesisCascade {
    int order = 0;  // of the low-pass prototype: a band filter has twice as many poles
    // The header slots: TotalOrder, ElementCount, ApproximationCode, Ap, FilterTypeCode, As,
    // ReferenceFrequency, Ws, Bandwidth (0 for LPF, HPF and Normalized LPF).
    double totalOrder = 0.0, elementCount = 0.0, approximationCode = 0.0, ap = 0.0, filterTypeCode = 0.0,
           as = 0.0, referenceFrequency = 0.0, ws = 0.0, bandwidth = 0.0;
    std::vector<SynthesisSection> sections;
};

// Why a requirement gives no cascade.
enum class SynthesisFailure {
    None, UnsupportedType, UnsupportedCharacteristic, ApNotPositive, AsNotAboveAp, WsNotAboveOne, AsTooLarge,
    FrequencyNotPositive, BandwidthNotPositive, OrderOutOfRange, OrderNotComputable, TooManySections,
    BesselUnreachable, OutOfRange, PrototypeDegenerate, Inaccurate
};

// Either a cascade or the reason there is none: in words (error) and as a code with the
// numbers the words name.
struct SynthesisResult {
    std::optional<SynthesisCascade> cascade;
    std::string error;
    SynthesisFailure failure = SynthesisFailure::None;
    int maxOrder = 0;       // OrderOutOfRange, BesselUnreachable: the largest order allowed
    int neededOrder = 0;    // TooManySections: the order needed; BesselUnreachable: the order of `best`
    int neededSections = 0; // TooManySections
    double best = 0.0;      // BesselUnreachable: the most attenuation (dB) any allowed order reaches
};

inline constexpr int MaxBesselOrder = 25;

// Every cascade returned is checked against its requirement: within 0.01 dB, Ap at the
// passband edge(s) (W-T: at most Ap, as for every approximation within the passband), no
// level above 0 dB, and at least As in the stopband (from Ws when the order was found, from
// the approximation's own stopband edge for W-T and T-T with a forced order). A design that
// misses is refused (Inaccurate), as is a prototype that degenerates (PrototypeDegenerate).
// Never throws for any input (NaN, infinities, codes outside the lists give an error text)
// and never faults: plain IEEE arithmetic, results checked.
SynthesisResult Synthesize(const SynthesisRequirements& requirements);

// The cascade as the whole table: header in slots 0 and 1, sections from slot 2, the rest 0.
void WriteCascade(const SynthesisCascade& cascade, TElementTable& table);

}  // namespace zemplo
