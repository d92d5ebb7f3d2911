#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include "CalculatorTesting.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Response.h"

namespace zemplo {
namespace {

class ResponseTest : public zemplo::testing::CalculatorStateTest {
protected:
    // Puts one element into slot 2 and prepares the derived tables, as a redraw does.
    static void OneElement(int kind, double h, double fo, double q = 0.0, double fn = 0.0)
    {
        ElementTable.Type[1] = 1;
        ElementTable.Type[2] = kind;
        ElementTable.H[2] = h;
        ElementTable.Fo[2] = fo;
        ElementTable.Q[2] = q;
        ElementTable.Fn[2] = fn;
        PrepareDerivedTables();
    }
};

TEST_F(ResponseTest, NotchDerivedTables)
{
    struct Row { double fn, ratio, gain; };
    for (const Row& row : {Row{2000, 4.0, 1.0 / 16}, Row{500, 0.25, 1.0}, Row{1000, 1.0, 1.0}}) {
        SCOPED_TRACE(row.fn);
        OneElement(SecondOrderNotch, 1.0, 1000.0, 0.5, row.fn);
        EXPECT_EQ(NotchRatioSquared[2], row.ratio);
        EXPECT_EQ(GainSquared[2], row.gain);
    }
}

TEST_F(ResponseTest, EmptyTableChangesNothingAndIsZeroDecibels)
{
    GainSquared[2] = 7.0;
    PrepareDerivedTables();
    EXPECT_EQ(GainSquared[2], 7.0);
    for (double f : {0.0, 1.0, 1e3, 1e12})
        EXPECT_EQ(TotalLevel(f), 0.0);
}

TEST_F(ResponseTest, NotchWithZeroFoFaultsTheRedraw)
{
    SetArithmeticFaults(true);
    ElementTable.Type[1] = 1;
    ElementTable.Type[2] = SecondOrderNotch;
    ElementTable.Fn[2] = 1000.0;
    EXPECT_THROW(PrepareDerivedTables(), ArithmeticFault);
}

TEST_F(ResponseTest, LevelsAtTheCharacteristicFrequencies)
{
    OneElement(FirstOrderLowPass, 1.0, 1000.0);
    EXPECT_EQ(ElementPower(2, 1000.0), 0.5);
    EXPECT_NEAR(ElementLevel(2, 1000.0), -3.0103, 5e-5);

    OneElement(SecondOrderLowPass, 1.0, 1000.0, 0.5);
    EXPECT_EQ(ElementPower(2, 1000.0), 0.25);
    EXPECT_NEAR(ElementLevel(2, 1000.0), -6.0206, 5e-5);

    // The band-pass peak is the gain, whatever Q is.
    for (double q : {0.01, 0.5, 0.7071, 3.0, 100.0}) {
        SCOPED_TRACE(q);
        OneElement(SecondOrderBandPass, 0.8, 1234.5, q);
        EXPECT_NEAR(ElementLevel(2, 1234.5), 20.0 * std::log10(0.8), 1e-12);
        EXPECT_LT(ElementLevel(2, 617.0), ElementLevel(2, 1234.5));
        EXPECT_LT(ElementLevel(2, 2469.0), ElementLevel(2, 1234.5));
    }

    OneElement(FirstOrderHighPass, 1.0, 1000.0);
    EXPECT_EQ(ElementLevel(2, 0.0), ZeroPowerLevel);
}

TEST_F(ResponseTest, NotchGainRuleAndZero)
{
    // Fn above Fo: a low-pass notch, H at 0 Hz.
    OneElement(SecondOrderNotch, 0.5, 1000.0, 0.7, 3000.0);
    EXPECT_NEAR(ElementLevel(2, 0.0), 20.0 * std::log10(0.5), 1e-12);
    EXPECT_EQ(ElementLevel(2, 3000.0), ZeroPowerLevel);
    // Fn below Fo: a high-pass notch, H at high frequencies.
    OneElement(SecondOrderNotch, 0.5, 1000.0, 0.7, 300.0);
    EXPECT_NEAR(ElementLevel(2, 1e9), 20.0 * std::log10(0.5), 1e-6);
    EXPECT_EQ(ElementLevel(2, 300.0), ZeroPowerLevel);
}

TEST_F(ResponseTest, AllPassIsFlat)
{
    for (int kind : {FirstOrderAllPass, SecondOrderAllPass}) {
        OneElement(kind, 2.0, 1000.0, 0.3);
        for (double f : {0.0, 1.0, 999.0, 1000.0, 1e9})
            EXPECT_NEAR(ElementLevel(2, f), 20.0 * std::log10(2.0), 1e-12) << kind << " at " << f;
    }
}

TEST_F(ResponseTest, FaultsInThePowerAreTrapped)
{
    SetArithmeticFaults(true);  // the trap works whatever the mode
    struct Row { const char* name; int kind; double fo, q, f, expected; };
    const Row rows[] = {
        {"Fo 0: x faults, even an all-pass gives 0", FirstOrderAllPass, 0.0, 1.0, 50.0, 0.0},
        {"Fo 0 at 0 Hz (0/0)", FirstOrderLowPass, 0.0, 1.0, 0.0, 0.0},
        {"Q 0 faults while forming D", SecondOrderLowPass, 1000.0, 0.0, 50.0, 0.0},
        {"D 0 in the last step returns D", SecondOrderLowPass, 1000.0, std::numeric_limits<double>::infinity(), 1000.0, 0.0},
        {"kind 0 has no power", 0, 1000.0, 1.0, 50.0, 0.0},
        {"kind 9 has no power", 9, 1000.0, 1.0, 50.0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OneElement(row.kind, 1.0, row.fo, row.q);
        double power = -1.0;
        EXPECT_NO_THROW(power = ElementPower(2, row.f));
        EXPECT_EQ(power, row.expected);
        EXPECT_EQ(ElementLevel(2, row.f), ZeroPowerLevel);
    }
    // An overflowing numerator in the last step gives D back.
    OneElement(SecondOrderHighPass, 1e150, 1.0, 1.0);
    const double x = 1e3 * 1e3;
    EXPECT_EQ(ElementPower(2, 1e3), (1 - x) * (1 - x) + x / 1.0 / 1.0);
}

// Far above fo a power of f/fo leaves the double's range while the section stays finite: the
// level is the section's limit there, not the zero marker. Limits: a high-pass and an all-pass
// tend to H, a notch to H' (H/c when fn > fo), a band-pass to H/(Q t) and a second-order
// low-pass to H/t^2.
TEST_F(ResponseTest, LevelsFarAboveFoDoNotOverflow)
{
    struct Row { const char* name; int kind; double h, fo, q, fn, f, level; };
    const Row rows[] = {
        {"2nd HPF at f/fo 1e100", SecondOrderHighPass, 1.0, 1.0, 0.7, 0.0, 1e100, 0.0},
        {"2nd HPF at f/fo 1e300", SecondOrderHighPass, 2.0, 1e-10, 3.0, 0.0, 1e290, 6.020599913279624},
        {"1st HPF at 1e200 Hz", FirstOrderHighPass, 1.0, 1000.0, 0.0, 0.0, 1e200, 0.0},
        {"1st HPF with f/fo beyond the double", FirstOrderHighPass, 0.5, 1e-100, 0.0, 0.0, 1e300, -6.020599913279624},
        {"1st APF at 1e200 Hz", FirstOrderAllPass, 1.0, 1000.0, 0.0, 0.0, 1e200, 0.0},
        {"2nd APF at 1e200 Hz", SecondOrderAllPass, 1.0, 1000.0, 0.5, 0.0, 1e200, 0.0},
        {"notch, fn below fo", SecondOrderNotch, 1.0, 1000.0, 0.7, 500.0, 1e200, 0.0},
        {"notch, fn above fo", SecondOrderNotch, 1.0, 1000.0, 0.7, 2000.0, 1e200, -12.041199826559248},
        {"2nd BPF at f/fo 1e100", SecondOrderBandPass, 1.0, 1.0, 10.0, 0.0, 1e100, -2020.0},
        {"2nd LPF at f/fo 1e78", SecondOrderLowPass, 1.0, 1.0, 0.7, 0.0, 1e78, -3120.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OneElement(row.kind, row.h, row.fo, row.q, row.fn);
        EXPECT_NEAR(ElementLevel(2, row.f), row.level, 1e-9);
        EXPECT_NEAR(TotalLevel(row.f), row.level, 1e-9);
    }
}

TEST_F(ResponseTest, SafeLog10)
{
    EXPECT_TRUE(std::isnan(SafeLog10(0.0)));
    EXPECT_TRUE(std::isnan(SafeLog10(-1.0)));
    EXPECT_TRUE(std::isnan(SafeLog10(std::nan(""))));
    EXPECT_EQ(SafeLog10(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_EQ(SafeLog10(100.0), std::log(100.0) * 0.4342944819032518);
    ElementTable.Type[1] = 1;
    ElementTable.Type[2] = FirstOrderLowPass;
    ElementTable.Fo[2] = 1.0;
    GainSquared[2] = 1.0;
    EXPECT_TRUE(std::isnan(TotalLevel(std::nan(""))));
}

TEST_F(ResponseTest, CascadeSumsLevelsAndAnEmptySlotSinksIt)
{
    ElementTable.Type[1] = 3;
    ElementTable.Type[2] = FirstOrderLowPass;
    ElementTable.H[2] = 1.0;
    ElementTable.Fo[2] = 1000.0;
    ElementTable.Type[3] = SecondOrderBandPass;
    ElementTable.H[3] = 2.0;
    ElementTable.Fo[3] = 500.0;
    ElementTable.Q[3] = 2.0;
    ElementTable.Type[4] = FirstOrderAllPass;
    ElementTable.H[4] = 0.5;
    PrepareDerivedTables();
    EXPECT_NEAR(TotalLevel(700.0), (0.0 + ElementLevel(2, 700.0)) + ElementLevel(3, 700.0) + ElementLevel(4, 700.0),
                1e-12);
    ElementTable.Type[4] = 0;
    EXPECT_LT(TotalLevel(700.0), -990.0);
    // A count beyond the table is kept within it.
    ElementTable.Type[1] = 1e6;
    EXPECT_EQ(ElementCount(), MaxElements);
    EXPECT_TRUE(std::isfinite(TotalLevel(700.0)));
}

// The cascade's level as the sum of its element levels, slot by slot from 0 dB: the
// definition that TotalLevel, however it computes, must agree with.
double SumOfElementLevels(double f)
{
    double total = 0.0;
    for (int s = FirstElementSlot; s <= ElementCount() + 1; ++s)
        total += ElementLevel(s, f);
    return total;
}

// A small fixed generator (SplitMix64), so every run tries the same cascades.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    int Below(int n) { return int(Next() % std::uint64_t(n)); }
    // 10^u for u uniform in [lo, hi).
    double LogUniform(double lo, double hi) { return std::pow(10.0, lo + (hi - lo) * double(Next() >> 11) * 0x1p-53); }
    // One of `special` one time in `oneIn`, else `usual`.
    double Sometimes(int oneIn, std::initializer_list<double> special, double usual)
    {
        if (Below(oneIn) != 0)
            return usual;
        return special.begin()[Below(int(special.size()))];
    }

private:
    std::uint64_t state_;
};

// Agreement within 1e-9 dB; the zero-power level, infinities and NaN exactly where the sum has them.
void ExpectAgreement(double f, int& failures)
{
    const double expected = SumOfElementLevels(f);
    const double actual = TotalLevel(f);
    const bool agree = std::isnan(expected) ? std::isnan(actual)
                       : expected == ZeroPowerLevel || std::isinf(expected) ? actual == expected
                                                                             : std::abs(actual - expected) <= 1e-9;
    if (!agree && ++failures <= 10) {
        ADD_FAILURE() << "at f = " << f << " with " << ElementCount() << " elements: TotalLevel " << actual
                      << ", sum of element levels " << expected;
    }
}

TEST_F(ResponseTest, TotalLevelAgreesWithTheSumOfElementLevels)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    Random random(12);
    int failures = 0;
    const auto evaluate = [&](std::vector<double> frequencies) {
        for (double f : {0.0, -5.0, NaN, Inf, 1e-300, 1e-70, 1e70, 1e300})
            frequencies.push_back(f);
        for (int i = 0; i <= 40; ++i)
            frequencies.push_back(std::pow(10.0, -2.0 + 9.0 * i / 40));  // 0.01 Hz ... 10 MHz
        PrepareDerivedTables();
        SetArithmeticFaults(true);  // the response never throws, whatever the mode
        for (double f : frequencies)
            ExpectAgreement(f, failures);
        SetArithmeticFaults(false);
    };

    // Random cascades: every kind (and codes outside them), zero and overflowing gains,
    // faulting Fo and Q, notches at exactly representable ratios, so that some columns hit them.
    for (int cascade = 0; cascade < 3000; ++cascade) {
        Reset();
        const int count = 1 + random.Below(MaxElements);
        ElementTable.ElementCountValue() = count;
        std::vector<double> frequencies;
        for (int s = FirstElementSlot; s < FirstElementSlot + count; ++s) {
            ElementTable.Type[s] = random.Sometimes(20, {0.0, 9.0, 2.5, 3.5, NaN}, 1 + random.Below(ElementKindCount));
            ElementTable.H[s] = random.Sometimes(40, {0.0, 1e-160, 1e-200, 1e155, -3.0, NaN}, random.LogUniform(-1, 1));
            const double fo = random.Sometimes(10, {0.0, -1000.0, 1e-300, 1e300, Inf}, random.LogUniform(-1, 5));
            ElementTable.Fo[s] = fo;
            ElementTable.Q[s] = random.Sometimes(10, {0.0, Inf, 1e-200, 1e200, -0.7}, random.LogUniform(-1.3, 1.7));
            ElementTable.Fn[s] = random.Sometimes(2, {fo, 2 * fo, fo / 2, 4 * fo}, random.LogUniform(-1, 5));
            for (double f : {fo, ElementTable.Fn[s], 2 * fo, fo / 2})
                frequencies.push_back(f);
        }
        evaluate(frequencies);
    }

    // Thirty extreme elements: products of their powers leave the double's range both ways.
    struct Extreme { const char* name; int kind; double h, fo, q, fn; };
    const Extreme extremes[] = {
        {"deep stop bands (-2800 dB each)", SecondOrderLowPass, 1.0, 1.0, 0.7, 0.0},
        {"huge gains (+3000 dB each)", FirstOrderAllPass, 1e150, 1.0, 0.0, 0.0},
        {"subnormal powers", FirstOrderLowPass, 1e-160, 1.0, 0.0, 0.0},
        {"notches", SecondOrderNotch, 1e-100, 1.0, 1e-5, 2.0},
    };
    for (const Extreme& e : extremes) {
        SCOPED_TRACE(e.name);
        Reset();
        ElementTable.ElementCountValue() = MaxElements;
        for (int s = FirstElementSlot; s < FirstElementSlot + MaxElements; ++s) {
            ElementTable.Type[s] = e.kind;
            ElementTable.H[s] = e.h;
            ElementTable.Fo[s] = e.fo;
            ElementTable.Q[s] = e.q;
            ElementTable.Fn[s] = e.fn;
        }
        evaluate({2.0, 1e-3, 1e3});
    }
    EXPECT_EQ(failures, 0);
}

TEST_F(ResponseTest, BackupRestoresTheWholeTable)
{
    OneElement(SecondOrderBandPass, 1.0, 1000.0, 2.0);
    RestoreElementTable();  // never filled: all zero
    EXPECT_EQ(ElementTable, TElementTable{});
    OneElement(SecondOrderBandPass, 1.0, 1000.0, 2.0);
    SnapshotElementTable();
    const TElementTable saved = ElementTable;
    ElementTable.H[2] = 3.0;
    RestoreElementTable();
    EXPECT_EQ(ElementTable, saved);
}

}  // namespace
}  // namespace zemplo
