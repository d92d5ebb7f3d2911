#include "Tolerance.h"

#include <cmath>
#include <limits>

#include "Network.h"

namespace zemplo {

std::uint64_t SplitMix64::Next()
{
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

double SplitMix64::Uniform() { return double(Next() >> 11) * 0x1p-53; }

LevelEnvelope ToleranceEnvelope(Circuit circuit, const CircuitValues& parts, double Rs, Tolerances tolerances,
                                std::span<const double> frequencies, int samples, std::uint64_t seed)
{
    struct Varying {
        int field;
        double nominal, tolerance;
    };
    std::vector<Varying> varying;
    for (const Field part : NetworkParts(circuit)) {
        const int i = static_cast<int>(part);
        const double tolerance = IsResistor(part) ? tolerances.resistor : tolerances.capacitor;
        if (!std::isnan(parts[i]) && tolerance > 0.0)
            varying.push_back({i, parts[i], tolerance});
    }

    const double infinity = std::numeric_limits<double>::infinity();
    LevelEnvelope envelope{std::vector<double>(frequencies.size(), infinity),
                           std::vector<double>(frequencies.size(), -infinity)};
    auto include = [&](const CircuitValues& variant) {
        for (std::size_t k = 0; k < frequencies.size(); ++k) {
            const double level = NetworkResponse(circuit, variant, Rs, frequencies[k]).levelDb;
            if (level < envelope.minDb[k])
                envelope.minDb[k] = level;
            if (level > envelope.maxDb[k])
                envelope.maxDb[k] = level;
        }
    };

    include(parts);
    CircuitValues variant = parts;
    const std::uint64_t corners = std::uint64_t{1} << varying.size();
    for (std::uint64_t corner = 0; corner < corners; ++corner) {
        for (std::size_t i = 0; i < varying.size(); ++i) {
            const Varying& v = varying[i];
            variant[v.field] = v.nominal * (corner >> i & 1 ? 1.0 + v.tolerance : 1.0 - v.tolerance);
        }
        include(variant);
    }
    SplitMix64 random(seed);
    for (int sample = 0; sample < samples; ++sample) {
        for (const Varying& v : varying)
            variant[v.field] = v.nominal * (1.0 + v.tolerance * (2.0 * random.Uniform() - 1.0));
        include(variant);
    }

    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        if (envelope.minDb[k] == infinity) {  // no variant gave a number
            envelope.minDb[k] = std::numeric_limits<double>::quiet_NaN();
            envelope.maxDb[k] = std::numeric_limits<double>::quiet_NaN();
        }
    }
    return envelope;
}

}  // namespace zemplo
