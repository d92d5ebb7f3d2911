/*
 * Holds the global filter element table with its backup copy, and derives from it the squared
 * gains and notch ratios. PrepareDerivedTables must run again after the table changes, since the
 * derived columns are not updated by themselves.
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

namespace {
struct KindInfo {
    std::string_view name;
    int order;
};
constexpr KindInfo Kinds[ElementKindCount] = {
    {"1st-Ord LPF", 1}, {"1st-Ord HPF", 1}, {"2nd-Ord LPF", 2}, {"2nd-Ord HPF", 2},
    {"2nd-Ord BPF", 2}, {"2nd-Ord TZF", 2}, {"1st-Ord APF", 1}, {"2nd-Ord APF", 2},
};
}  // namespace

std::string_view ElementKindName(int kind)
{
    return kind >= 1 && kind <= ElementKindCount ? Kinds[kind - 1].name : std::string_view();
}

int ElementKindOrder(int kind)
{
    return kind >= 1 && kind <= ElementKindCount ? Kinds[kind - 1].order : 0;
}

void TElementTable::ClearHeader()
{
    for (SlotColumn* column : {&Type, &H, &Fo, &Q, &Fn})
        (*column)[0] = (*column)[1] = 0.0;
}

// Table codes are stored as doubles; NaN fails both comparisons and gives 0, as do values beyond a
// billion, so the cast stays within int.
int RoundedCode(double value)
{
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
        if (RoundedCode(ElementTable.Type[s]) != SecondOrderNotch)
            continue;
        const Real fn = ElementTable.Fn[s], fo = ElementTable.Fo[s];
        const Real ratio = fn / fo * fn / fo;
        // With fn = 2, fo = 1 and H = 1, ratio is 4 and the squared gain becomes 1/16, the square
        // of the high-frequency gain 1/4.
        NotchRatioSquared[s] = ratio;
        // H is the 0 Hz gain of a low-pass notch: scale the high-frequency square down.
        if (fn > fo)
            GainSquared[s] = Real(GainSquared[s]) / (ratio * ratio);
    }
}

void SnapshotElementTable() { ElementTableBackup = ElementTable; }
void RestoreElementTable() { ElementTable = ElementTableBackup; }

}  // namespace zemplo
