#pragma once
// The catalogue of the seven circuits: their names, the value fields each one shows,
// and the layout of InputTexts, the remembered texts of those fields.

#include <array>
#include <string>
#include <string_view>

namespace zemplo {

enum class Field { R1, R2, R3, C1, C2, C3, K };
inline constexpr int FieldCount = 7;

// The seven circuits, in the selector's order (its ItemIndex is the enumerator's value).
enum class Circuit { LowPass1, HighPass1, LowPass2, HighPass2, BandPass2, BandPass2Alt, TwinTNotch };
inline constexpr int CircuitCount = 7;
inline constexpr int InputTextCount = 29;

struct CircuitInfo {
    std::u16string_view itemText;   // the selector's item text
    std::u16string_view section;    // settings section of its remembered texts
    int firstInputText;             // its first entry in InputTexts
    int inputTextCount;             // its entries in InputTexts, in `remembered` order
    std::array<Field, 5> remembered;  // fields whose texts are remembered (first inputTextCount)
    int shownCount;                 // fields shown, the first shownCount of `shown`
    std::array<Field, FieldCount> shown;
    bool secondOrder;               // shows Q; frequency label "fo" rather than "fa"
    bool twinT;                     // shows k and fn; R2, R3, C2, C3 are derived ("--")
};

extern const std::array<CircuitInfo, CircuitCount> Circuits;

// The label of a field as the panel and the settings keys write it ("R1" ... "k").
std::u16string_view FieldLabel(Field field);

// The remembered field texts of all circuits, in catalogue order; empty until the settings load.
extern std::array<std::u16string, InputTextCount> InputTexts;

}  // namespace zemplo

namespace zemplo {

inline constexpr double TwoPi = 6.283185307179586;

// The values read from a circuit's fields, indexed by Field; NaN where a field is empty,
// unreadable or not shown.
using CircuitValues = std::array<double, FieldCount>;

// Whether the values pass the circuit's check: every required value is a number other
// than 0; an optional load may be NaN (absent) but not 0. Signs are not checked.
bool CheckCircuitValues(int circuit, const CircuitValues& values);

struct CircuitResult {
    double H = 0.0;   // gain (linear)
    double F = 0.0;   // fa or fo, Hz
    double Q = 0.0;   // second-order circuits
    double Fn = 0.0;  // the notch
};

// H, f, Q (and fn) of a circuit whose values passed the check. Arithmetic faults
// (a zero denominator, the square root of a negative number) throw under the fault mode.
CircuitResult ComputeCircuit(int circuit, const CircuitValues& values);

// The twin-T's four derived components from R1, C1 and k: R2, R3, C2, C3.
struct TwinTComponents {
    double R2, R3, C2, C3;
};
TwinTComponents ComputeTwinTComponents(const CircuitValues& values);

// The calculated circuit as the one element of ElementTable, with the header it implies.
// The header must have been cleared first (the calculation does so before its check).
void WriteCircuitElement(int circuit, const CircuitResult& result);

// Element kind, filter type code and total order of each circuit.
struct CircuitElementInfo {
    int kind, filterTypeCode, totalOrder;
};
CircuitElementInfo CircuitElement(int circuit);

}  // namespace zemplo
