#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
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
