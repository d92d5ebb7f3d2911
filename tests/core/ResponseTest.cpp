#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ElementTable.h"
#include "FpFault.h"
#include "Response.h"

namespace zemplo {
namespace {

class ResponseTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTables(); }
    void TearDown() override
    {
        ResetTables();
        SetArithmeticFaults(false);
    }
    static void ResetTables()
    {
        ElementTable = {};
        ElementTableBackup = {};
        GainSquared = {};
        NotchRatioSquared = {};
    }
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
    EXPECT_EQ(TotalLevel(700.0), (0.0 + ElementLevel(2, 700.0)) + ElementLevel(3, 700.0) + ElementLevel(4, 700.0));
    ElementTable.Type[4] = 0;
    EXPECT_LT(TotalLevel(700.0), -990.0);
    // A count beyond the table is kept within it.
    ElementTable.Type[1] = 1e6;
    EXPECT_EQ(ElementCount(), MaxElements);
    EXPECT_TRUE(std::isfinite(TotalLevel(700.0)));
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
