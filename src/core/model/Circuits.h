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

    // Derived from the rows above, never written by hand: the fields the user types (shown,
    // not derived), whose texts are remembered as InputTexts[firstInputText + i].
    int inputTextCount;
    std::array<Field, FieldCount> remembered;
    int firstInputText;

    const FieldEntry* Entry(Field field) const;  // nullptr when the field is not shown
    bool Shows(Field field) const { return Entry(field) != nullptr; }
    std::string_view FrequencyLabel() const { return secondOrder ? "fo" : "fa"; }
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

// The twin-T's four derived components from R1, C1 and k: R2, R3, C2, C3.
struct TwinTComponents {
    double R2, R3, C2, C3;
};
TwinTComponents ComputeTwinTComponents(const CircuitValues& values);

// The calculated circuit as the one element of ElementTable, with the header it implies.
// The header must have been cleared first (the calculation does so before its check).
void WriteCircuitElement(Circuit circuit, const CircuitResult& result);

}  // namespace zemplo
