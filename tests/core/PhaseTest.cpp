#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "CalculatorTesting.h"
#include "Circuits.h"
#include "ElementTable.h"
#include "Phase.h"
#include "Response.h"

namespace zemplo {
namespace {

using Complex = std::complex<double>;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Degrees = 180.0 / std::numbers::pi;

struct Element {
    int kind;
    double h, fo, q, fn;
};

// The sections as the element table's kinds define them, written out afresh.
Complex Section(const Element& e, double f)
{
    const Complex p(0.0, f / e.fo);
    const Complex d = p * p + p / e.q + 1.0;
    switch (e.kind) {
    case 1: return e.h / (1.0 + p);
    case 2: return e.h * p / (1.0 + p);
    case 3: return e.h / d;
    case 4: return e.h * p * p / d;
    case 5: return e.h * (p / e.q) / d;
    case 6: {
        const double c = (e.fn / e.fo) * (e.fn / e.fo);
        return (e.fn > e.fo ? e.h / c : e.h) * (p * p + c) / d;
    }
    case 7: return e.h * (1.0 - p) / (1.0 + p);
    case 8: return e.h * (p * p - p / e.q + 1.0) / d;
    default: return 0.0;
    }
}

// The difference of two angles in degrees, brought into [-180, 180].
double AngleDifference(double a, double b) { return std::remainder(a - b, 360.0); }

class PhaseTest : public zemplo::testing::CalculatorStateTest {
protected:
    static void Load(const std::vector<Element>& elements)
    {
        Reset();
        ElementTable.ElementCountValue() = double(elements.size());
        int s = FirstElementSlot;
        for (const Element& e : elements) {
            ElementTable.Type[s] = e.kind;
            ElementTable.H[s] = e.h;
            ElementTable.Fo[s] = e.fo;
            ElementTable.Q[s] = e.q;
            ElementTable.Fn[s] = e.fn;
            ++s;
        }
        PrepareDerivedTables();
    }
};

// Every kind, with gains of both signs, notches above, below and at fo, low and high Q.
const Element Kinds[] = {
    {1, 1.0, 1000.0, 0.0, 0.0},    {1, -0.5, 20.0, 0.0, 0.0},     {2, 1.0, 1000.0, 0.0, 0.0},
    {2, 2.0, 3e5, 0.0, 0.0},       {3, 1.0, 1000.0, 0.707, 0.0},  {3, 0.3, 50.0, 5.0, 0.0},
    {4, 1.0, 1000.0, 0.5, 0.0},    {4, -1.0, 7e3, 3.0, 0.0},      {5, 1.0, 1000.0, 0.1, 0.0},
    {5, 0.8, 2e4, 10.0, 0.0},      {6, 1.0, 1000.0, 0.25, 1000.0}, {6, 1.0, 1000.0, 0.7, 2500.0},
    {6, 0.5, 1000.0, 2.0, 400.0},  {6, -1.0, 1000.0, 0.9, 1200.0}, {7, 1.0, 1000.0, 0.0, 0.0},
    {7, -3.0, 60.0, 0.0, 0.0},     {8, 1.0, 1000.0, 0.577, 0.0},   {8, 1.0, 5e3, 4.0, 0.0},
};

TEST_F(PhaseTest, EveryKindAgainstItsSection)
{
    for (const Element& e : Kinds) {
        Load({e});
        for (const double ratio : {0.0, 1e-3, 0.1, 0.5, 0.9, 1.0, 1.1, 2.0, 10.0, 1e3, -0.7}) {
            const double f = e.fo * ratio;
            SCOPED_TRACE(::testing::Message() << "kind " << e.kind << " H " << e.h << " Q " << e.q << " fn "
                                              << e.fn << " at " << ratio << " fo");
            const Complex expected = Section(e, f);
            const Complex section = ElementSection(FirstElementSlot, f);
            EXPECT_NEAR(std::abs(section - expected), 0.0, 1e-14 * std::abs(expected));
            // The section is what the amplitude model squares.
            EXPECT_NEAR(std::norm(section), ElementPower(FirstElementSlot, f), 1e-14 * std::norm(section));
            if (expected == 0.0)
                continue;  // no angle to compare
            const PhaseDelay pd = ElementPhaseDelay(FirstElementSlot, f);
            EXPECT_NEAR(AngleDifference(pd.phaseDeg, std::arg(expected) * Degrees), 0.0, 1e-9);
            const PhaseDelay cascade = CascadePhaseDelay(f);
            EXPECT_EQ(cascade.phaseDeg, pd.phaseDeg);
            EXPECT_EQ(cascade.delayS, pd.delayS);
        }
    }
}

// The phase is the filter's, not the sweep's: each section starts at its value at DC (a
// low-pass 0, a high-pass +90 per order, a band-pass +90, 180 more for a negative gain) and
// moves continuously from there, jumping only at a notch's zero (by 180).
TEST_F(PhaseTest, ThePhaseIsContinuousFromDc)
{
    for (const Element& e : Kinds) {
        SCOPED_TRACE(::testing::Message() << "kind " << e.kind << " H " << e.h << " Q " << e.q << " fn " << e.fn);
        Load({e});
        const double dc = (e.kind == 2 || e.kind == 5 ? 90.0 : e.kind == 4 ? 180.0 : 0.0) + (e.h < 0 ? 180.0 : 0.0);
        EXPECT_NEAR(CascadePhaseDelay(e.fo * 1e-9).phaseDeg, dc, 1e-6);
        double last = CascadePhaseDelay(e.fo * 1e-9).phaseDeg;
        for (int i = 1; i <= 4000; ++i) {
            const double f = e.fo * std::pow(10.0, -9.0 + 13.0 * i / 4000.0);
            const double phase = CascadePhaseDelay(f).phaseDeg;
            const bool acrossZero = e.kind == 6 && f >= e.fn && f / std::pow(10.0, 13.0 / 4000.0) < e.fn;
            EXPECT_NEAR(phase - last, acrossZero ? 180.0 : 0.0, 30.0) << f;  // steps of 0.75 %: Q = 10 turns 9 degrees
            last = phase;
        }
    }
    // A cascade of 30 second-order low-passes turns by 5400 degrees, which no principal value can say.
    std::vector<Element> many(30, Element{3, 1.0, 1000.0, 0.9, 0.0});
    Load(many);
    EXPECT_NEAR(CascadePhaseDelay(1e9).phaseDeg, -5400.0, 0.01);  // 30 x (180 - 1/(Q 10^6) rad)
}

TEST_F(PhaseTest, DelayIsTheSlopeOfThePhase)
{
    for (const Element& e : Kinds) {
        Load({e});
        for (const double ratio : {0.01, 0.3, 0.8, 0.97, 1.0, 1.04, 1.5, 4.0, 30.0}) {
            const double f = e.fo * ratio;
            if (e.kind == 6 && std::abs(f - e.fn) < 1e-3 * e.fo)
                continue;  // the phase jumps at the notch
            const double h = f * 1e-6;
            const double slope = -AngleDifference(std::arg(Section(e, f + h)) * Degrees,
                                                  std::arg(Section(e, f - h)) * Degrees) / (2.0 * h) / 360.0;
            SCOPED_TRACE(::testing::Message() << "kind " << e.kind << " Q " << e.q << " at " << ratio << " fo");
            const double delay = ElementPhaseDelay(FirstElementSlot, f).delayS;
            EXPECT_NEAR(delay, slope, 1e-6 * std::abs(delay));
        }
    }
}

TEST_F(PhaseTest, CascadeAddsPhasesAndDelays)
{
    // wo = 1000 rad/s: a first-order all-pass delays 2 ms at 0 Hz, a second-order one 2/(Q wo).
    const double fo = 1000.0 / TwoPi;
    Load({{7, 1.0, fo, 0.0, 0.0}});
    EXPECT_NEAR(CascadePhaseDelay(0.0).delayS, 2e-3, 1e-18);
    Load({{8, 1.0, fo, 0.5, 0.0}, {8, 1.0, fo, 0.5, 0.0}, {8, 1.0, fo, 0.5, 0.0}});
    EXPECT_NEAR(CascadePhaseDelay(0.0).delayS, 3 * 4e-3, 1e-17);
    // Each turns by -180 degrees at fo: -540 in all, not its principal value.
    EXPECT_NEAR(CascadePhaseDelay(fo).phaseDeg, -540.0, 1e-12);
    EXPECT_NEAR(CascadePhaseDelay(fo).delayS, 3 * 2e-3, 1e-17);  // 4Q/wo at fo

    // A mixed cascade: the angle of the product of the sections, the sum of the delays.
    const std::vector<Element> mixed = {Kinds[2], Kinds[5], Kinds[11], Kinds[15], Kinds[17], Kinds[8]};
    Load(mixed);
    for (const double f : {3.0, 120.0, 999.0, 4e3, 1e5}) {
        Complex product = 1.0;
        double delays = 0.0;
        for (std::size_t i = 0; i < mixed.size(); ++i) {
            product *= Section(mixed[i], f);
            delays += ElementPhaseDelay(FirstElementSlot + int(i), f).delayS;
        }
        const PhaseDelay pd = CascadePhaseDelay(f);
        EXPECT_NEAR(AngleDifference(pd.phaseDeg, std::arg(product) * Degrees), 0.0, 1e-9) << f;
        EXPECT_NEAR(pd.delayS, delays, 1e-15 * std::abs(delays)) << f;
    }
}

TEST_F(PhaseTest, EmptyUnknownAndUndefinedElements)
{
    Load({});
    EXPECT_EQ(CascadePhaseDelay(1e3).phaseDeg, 0.0);
    EXPECT_EQ(CascadePhaseDelay(1e3).delayS, 0.0);

    // A slot of no kind inside the count adds nothing to the phase (its level is the marker).
    Load({{1, 1.0, 1000.0, 0.0, 0.0}, {0, 1.0, 1000.0, 0.0, 0.0}});
    EXPECT_NEAR(CascadePhaseDelay(1000.0).phaseDeg, -45.0, 1e-12);

    struct Row { const char* why; Element e; };
    for (const Row& row : {Row{"Fo 0", {1, 1.0, 0.0, 0.0, 0.0}}, Row{"Q 0", {3, 1.0, 1e3, 0.0, 0.0}},
                           Row{"notch Fo 0", {6, 1.0, 0.0, 0.5, 1e3}}, Row{"all-pass Q 0", {8, 1.0, 1e3, 0.0, 0.0}}}) {
        SCOPED_TRACE(row.why);
        Load({row.e});
        EXPECT_TRUE(std::isnan(CascadePhaseDelay(500.0).phaseDeg));
        EXPECT_TRUE(std::isnan(CascadePhaseDelay(500.0).delayS));
    }
    // The phase path leaves the level where it was.
    Load({{6, 1.0, 1000.0, 0.5, 1000.0}});
    EXPECT_EQ(TotalLevel(1000.0), ZeroPowerLevel);
    EXPECT_EQ(ElementPhaseDelay(FirstElementSlot, 1000.0).phaseDeg, -90.0);  // the denominator's angle alone
}

// The chart's one pass over the sections gives what the level and the phase give apart, bit
// for bit (the phase CSV prints every digit): every kind in a mixed order, undefined and
// unknown sections, a zero power, a power that only the checked path evaluates, and
// frequencies from 0 to infinity.
TEST_F(PhaseTest, TheSamplerGivesTheLevelPhaseAndDelayOfTheSeparatePathsBitForBit)
{
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    std::vector<Element> shuffled;
    for (std::size_t i = 0; i < std::size(Kinds); ++i)
        shuffled.push_back(Kinds[(i * 7) % std::size(Kinds)]);
    const std::vector<Element> cascades[] = {
        shuffled,
        {Kinds[3], {0, 1.0, 1e3, 0.0, 0.0}, Kinds[10], {9, 1.0, 1e3, 1.0, 0.0}, Kinds[1]},
        {{1, 1.0, 0.0, 0.0, 0.0}, Kinds[4], {3, 1.0, 1e3, 0.0, 0.0}},
        {{4, 1.0, 1e-300, 2.0, 0.0}, {2, 1e200, 1e-200, 0.0, 0.0}, {6, 1.0, 1000.0, 0.5, 1000.0}},
        {},
    };
    const double frequencies[] = {0.0, 1e-300, 3.0, 120.0, 999.0, 1000.0, 4e3, 1e5, 1e300,
                                  std::numeric_limits<double>::infinity(), NaN, -5.0};
    for (std::size_t c = 0; c < std::size(cascades); ++c) {
        Load(cascades[c]);
        const CascadeSampler sampler;
        for (const double f : frequencies) {
            SCOPED_TRACE(::testing::Message() << "cascade " << c << " at " << f);
            const CascadePoint point = sampler.At(f);
            const PhaseDelay pd = CascadePhaseDelay(f);
            EXPECT_EQ(bits(point.level), bits(TotalLevel(f)));
            EXPECT_EQ(bits(point.phaseDeg), bits(pd.phaseDeg));
            EXPECT_EQ(bits(point.delayS), bits(pd.delayS));
        }
    }
}

TEST_F(PhaseTest, PrincipalAndUnwrappedPhase)
{
    struct Principal { double in, out; };
    for (const Principal& row : {Principal{180.0, 180.0}, Principal{-180.0, 180.0}, Principal{540.0, 180.0},
                                 Principal{-190.0, 170.0}, Principal{359.5, -0.5}, Principal{-720.0, 0.0},
                                 Principal{-540.0, 180.0}, Principal{539.9, 179.89999999999998},
                                 Principal{-539.5, -179.5}, Principal{180.5, -179.5}, Principal{900.0, 180.0}}) {
        EXPECT_EQ(PrincipalPhase(row.in), row.out) << row.in;
    }
    EXPECT_TRUE(std::isnan(PrincipalPhase(NaN)));

    struct Row { std::vector<double> in, out; };
    const Row rows[] = {
        {{170, -170, -150, 170, 10}, {170, 190, 210, 170, 10}},
        {{-10, -100, 170, 80, -10, -100}, {-10, -100, -190, -280, -370, -460}},
        {{0, NaN, 350, 20}, {0, NaN, -10, 20}},
        {{NaN, 90, -80}, {NaN, 90, -80}},
        {{}, {}},
    };
    for (const Row& row : rows) {
        std::vector<double> phase = row.in;
        UnwrapPhase(phase);
        ASSERT_EQ(phase.size(), row.out.size());
        for (std::size_t i = 0; i < phase.size(); ++i) {
            if (std::isnan(row.out[i]))
                EXPECT_TRUE(std::isnan(phase[i])) << i;
            else
                EXPECT_EQ(phase[i], row.out[i]) << i;
        }
    }
}

}  // namespace
}  // namespace zemplo
