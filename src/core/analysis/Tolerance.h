#pragma once
// What component tolerances do to the level of a circuit as built: the lowest and the
// highest level at each frequency over the box of part values the tolerances allow.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Circuits.h"

namespace zemplo {

// SplitMix64 (Steele, Lea and Flood, 2014): a fixed 64-bit generator, and a fixed mapping
// to [0, 1), so the same seed gives the same numbers with every compiler and library.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    double Uniform();  // the top 53 bits over 2^53: uniform in [0, 1)

private:
    std::uint64_t state_;
};

// Relative tolerances: 0.01 is 1 %. Meant for 0 <= t < 1.
struct Tolerances {
    double resistor = 0.0;
    double capacitor = 0.0;
};

struct LevelEnvelope {
    std::vector<double> minDb, maxDb;  // one per frequency
};

// |H(j omega)|^2 of a circuit as drawn, in real arithmetic: with x = omega^2 and
// H(s) = N(s) / D(s), N(j omega) = A(x) + j omega B(x) and |D(j omega)|^2 = E(x). The
// numerator stays a sum of two squares so that the twin-T's notch, where A and B both
// cancel, keeps its accuracy; the denominator's roots are real and negative (an RC
// network), so E has no cancellation worth the name and is one polynomial.
struct SquaredMagnitude {
    std::array<double, 2> even{}, odd{};   // A and B, lowest power first
    std::array<double, 4> denominator{};   // E, lowest power first
    bool numeratorCancels = false;         // A or B has two terms (the twin-T)

    double Numerator(double x) const
    {
        const double a = even[0] + even[1] * x, b = odd[0] + odd[1] * x;
        return a * a + x * (b * b);
    }
    double Denominator(double x) const
    {
        return ((denominator[3] * x + denominator[2]) * x + denominator[1]) * x + denominator[0];
    }
    double At(double x) const { return Numerator(x) / Denominator(x); }
};

// The coefficients of SquaredMagnitude for these parts (see NetworkResponse: an optional
// load NaN is absent; the twin-T's six parts as given) behind the source resistance Rs.
// nullopt where a part the network needs is missing or 0.
std::optional<SquaredMagnitude> ClosedFormSquaredMagnitude(Circuit circuit, const CircuitValues& parts, double Rs);

inline constexpr int DefaultToleranceSamples = 1000;
inline constexpr std::uint64_t DefaultToleranceSeed = 1;

// The level of NetworkResponse(circuit, variant, Rs, f) at each frequency, its minimum
// and maximum over these variants of `parts` (the twin-T's six parts given, see TwinTParts):
//   the nominal parts;
//   every corner of the box, 2^n for the n parts that vary (every resistor and capacitor
//   of the network that is present, the optional load too, with a tolerance above 0; Rs
//   does not vary): in corner c, part i (in field order) is nominal (1 + t) when bit i of
//   c is set, nominal (1 - t) when it is clear;
//   `samples` random variants: for each, for each varying part in field order, the next
//   u = SplitMix64(seed).Uniform() gives nominal (1 + t (2u - 1)).
// A level that is NaN (values the network cannot be solved with) is passed over; NaN
// where every variant is.
LevelEnvelope ToleranceEnvelope(Circuit circuit, const CircuitValues& parts, double Rs, Tolerances tolerances,
                                std::span<const double> frequencies, int samples = DefaultToleranceSamples,
                                std::uint64_t seed = DefaultToleranceSeed);

}  // namespace zemplo
