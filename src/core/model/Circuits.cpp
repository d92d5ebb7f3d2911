/*
 * Computes the gain, frequency and Q of seven passive RC circuits from their part values, and
 * describes each circuit in one catalogue row. A row holds the fields shown, the results, the
 * network as drawn and pointers to its formula in a checked and an unchecked version. The rows are
 * built at compile time, and static assertions tie their order to the Circuit enumeration and
 * their text counts to InputTextCount. At run time CheckCircuitValues vets the values,
 * ComputeCircuit calls the row's formula, and WriteCircuitElement puts the result into the shared
 * ElementTable, where the plot range and other readers find it.
 */
#include "Circuits.h"

#include <algorithm>
#include <cmath>

#include "ElementTable.h"
#include "FpFault.h"

namespace zemplo {

// Shared by the circuits: each has a run of consecutive entries that begins at its row's
// firstInputText and is inputTextCount long.
std::array<std::u16string, InputTextCount> InputTexts;

namespace {

// Zero is refused because the formulas divide by these parts; NaN stands for a field without a
// number. The sign is not looked at.
bool Required(double value) { return !std::isnan(value) && value != 0.0; }
bool Optional(double value) { return value != 0.0; }  // NaN: absent

// CircuitValues is indexed by the number of the Field, so the enumeration's order is also the
// layout of the array.
double Value(const CircuitValues& values, Field field) { return values[static_cast<int>(field)]; }

// The formulas are written once for two number types. Each operator of Real is one checked
// IEEE operation, so with Real they fault exactly at the operation that fails; with double
// they are the same operations unchecked, the same bits wherever none of them faults.
template <class Number>
Number PartValue(const CircuitValues& values, Field field) { return Value(values, field); }

// One name for both number types, so that a template picks the checked Sqrt or the plain std::sqrt
// by its argument.
inline Real Root(Real x) { return Sqrt(x); }
inline double Root(double x) { return std::sqrt(x); }

// R1 and the load R2 form a divider that sets the gain, and C1 sees the two in parallel. With 1k
// and 0.1u the corner is about 1592 Hz at gain 1; a load of 1k halves the gain and the resistance,
// which doubles the corner to about 3183 Hz. A NaN r2 needs its own branch, since it would turn
// every result into NaN. Q keeps its initial value.
template <class Number>
CircuitResult LowPass1(Number R1, double r2, Number C1)
{
    CircuitResult result;
    Number R;
    if (std::isnan(r2)) {
        result.H = 1.0;
        R = R1;
    } else {
        const Number R2 = r2;
        result.H = R2 / (R1 + R2);
        const Number product = R1 * R2;
        R = product / (R1 + R2);
    }
    result.F = 1.0 / ((R * TwoPi) * C1);
    return result;
}

// Both resistors go from the output to ground, so at high frequencies the gain is 1 with or
// without the load. The load only lowers the resistance: 1k beside 1k makes 500 ohms and doubles
// the corner.
template <class Number>
CircuitResult HighPass1(Number R1, double r2, Number C1)
{
    CircuitResult result;
    result.H = 1.0;
    Number R = R1;
    if (!std::isnan(r2)) {
        const Number R2 = r2;
        const Number product = R1 * R2;
        R = product / (R1 + R2);
    }
    result.F = 1.0 / ((R * TwoPi) * C1);
    return result;
}

// P is the product of the two time constants; w is the angular frequency, and Q is w·P over the
// sum of the terms in s. Four equal parts of 1k and 0.1u give P = 1e-8, w = 1e4, about 1592 Hz and
// Q = 1e-4 / 3e-4 = 1/3. A load adds to both w and the sum: with R3 = 2k, H is 0.5, the frequency
// about 2251 Hz and Q about 0.40.
template <class Number>
CircuitResult LowPass2(Number R1, Number R2, double r3, Number C1, Number C2)
{
    CircuitResult result;
    const Number P = ((R1 * R2) * C1) * C2;
    if (std::isnan(r3)) {
        result.H = 1.0;
        const Number w = Root(1.0 / P);
        result.F = w / TwoPi;
        const Number wP = w * P;
        result.Q = wP / (((R1 * C2) + (R2 * C2)) + (R1 * C1));
    } else {
        const Number R3 = r3;
        result.H = R3 / ((R1 + R2) + R3);
        const Number w = Root((((R1 + R2) / R3) + 1.0) / P);
        result.F = w / TwoPi;
        const Number wP = w * P;
        const Number E = (((((C1 * R1) * R2) / R3) + (R1 * C2)) + (R2 * C2)) + (R1 * C1);
        result.Q = wP / E;
    }
    return result;
}

// R2 in parallel with the optional load R3.
template <class Number>
Number FoldLoad(Number R2, double r3)
{
    // NaN means no load, and must not reach the arithmetic, where it would spread to the results.
    // 100k loaded with 100k folds to 50k.
    if (std::isnan(r3))
        return R2;
    const Number R3 = r3;
    const Number product = R2 * R3;
    return product / (R2 + R3);
}

// The reciprocal of Q for two RC sections in a row, shared by the second-order high-pass and the
// first band-pass, whose denominators have the same middle term. Equal parts give 1 + 1 + 1 = 3,
// so Q is 1/3. The middle term b is the loading of the first section by the second.
template <class Number>
Number LadderS(Number R1, Number R2, Number C1, Number C2)
{
    const Number a = Root((C1 * R1) / (C2 * R2));
    const Number b = Root((C2 * R1) / (C1 * R2));
    const Number c = Root((C2 * R2) / (C1 * R1));
    return (a + b) + c;
}

// The rows' compute functions: each reads its circuit's fields.
template <class Number>
CircuitResult ComputeLowPass1(const CircuitValues& v)
{
    return LowPass1<Number>(PartValue<Number>(v, Field::R1), Value(v, Field::R2), PartValue<Number>(v, Field::C1));
}

template <class Number>
CircuitResult ComputeHighPass1(const CircuitValues& v)
{
    return HighPass1<Number>(PartValue<Number>(v, Field::R1), Value(v, Field::R2), PartValue<Number>(v, Field::C1));
}

template <class Number>
CircuitResult ComputeLowPass2(const CircuitValues& v)
{
    return LowPass2<Number>(PartValue<Number>(v, Field::R1), PartValue<Number>(v, Field::R2), Value(v, Field::R3),
                    PartValue<Number>(v, Field::C1), PartValue<Number>(v, Field::C2));
}

template <class Number>
CircuitResult ComputeHighPass2(const CircuitValues& v)
{
    const Number R1 = PartValue<Number>(v, Field::R1), C1 = PartValue<Number>(v, Field::C1), C2 = PartValue<Number>(v, Field::C2);
    // The load lies directly across R2, so folding it in first lets the unloaded formulas serve
    // both cases.
    const Number R2p = FoldLoad<Number>(PartValue<Number>(v, Field::R2), Value(v, Field::R3));
    CircuitResult result;
    result.H = 1.0;
    result.F = (1.0 / Root(((R1 * R2p) * C1) * C2)) / TwoPi;
    result.Q = 1.0 / LadderS<Number>(R1, R2p, C1, C2);
    return result;
}

template <class Number>
CircuitResult ComputeBandPass2(const CircuitValues& v)
{
    const Number R1 = PartValue<Number>(v, Field::R1), C1 = PartValue<Number>(v, Field::C1), C2 = PartValue<Number>(v, Field::C2);
    const Number R2p = FoldLoad<Number>(PartValue<Number>(v, Field::R2), Value(v, Field::R3));
    const Number ratio = R1 / R2p;
    CircuitResult result;
    // H is the gain at the centre frequency, not at either end. The default parts give ratio 0.01
    // and C1/C2 0.15, so H = 1 / 1.0115, about 0.989.
    result.H = 1.0 / ((ratio * ((C1 / C2) + 1.0)) + 1.0);
    result.F = (1.0 / Root(((C1 * C2) * R1) * R2p)) / TwoPi;
    result.Q = 1.0 / LadderS<Number>(R1, R2p, C1, C2);
    return result;
}

template <class Number>
CircuitResult ComputeBandPass2Alt(const CircuitValues& v)
{
    const Number R1 = PartValue<Number>(v, Field::R1), C1 = PartValue<Number>(v, Field::C1), C2 = PartValue<Number>(v, Field::C2);
    const Number R2p = FoldLoad<Number>(PartValue<Number>(v, Field::R2), Value(v, Field::R3));
    const Number c21 = C2 / C1;
    // D is the loss at the centre, where the reactive parts cancel; both the gain and Q are
    // divided by it. The default parts give 0.2136 + 0.01 + 1 = 1.2236, so H is about 0.817 and Q
    // about 0.038.
    const Number D = (c21 + (R1 / R2p)) + 1.0;
    CircuitResult result;
    result.H = 1.0 / D;
    result.F = (1.0 / Root(((C1 * C2) * R1) * R2p)) / TwoPi;
    result.Q = Root((C2 * R1) / (C1 * R2p)) / D;
    return result;
}

// Only R1, C1 and k enter, because the other four parts are derived from them. k = 1 gives Q =
// 1/4, and a growing k brings Q towards 1/2 without reaching it. The notch frequency equals the
// centre frequency.
template <class Number>
CircuitResult ComputeTwinTNotch(const CircuitValues& v)
{
    const Number R1 = PartValue<Number>(v, Field::R1), C1 = PartValue<Number>(v, Field::C1), k = PartValue<Number>(v, Field::K);
    CircuitResult result;
    result.H = 1.0;
    result.F = (1.0 / (C1 * R1)) / TwoPi;
    result.Q = 1.0 / (((1.0 / k) + 1.0) * 2.0);
    result.Fn = result.F;
    return result;
}

// ---- The catalogue ----------------------------------------------------------------------

constexpr FieldEntry Req(Field field, std::u16string_view defaultText)
{
    return {field, FieldRole::Required, defaultText};
}
// The load starts as the infinity sign, and its role lets it stay absent (NaN) when the values are
// checked.
constexpr FieldEntry Load(Field field) { return {field, FieldRole::OptionalLoad, u"∞"}; }
constexpr FieldEntry Derived(Field field) { return {field, FieldRole::Derived, u""}; }

constexpr ResultEntry Res(ResultField field, std::string_view label) { return {field, label}; }

// The networks as drawn. Ladders from the input (node 1) to the output; the twin-T's nodes:
// 1 the input, 2 between R1 and R2, 3 between C1 and C2, 4 the output.
constexpr CircuitNetwork Network(int nodeCount, std::initializer_list<Branch> branches)
{
    CircuitNetwork t;
    t.nodeCount = nodeCount;
    // The networks below are constant expressions, so a list with more branches than the array
    // holds stops the build instead of writing past its end.
    for (const Branch& b : branches)
        t.branches[t.branchCount++] = b;
    return t;
}

namespace networks {
using enum Field;
constexpr int Gnd = NetworkGround;
constexpr CircuitNetwork LowPass1Network = Network(3, {{R1, 1, 2}, {C1, 2, Gnd}, {R2, 2, Gnd}});
constexpr CircuitNetwork HighPass1Network = Network(3, {{C1, 1, 2}, {R1, 2, Gnd}, {R2, 2, Gnd}});
constexpr CircuitNetwork LowPass2Network = Network(4, {{R1, 1, 2}, {C1, 2, Gnd}, {R2, 2, 3}, {C2, 3, Gnd}, {R3, 3, Gnd}});
constexpr CircuitNetwork HighPass2Network = Network(4, {{C1, 1, 2}, {R1, 2, Gnd}, {C2, 2, 3}, {R2, 3, Gnd}, {R3, 3, Gnd}});
constexpr CircuitNetwork BandPass2Network = Network(4, {{R1, 1, 2}, {C1, 2, Gnd}, {C2, 2, 3}, {R2, 3, Gnd}, {R3, 3, Gnd}});
constexpr CircuitNetwork BandPass2AltNetwork = Network(4, {{R1, 1, 2}, {C1, 2, 3}, {R2, 3, Gnd}, {C2, 3, Gnd}, {R3, 3, Gnd}});
constexpr CircuitNetwork TwinTNetwork =
    Network(5, {{R1, 1, 2}, {R2, 2, 4}, {C3, 2, Gnd}, {C1, 1, 3}, {C2, 3, 4}, {R3, 3, Gnd}});
// The twin-T has two separate paths from node 1 to node 4, one through node 2 and one through node
// 3, so it cannot pass as a ladder.
static_assert(LowPass2Network.IsLadder() && BandPass2AltNetwork.IsLadder() && !TwinTNetwork.IsLadder());

// R2 R3 C2 C3 from R1 C1 k where they are NaN, without faults.
CircuitValues DeriveTwinTParts(const CircuitValues& values)
{
    CircuitValues parts = values;
    const TwinTComponents derived = DeriveTwinT(Value(values, R1), Value(values, C1), Value(values, K));
    // Fills gaps only: a part that already has a number keeps it, even where it differs from the
    // derived one.
    for (const auto& [field, value] : {std::pair{R2, derived.R2}, {R3, derived.R3}, {C2, derived.C2}, {C3, derived.C3}}) {
        if (std::isnan(parts[static_cast<int>(field)]))
            parts[static_cast<int>(field)] = value;
    }
    return parts;
}

}  // namespace networks

// Builds a catalogue row and derives from the few arguments whatever follows from them, so that
// the lists of a row cannot disagree with its shown fields. Inside, bare names such as R2 and Q
// are ResultFields, which is why the part fields are written with Field:: in front.
constexpr CircuitInfo Row(Circuit id, std::u16string_view itemText, std::string_view commandName,
                          std::u16string_view section, bool secondOrder, bool twinT,
                          std::initializer_list<FieldEntry> shown, int kind, int filterTypeCode,
                          CircuitResult (*compute)(const CircuitValues&),
                          CircuitResult (*computePlain)(const CircuitValues&), const CircuitNetwork& topology)
{
    using enum ResultField;
    CircuitInfo row{};
    row.id = id;
    row.itemText = itemText;
    row.commandName = commandName;
    row.section = section;
    row.secondOrder = secondOrder;
    row.twinT = twinT;
    row.shownCount = 0;
    for (const FieldEntry& entry : shown)
        row.shown[row.shownCount++] = entry;
    row.resultCount = 0;
    // The order here is the order of the results. The twin-T's derived parts come first, giving R2
    // R3 C2 C3 H fo Q fn; a first-order circuit has just H and fa.
    if (twinT) {
        for (const ResultEntry r : {Res(R2, "R2"), Res(R3, "R3"), Res(C2, "C2"), Res(C3, "C3")})
            row.results[row.resultCount++] = r;
    }
    row.results[row.resultCount++] = Res(Gain, "H");
    row.results[row.resultCount++] = Res(Frequency, secondOrder ? "fo" : "fa");
    if (secondOrder)
        row.results[row.resultCount++] = Res(Q, "Q");
    if (twinT)
        row.results[row.resultCount++] = Res(Notch, "fn");
    row.kind = kind;
    row.filterTypeCode = filterTypeCode;
    row.totalOrder = secondOrder ? 2 : 1;
    row.compute = compute;
    row.computePlain = computePlain;
    row.topology = topology;
    row.deriveParts = twinT ? networks::DeriveTwinTParts : nullptr;
    row.designTarget = twinT ? Notch : Frequency;
    row.designsQ = secondOrder && !twinT;
    row.designsGain = kind == SecondOrderBandPass;
    // Three sublists of the shown fields, each in shown order. Derived fields are not remembered,
    // k is no part of the network, and a design part is neither derived nor k. The twin-T's seven
    // fields thus give three remembered (R1 C1 k), six network parts and two design parts (R1 C1).
    row.inputTextCount = row.networkPartCount = row.designPartCount = 0;
    for (int i = 0; i < row.shownCount; ++i) {
        const Field field = row.shown[i].field;
        if (row.shown[i].role != FieldRole::Derived)
            row.remembered[row.inputTextCount++] = field;
        if (field != Field::K)
            row.networkParts[row.networkPartCount++] = field;
        if (row.shown[i].role != FieldRole::Derived && field != Field::K)
            row.designParts[row.designPartCount++] = field;
    }
    return row;
}

constexpr std::array<CircuitInfo, CircuitCount> MakeCircuits()
{
    using enum Field;
    const FieldEntry firstOrder[] = {Req(R1, u"1k"), Load(R2), Req(C1, u"0.1u")};
    std::array<CircuitInfo, CircuitCount> rows{{
        Row(Circuit::LowPass1, u"1次のLPF", "1st-lpf", u"1st LPF", false, false,
            {firstOrder[0], firstOrder[1], firstOrder[2]}, FirstOrderLowPass, 1, ComputeLowPass1<Real>, ComputeLowPass1<double>, networks::LowPass1Network),
        Row(Circuit::HighPass1, u"1次のHPF", "1st-hpf", u"1st HPF", false, false,
            {firstOrder[0], firstOrder[1], firstOrder[2]}, FirstOrderHighPass, 2, ComputeHighPass1<Real>, ComputeHighPass1<double>, networks::HighPass1Network),
        Row(Circuit::LowPass2, u"2次のLPF", "2nd-lpf", u"2nd LPF", true, false,
            {Req(R1, u"1k"), Req(R2, u"1k"), Load(R3), Req(C1, u"0.1u"), Req(C2, u"0.1u")},
            SecondOrderLowPass, 1, ComputeLowPass2<Real>, ComputeLowPass2<double>, networks::LowPass2Network),
        Row(Circuit::HighPass2, u"2次のHPF", "2nd-hpf", u"2nd HPF", true, false,
            {Req(R1, u"1k"), Req(R2, u"1k"), Load(R3), Req(C1, u"0.1u"), Req(C2, u"0.1u")},
            SecondOrderHighPass, 2, ComputeHighPass2<Real>, ComputeHighPass2<double>, networks::HighPass2Network),
        Row(Circuit::BandPass2, u"2次のBPF", "2nd-bpf", u"2nd BPF", true, false,
            {Req(R1, u"1k"), Req(R2, u"100k"), Load(R3), Req(C1, u"0.0033u"), Req(C2, u"0.022u")},
            SecondOrderBandPass, 3, ComputeBandPass2<Real>, ComputeBandPass2<double>, networks::BandPass2Network),
        Row(Circuit::BandPass2Alt, u"2次のBPF 2", "2nd-bpf2", u"2nd BPF2", true, false,
            {Req(R1, u"1k"), Req(R2, u"100k"), Load(R3), Req(C1, u"0.022u"), Req(C2, u"0.0047u")},
            SecondOrderBandPass, 3, ComputeBandPass2Alt<Real>, ComputeBandPass2Alt<double>, networks::BandPass2AltNetwork),
        Row(Circuit::TwinTNotch, u"2次のBEF", "2nd-bef", u"2nd BEF", true, true,
            {Req(R1, u"1k"), Derived(R2), Derived(R3), Req(C1, u"100n"), Derived(C2), Derived(C3),
             Req(K, u"1.0")},
            SecondOrderNotch, 4, ComputeTwinTNotch<Real>, ComputeTwinTNotch<double>, networks::TwinTNetwork),
    }};
    // A running sum lays the remembered texts end to end; the rows start at 0, 3, 6, 11, 16, 21
    // and 26. Inserting a row or a remembered field shifts the entries of the rows after it.
    int first = 0;
    for (CircuitInfo& row : rows) {
        row.firstInputText = first;
        first += row.inputTextCount;
    }
    return rows;
}

constexpr std::array<CircuitInfo, CircuitCount> Catalogue = MakeCircuits();

// CircuitAt and the other lookups use a Circuit's number as the index, so a row in the wrong place
// would silently serve another circuit's formulas.
constexpr bool CatalogueInOrder()
{
    for (int i = 0; i < CircuitCount; ++i) {
        if (static_cast<int>(Catalogue[i].id) != i)
            return false;
    }
    return true;
}
static_assert(CatalogueInOrder(), "rows are indexed by their Circuit");
// The last row starts at 26 and has three texts, which makes 29; a changed field list must change
// InputTextCount with it.
static_assert(Catalogue.back().firstInputText + Catalogue.back().inputTextCount == InputTextCount);

bool Passes(FieldRole role, double value)
{
    switch (role) {
    case FieldRole::Required: return Required(value);
    case FieldRole::OptionalLoad: return Optional(value);
    // A derived field may be NaN here, since its value follows from the others.
    case FieldRole::Derived: return true;
    }
    return false;
}

}  // namespace

// Initialised from a constant, so the rows are ready before any code runs, including other files'
// dynamic initialisers.
const std::array<CircuitInfo, CircuitCount> Circuits = Catalogue;

// Returns null when the circuit does not show the field. The pointer leads into this row and must
// not outlive it.
const FieldEntry* CircuitInfo::Entry(Field field) const
{
    for (int i = 0; i < shownCount; ++i) {
        if (shown[i].field == field)
            return &shown[i];
    }
    return nullptr;
}

// For an index from outside, such as a stored selection: out of range, negative included, gives
// null, which the caller has to check.
const CircuitInfo* CircuitAt(int index)
{
    return index >= 0 && index < CircuitCount ? &Circuits[index] : nullptr;
}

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

// Except for k, the label is also the key, so changing a label in FieldLabel would also change the
// name under which that field's text is looked up.
std::u16string_view FieldSettingsKey(Field field) { return field == Field::K ? u"K1" : FieldLabel(field); }

// Looks only at the fields the circuit shows, so leftover values in the others do no harm. To be
// called before computing, since the formulas themselves do not test for zero or for a missing
// required value.
bool CheckCircuitValues(Circuit circuit, const CircuitValues& values)
{
    const CircuitInfo& info = CircuitOf(circuit);
    for (int i = 0; i < info.shownCount; ++i) {
        if (!Passes(info.shown[i].role, Value(values, info.shown[i].field)))
            return false;
    }
    return true;
}

// Runs the Real version, which faults at the first failing operation when faults are on, so no
// result comes back in that case.
CircuitResult ComputeCircuit(Circuit circuit, const CircuitValues& values)
{
    return CircuitOf(circuit).compute(values);
}

// The same formulas in double: a failing operation gives an infinity or NaN in the result, which
// the caller must be ready for.
CircuitResult ComputeCircuitPlain(Circuit circuit, const CircuitValues& values)
{
    return CircuitOf(circuit).computePlain(values);
}

// Names Real explicitly to get the checked arithmetic; DeriveTwinTParts passes doubles and so gets
// the unchecked one.
TwinTComponents ComputeTwinTComponents(const CircuitValues& v)
{
    return DeriveTwinT<Real>(Value(v, Field::R1), Value(v, Field::C1), Value(v, Field::K));
}

// Writes the circuit as a single element at index 2, the one AutoRange reads, with its frequency
// also as the reference frequency. Run it after a successful ComputeCircuit and before asking for
// the plot range.
void WriteCircuitElement(Circuit circuit, const CircuitResult& result)
{
    const CircuitInfo& info = CircuitOf(circuit);
    TElementTable& t = ElementTable;
    t.ApproximationCode() = 1.0;
    t.FilterTypeCode() = info.filterTypeCode;
    t.ReferenceFrequency() = result.F;
    t.Ws() = 2.0;
    t.TotalOrder() = info.totalOrder;
    t.Type[2] = info.kind;
    t.H[2] = result.H;
    t.Fo[2] = result.F;
    // Q and Fn are written only where the circuit has them; otherwise the table keeps what an
    // earlier calculation left there, so Type has to be consulted before they are used.
    if (info.secondOrder)
        t.Q[2] = result.Q;
    if (info.twinT)
        t.Fn[2] = result.Fn;
}

}  // namespace zemplo
