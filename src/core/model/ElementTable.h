#pragma once
// The element table: the one description of the filter that is computed, drawn and edited.
// Five columns of 32 slots; slots 0 and 1 are a header, slots 2..31 hold elements 1..30.

#include <array>
#include <span>
#include <string_view>

#include "ElementKinds.h"

namespace zemplo {

inline constexpr int SlotCount = 32;
inline constexpr int FirstElementSlot = 2;
inline constexpr int MaxElements = 30;

using SlotColumn = std::array<double, SlotCount>;

struct TElementTable {
    SlotColumn Type{}, H{}, Fo{}, Q{}, Fn{};

    // The header, by name.
    double& TotalOrder() { return Type[0]; }
    double& ElementCountValue() { return Type[1]; }
    double& ApproximationCode() { return H[0]; }
    double& Ap() { return H[1]; }
    double& FilterTypeCode() { return Fo[0]; }
    double& As() { return Fo[1]; }
    double& ReferenceFrequency() { return Q[0]; }
    double& Ws() { return Q[1]; }
    double& Bandwidth() { return Fn[0]; }

    // Sets slots 0 and 1 of all five columns to 0.
    void ClearHeader();

    bool operator==(const TElementTable&) const = default;
};

// One element of a cascade as the table holds it; Q and Fn are 0 where the kind does not use them.
struct CascadeElement {
    int kind = 0;
    double h = 0.0, fo = 0.0, q = 0.0, fn = 0.0;
    bool operator==(const CascadeElement&) const = default;
};

// Writes the elements into the element slots from the first, as many as fit; returns how
// many were written. The header and the slots after them are left as they are.
int WriteElements(TElementTable& table, std::span<const CascadeElement> elements);

extern TElementTable ElementTable;
extern TElementTable ElementTableBackup;
extern SlotColumn GainSquared;
extern SlotColumn NotchRatioSquared;

// A Type value read as a kind or count: nearest integer, ties to even. Values that no
// integer holds (NaN, beyond range) read as 0 rather than faulting on the hot path.
int RoundedCode(double value);

// The element count, rounded and kept within the table (0..30), so no reader leaves it.
int ElementCount();

// The squares of gains and notch ratios for slots 2..ElementCount+1, once per redraw.
// Faults (a notch with Fo 0) are errors of the redraw that called it.
void PrepareDerivedTables();

void SnapshotElementTable();  // ElementTable -> ElementTableBackup
void RestoreElementTable();   // ElementTableBackup -> ElementTable

}  // namespace zemplo
