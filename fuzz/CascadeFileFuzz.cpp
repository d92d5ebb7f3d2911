// The element list's cascade files: any bytes through the reader, and what it accepts
// through the writer and the reader again, the list window's texts, and the plot's framing.
//
// Beyond "no crash, no undefined behaviour": a text either reads or names its problem; what
// reads is written so that it reads back as the same table, every number to the bit; the
// list window's header fields and rows of that table read back as it (the shown values kept);
// the framing is a range the fields can show (finite, lower below upper) or none.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "CascadeFile.h"
#include "ElementGrid.h"
#include "ElementListTools.h"
#include "ElementTable.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zemplo;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CascadeReadResult read = ReadCascadeText(text);
    FUZZ_CHECK(read.content.has_value() != bool(read.problem));
    if (!read.content)
        return 0;
    TElementTable table = CascadeTable(*read.content);

    const CascadeReadResult again = ReadCascadeText(CascadeText(table, "fuzz"));
    FUZZ_CHECK(again.content.has_value());
    FUZZ_CHECK(CascadeTable(*again.content) == table);

    TElementGrid grid;
    FillGridRows(grid, table);
    const ElementHeaderTexts header = FillHeaderTexts(table, RoundedCode(table.FilterTypeCode()));
    const TElementTable listed = ListCascade(grid, header, table);
    for (int slot = FirstElementSlot; slot < FirstElementSlot + int(read.content->elements.size()); ++slot) {
        FUZZ_CHECK(zemplo::fuzz::SameValue(listed.Type[slot], table.Type[slot]));
        FUZZ_CHECK(zemplo::fuzz::SameValue(listed.H[slot], table.H[slot]));
        FUZZ_CHECK(zemplo::fuzz::SameValue(listed.Fo[slot], table.Fo[slot]));
        FUZZ_CHECK(zemplo::fuzz::SameValue(listed.Q[slot], table.Q[slot]));
        FUZZ_CHECK(zemplo::fuzz::SameValue(listed.Fn[slot], table.Fn[slot]));
    }

    const CascadeFraming framing = FrameCascade(table);
    if (framing.range) {
        const PlotRange& r = *framing.range;
        FUZZ_CHECK(std::isfinite(r.freqMin) && std::isfinite(r.freqMax) && r.freqMin < r.freqMax);
        FUZZ_CHECK(std::isfinite(r.levelMin) && std::isfinite(r.levelMax) && r.levelMin < r.levelMax);
    }
    return 0;
}
