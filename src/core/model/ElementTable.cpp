/*
 * Holds the element table, its backup copy and the squares derived from it. The element count in
 * the header bounds which slots are derived, and the section powers read the squares, not H and
 * Fn. PrepareDerivedTables therefore has to run after an edit and before a level is computed.
 * Snapshot and restore copy the table alone, so the squares follow a restore only once they are
 * prepared again.
 */
#include "ElementTable.h"

#include <algorithm>
#include <cmath>

#include "FpFault.h"

namespace zemplo {

TElementTable ElementTable;
TElementTable ElementTableBackup;
SlotColumn GainSquared{};
SlotColumn NotchRatioSquared{};

void TElementTable::ClearHeader()
{
    for (SlotColumn* column : {&Type, &H, &Fo, &Q, &Fn})
        (*column)[0] = (*column)[1] = 0.0;
}

int RoundedCode(double value)
{
    // The range test precedes the cast because converting a double that int cannot hold is
    // undefined; NaN fails both comparisons.
    const double rounded = std::nearbyint(value);
    return rounded >= -1e9 && rounded <= 1e9 ? static_cast<int>(rounded) : 0;
}

int ElementCount()
{
    return std::clamp(RoundedCode(ElementTable.Type[1]), 0, MaxElements);
}

void PrepareDerivedTables()
{
    const int last = ElementCount() + 1;
    for (int s = FirstElementSlot; s <= last; ++s) {
        const Real h = ElementTable.H[s];
        GainSquared[s] = h * h;
        if (!ElementKindUsesFn(RoundedCode(ElementTable.Type[s])))
            continue;
        // With H 1, Fo 1000 and Fn 2000 the ratio is 4 and the squared gain ends as 1/16.
        const Real fn = ElementTable.Fn[s], fo = ElementTable.Fo[s];
        const Real ratio = fn / fo * fn / fo;
        NotchRatioSquared[s] = ratio;
        // H is the 0 Hz gain of a low-pass notch: scale the high-frequency square down.
        if (fn > fo)
            GainSquared[s] = Real(GainSquared[s]) / (ratio * ratio);
    }
}

int WriteElements(TElementTable& table, std::span<const CascadeElement> elements)
{
    const int count = int(std::min(elements.size(), std::size_t(SlotCount - FirstElementSlot)));
    for (int i = 0; i < count; ++i) {
        const int slot = FirstElementSlot + i;
        table.Type[slot] = elements[i].kind;
        table.H[slot] = elements[i].h;
        table.Fo[slot] = elements[i].fo;
        table.Q[slot] = elements[i].q;
        table.Fn[slot] = elements[i].fn;
    }
    return count;
}

void SnapshotElementTable() { ElementTableBackup = ElementTable; }
void RestoreElementTable() { ElementTable = ElementTableBackup; }

}  // namespace zemplo
