/*
 * Runs a set of arithmetic wrappers and the Real number type in both states of the switch that
 * SetArithmeticFaults sets. With the switch off, an operation that goes wrong returns its IEEE
 * result; with it on, the same operation throws an ArithmeticFault that carries a kind. A table of
 * lambdas drives both states, and further tests pin down the conditions that stay quiet, the
 * rounding rules and the conversions to integers. The switch outlives a test, so the fixture turns
 * it off after each one.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "FpFault.h"

namespace zemplo {
namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

class FaultModeTest : public ::testing::Test {
protected:
    void TearDown() override { SetArithmeticFaults(false); }
};

struct FaultRow {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; integer results are
    // cast to double to share the signature.
    double (*operation)();
    FaultKind kind;
};

// Each operation that the fault mode turns into an error, with its IEEE default result.
const FaultRow faultingOperations[] = {
    {"1/0", [] { return Div(1.0, 0.0); }, FaultKind::DivisionByZero},
    {"-1/0", [] { return Div(-1.0, 0.0); }, FaultKind::DivisionByZero},
    {"0/0", [] { return Div(0.0, 0.0); }, FaultKind::InvalidOperation},
    {"sqrt(-1)", [] { return Sqrt(-1.0); }, FaultKind::InvalidOperation},
    {"ln(0)", [] { return Ln(0.0); }, FaultKind::DivisionByZero},
    {"ln(-1)", [] { return Ln(-1.0); }, FaultKind::InvalidOperation},
    {"log10(0)", [] { return Log10(0.0); }, FaultKind::DivisionByZero},
    {"inf-inf", [] { return Sub(Inf, Inf); }, FaultKind::InvalidOperation},
    {"0*inf", [] { return Mul(0.0, Inf); }, FaultKind::InvalidOperation},
    {"max*2", [] { return Mul(DBL_MAX, 2.0); }, FaultKind::Overflow},
    {"max+max", [] { return Add(DBL_MAX, DBL_MAX); }, FaultKind::Overflow},
    {"exp(1000)", [] { return Exp(1000.0); }, FaultKind::Overflow},
    {"max/0.5", [] { return Div(DBL_MAX, 0.5); }, FaultKind::Overflow},
    {"round(NaN)", [] { return double(RoundToInt(Nan)); }, FaultKind::InvalidOperation},
    {"round(1e19)", [] { return double(RoundToInt(1e19)); }, FaultKind::InvalidOperation},
    {"trunc(-inf)", [] { return double(TruncToInt(-Inf)); }, FaultKind::InvalidOperation},
    {"Real k=-1", [] { Real k = -1.0; return double(1.0 / (1.0 + k)); }, FaultKind::DivisionByZero},
};

TEST_F(FaultModeTest, FaultsRaiseOnlyWhenSwitchedOn)
{
    for (const FaultRow& row : faultingOperations) {
        SCOPED_TRACE(row.name);
        // The row before left the mode on, so it has to go off again before the quiet call.
        SetArithmeticFaults(false);
        EXPECT_NO_THROW(row.operation());  // start-up: the IEEE default result
        SetArithmeticFaults(true);
        try {
            row.operation();
            // Reached only if the call returned. The failure is not fatal, so the remaining rows
            // still run.
            ADD_FAILURE() << "no fault";
        } catch (const ArithmeticFault& fault) {
            EXPECT_EQ(fault.kind(), row.kind);
            EXPECT_STRNE(fault.what(), "");
        }
    }
}

TEST_F(FaultModeTest, DefaultsBeforeTheModeIsOn)
{
    EXPECT_EQ(Div(1.0, 0.0), Inf);
    EXPECT_TRUE(std::isnan(Sqrt(-1.0)));
    EXPECT_EQ(Ln(0.0), -Inf);
    // The quiet result for NaN, -2^63, is also the proper result for -2^63 itself; only
    // TryRoundToInt tells the two apart.
    EXPECT_EQ(RoundToInt(Nan), std::numeric_limits<std::int64_t>::min());
}

TEST_F(FaultModeTest, SilentConditionsNeverFault)
{
    SetArithmeticFaults(true);
    // Underflow, denormals and inexact results give their IEEE results quietly.
    EXPECT_EQ(Mul(DBL_MIN, 1e-300), DBL_MIN * 1e-300);
    EXPECT_EQ(Div(DBL_MIN, 4.0), DBL_MIN / 4.0);
    // Half the smallest denormal is a tie between 0 and that denormal, and ties go to even, so to
    // 0.
    EXPECT_EQ(Mul(std::numeric_limits<double>::denorm_min(), 0.5), 0.0);
    EXPECT_EQ(Div(1.0, 3.0), 1.0 / 3.0);
    // NaN is the marker of a missing value: carrying it on is no fault.
    EXPECT_TRUE(std::isnan(Add(Nan, 1.0)));
    EXPECT_TRUE(std::isnan(Div(Nan, 0.0)));
    EXPECT_TRUE(std::isnan(Sqrt(Nan)));
    // Infinite operands are no overflow.
    EXPECT_EQ(Add(Inf, 1.0), Inf);
    EXPECT_EQ(Div(Inf, 0.0), Inf);
}

TEST_F(FaultModeTest, RoundingIsToNearestEvenAndTruncationTowardZero)
{
    SetArithmeticFaults(true);
    EXPECT_EQ(RoundToInt(2.5), 2);
    EXPECT_EQ(RoundToInt(3.5), 4);
    EXPECT_EQ(RoundToInt(-2.5), -2);
    EXPECT_EQ(TruncToInt(-2.7), -2);
    // This is 2^63 - 1024, the largest double below 2^63 and so the largest one that an int64 can
    // hold.
    EXPECT_EQ(TruncToInt(9223372036854774784.0), 9223372036854774784LL);
    EXPECT_EQ(RoundToInt(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
}

TEST_F(FaultModeTest, CheckedConversionsGiveNothingForWhatNoIntegerHolds)
{
    // 9223372036854775808 is 2^63, one more than the largest int64, while -2^63 below still
    // converts.
    for (const double x : {Nan, Inf, -Inf, 9223372036854775808.0, -1e19}) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(TryRoundToInt(x));
        EXPECT_FALSE(TryTruncToInt(x));
    }
    EXPECT_EQ(TryRoundToInt(-2.5), -2);
    EXPECT_EQ(TryTruncToInt(-2.7), -2);
    EXPECT_EQ(TryRoundToInt(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    SetArithmeticFaults(true);
    EXPECT_THROW(TryRoundToInt(Nan), ArithmeticFault);
    EXPECT_THROW(TryTruncToInt(1e19), ArithmeticFault);
}

TEST_F(FaultModeTest, RealEvaluatesExactlyAsPlainDoubles)
{
    SetArithmeticFaults(true);
    const double r1 = 1000.0, r2 = 2200.0, c1 = 0.1 / 1e6;
    Real R1 = r1, R2 = r2, C1 = c1;
    // Both expressions keep the same order of operations, because regrouping could change the last
    // bits and EXPECT_EQ allows no tolerance.
    const double plain = 1.0 / (2.0 * 3.141592653589793 * (r1 * r2 / (r1 + r2)) * c1);
    const double checked = 1.0 / (2.0 * 3.141592653589793 * (R1 * R2 / (R1 + R2)) * C1);
    EXPECT_EQ(checked, plain);
}

}  // namespace
}  // namespace zemplo
