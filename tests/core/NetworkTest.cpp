#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>

#include "CalculatorTesting.h"
#include "Circuits.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Network.h"
#include "Phase.h"
#include "Response.h"

namespace zemplo {
namespace {

using testing::Parts;

constexpr double Absent = std::numeric_limits<double>::quiet_NaN();
using Complex = std::complex<double>;

// Reproducible random numbers: mt19937_64's sequence is fixed by the standard, the
// mapping to [0, 1) is ours.
class Random {
public:
    double Uniform() { return double(engine_() >> 11) * 0x1p-53; }
    double LogUniform(double low, double high) { return low * std::pow(high / low, Uniform()); }

private:
    std::mt19937_64 engine_{20240613};
};

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override { ElementTable = {}; }
    void TearDown() override
    {
        ElementTable = {};
        SetArithmeticFaults(false);
    }
};

// Transfer functions solved by hand (voltage dividers, the chain of a two-section ladder,
// the balanced twin-T's (s^2 + w^2) / (s^2 + 4ws + w^2)), evaluated exactly.
TEST_F(NetworkTest, HandSolvedLadders)
{
    struct Row {
        const char* what;
        Circuit circuit;
        CircuitValues parts;
        double Rs, f, level, phase, delay;
    };
    const Row rows[] = {
        {"low-pass, load, source resistance", Circuit::LowPass1, Parts({1e3, 1e3, Absent, 100e-9}), 500, 1000,
         -8.535926298678707, -20.65599738233966, 5.2533778407673524e-05},
        {"high-pass, load, source resistance", Circuit::HighPass1, Parts({4.7e3, 10e3, Absent, 33e-9}), 1e3, 500,
         -10.344206828809941, 66.48408788859065, 0.00011645882788018775},
        {"second-order low-pass, source resistance", Circuit::LowPass2, Parts({1e3, 2.2e3, Absent, 100e-9, 47e-9}),
         220, 700, -3.2591095051121886, -58.704024194048465, 0.0001660755796724467},
        {"second-order high-pass", Circuit::HighPass2, Parts({1e3, 2.2e3, Absent, 100e-9, 47e-9}), 0, 1200,
         -10.337272272956124, 102.31557917898462, 0.00010646877105298325},
        {"band-pass, load", Circuit::BandPass2, Parts({1e3, 100e3, 47e3, 3.3e-9, 22e-9}), 0, 2000,
         -0.3276598927948553, 3.957146407608643, 1.1819087832301833e-05},
        {"band-pass 2, load, source resistance", Circuit::BandPass2Alt, Parts({1e3, 100e3, 22e3, 22e-9, 4.7e-9}),
         600, 1500, -2.392477147153806, 8.583317574279695, 2.6949284226466618e-05},
        {"twin-T at fo/2", Circuit::TwinTNotch, Parts({1e3, 1e3, 500, 100e-9, 100e-9, 200e-9}), 0,
         795.7747154594767, -9.09080350681131, -69.44395478041653, 0.00010958904109589041},
        {"twin-T at 2 fo", Circuit::TwinTNotch, Parts({1e3, 1e3, 500, 100e-9, 100e-9, 200e-9}), 0,
         3183.098861837907, -9.09080350681131, 69.44395478041653, 2.7397260273972603e-05},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const NetworkPoint point = NetworkResponse(row.circuit, row.parts, row.Rs, row.f);
        EXPECT_NEAR(point.levelDb, row.level, 1e-10);
        EXPECT_NEAR(point.phaseDeg, row.phase, 1e-10);
        EXPECT_NEAR(point.delayS, row.delay, 1e-12 * row.delay);
    }
}

// Random parts for a circuit over the whole range of real parts; optional loads present
// or absent at random; the twin-T from R1, C1 and k.
CircuitValues RandomParts(Random& random, Circuit circuit)
{
    CircuitValues parts;
    parts.fill(Absent);
    for (const Field field : NetworkParts(circuit)) {
        parts[int(field)] = IsResistor(field) ? random.LogUniform(1.0, 10e6) : random.LogUniform(1e-12, 10e-6);
    }
    if (circuit == Circuit::TwinTNotch) {
        parts[int(Field::K)] = random.LogUniform(0.1, 10.0);
        for (const Field derived : {Field::R2, Field::R3, Field::C2, Field::C3})
            parts[int(derived)] = Absent;
        return TwinTParts(parts);
    }
    if (random.Uniform() < 0.3)
        parts[int(*OptionalLoad(circuit))] = Absent;
    return parts;
}

// With the ideal parts the network is the one element the calculation writes: its level
// (TotalLevel), its phase and delay (the element's section).
TEST_F(NetworkTest, IdealPartsGiveTheFormulasResponse)
{
    Random random;
    for (int trial = 0; trial < 400; ++trial) {
        const Circuit circuit = Circuit(trial % CircuitCount);
        const int index = int(circuit);
        const CircuitValues parts = RandomParts(random, circuit);
        ASSERT_TRUE(CheckCircuitValues(circuit, parts));
        ElementTable.ClearHeader();
        ElementTable.ElementCountValue() = 1;
        const CircuitResult result = ComputeCircuit(circuit, parts);
        WriteCircuitElement(circuit, result);
        PrepareDerivedTables();

        for (int point = 0; point < 12; ++point) {
            const double ratio = random.LogUniform(1e-3, 1e3);
            if (circuit == Circuit::TwinTNotch && std::abs(ratio - 1.0) < 1e-6)
                continue;  // the formulas' exact zero is a -999.99 marker
            const double f = result.F * ratio;
            const NetworkPoint network = NetworkResponse(circuit, parts, 0.0, f);
            const PhaseDelay formulas = CascadePhaseDelay(f);
            SCOPED_TRACE(::testing::Message() << "circuit " << index << " trial " << trial << " at " << ratio
                                              << " fo, R1 " << parts[0] << " R2 " << parts[1] << " R3 " << parts[2]
                                              << " C1 " << parts[3] << " C2 " << parts[4] << " k " << parts[6]);
            EXPECT_NEAR(network.levelDb, TotalLevel(f), 1e-9);
            EXPECT_NEAR(std::remainder(network.phaseDeg - formulas.phaseDeg, 360.0), 0.0, 1e-9);
            // Close to the notch the delay is the small real part beside a large imaginary one.
            EXPECT_NEAR(network.delayS, formulas.delayS, 1e-8 * std::abs(formulas.delayS));
        }
    }
}

// A series source resistance in front of R1 is R1 made larger.
TEST_F(NetworkTest, SourceResistanceAddsToAnInputResistor)
{
    Random random;
    for (const Circuit circuit : {Circuit::LowPass1, Circuit::LowPass2, Circuit::BandPass2, Circuit::BandPass2Alt,
                                  Circuit::TwinTNotch}) {
        for (int trial = 0; trial < 20; ++trial) {
            CircuitValues parts = RandomParts(random, circuit);
            const double Rs = random.LogUniform(1.0, 1e5);
            const double f = random.LogUniform(1.0, 1e6);
            const NetworkPoint withRs = NetworkResponse(circuit, parts, Rs, f);
            if (circuit == Circuit::TwinTNotch) {
                // Not so for the twin-T: both tees share the source resistance.
                parts[int(Field::R1)] += Rs;
                const NetworkPoint folded = NetworkResponse(circuit, parts, 0.0, f);
                EXPECT_NE(withRs.levelDb, folded.levelDb);
                continue;
            }
            parts[int(Field::R1)] += Rs;
            const NetworkPoint folded = NetworkResponse(circuit, parts, 0.0, f);
            SCOPED_TRACE(::testing::Message() << "circuit " << int(circuit) << " trial " << trial);
            EXPECT_NEAR(withRs.levelDb, folded.levelDb, 1e-9);
            EXPECT_NEAR(withRs.phaseDeg, folded.phaseDeg, 1e-9);
            EXPECT_NEAR(withRs.delayS, folded.delayS, 1e-9 * std::abs(folded.delayS));
        }
    }
}

// The twin-T as two tee two-ports in parallel: their admittance matrices add. With the
// output open, V2/V1 = -y21/y22; the source resistance then divides the input.
Complex TwinTByTwoPorts(const CircuitValues& v, double Rs, double f)
{
    const Complex s(0.0, TwoPi * f);
    struct Tee { Complex in, out, shunt; };
    const Tee tees[] = {{v[0], v[1], 1.0 / (s * v[5])}, {1.0 / (s * v[3]), 1.0 / (s * v[4]), v[2]}};
    Complex y11 = 0.0, y12 = 0.0, y22 = 0.0;
    for (const Tee& t : tees) {
        const Complex z11 = t.in + t.shunt, z22 = t.out + t.shunt, z12 = t.shunt;
        const Complex det = z11 * z22 - z12 * z12;
        y11 += z22 / det;
        y22 += z11 / det;
        y12 += -z12 / det;
    }
    const Complex gain = -y12 / y22;
    return gain / (1.0 + Rs * (y11 + y12 * gain));
}

TEST_F(NetworkTest, TwinTFromSixUnrelatedParts)
{
    Random random;
    for (int trial = 0; trial < 100; ++trial) {
        CircuitValues parts = Parts({});
        for (const Field field : NetworkParts(Circuit::TwinTNotch))
            parts[int(field)] = IsResistor(field) ? random.LogUniform(100.0, 1e6) : random.LogUniform(100e-12, 1e-6);
        const double Rs = trial % 2 ? random.LogUniform(1.0, 1e4) : 0.0;
        const double f = random.LogUniform(1.0, 1e6);
        const Complex h = TwinTByTwoPorts(parts, Rs, f);
        const NetworkPoint point = NetworkResponse(Circuit::TwinTNotch, parts, Rs, f);
        SCOPED_TRACE(::testing::Message() << "trial " << trial << " at " << f << " Hz, Rs " << Rs);
        EXPECT_NEAR(point.levelDb, 20.0 * std::log10(std::abs(h)), 1e-9);
        EXPECT_NEAR(point.phaseDeg, std::arg(h) * 180.0 / std::numbers::pi, 1e-9);
    }
}

// Parts a few percent off the ideal ratios: the notch no longer reaches zero.
TEST_F(NetworkTest, TwinTOutOfRatioHasAFiniteNotch)
{
    CircuitValues parts = TwinTParts(Parts({1e3, Absent, Absent, 100e-9, Absent, Absent, 1.0}));
    const double fn = 1.0 / (TwoPi * 1e3 * 100e-9);
    EXPECT_LT(NetworkResponse(Circuit::TwinTNotch, parts, 0.0, fn).levelDb, -250.0);
    parts[int(Field::R3)] *= 1.05;
    const double depth = NetworkResponse(Circuit::TwinTNotch, parts, 0.0, fn).levelDb;
    EXPECT_GT(depth, -60.0);
    EXPECT_LT(depth, -20.0);
}

// tau = -dphi/domega against a central difference of the phase at small steps, in the
// band where the phase moves (far outside it the difference is rounding noise).
TEST_F(NetworkTest, DelayIsTheSlopeOfThePhase)
{
    Random random;
    for (int trial = 0; trial < 140; ++trial) {
        const Circuit circuit = Circuit(trial % CircuitCount);
        CircuitValues parts = Parts({});
        for (const Field field : NetworkParts(circuit))
            parts[int(field)] = IsResistor(field) ? random.LogUniform(100.0, 1e6) : random.LogUniform(100e-12, 1e-6);
        const double Rs = trial % 3 ? random.LogUniform(1.0, 1e4) : 0.0;
        const double corner = 1.0 / (TwoPi * parts[int(Field::R1)] * parts[int(Field::C1)]);
        const double f = corner * random.LogUniform(0.05, 20.0);
        const double h = f * 1e-5;
        const double before = NetworkResponse(circuit, parts, Rs, f - h).phaseDeg;
        const double after = NetworkResponse(circuit, parts, Rs, f + h).phaseDeg;
        const double slope = -std::remainder(after - before, 360.0) / (2.0 * h) / 360.0;
        const double delay = NetworkResponse(circuit, parts, Rs, f).delayS;
        SCOPED_TRACE(::testing::Message() << "circuit " << int(circuit) << " trial " << trial << " at " << f);
        EXPECT_NEAR(delay, slope, 1e-6 * std::abs(delay));
    }
}

TEST_F(NetworkTest, TwinTPartsFillOnlyWhatIsMissing)
{
    for (const double k : {1.0, 2.0, 0.3, 7.5}) {
        SCOPED_TRACE(k);
        const CircuitValues values = Parts({3.3e3, Absent, Absent, 10e-9, Absent, Absent, k});
        const TwinTComponents formulas = ComputeTwinTComponents(values);
        const CircuitValues derived = TwinTParts(values);
        EXPECT_EQ(derived[int(Field::R2)], formulas.R2);
        EXPECT_EQ(derived[int(Field::R3)], formulas.R3);
        EXPECT_EQ(derived[int(Field::C2)], formulas.C2);
        EXPECT_EQ(derived[int(Field::C3)], formulas.C3);
        EXPECT_EQ(derived[int(Field::R1)], 3.3e3);
        EXPECT_EQ(derived[int(Field::C1)], 10e-9);
    }
    const CircuitValues given = TwinTParts(Parts({1e3, 2.2e3, Absent, 1e-9, Absent, 3.3e-9, 1.0}));
    EXPECT_EQ(given[int(Field::R2)], 2.2e3);
    EXPECT_EQ(given[int(Field::R3)], 500.0);
    EXPECT_EQ(given[int(Field::C2)], 1e-9);
    EXPECT_EQ(given[int(Field::C3)], 3.3e-9);
    // Without k nothing can be derived.
    const CircuitValues noK = TwinTParts(Parts({1e3, 2.2e3, Absent, 1e-9, 1e-9, 3.3e-9}));
    EXPECT_TRUE(std::isnan(noK[int(Field::R3)]));
}

TEST_F(NetworkTest, ZerosAndValuesThatCannotBeSolved)
{
    SetArithmeticFaults(true);  // the network model never throws, faults on or off
    // A high-pass passes nothing at 0 Hz: the zero of the formulas' table, no delay.
    const NetworkPoint dc = NetworkResponse(Circuit::HighPass1, Parts({1e3, Absent, Absent, 1e-6}), 0.0, 0.0);
    EXPECT_EQ(dc.levelDb, ZeroPowerLevel);
    EXPECT_TRUE(std::isnan(dc.delayS));
    // A low-pass at 0 Hz: the divider of R2 and Rs + R1, phase 0, delay (Rs + R1) || R2 times C1.
    const NetworkPoint lowDc = NetworkResponse(Circuit::LowPass1, Parts({1e3, 3e3, Absent, 1e-6}), 2e3, 0.0);
    EXPECT_NEAR(lowDc.levelDb, 20.0 * std::log10(0.5), 1e-12);
    EXPECT_EQ(lowDc.phaseDeg, 0.0);
    EXPECT_NEAR(lowDc.delayS, 1.5e-3, 1e-15);

    struct Row { const char* what; Circuit circuit; CircuitValues parts; double Rs, f; };
    const Row rows[] = {
        {"zero resistor", Circuit::LowPass2, Parts({1e3, 0.0, Absent, 1e-9, 1e-9}), 0.0, 1e3},
        {"required part missing", Circuit::TwinTNotch, Parts({1e3, 1e3, Absent, 1e-9, 1e-9, 2e-9}), 0.0, 1e3},
        {"source resistance not a number", Circuit::LowPass1, Parts({1e3, Absent, Absent, 1e-9}), Absent, 1e3},
        {"frequency not a number", Circuit::HighPass2, Parts({1e3, 1e3, Absent, 1e-9, 1e-9}), 0.0, Absent},
        {"no such circuit", Circuit(9), Parts({1e3, 1e3, 1e3, 1e-9, 1e-9, 1e-9}), 0.0, 1e3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const NetworkPoint point = NetworkResponse(row.circuit, row.parts, row.Rs, row.f);
        EXPECT_TRUE(std::isnan(point.levelDb));
        EXPECT_TRUE(std::isnan(point.phaseDeg));
        EXPECT_TRUE(std::isnan(point.delayS));
    }
}

TEST_F(NetworkTest, VastFrequenciesHaveTheirAsymptoticLevels)
{
    // Far above every corner the leading power of s decides: a first-order low-pass is
    // -20 log10(w R C), a second-order one -20 log10(w^2 R1 R2 C1 C2), with log10(2 pi) =
    // 0.798179868358115; a high-pass and the twin-T pass the signal whole.
    struct Row { const char* what; Circuit circuit; CircuitValues parts; double f, levelDb, phaseDeg; };
    const Row rows[] = {
        {"1st-lpf at 1e308 Hz", Circuit::LowPass1, Parts({1e3, Absent, Absent, 1e-6}), 1e308,
         -20.0 * (308.798179868358115 - 3.0), -90.0},
        {"1st-lpf at the largest double", Circuit::LowPass1, Parts({1e3, Absent, Absent, 1e-6}),
         1.7976931348623157e308, -20.0 * (308.254715559916750 + 0.798179868358115 - 3.0), -90.0},
        {"2nd-lpf at 1e200 Hz", Circuit::LowPass2, Parts({1e3, 1e3, Absent, 1e-9, 1e-9}), 1e200,
         -40.0 * 200.798179868358115 + 240.0, 180.0},
        {"2nd-lpf at 1e308 Hz", Circuit::LowPass2, Parts({1e3, 1e3, Absent, 1e-9, 1e-9}), 1e308,
         -40.0 * 308.798179868358115 + 240.0, 180.0},
        {"1st-hpf at 1e308 Hz", Circuit::HighPass1, Parts({1e3, Absent, Absent, 1e-6}), 1e308, 0.0, 0.0},
        {"2nd-bef at 1e308 Hz", Circuit::TwinTNotch, Parts({1e3, 2e3, 500.0, 1e-9, 1e-9, 2e-9}), 1e308, 0.0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const NetworkPoint point = NetworkResponse(row.circuit, row.parts, 0.0, row.f);
        EXPECT_NEAR(point.levelDb, row.levelDb, 1e-4);
        EXPECT_NEAR(std::abs(point.phaseDeg), std::abs(row.phaseDeg), 1e-9);
        EXPECT_TRUE(std::isfinite(point.delayS));
    }
}

TEST_F(NetworkTest, PhaseIsThePrincipalValue)
{
    // A second-order high-pass far below fo turns by +180 degrees: just inside the range.
    const CircuitValues parts = Parts({1e3, 1e3, Absent, 1e-6, 1e-6});
    for (const double f : {1e-6, 1e-3, 1.0, 100.0, 1e4, 1e8}) {
        const double phase = NetworkResponse(Circuit::HighPass2, parts, 0.0, f).phaseDeg;
        EXPECT_GT(phase, -180.0) << f;
        EXPECT_LE(phase, 180.0) << f;
    }
    EXPECT_NEAR(NetworkResponse(Circuit::HighPass2, parts, 0.0, 1e-6).phaseDeg, 180.0, 1e-5);
}

}  // namespace
}  // namespace zemplo

namespace zemplo {
namespace {

// The catalogue's networks: which are ladders, where each circuit's output is, which parts the
// network reads and the design chooses, and the design's target.
TEST(CircuitCatalogueTest, NetworksAndDesignColumnsAreTheCircuitsAsDrawn)
{
    using enum Field;
    struct Row {
        Circuit circuit;
        bool ladder;
        int nodes;
        std::vector<Field> network, design;
        std::string_view target;
        bool q;
    };
    const Row rows[] = {
        {Circuit::LowPass1, true, 3, {R1, R2, C1}, {R1, R2, C1}, "fa", false},
        {Circuit::HighPass1, true, 3, {R1, R2, C1}, {R1, R2, C1}, "fa", false},
        {Circuit::LowPass2, true, 4, {R1, R2, R3, C1, C2}, {R1, R2, R3, C1, C2}, "fo", true},
        {Circuit::BandPass2Alt, true, 4, {R1, R2, R3, C1, C2}, {R1, R2, R3, C1, C2}, "fo", true},
        {Circuit::TwinTNotch, false, 5, {R1, R2, R3, C1, C2, C3}, {R1, C1}, "fn", false},
    };
    for (const Row& row : rows) {
        const CircuitInfo& info = CircuitOf(row.circuit);
        SCOPED_TRACE(info.commandName);
        EXPECT_EQ(info.topology.IsLadder(), row.ladder);
        EXPECT_EQ(info.topology.nodeCount, row.nodes);
        EXPECT_EQ(std::vector<Field>(NetworkParts(row.circuit).begin(), NetworkParts(row.circuit).end()), row.network);
        EXPECT_EQ(std::vector<Field>(info.designParts.begin(), info.designParts.begin() + info.designPartCount), row.design);
        EXPECT_EQ(info.DesignTargetLabel(), row.target);
        EXPECT_EQ(info.designsQ, row.q);
    }
    // The twin-T's derivation fills only what is missing: R2 = k R1, R3 = R1/(1 + 1/k),
    // C2 = C1/k, C3 = C1 (1 + 1/k) for R1 = 1k, C1 = 100n, k = 4; R2 kept as given.
    CircuitValues v;
    v.fill(std::numeric_limits<double>::quiet_NaN());
    v[int(R1)] = 1e3;
    v[int(C1)] = 100e-9;
    v[int(K)] = 4.0;
    v[int(R2)] = 5e3;
    const CircuitValues parts = TwinTParts(v);
    EXPECT_EQ(parts[int(R2)], 5e3);
    EXPECT_DOUBLE_EQ(parts[int(R3)], 800.0);
    EXPECT_DOUBLE_EQ(parts[int(C2)], 25e-9);
    EXPECT_DOUBLE_EQ(parts[int(C3)], 125e-9);
}

}  // namespace
}  // namespace zemplo
