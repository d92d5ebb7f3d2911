#pragma once
// The catalogue of the seven circuits: one row per circuit holds everything about it — its
// names, the value fields it shows with their roles and defaults, the results it shows, the
// element it writes into the table and its formulas. Everything else looks circuits up here.

#include <array>
#include <string>
#include <string_view>

#include "Units.h"

namespace zemplo {

// The seven circuits, in the selector's order (its ItemIndex is the enumerator's value).
enum class Circuit { LowPass1, HighPass1, LowPass2, HighPass2, BandPass2, BandPass2Alt, TwinTNotch };
inline constexpr int CircuitCount = 7;

// The value fields of the circuit panel, in the order of their controls.
enum class Field { R1, R2, R3, C1, C2, C3, K };
inline constexpr int FieldCount = 7;

// The values read from a circuit's fields, indexed by Field; NaN where a field is empty,
// unreadable or not shown.
using CircuitValues = std::array<double, FieldCount>;

enum class FieldRole {
    Required,      // a number other than 0
    OptionalLoad,  // absent when empty or unreadable (NaN), but not 0
    Derived,       // computed from the others and shown read-only
};

struct FieldEntry {
    Field field;
    FieldRole role;
    std::u16string_view defaultText;  // the remembered text before the settings hold one
};

// What a result field shows.
enum class ResultField { R2, R3, C2, C3, Gain, Frequency, Q, Notch };

struct ResultEntry {
    ResultField field;
    std::string_view label;  // "H", "fa" or "fo", "Q", "fn", or the derived part's name
};

// Whether a field is a resistor (R1 R2 R3) rather than a capacitor or k.
constexpr bool IsResistor(Field field) { return field == Field::R1 || field == Field::R2 || field == Field::R3; }
constexpr bool IsCapacitor(Field field) { return field == Field::C1 || field == Field::C2 || field == Field::C3; }

// A circuit's network as drawn: its parts as two-terminal branches between numbered nodes.
// Node 0 is ground, node 1 the input and the last node the output. A ladder lists its parts
// from the input: each either in series from the node reached so far to the next one, or a
// shunt from it to ground; the analysis walks such a list back from the output, any other
// network it solves node by node.
inline constexpr int NetworkGround = 0;
inline constexpr int NetworkInput = 1;
struct Branch {
    Field part;
    int from, to;
};
struct CircuitNetwork {
    int nodeCount = 0;    // ground, the input and output included
    int branchCount = 0;  // the first branchCount of `branches`
    std::array<Branch, 6> branches{};

    constexpr int OutputNode() const { return nodeCount - 1; }
    // Whether the branches form a ladder in the order listed (see above).
    constexpr bool IsLadder() const
    {
        int node = NetworkInput;
        for (int i = 0; i < branchCount; ++i) {
            const Branch& b = branches[i];
            if (b.from != node || (b.to != NetworkGround && b.to != node + 1))
                return false;
            if (b.to != NetworkGround)
                ++node;
        }
        return node == OutputNode();
    }
};

struct CircuitResult {
    double H = 0.0;   // gain (linear)
    double F = 0.0;   // fa or fo, Hz
    double Q = 0.0;   // second-order circuits
    double Fn = 0.0;  // the notch
};

struct CircuitInfo {
    Circuit id;
    std::u16string_view itemText;  // the selector's item text
    std::string_view commandName;  // zemplo-calc's name for it
    std::u16string_view section;   // settings section of its remembered texts
    bool secondOrder;              // shows Q; frequency label "fo" rather than "fa"
    bool twinT;                    // shows k and fn; R2, R3, C2, C3 are derived ("--")
    int shownCount;                // fields shown, the first shownCount of `shown`, panel order
    std::array<FieldEntry, FieldCount> shown;
    int resultCount;               // results shown, in the order the window's fields list them
    std::array<ResultEntry, 8> results;
    int kind;                      // the element kind it writes
    int filterTypeCode;
    int totalOrder;
    // H, f, Q (and fn) from values that passed the check. Arithmetic faults (a zero
    // denominator, the square root of a negative number) throw under the fault mode.
    CircuitResult (*compute)(const CircuitValues& values);
    // The same formulas unchecked: the same bits wherever no operation faults, for loops
    // that prove that for themselves (see ComputeCircuitPlain).
    CircuitResult (*computePlain)(const CircuitValues& values);
    CircuitNetwork topology;
    // Fills in the parts the user does not type (derived fields) where they are NaN, from the
    // typed ones; nullptr where every part is typed.
    CircuitValues (*deriveParts)(const CircuitValues& values);
    // The design's target: the frequency result it aims at (Frequency, or the twin-T's Notch),
    // and whether a Q target applies.
    ResultField designTarget;
    bool designsQ;
    // Whether the design aims at a gain as well: the band-pass ladders, whose gain at fo
    // depends on the ratios of their parts.
    bool designsGain;

    // Derived from the rows above, never written by hand: the fields the user types (shown,
    // not derived), whose texts are remembered as InputTexts[firstInputText + i].
    int inputTextCount;
    std::array<Field, FieldCount> remembered;
    int firstInputText;
    // The parts of the network (fields shown but k) and the parts the design chooses (typed
    // fields but k), in field order of the panel.
    int networkPartCount;
    std::array<Field, FieldCount> networkParts;
    int designPartCount;
    std::array<Field, FieldCount> designParts;

    const FieldEntry* Entry(Field field) const;  // nullptr when the field is not shown
    bool Shows(Field field) const { return Entry(field) != nullptr; }
    std::string_view FrequencyLabel() const { return secondOrder ? "fo" : "fa"; }
    // The label of the design target: "fa", "fo" or "fn".
    std::string_view DesignTargetLabel() const { return designTarget == ResultField::Notch ? "fn" : FrequencyLabel(); }
};

extern const std::array<CircuitInfo, CircuitCount> Circuits;

inline const CircuitInfo& CircuitOf(Circuit circuit) { return Circuits[static_cast<int>(circuit)]; }

// The catalogue row of a selector index; nullptr for -1 and other indexes outside.
const CircuitInfo* CircuitAt(int index);

// The label of a field as the panel writes it ("R1" ... "k"), and its settings key ("K1" for k).
std::u16string_view FieldLabel(Field field);
std::u16string_view FieldSettingsKey(Field field);

// The remembered field texts of all circuits, in catalogue order; empty until the settings load.
inline constexpr int InputTextCount = 29;
extern std::array<std::u16string, InputTextCount> InputTexts;

// Whether the values pass the circuit's check, field by field after its role. Signs are not checked.
bool CheckCircuitValues(Circuit circuit, const CircuitValues& values);

// The circuit's formulas (its row's compute function).
CircuitResult ComputeCircuit(Circuit circuit, const CircuitValues& values);

// The same formulas in plain doubles, the same operations in the same order: the same bits as
// ComputeCircuit wherever none of its operations faults, and IEEE defaults where one would.
// For hot loops that know no operation can fault (every part positive and far from the ends
// of the double's range: products of four parts and their quotients stay finite and non-zero).
CircuitResult ComputeCircuitPlain(Circuit circuit, const CircuitValues& values);

// The twin-T's four derived components from R1, C1 and k: R2, R3, C2, C3. The one derivation:
// with Number = Real every operation is checked (faults throw when on), with double not; the
// bits are the same.
struct TwinTComponents {
    double R2, R3, C2, C3;
};
template <class Number>
TwinTComponents DeriveTwinT(Number R1, Number C1, Number k)
{
    const Number R2 = R1 * k, R3 = R1 / ((1.0 / k) + 1.0), C2 = C1 / k, C3 = C1 * ((1.0 / k) + 1.0);
    return {double(R2), double(R3), double(C2), double(C3)};
}
TwinTComponents ComputeTwinTComponents(const CircuitValues& values);

// The calculated circuit as the one element of ElementTable, with the header it implies.
// The header must have been cleared first (the calculation does so before its check).
void WriteCircuitElement(Circuit circuit, const CircuitResult& result);

}  // namespace zemplo
