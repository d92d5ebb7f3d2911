#include "ElementTable.h"

#include <algorithm>
#include <cmath>

#include "FpFault.h"
#include "TextFile.h"

namespace zemplo {

TElementTable ElementTable;
TElementTable ElementTableBackup;
SlotColumn GainSquared{};
SlotColumn NotchRatioSquared{};

const std::array<std::u16string_view, ElementKindCount> ElementKindItems = {
    u"1st-Ord LPF", u"1st-Ord HPF", u"2nd-Ord LPF", u"2nd-Ord HPF",
    u"2nd-Ord BPF", u"2nd-Ord TZF", u"1st-Ord APF", u"2nd-Ord APF"};

namespace {
constexpr int KindOrders[ElementKindCount] = {1, 1, 2, 2, 2, 2, 1, 2};
}

std::u16string_view ElementKindName(int kind)
{
    return kind >= 1 && kind <= ElementKindCount ? ElementKindItems[kind - 1] : std::u16string_view();
}

int ElementKindOrder(int kind)
{
    return kind >= 1 && kind <= ElementKindCount ? KindOrders[kind - 1] : 0;
}

void TElementTable::ClearHeader()
{
    for (SlotColumn* column : {&Type, &H, &Fo, &Q, &Fn})
        (*column)[0] = (*column)[1] = 0.0;
}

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

int ElementKindOf(std::u16string_view text) { return ItemPosition(ElementKindItems, text) + 1; }

}  // namespace zemplo
