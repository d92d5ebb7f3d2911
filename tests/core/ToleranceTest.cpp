#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CalculatorTesting.h"
#include "Network.h"
#include "Tolerance.h"

namespace zemplo {
namespace {

using testing::Parts;

constexpr double Absent = std::numeric_limits<double>::quiet_NaN();

std::vector<double> Decades(double from, double to, int perDecade)
{
    std::vector<double> f;
    for (double x = std::log10(from); x <= std::log10(to) + 1e-9; x += 1.0 / perDecade)
        f.push_back(std::pow(10.0, x));
    return f;
}

TEST(ToleranceTest, GeneratorIsTheReferenceSplitMix64)
{
    // The reference implementation's first outputs for seed 0.
    SplitMix64 random(0);
    EXPECT_EQ(random.Next(), 0xE220A8397B1DCDAFu);
    EXPECT_EQ(random.Next(), 0x6E789E6AA1B965F4u);
    EXPECT_EQ(random.Next(), 0x06C45D188009454Fu);
    EXPECT_EQ(SplitMix64(0).Uniform(), 0.8833108082136426);
    SplitMix64 many(1);
    for (int i = 0; i < 10000; ++i) {
        const double u = many.Uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

// First-order circuits are monotonic in every part, so nothing inside the box reaches
// beyond its corners: the envelope is exactly theirs, whatever the samples.
TEST(ToleranceTest, FirstOrderEnvelopeIsItsCorners)
{
    struct Row {
        const char* what;
        Circuit circuit;
        CircuitValues parts;
        double Rs;
        std::vector<Field> varying;  // the corners' parts
    };
    const Row rows[] = {
        {"low-pass, no load", Circuit::LowPass1, Parts({1e3, Absent, Absent, 100e-9}), 0.0, {Field::R1, Field::C1}},
        {"low-pass behind a source resistance, which does not vary", Circuit::LowPass1,
         Parts({1e3, Absent, Absent, 100e-9}), 470.0, {Field::R1, Field::C1}},
        {"high-pass with its load", Circuit::HighPass1, Parts({4.7e3, 10e3, Absent, 33e-9}), 0.0,
         {Field::R1, Field::R2, Field::C1}},
    };
    const Tolerances tolerances{0.01, 0.05};
    const std::vector<double> frequencies = Decades(1.0, 1e6, 4);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const LevelEnvelope envelope =
            ToleranceEnvelope(row.circuit, row.parts, row.Rs, tolerances, frequencies, 1000, 7);
        ASSERT_EQ(envelope.minDb.size(), frequencies.size());
        ASSERT_EQ(envelope.maxDb.size(), frequencies.size());
        for (std::size_t k = 0; k < frequencies.size(); ++k) {
            std::vector<double> corners;
            for (unsigned corner = 0; corner < 1u << row.varying.size(); ++corner) {
                CircuitValues variant = row.parts;
                for (std::size_t i = 0; i < row.varying.size(); ++i) {
                    const double t = IsResistor(row.varying[i]) ? 0.01 : 0.05;
                    variant[int(row.varying[i])] *= (corner >> i & 1) ? 1.0 + t : 1.0 - t;
                }
                corners.push_back(NetworkResponse(row.circuit, variant, row.Rs, frequencies[k]).levelDb);
            }
            EXPECT_EQ(envelope.minDb[k], *std::min_element(corners.begin(), corners.end())) << frequencies[k];
            EXPECT_EQ(envelope.maxDb[k], *std::max_element(corners.begin(), corners.end())) << frequencies[k];
            EXPECT_LT(envelope.minDb[k], envelope.maxDb[k]);
        }
    }
}

TEST(ToleranceTest, NoToleranceIsTheNominalLevel)
{
    const CircuitValues parts = Parts({1e3, 2.2e3, 10e3, 100e-9, 47e-9});
    const std::vector<double> frequencies = Decades(10.0, 1e5, 3);
    const LevelEnvelope envelope = ToleranceEnvelope(Circuit::LowPass2, parts, 100.0, {}, frequencies, 50, 1);
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        const double nominal = NetworkResponse(Circuit::LowPass2, parts, 100.0, frequencies[k]).levelDb;
        EXPECT_EQ(envelope.minDb[k], nominal);
        EXPECT_EQ(envelope.maxDb[k], nominal);
    }
}

// Beside the notch of a twin-T the lowest level lies inside the box, where the three
// capacitors are off by about the same factor, so that the notch moves onto f while the
// tees stay balanced: no corner is there, only samples come close. One seed, one result.
TEST(ToleranceTest, SamplesReachInsideTheBox)
{
    const CircuitValues parts = TwinTParts(Parts({1e3, Absent, Absent, 100e-9, Absent, Absent, 1.0}));
    const double fn = 1.0 / (TwoPi * 1e3 * 100e-9);
    const std::vector<double> frequencies = {fn * 0.98, fn * 1.02};
    const Tolerances tolerances{0.0, 0.05};
    const Circuit twinT = Circuit::TwinTNotch;
    const LevelEnvelope corners = ToleranceEnvelope(twinT, parts, 0.0, tolerances, frequencies, 0);
    const LevelEnvelope sampled = ToleranceEnvelope(twinT, parts, 0.0, tolerances, frequencies, 2000, 5);
    const LevelEnvelope again = ToleranceEnvelope(twinT, parts, 0.0, tolerances, frequencies, 2000, 5);
    const LevelEnvelope other = ToleranceEnvelope(twinT, parts, 0.0, tolerances, frequencies, 2000, 6);
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        SCOPED_TRACE(frequencies[k] / fn);
        EXPECT_LT(sampled.minDb[k], corners.minDb[k] - 10.0);
        EXPECT_GE(sampled.maxDb[k], corners.maxDb[k]);
        EXPECT_EQ(again.minDb[k], sampled.minDb[k]);
        EXPECT_EQ(again.maxDb[k], sampled.maxDb[k]);
        EXPECT_NE(other.minDb[k], sampled.minDb[k]);
    }
}

// A twin-T of ideal parts has no transmission at fn; 1 % parts fill the notch in.
TEST(ToleranceTest, TolerancesFillTheTwinTNotch)
{
    const CircuitValues parts = TwinTParts(Parts({1e3, Absent, Absent, 100e-9, Absent, Absent, 1.0}));
    const double fn = 1.0 / (TwoPi * 1e3 * 100e-9);
    const std::vector<double> at = {fn};
    const LevelEnvelope envelope = ToleranceEnvelope(Circuit::TwinTNotch, parts, 0.0, {0.01, 0.01}, at, 100);
    EXPECT_LT(envelope.minDb[0], -100.0);
    EXPECT_GT(envelope.maxDb[0], -40.0);
    EXPECT_LT(envelope.maxDb[0], -20.0);
}

// The circuits as the tests below draw them: every ladder with and without its load, the
// twin-T from six unrelated parts, each behind no source resistance and a real one.
struct CircuitRow {
    const char* what;
    Circuit circuit;
    bool hasLoad;
};
constexpr CircuitRow AllCircuits[] = {
    {"1st-lpf", Circuit::LowPass1, true},   {"1st-hpf", Circuit::HighPass1, true},
    {"2nd-lpf", Circuit::LowPass2, true},   {"2nd-hpf", Circuit::HighPass2, true},
    {"2nd-bpf", Circuit::BandPass2, true},  {"2nd-bpf2", Circuit::BandPass2Alt, true},
    {"2nd-bef", Circuit::TwinTNotch, false},
};

// Random parts for a circuit: resistors 100 ohm ... 1 Mohm, capacitors 100 pF ... 10 uF,
// log-uniform; the load left out when `load` is false.
CircuitValues RandomParts(Circuit circuit, bool load, SplitMix64& random)
{
    CircuitValues parts;
    parts.fill(Absent);
    for (const Field part : NetworkParts(circuit)) {
        const double u = random.Uniform();
        parts[int(part)] = IsResistor(part) ? std::pow(10.0, 2.0 + 4.0 * u) : std::pow(10.0, -10.0 + 5.0 * u);
    }
    if (!load && OptionalLoad(circuit))
        parts[int(*OptionalLoad(circuit))] = Absent;
    return parts;
}

// The closed form against the network analysis (ladder walk, nodal solve for the twin-T),
// over random parts and frequencies 1e-3 ... 1e3 times the circuit's 1 / (2 pi R1 C1).
TEST(ToleranceTest, ClosedFormIsTheNetworkAnalysis)
{
    SplitMix64 random(42);
    for (const CircuitRow& row : AllCircuits) {
        for (const bool load : {false, true}) {
            if (load && !row.hasLoad)
                continue;
            for (const double Rs : {0.0, 600.0}) {
                SCOPED_TRACE(std::string(row.what) + (load ? " loaded" : "") + " Rs=" + std::to_string(Rs));
                for (int trial = 0; trial < 200; ++trial) {
                    const CircuitValues parts = RandomParts(row.circuit, load, random);
                    const std::optional<SquaredMagnitude> m = ClosedFormSquaredMagnitude(row.circuit, parts, Rs);
                    ASSERT_TRUE(m.has_value());
                    EXPECT_EQ(m->numeratorCancels, row.circuit == Circuit::TwinTNotch);
                    const double fa = 1.0 / (TwoPi * parts[int(Field::R1)] * parts[int(Field::C1)]);
                    const double f = fa * std::pow(10.0, -3.0 + 6.0 * random.Uniform());
                    const double level = NetworkLevel(row.circuit, parts, Rs, f);
                    ASSERT_EQ(level, NetworkResponse(row.circuit, parts, Rs, f).levelDb);
                    const double omega = TwoPi * f;
                    const double expected = std::pow(10.0, level / 10.0);
                    // The nodal solve (the twin-T) loses digits as its admittances part ways:
                    // 1e-16 for each unit of their spread, 1e-12 at least.
                    double spread = 1.0;
                    if (row.circuit == Circuit::TwinTNotch) {
                        std::vector<double> admittances = {Rs > 0.0 ? 1.0 / Rs : 1.0 / parts[int(Field::R1)]};
                        for (const Field part : NetworkParts(row.circuit))
                            admittances.push_back(IsResistor(part) ? 1.0 / parts[int(part)] : omega * parts[int(part)]);
                        spread = std::ranges::max(admittances) / std::ranges::min(admittances);
                    }
                    EXPECT_NEAR(m->At(omega * omega) / expected, 1.0, std::max(1e-12, 1e-16 * spread))
                        << "f = " << f << ", level " << level;
                }
            }
        }
    }
    EXPECT_FALSE(ClosedFormSquaredMagnitude(Circuit::LowPass2, Parts({1e3, 0.0, Absent, 1e-9, 1e-9}), 0.0));
}

// The envelope is that of every variant evaluated by the network analysis, bit for bit:
// the closed form only chooses which variants to evaluate. Frequencies from far below to
// far above each circuit's own, 0 and the extremes of the doubles included, where the
// screen must step aside.
// The envelope against every variant as its contract lists them (the nominal parts, every
// corner, the samples), each evaluated by the network analysis: bit for bit, NaN where every
// variant gave NaN.
void ExpectEveryVariantsEnvelope(const LevelEnvelope& envelope, Circuit circuit, const CircuitValues& parts, double Rs,
                                 Tolerances tolerances, const std::vector<double>& frequencies, int samples,
                                 std::uint64_t seed)
{
    std::vector<CircuitValues> variants = {parts};
    std::vector<std::pair<int, double>> varying;
    for (const Field part : NetworkParts(circuit)) {
        const double t = IsResistor(part) ? tolerances.resistor : tolerances.capacitor;
        if (!std::isnan(parts[int(part)]) && t > 0.0)
            varying.push_back({int(part), t});
    }
    for (unsigned corner = 0; corner < 1u << varying.size(); ++corner) {
        CircuitValues v = parts;
        for (std::size_t i = 0; i < varying.size(); ++i)
            v[varying[i].first] *= (corner >> i & 1) ? 1.0 + varying[i].second : 1.0 - varying[i].second;
        variants.push_back(v);
    }
    SplitMix64 draws(seed);
    for (int sample = 0; sample < samples; ++sample) {
        CircuitValues v = parts;
        for (const auto& [field, t] : varying)
            v[field] = parts[field] * (1.0 + t * (2.0 * draws.Uniform() - 1.0));
        variants.push_back(v);
    }
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        double lowest = INFINITY, highest = -INFINITY;
        for (const CircuitValues& v : variants) {
            const double level = NetworkResponse(circuit, v, Rs, frequencies[k]).levelDb;
            lowest = std::min(lowest, level);  // NaN passed over: std::min keeps the first
            highest = std::max(highest, level);
        }
        if (lowest == INFINITY)
            lowest = highest = Absent;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(envelope.minDb[k]), std::bit_cast<std::uint64_t>(lowest))
            << "f = " << frequencies[k] << ": " << envelope.minDb[k] << " against " << lowest;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(envelope.maxDb[k]), std::bit_cast<std::uint64_t>(highest))
            << "f = " << frequencies[k] << ": " << envelope.maxDb[k] << " against " << highest;
    }
}

TEST(ToleranceTest, EnvelopeIsThatOfEveryVariant)
{
    struct Case {
        Tolerances tolerances;
        int samples;
        std::uint64_t seed;
    };
    const Case cases[] = {{{0.01, 0.01}, 300, 1}, {{0.01, 0.05}, 100, 2}, {{0.2, 0.3}, 300, 3}, {{0.05, 0.0}, 50, 4},
                          {{0.0, 0.1}, 0, 5}};
    SplitMix64 random(7);
    for (const CircuitRow& row : AllCircuits) {
        for (const bool load : {false, true}) {
            if (load && !row.hasLoad)
                continue;
            CircuitValues parts = RandomParts(row.circuit, load, random);
            if (row.circuit == Circuit::TwinTNotch && load)
                parts = TwinTParts(Parts({10e3, Absent, Absent, 10e-9, Absent, Absent, 1.0}));
            const double fa = 1.0 / (TwoPi * parts[int(Field::R1)] * parts[int(Field::C1)]);
            std::vector<double> frequencies = {0.0, 1e-300, 1e-20, fa, fa * 0.999, 1e20, 1e300, 1.7e308};
            for (const double x : Decades(1e-4, 1e4, 8))
                frequencies.push_back(fa * x);
            for (const Case& c : cases) {
                for (const double Rs : {0.0, 50.0}) {
                    SCOPED_TRACE(std::string(row.what) + (load ? " loaded" : "") + " Rs=" + std::to_string(Rs) +
                                 " R " + std::to_string(c.tolerances.resistor) + " C " +
                                 std::to_string(c.tolerances.capacitor));
                    const LevelEnvelope envelope =
                        ToleranceEnvelope(row.circuit, parts, Rs, c.tolerances, frequencies, c.samples, c.seed);
                    ExpectEveryVariantsEnvelope(envelope, row.circuit, parts, Rs, c.tolerances, frequencies,
                                                c.samples, c.seed);
                }
            }
        }
    }
}

// The twin-T's screen passes over whole blocks of frequencies with a margin bounded over the
// box of parts: dense frequencies through and around the notch (where that bound gives up
// and each variant's own margin decides), balanced and unbalanced, with tolerances from tight
// to wide, must still give the envelope of every variant.
TEST(ToleranceTest, TwinTEnvelopeAcrossTheNotchIsThatOfEveryVariant)
{
    const CircuitValues balanced = TwinTParts(Parts({10e3, Absent, Absent, 10e-9, Absent, Absent, 1.0}));
    const CircuitValues unbalanced = Parts({10e3, 4.7e3, 22e3, 10e-9, 22e-9, 3.3e-9, Absent});
    const double fn = 1.0 / (TwoPi * 10e3 * 10e-9);
    std::vector<double> frequencies = Decades(fn / 100.0, fn * 100.0, 100);
    for (int i = -160; i < 160; ++i)
        frequencies.push_back(fn * (1.0 + i / 2000.0));
    for (const CircuitValues& parts : {balanced, unbalanced}) {
        for (const Tolerances tolerances : {Tolerances{0.001, 0.001}, Tolerances{0.01, 0.02}, Tolerances{0.05, 0.1}}) {
            for (const double Rs : {0.0, 600.0}) {
                SCOPED_TRACE("R2 " + std::to_string(parts[int(Field::R2)]) + " R " +
                             std::to_string(tolerances.resistor) + " Rs " + std::to_string(Rs));
                const LevelEnvelope envelope =
                    ToleranceEnvelope(Circuit::TwinTNotch, parts, Rs, tolerances, frequencies, 400, 9);
                ExpectEveryVariantsEnvelope(envelope, Circuit::TwinTNotch, parts, Rs, tolerances, frequencies, 400, 9);
            }
        }
    }
}

TEST(ToleranceTest, UnsolvableValuesGiveNaN)
{
    const std::vector<double> at = {1e3};
    const LevelEnvelope envelope =
        ToleranceEnvelope(Circuit::LowPass1, Parts({0.0, Absent, Absent, 1e-9}), 0.0, {0.01, 0.01}, at, 10);
    EXPECT_TRUE(std::isnan(envelope.minDb[0]));
    EXPECT_TRUE(std::isnan(envelope.maxDb[0]));
}

}  // namespace
}  // namespace zemplo
