#pragma once
// What component tolerances do to the level of a circuit as built: the lowest and the
// highest level at each frequency over the box of part values the tolerances allow.

#include <cstdint>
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
