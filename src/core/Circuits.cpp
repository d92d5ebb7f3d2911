/*
 * Computes gain, frequency and Q of seven passive RC filters from their part values and stores the
 * result as one element of the shared ElementTable. The circuit number, 0 to 6, ties the parts
 * together: it indexes the catalogue and the element codes and selects the check and the formula,
 * so all of them must keep the same order. CheckCircuitValues has to pass before ComputeCircuit
 * runs, and WriteCircuitElement takes the result of that. An absent optional load travels as NaN
 * and selects the unloaded form of a formula.
 */
#include "Circuits.h"

#include <cmath>

#include "ElementTable.h"
#include "FpFault.h"

namespace zemplo {

std::array<std::u16string, InputTextCount> InputTexts;

namespace {
// Each row's firstInputText is the sum of the counts above it: 0, 3, 6, 11, 16, 21, 26. The last
// row's 3 texts end at 29, which is InputTextCount, so changing one count moves each later row and
// the total.
constexpr std::array<CircuitInfo, CircuitCount> MakeCircuits()
{
    using enum Field;
    // Trailing entries not listed become Field value 0, which is R1, so a reader must stop at
    // shownCount.
    constexpr std::array<Field, FieldCount> firstOrder{R1, R2, C1};
    constexpr std::array<Field, FieldCount> secondOrder{R1, R2, R3, C1, C2};
    constexpr std::array<Field, FieldCount> twinT{R1, R2, R3, C1, C2, C3, K};
    return {{
        {u"1次のLPF", u"1st LPF", 0, 3, {R1, R2, C1}, 3, firstOrder, false, false},
        {u"1次のHPF", u"1st HPF", 3, 3, {R1, R2, C1}, 3, firstOrder, false, false},
        {u"2次のLPF", u"2nd LPF", 6, 5, {R1, R2, R3, C1, C2}, 5, secondOrder, true, false},
        {u"2次のHPF", u"2nd HPF", 11, 5, {R1, R2, R3, C1, C2}, 5, secondOrder, true, false},
        {u"2次のBPF", u"2nd BPF", 16, 5, {R1, R2, R3, C1, C2}, 5, secondOrder, true, false},
        {u"2次のBPF 2", u"2nd BPF2", 21, 5, {R1, R2, R3, C1, C2}, 5, secondOrder, true, false},
        {u"2次のBEF", u"2nd BEF", 26, 3, {R1, C1, K}, 7, twinT, true, true},
    }};
}
}  // namespace

const std::array<CircuitInfo, CircuitCount> Circuits = MakeCircuits();

std::u16string_view FieldLabel(Field field)
{
    switch (field) {
    case Field::R1: return u"R1";
    case Field::R2: return u"R2";
    case Field::R3: return u"R3";
    case Field::C1: return u"C1";
    case Field::C2: return u"C2";
    case Field::C3: return u"C3";
    case Field::K: return u"k";
    }
    return u"";
}

// ---- The formulas ---------------------------------------------------------------------

namespace {

// NaN compares unequal to 0, so the second test alone would let an empty field through.
bool Required(double value) { return !std::isnan(value) && value != 0.0; }
bool Optional(double value) { return value != 0.0; }  // NaN: absent

double Value(const CircuitValues& values, Field field) { return values[static_cast<int>(field)]; }

// Each operator of Real is one checked IEEE operation, so the formulas below fault exactly
// at the operation that fails and give the same bits as the plain double expressions.
CircuitResult LowPass1(Real R1, double r2, Real C1)
{
    CircuitResult result;
    Real R;
    if (std::isnan(r2)) {
        result.H = 1.0;
        R = R1;
    } else {
        const Real R2 = r2;
        // R1 and the load divide the input, and the capacitor sees them in parallel: R1 = R2 =
        // 1000 gives H = 0.5 and R = 500, which doubles F against the unloaded filter.
        result.H = R2 / (R1 + R2);
        const Real product = R1 * R2;
        R = product / (R1 + R2);
    }
    result.F = 1.0 / ((R * TwoPi) * C1);
    return result;
}

// The load lies in parallel with R1, so it raises the corner frequency but leaves the pass-band
// gain at 1.
CircuitResult HighPass1(Real R1, double r2, Real C1)
{
    CircuitResult result;
    result.H = 1.0;
    Real R = R1;
    if (!std::isnan(r2)) {
        const Real R2 = r2;
        const Real product = R1 * R2;
        R = product / (R1 + R2);
    }
    result.F = 1.0 / ((R * TwoPi) * C1);
    return result;
}

CircuitResult LowPass2(Real R1, Real R2, double r3, Real C1, Real C2)
{
    CircuitResult result;
    const Real P = ((R1 * R2) * C1) * C2;
    if (std::isnan(r3)) {
        result.H = 1.0;
        const Real w = Sqrt(1.0 / P);
        result.F = w / TwoPi;
        const Real wP = w * P;
        result.Q = wP / (((R1 * C2) + (R2 * C2)) + (R1 * C1));
    } else {
        const Real R3 = r3;
        result.H = R3 / ((R1 + R2) + R3);
        // With all five parts equal to 1, P is 1, H is 1/3, w is the root of 3, E is 4 and Q is
        // about 0.43; the unloaded branch gives Q = 1/3 for the same parts.
        const Real w = Sqrt((((R1 + R2) / R3) + 1.0) / P);
        result.F = w / TwoPi;
        const Real wP = w * P;
        const Real E = (((((C1 * R1) * R2) / R3) + (R1 * C2)) + (R2 * C2)) + (R1 * C1);
        result.Q = wP / E;
    }
    return result;
}

// R2 in parallel with the optional load R3.
Real FoldLoad(Real R2, double r3)
{
    if (std::isnan(r3))
        return R2;
    const Real R3 = r3;
    const Real product = R2 * R3;
    return product / (R2 + R3);
}

// The sum is 1/Q of a two-stage ladder. Equal resistors and equal capacitors make each root 1, so
// Q is 1/3. As a * c is 1, positive parts keep the sum above 2 and Q below 0.5.
Real LadderS(Real R1, Real R2, Real C1, Real C2)
{
    const Real a = Sqrt((C1 * R1) / (C2 * R2));
    const Real b = Sqrt((C2 * R1) / (C1 * R2));
    const Real c = Sqrt((C2 * R2) / (C1 * R1));
    return (a + b) + c;
}

}  // namespace

bool CheckCircuitValues(int circuit, const CircuitValues& v)
{
    using enum Field;
    switch (circuit) {
    case 0:
    case 1:
        return Required(Value(v, R1)) && Required(Value(v, C1)) && Optional(Value(v, R2));
    case 2:
    case 3:
    case 4:
    case 5:
        return Required(Value(v, R1)) && Required(Value(v, R2)) && Required(Value(v, C1)) &&
               Required(Value(v, C2)) && Optional(Value(v, R3));
    case 6:
        return Required(Value(v, R1)) && Required(Value(v, C1)) && Required(Value(v, K));
    default:
        return false;
    }
}

CircuitResult ComputeCircuit(int circuit, const CircuitValues& v)
{
    const Real R1 = Value(v, Field::R1), R2 = Value(v, Field::R2), C1 = Value(v, Field::C1),
               C2 = Value(v, Field::C2);
    // Loads stay plain doubles because the formulas test them for NaN before using them in
    // arithmetic.
    const double r2 = Value(v, Field::R2), r3 = Value(v, Field::R3);
    CircuitResult result;
    switch (circuit) {
    case 0:
        return LowPass1(R1, r2, C1);
    case 1:
        return HighPass1(R1, r2, C1);
    case 2:
        return LowPass2(R1, R2, r3, C1, C2);
    case 3: {
        const Real R2p = FoldLoad(R2, r3);
        result.H = 1.0;
        result.F = (1.0 / Sqrt(((R1 * R2p) * C1) * C2)) / TwoPi;
        result.Q = 1.0 / LadderS(R1, R2p, C1, C2);
        return result;
    }
    case 4: {
        const Real R2p = FoldLoad(R2, r3);
        const Real ratio = R1 / R2p;
        result.H = 1.0 / ((ratio * ((C1 / C2) + 1.0)) + 1.0);
        result.F = (1.0 / Sqrt(((C1 * C2) * R1) * R2p)) / TwoPi;
        result.Q = 1.0 / LadderS(R1, R2p, C1, C2);
        return result;
    }
    case 5: {
        const Real R2p = FoldLoad(R2, r3);
        const Real c21 = C2 / C1;
        // D divides both H and Q: with R1 equal to R2p and C1 equal to C2 it is 3, so both come
        // out as 1/3.
        const Real D = (c21 + (R1 / R2p)) + 1.0;
        result.H = 1.0 / D;
        result.F = (1.0 / Sqrt(((C1 * C2) * R1) * R2p)) / TwoPi;
        result.Q = Sqrt((C2 * R1) / (C1 * R2p)) / D;
        return result;
    }
    case 6: {
        const Real k = Value(v, Field::K);
        result.H = 1.0;
        result.F = (1.0 / (C1 * R1)) / TwoPi;
        // Q depends on k alone: k = 1 gives 1 / (2 * 2) = 0.25, and a larger positive k brings it
        // closer to 0.5.
        result.Q = 1.0 / (((1.0 / k) + 1.0) * 2.0);
        result.Fn = result.F;
        return result;
    }
    default:
        return result;
    }
}

// For k = 1 this gives the symmetric twin-T: R2 = R1, R3 = R1 / 2, C2 = C1 and C3 = 2 * C1.
TwinTComponents ComputeTwinTComponents(const CircuitValues& v)
{
    const Real R1 = Value(v, Field::R1), C1 = Value(v, Field::C1), k = Value(v, Field::K);
    TwinTComponents parts{};
    parts.R2 = R1 * k;
    parts.R3 = R1 / ((1.0 / k) + 1.0);
    parts.C2 = C1 / k;
    parts.C3 = C1 * ((1.0 / k) + 1.0);
    return parts;
}

CircuitElementInfo CircuitElement(int circuit)
{
    static constexpr CircuitElementInfo Infos[CircuitCount] = {
        {FirstOrderLowPass, 1, 1}, {FirstOrderHighPass, 2, 1}, {SecondOrderLowPass, 1, 2},
        {SecondOrderHighPass, 2, 2}, {SecondOrderBandPass, 3, 2}, {SecondOrderBandPass, 3, 2},
        {SecondOrderNotch, 4, 2},
    };
    // An unknown circuit number yields all zeros rather than reading past the table.
    return circuit >= 0 && circuit < CircuitCount ? Infos[circuit] : CircuitElementInfo{0, 0, 0};
}

void WriteCircuitElement(int circuit, const CircuitResult& result)
{
    const CircuitElementInfo info = CircuitElement(circuit);
    TElementTable& t = ElementTable;
    t.ApproximationCode() = 1.0;
    t.FilterTypeCode() = info.filterTypeCode;
    t.ReferenceFrequency() = result.F;
    t.Ws() = 2.0;
    t.TotalOrder() = info.totalOrder;
    t.Type[2] = info.kind;
    t.H[2] = result.H;
    t.Fo[2] = result.F;
    // Circuits is indexed without a range test, so the number must be 0 to 6 here. Slots skipped
    // below keep their former contents, so Q and Fn mean something only for the kinds that use
    // them.
    if (Circuits[circuit].secondOrder)
        t.Q[2] = result.Q;
    if (Circuits[circuit].twinT)
        t.Fn[2] = result.Fn;
}

}  // namespace zemplo
