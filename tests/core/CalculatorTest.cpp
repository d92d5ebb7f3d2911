/*
 * Feeds typed part values through the calculation and checks the figures shown, the calls made to
 * the sink and the element table left behind. Read turns the texts into a value array, the
 * fixture's Calculate runs it against a RecordingSink and then prepares the derived tables, which
 * TotalLevel needs. The last test compares the plotted levels with gains worked out here from the
 * circuit diagrams, by chain matrices for circuits 0 to 5 and by nodal equations for the twin-T,
 * circuit 6. The element table and the fault switch are shared by the whole process, so the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "Calculation.h"
#include "Circuits.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Notation.h"
#include "Response.h"

namespace zemplo {
namespace {

// NaN compares unequal even to itself, so code that looks for an absent value has to use
// std::isnan.
constexpr double Absent = std::numeric_limits<double>::quiet_NaN();

// Field values in field order R1 R2 R3 C1 C2 C3 k, typed as the user would.
CircuitValues Read(std::initializer_list<const char16_t*> texts)
{
    CircuitValues values;
    // Slots the list doesn't reach stay absent: {1k, ∞, nullptr, 0.1u} fills R1, R2 and C1 and
    // leaves R3, C2, C3 and k as NaN. The list must not be longer than the array, as the index
    // isn't checked.
    values.fill(Absent);
    int i = 0;
    for (const char16_t* text : texts)
        values[i++] = text ? ParseValue(text) : Absent;
    return values;
}

// Three decimals and a prefix, so 1591.549 becomes "1.592k" and 0.5 becomes "500.000m". A value
// without a prefix keeps a trailing blank, as in "1.000 ". Comparing these texts tolerates
// differences below the last digit shown.
std::string Shown(double value) { return FormatEng(value, 6, 3); }

// Hears what the calculation shows, in the order it shows it.
class RecordingSink : public CalculationSink {
public:
    std::vector<std::string> steps;
    // Put together from ShowQ, ShowFn and ShowMain; a member whose call doesn't come keeps its
    // initial value.
    CircuitResult result;
    TwinTComponents derived{};
    PlotRange range{};

    void ShowDerived(const TwinTComponents& parts) override
    {
        steps.push_back("derived");
        derived = parts;
    }
    void ShowQ(double q) override
    {
        steps.push_back("Q");
        result.Q = q;
    }
    void ShowFn(double fn) override
    {
        steps.push_back("fn");
        result.Fn = fn;
    }
    // The flag gets its own label so that the step lists can tell a rejected twin-T from another
    // rejected circuit.
    void ShowInvalid(bool twinT) override { steps.push_back(twinT ? "invalid twin-T" : "invalid"); }
    void ShowMain(double h, double f) override
    {
        steps.push_back("main");
        result.H = h;
        result.F = f;
    }
    void ApplyRange(const PlotRange& r) override
    {
        steps.push_back("range");
        range = r;
    }
};

class CalculatorTest : public ::testing::Test {
protected:
    void SetUp() override { ElementTable = {}; }
    void TearDown() override
    {
        ElementTable = {};
        // Done here and not at the end of the test that turns faults on, because a failed ASSERT
        // leaves the test body early while TearDown still runs.
        SetArithmeticFaults(false);
    }
    // The compute button's calculation on valid input, as the sink hears it; the derived
    // tables prepared for a look at the levels.
    static CircuitResult Calculate(int circuit, const CircuitValues& values)
    {
        RecordingSink sink;
        // The qualification is needed: inside the fixture the plain name finds this static member
        // and hides the free function. EXPECT and not ASSERT, since a fatal assertion can't be
        // used in a function that returns a value.
        EXPECT_TRUE(zemplo::Calculate(circuit, values, sink));
        PrepareDerivedTables();
        return sink.result;
    }
};

TEST_F(CalculatorTest, ResultsOfTheSevenCircuits)
{
    struct Row {
        int circuit;
        CircuitValues values;
        const char* h;
        const char* f;
        const char* q;  // nullptr: no Q
    };
    // A load on the first-order low-pass halves H and doubles fo: 1k with 1k gives H = 1/2, and
    // the parallel 500 Ω with 0.1u gives 3.183 kHz. The high-pass shifts the same way but keeps H
    // = 1. Three equal resistors in circuit 2 give H = 1/3 and fo = √3 · 1.592 kHz = 2.757 kHz.
    // The twin-T's Q follows k / (2 (k + 1)): 1/4 at k = 1, 1/3 at k = 2.
    const Row rows[] = {
        {0, Read({u"1k", u"∞", nullptr, u"0.1u"}), "1.000 ", "1.592k", nullptr},
        {0, Read({u"1k", u"1k", nullptr, u"0.1u"}), "500.000m", "3.183k", nullptr},
        {0, Read({u"1k", u"", nullptr, u"0.1u"}), "1.000 ", "1.592k", nullptr},
        {0, Read({u"-1k", u"∞", nullptr, u"0.1u"}), "1.000 ", "-1.592k", nullptr},
        {1, Read({u"1k", u"1k", nullptr, u"0.1u"}), "1.000 ", "3.183k", nullptr},
        {2, Read({u"1k", u"1k", u"∞", u"0.1u", u"0.1u"}), "1.000 ", "1.592k", "333.333m"},
        {2, Read({u"1k", u"1k", u"1k", u"0.1u", u"0.1u"}), "333.333m", "2.757k", "433.013m"},
        {3, Read({u"1k", u"1k", u"∞", u"0.1u", u"0.1u"}), "1.000 ", "1.592k", "333.333m"},
        {4, Read({u"1k", u"100k", u"∞", u"0.0033u", u"0.022u"}), "988.631m", "1.868k", "38.290m"},
        {5, Read({u"1k", u"100k", u"∞", u"0.022u", u"0.0047u"}), "817.236m", "1.565k", "37.773m"},
        {6, Read({u"1k", nullptr, nullptr, u"100n", nullptr, nullptr, u"1.0"}), "1.000 ", "1.592k", "250.000m"},
        {6, Read({u"1k", nullptr, nullptr, u"100n", nullptr, nullptr, u"2"}), "1.000 ", "1.592k", "333.333m"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "circuit " << row.circuit << " R2 " << row.values[1]
                                          << " R3 " << row.values[2]);
        const CircuitResult result = Calculate(row.circuit, row.values);
        EXPECT_EQ(Shown(result.H), row.h);
        EXPECT_EQ(Shown(result.F), row.f);
        if (row.q) {
            EXPECT_EQ(Shown(result.Q), row.q);
        }

        const CircuitInfo& info = Circuits[row.circuit];
        // Elements start at index 2; slots 0 and 1 of the table's columns hold the header values
        // read through the accessors below.
        EXPECT_EQ(ElementTable.Type[2], info.kind);
        // Exact equality holds because the table must store the very double the sink was given,
        // not a rounded or recomputed one.
        EXPECT_EQ(ElementTable.H[2], result.H);
        EXPECT_EQ(ElementTable.Fo[2], result.F);
        EXPECT_EQ(ElementTable.ReferenceFrequency(), result.F);
        EXPECT_EQ(ElementTable.TotalOrder(), info.totalOrder);
        EXPECT_EQ(ElementTable.FilterTypeCode(), info.filterTypeCode);
        EXPECT_EQ(ElementTable.ApproximationCode(), 1.0);
        EXPECT_EQ(ElementTable.Ws(), 2.0);
        EXPECT_EQ(ElementCount(), 1);
        if (row.q) {
            EXPECT_EQ(ElementTable.Q[2], result.Q);
        }
        if (row.circuit == 6) {
            EXPECT_EQ(ElementTable.Fn[2], result.F);
        }
    }
}

TEST_F(CalculatorTest, FirstOrderLowPassIsExact)
{
    const CircuitResult result = Calculate(0, Read({u"1k", u"∞", nullptr, u"0.1u"}));
    // Written with the grouping the calculation must use, as another order of the same operations
    // could differ in the last bit. The capacitor is 0.1 / 1e6 and not 1e-7 for the same reason.
    // The next check allows a few units in the last place and ties the result to a plain number.
    EXPECT_EQ(result.F, 1.0 / ((1000.0 * TwoPi) * (0.1 / 1e6)));
    EXPECT_DOUBLE_EQ(result.F, 1591.5494309189535);
}

TEST_F(CalculatorTest, StepsTheSinkHearsInOrder)
{
    struct Row {
        const char* why;
        int circuit;
        CircuitValues values;
        bool succeeds;
        std::vector<std::string> steps;
    };
    // The twin-T shows its derived parts before anything else, and a Q comes ahead of the main
    // results. A rejected input makes a single call, and circuit -1 makes none.
    const Row rows[] = {
        {"first order", 0, Read({u"1k", u"∞", nullptr, u"0.1u"}), true, {"main", "range"}},
        {"second order", 2, Read({u"1k", u"1k", u"∞", u"0.1u", u"0.1u"}), true, {"Q", "main", "range"}},
        {"twin-T", 6, Read({u"1k", nullptr, nullptr, u"100n", nullptr, nullptr, u"2"}), true,
         {"derived", "Q", "fn", "main", "range"}},
        {"invalid", 3, Read({u"1k", u"", u"", u"0.1u", u"0.1u"}), false, {"invalid"}},
        {"invalid twin-T", 6, Read({u"1k", nullptr, nullptr, u"0", nullptr, nullptr, u"2"}), false,
         {"invalid twin-T"}},
        {"no circuit", -1, Read({u"1k", u"1k", u"1k", u"1u", u"1u", u"1u", u"1"}), false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Each row starts from the same table, so that nothing written by the previous row can
        // satisfy its checks.
        ElementTable = {};
        ElementTable.Type[2] = SecondOrderAllPass;  // a stale element of an earlier calculation
        // Any value but 0 would do: a rejected calculation must bring it back to 0.
        ElementTable.TotalOrder() = 7;
        RecordingSink sink;
        EXPECT_EQ(zemplo::Calculate(row.circuit, row.values, sink), row.succeeds);
        EXPECT_EQ(sink.steps, row.steps);
        // The header is cleared and one element counted whatever follows.
        EXPECT_EQ(ElementCount(), 1);
        if (row.succeeds) {
            EXPECT_EQ(ElementTable.Type[2], Circuits[row.circuit].kind);
            EXPECT_EQ(ElementTable.TotalOrder(), Circuits[row.circuit].totalOrder);
            EXPECT_EQ(sink.range.freqMax, AutoRange().freqMax);
        } else {
            // A rejected calculation clears the header but leaves the old element where it was.
            EXPECT_EQ(ElementTable.Type[2], SecondOrderAllPass);
            EXPECT_EQ(ElementTable.TotalOrder(), 0.0);
        }
    }
}

TEST_F(CalculatorTest, TwinTDerivedComponents)
{
    struct Row { const char16_t* k; const char* r2; const char* r3; const char* c2; const char* c3; };
    // The parts follow R2 = k R1, R3 = k/(k + 1) R1, C2 = C1/k and C3 = (k + 1)/k C1. At k = 2
    // that is 2k, 2/3 of 1k = 666.667, 50n and 150n.
    for (const Row& row : {Row{u"1.0", "1.000k", "500.000 ", "100.000n", "200.000n"},
                           Row{u"2", "2.000k", "666.667 ", "50.000n", "150.000n"}}) {
        const TwinTComponents parts =
            ComputeTwinTComponents(Read({u"1k", nullptr, nullptr, u"100n", nullptr, nullptr, row.k}));
        EXPECT_EQ(Shown(parts.R2), row.r2);
        EXPECT_EQ(Shown(parts.R3), row.r3);
        EXPECT_EQ(Shown(parts.C2), row.c2);
        EXPECT_EQ(Shown(parts.C3), row.c3);
    }
}

TEST_F(CalculatorTest, CheckRequiresNumbersOtherThanZero)
{
    struct Row { int circuit; CircuitValues values; bool passes; const char* why; };
    // A load may be missing, a drawn part may not: the same empty R2 passes in circuit 1, where it
    // is the load, and fails in circuit 3, where it is a part. Zero fails for both. The twin-T is
    // judged by R1, C1 and k alone.
    const Row rows[] = {
        {0, Read({u"1k", u"", nullptr, u"0.1u"}), true, "empty load is absent"},
        {0, Read({u"1k", u"∞", nullptr, u"0.1u"}), true, "infinite load is absent"},
        {1, Read({u"1k", u"abc", nullptr, u"0.1u"}), true, "unreadable load is absent"},
        {0, Read({u"1k", u"0", nullptr, u"0.1u"}), false, "zero load"},
        {0, Read({u"0", u"", nullptr, u"0.1u"}), false, "R1 zero"},
        {1, Read({u"1k", u"", nullptr, u""}), false, "C1 empty"},
        {0, Read({u"-1k", u"-5", nullptr, u"-0.1u"}), true, "signs are not checked"},
        {2, Read({u"1k", u"1k", u"", u"0.1u", u"abc"}), false, "C2 unreadable"},
        {3, Read({u"1k", u"", u"", u"0.1u", u"0.1u"}), false, "R2 required"},
        {4, Read({u"1k", u"1k", u"0", u"0.1u", u"0.1u"}), false, "zero load R3"},
        {5, Read({u"1k", u"1k", u"∞", u"0.1u", u"0.1u"}), true, "R3 absent"},
        {6, Read({u"1k", nullptr, nullptr, u"100n", nullptr, nullptr, u"0"}), false, "k zero"},
        {6, Read({u"1k", nullptr, nullptr, u"100n", nullptr, nullptr, u"--"}), false, "k unreadable"},
        {6, Read({u"1k", u"--", u"--", u"100n", u"--", u"--", u"1"}), true, "derived fields ignored"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(CheckCircuitValues(Circuit(row.circuit), row.values), row.passes);
    }
}

TEST_F(CalculatorTest, ValuesThatPassTheCheckCanStillFault)
{
    SetArithmeticFaults(true);
    struct Row { const char* why; int circuit; CircuitValues values; FaultKind fault; };
    // Each row cancels a sum that the formulas divide by, such as 1k + 1k - 2k or k + 1 at k = -1,
    // or makes the product under the square root negative through a single negative resistor.
    const Row rows[] = {
        {"R1 + R2 = 0", 0, Read({u"1k", u"-1k", nullptr, u"0.1u"}), FaultKind::DivisionByZero},
        {"R1 + R2 = 0, high-pass", 1, Read({u"1k", u"-1k", nullptr, u"0.1u"}), FaultKind::DivisionByZero},
        {"R1 + R2 + R3 = 0", 2, Read({u"1k", u"1k", u"-2k", u"0.1u", u"0.1u"}), FaultKind::DivisionByZero},
        {"R2 + R3 = 0", 3, Read({u"1k", u"1k", u"-1k", u"0.1u", u"0.1u"}), FaultKind::DivisionByZero},
        {"square root of a negative", 2, Read({u"-1k", u"1k", u"∞", u"0.1u", u"0.1u"}), FaultKind::InvalidOperation},
        {"k = -1", 6, Read({u"1k", nullptr, nullptr, u"100n", nullptr, nullptr, u"-1"}), FaultKind::DivisionByZero},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Fatal, because a fault only proves the point for values that the check let through.
        ASSERT_TRUE(CheckCircuitValues(Circuit(row.circuit), row.values));
        try {
            if (row.circuit == 6)
                ComputeTwinTComponents(row.values);
            ComputeCircuit(Circuit(row.circuit), row.values);
            // Reached only when neither computation threw.
            ADD_FAILURE() << "no fault";
        } catch (const ArithmeticFault& fault) {
            EXPECT_EQ(fault.kind(), row.fault);
        }
    }
}

// ---- An independent model of the drawn networks -------------------------------------------

using Complex = std::complex<double>;

// A two-port chain (ABCD) matrix; the open-circuit voltage gain of a chain is 1 / A.
struct Chain {
    // The defaults are the identity matrix, so a fresh chain passes its input through and can be
    // the start of a product.
    Complex a = 1.0, b = 0.0, c = 0.0, d = 1.0;
    // The matrix product with this chain on the source side. It isn't commutative, so parts must
    // be appended from input to output.
    Chain Then(const Chain& next) const
    {
        return {a * next.a + b * next.c, a * next.b + b * next.d, c * next.a + d * next.c,
                c * next.b + d * next.d};
    }
};
Chain Series(Complex z) { return {1.0, z, 0.0, 1.0}; }
// Takes an admittance where Series takes an impedance, hence 1/R and sC for shunt parts but R and
// 1/(sC) for series ones.
Chain Shunt(Complex y) { return {1.0, 0.0, y, 1.0}; }

// Names the field and not its value, so one table of ladders serves every set of values.
struct Part {
    enum Kind { SeriesR, SeriesC, ShuntR, ShuntC } kind;
    Field value;
};

// The ladders as the diagrams draw them, left to right; a NaN load is left out.
const std::vector<Part> Ladders[6] = {
    {{Part::SeriesR, Field::R1}, {Part::ShuntC, Field::C1}, {Part::ShuntR, Field::R2}},
    {{Part::SeriesC, Field::C1}, {Part::ShuntR, Field::R1}, {Part::ShuntR, Field::R2}},
    {{Part::SeriesR, Field::R1}, {Part::ShuntC, Field::C1}, {Part::SeriesR, Field::R2},
     {Part::ShuntC, Field::C2}, {Part::ShuntR, Field::R3}},
    {{Part::SeriesC, Field::C1}, {Part::ShuntR, Field::R1}, {Part::SeriesC, Field::C2},
     {Part::ShuntR, Field::R2}, {Part::ShuntR, Field::R3}},
    {{Part::SeriesR, Field::R1}, {Part::ShuntC, Field::C1}, {Part::SeriesC, Field::C2},
     {Part::ShuntR, Field::R2}, {Part::ShuntR, Field::R3}},
    {{Part::SeriesR, Field::R1}, {Part::SeriesC, Field::C1}, {Part::ShuntR, Field::R2},
     {Part::ShuntC, Field::C2}, {Part::ShuntR, Field::R3}},
};

// Valid for circuits 0 to 5. For circuit 0 with R1 = R2 = 1k the product gives A = 1 + R1 (sC1 +
// 1/R2), which tends to 2 at low frequencies: a gain of 1/2, the H expected above. The frequency
// must not be 0 where a capacitor is in series.
Complex LadderGain(int circuit, const CircuitValues& v, double f)
{
    const Complex s(0.0, TwoPi * f);
    Chain chain;
    for (const Part& part : Ladders[circuit]) {
        const double value = v[static_cast<int>(part.value)];
        // A NaN would spread through the whole product. An infinite load would need no such
        // exception, as its admittance 1/∞ is 0.
        if (std::isnan(value))
            continue;
        switch (part.kind) {
        case Part::SeriesR: chain = chain.Then(Series(value)); break;
        case Part::SeriesC: chain = chain.Then(Series(1.0 / (s * value))); break;
        case Part::ShuntR: chain = chain.Then(Shunt(1.0 / value)); break;
        case Part::ShuntC: chain = chain.Then(Shunt(s * value)); break;
        }
    }
    return 1.0 / chain.a;
}

// The twin-T by nodal analysis: nodes out, a (between R1 and R2), b (between C1 and C2),
// input driven with 1 V, output unloaded.
Complex TwinTGain(const CircuitValues& v, double f)
{
    const Complex s(0.0, TwoPi * f);
    // The derived parts come from the code under test, so this model checks the response and not
    // these four values; they have their own test.
    const TwinTComponents parts = ComputeTwinTComponents(v);
    const Complex g1 = 1.0 / v[0], g2 = 1.0 / parts.R2, g3 = 1.0 / parts.R3;
    const Complex y1 = s * v[3], y2 = s * parts.C2, y3 = s * parts.C3;
    // Rows: out, a, b; unknowns: Vout, Va, Vb.
    Complex m[3][4] = {
        {g2 + y2, -g2, -y2, 0.0},
        {-g2, g1 + g2 + y3, 0.0, g1},
        {-y2, 0.0, y1 + y2 + g3, y1},
    };
    // Gaussian elimination to upper triangular form. Rows aren't exchanged, so every pivot
    // m[col][col] must be nonzero. The factor is taken before the inner loop because its first
    // pass overwrites m[row][col].
    for (int col = 0; col < 3; ++col) {
        for (int row = col + 1; row < 3; ++row) {
            const Complex factor = m[row][col] / m[col][col];
            for (int k = col; k < 4; ++k)
                m[row][k] -= factor * m[col][k];
        }
    }
    Complex x[3];
    // Back substitution from the last row up: Vb, then Va, then Vout, each using the unknowns
    // already solved. With 1 V at the input, Vout is the gain itself.
    for (int row = 2; row >= 0; --row) {
        Complex sum = m[row][3];
        for (int k = row + 1; k < 3; ++k)
            sum -= m[row][k] * x[k];
        x[row] = sum / m[row][row];
    }
    return x[0];
}

TEST_F(CalculatorTest, PlottedLevelMatchesTheDrawnNetwork)
{
    struct Row { int circuit; CircuitValues values; };
    const Row rows[] = {
        {0, Read({u"1k", u"∞", nullptr, u"0.1u"})},
        {0, Read({u"1k", u"2.2k", nullptr, u"0.1u"})},
        {1, Read({u"1k", u"∞", nullptr, u"0.1u"})},
        {1, Read({u"4.7k", u"1k", nullptr, u"33n"})},
        {2, Read({u"1k", u"1k", u"∞", u"0.1u", u"0.1u"})},
        {2, Read({u"1k", u"2.2k", u"3.3k", u"0.1u", u"47n"})},
        {3, Read({u"1k", u"1k", u"∞", u"0.1u", u"0.1u"})},
        {3, Read({u"1k", u"2.2k", u"3.3k", u"0.1u", u"47n"})},
        {4, Read({u"1k", u"100k", u"∞", u"0.0033u", u"0.022u"})},
        {4, Read({u"1k", u"100k", u"47k", u"0.0033u", u"0.022u"})},
        {5, Read({u"1k", u"100k", u"∞", u"0.022u", u"0.0047u"})},
        {5, Read({u"1k", u"100k", u"22k", u"0.022u", u"0.0047u"})},
        {6, Read({u"1k", nullptr, nullptr, u"100n", nullptr, nullptr, u"1.0"})},
        {6, Read({u"1k", nullptr, nullptr, u"100n", nullptr, nullptr, u"2"})},
        {6, Read({u"3.3k", nullptr, nullptr, u"10n", nullptr, nullptr, u"0.3"})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "circuit " << row.circuit << " R2 " << row.values[1]
                                          << " R3 " << row.values[2] << " k " << row.values[6]);
        const CircuitResult result = Calculate(row.circuit, row.values);
        // Two decades to either side of the circuit's own frequency, closer together around it,
        // where the curve bends most.
        for (double ratio : {0.01, 0.1, 0.5, 0.9, 1.0, 1.1, 2.0, 10.0, 100.0}) {
            const double f = result.F * ratio;
            const Complex h = row.circuit == 6 ? TwinTGain(row.values, f)
                                               : LadderGain(row.circuit, row.values, f);
            // std::norm is the squared magnitude, so the factor is 10 and not 20. An unloaded
            // first-order circuit at its corner has |h|² = 1/2, or -3.01 dB.
            const double expected = 10.0 * std::log10(std::norm(h));
            // At the exact notch the model leaves only a rounding residue, whose logarithm means
            // nothing, while the plotted level is the fixed floor for zero power.
            if (row.circuit == 6 && ratio == 1.0) {
                EXPECT_EQ(TotalLevel(f), ZeroPowerLevel);  // the notch
                continue;
            }
            EXPECT_NEAR(TotalLevel(f), expected, 1e-9) << "at " << ratio << " fo";
        }
    }
}

}  // namespace
}  // namespace zemplo
