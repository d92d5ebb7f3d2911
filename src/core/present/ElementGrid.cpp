/*
 * Converts a filter's element list between three forms: the numeric table, the text grid with its
 * header fields, and the one-row entry form. FillHeaderTexts and FillGridRows turn the table into
 * text, and ReadElementList reads that text back into the table. Edits of a single element go
 * through LoadElementEntry and StoreElementEntry and touch the grid only, so the table follows at
 * the next ReadElementList. Reordering works the other way: MoveElementUp and MoveElementDown
 * change the table, and the grid shows it after the next FillGridRows. Kinds and filter types are
 * matched by their texts, with 0 standing for no known item.
 */
#include "ElementGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Notation.h"
#include "Synthesis.h"
#include "TextFile.h"

namespace zemplo {

// The position in this list, counted from 1, is the filter type's code in the table.
// CornerFilterType tests the codes 1, 2 and 6, so reordering the items changes both stored tables
// and those tests.
const std::array<std::u16string_view, 7> FilterTypeItems = {
    u"LPF", u"HPF", u"BPF", u"BEF", u"Equalizer", u"Normalized LPF", u"Other"};
const std::array<std::u16string_view, 6> ApproximationItems = {
    u"W-W", u"T-W", u"W-T", u"T-T", u"Bessel", u"Other"};

namespace {

// In the order of the grid's columns, since the constructor copies them by index into row 0.
constexpr std::u16string_view Headings[GridColumnCount] = {
    u"", u"   Type", u"     H", u"   fo,fa", u"     Q", u"    fn"};

// Copies one char to one UTF-16 unit, which is right for ASCII only; a multi-byte character would
// come out as several wrong units.
std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// A typed value, 0 where it cannot be read: the table never holds NaN.
double ValueOrZero(std::u16string_view text)
{
    const double value = ParseValue(text);
    return std::isnan(value) ? 0.0 : value;
}

// Item `number` (1-based) of `items`, or the empty text for a number outside the list.
std::u16string ItemText(std::span<const std::u16string_view> items, int number)
{
    return number >= 1 && number <= int(items.size()) ? std::u16string(items[number - 1]) : std::u16string();
}

// A header slot's field: 0 means an empty field, every other value (NaN too) is written.
template <class Format>
std::u16string HeaderField(double value, Format format)
{
    return value == 0.0 ? std::u16string() : Widen(format(value));
}

// An entry value's cell: empty for an unreadable value, else the value in the cell's notation.
template <class Format>
std::u16string EntryCell(double value, Format format)
{
    return std::isnan(value) ? std::u16string() : Widen(format(value));
}

// Shared by FillGridRows and StoreElementEntry, so a value just entered looks the same as after a
// refill from the table.
std::string Grouped10(double value) { return FormatGrouped(value, 10, 5); }
std::string Eng10(double value) { return FormatEng(value, 10, 5); }

bool RowInGrid(int row) { return row >= FirstElementRow && row <= LastElementRow; }

bool ShowsQ(int kind) { return ElementKindUsesQ(kind); }

// Filter types whose frequency is a corner frequency and that have no bandwidth.
bool CornerFilterType(int filterType) { return filterType == 1 || filterType == 2 || filterType == 6; }

void SwapSlots(TElementTable& table, int a, int b)
{
    // An element is spread over five parallel columns; all five must be swapped, or its values
    // would end up under another element's kind.
    for (SlotColumn* column : {&table.Type, &table.H, &table.Fo, &table.Q, &table.Fn})
        std::swap((*column)[a], (*column)[b]);
}

}  // namespace

// Headings and row numbers are written once here. The functions that fill, shift or clear rows
// start at KindColumn, so the numbers stay in place while elements move.
TElementGrid::TElementGrid()
{
    for (int column = 0; column < GridColumnCount; ++column)
        Cells[0][column] = Headings[column];
    for (int row = FirstElementRow; row <= LastElementRow; ++row) {
        // Right-aligned in three characters.
        const std::u16string number = u"  " + Widen(std::to_string(row));
        // Two spaces are put in front and the last three characters kept: 7 gives "  7", and 12
        // gives "  12", cut to " 12".
        Cells[row][NumberColumn] = number.substr(number.size() - 3);
    }
}

// ItemPosition counts from 0 and the codes from 1, hence the + 1; ItemText does the reverse.
int FilterTypeOf(std::u16string_view text) { return ItemPosition(FilterTypeItems, text) + 1; }
int ApproximationOf(std::u16string_view text) { return ItemPosition(ApproximationItems, text) + 1; }

ElementHeaderTexts FillHeaderTexts(const TElementTable& table, int filterType)
{
    // The header values share the element columns, in slots 0 and 1: H[0] is the approximation
    // code and Type[1] the element count, for example. The filter type comes from the caller, not
    // from the table.
    ElementHeaderTexts texts;
    texts.FilterType = ItemText(FilterTypeItems, filterType);
    if (table.H[0] != 0.0)
        texts.Approximation = ItemText(ApproximationItems, RoundedCode(table.H[0]));
    texts.Ap = HeaderField(table.H[1], [](double v) { return FormatGrouped(v, 8, 4); });
    texts.As = HeaderField(table.Fo[1], [](double v) { return FormatGrouped(v, 8, 3); });
    texts.Ws = HeaderField(table.Q[1], [](double v) { return FormatGrouped(v, 8, 5); });
    // A normalised low-pass is designed at omega = 1, fc = 1/(2 pi) = 159.15494m Hz: one decimal
    // fewer than the other frequencies, so that the field shows the whole of it.
    texts.Fo = filterType == int(FilterType::NormalizedLowPass)
                   ? HeaderField(table.Q[0], [](double v) { return FormatEng(v, 10, 4); })
                   : HeaderField(table.Q[0], Eng10);
    texts.Fb = HeaderField(table.Fn[0], Eng10);
    return texts;
}

std::optional<FrequencyFieldLook> FrequencyFieldFor(int filterType)
{
    if (filterType < 1 || filterType > int(FilterTypeItems.size()))
        return std::nullopt;
    // The same test makes ReadElementList store a bandwidth of 0, so the field's look and the
    // stored value agree.
    if (CornerFilterType(filterType))
        return FrequencyFieldLook{u"   fc(Hz)", false};
    return FrequencyFieldLook{u"   fo(Hz)", true};
}

void FillGridRows(TElementGrid& grid, const TElementTable& table)
{
    // The count comes from the table as a number, so it is clamped to keep the loop within the
    // grid whatever it holds.
    const int count = std::clamp(RoundedCode(table.Type[1]), 0, MaxElements);
    for (int row = FirstElementRow; row <= LastElementRow; ++row) {
        auto& cells = grid.Cells[row];
        if (row > count) {
            std::fill(cells.begin() + KindColumn, cells.end(), std::u16string());
            continue;
        }
        const int slot = SlotOfRow(row);
        const int kind = RoundedCode(table.Type[slot]);
        cells[KindColumn] = ItemText(ElementKindItems, kind);
        cells[HColumn] = Widen(Grouped10(table.H[slot]));
        cells[FoColumn] = Widen(Eng10(table.Fo[slot]));
        cells[QColumn] = ShowsQ(kind) ? Widen(Grouped10(table.Q[slot])) : std::u16string();
        cells[FnColumn] = ElementKindUsesFn(kind) ? Widen(Eng10(table.Fn[slot])) : std::u16string();
    }
}

// Rewrites every element slot, empty rows included, so nothing of an earlier, longer list remains
// in the table.
void ReadElementList(const TElementGrid& grid, const ElementHeaderTexts& header, TElementTable& table)
{
    const int filterType = FilterTypeOf(header.FilterType);
    table.FilterTypeCode() = filterType;
    table.ApproximationCode() = ApproximationOf(header.Approximation);
    table.ReferenceFrequency() = ValueOrZero(header.Fo);
    table.Bandwidth() = CornerFilterType(filterType) ? 0.0 : ValueOrZero(header.Fb);
    table.Ap() = ValueOrZero(header.Ap);
    table.As() = ValueOrZero(header.As);
    table.Ws() = ValueOrZero(header.Ws);

    int order = 0;
    int lastElementRow = 0;
    for (int row = FirstElementRow; row <= LastElementRow; ++row) {
        const auto& cells = grid.Cells[row];
        const int slot = SlotOfRow(row);
        const int kind = ElementKindOf(cells[KindColumn]);
        table.Type[slot] = kind;
        table.H[slot] = ValueOrZero(cells[HColumn]);
        table.Fo[slot] = ValueOrZero(cells[FoColumn]);
        table.Q[slot] = ValueOrZero(cells[QColumn]);
        table.Fn[slot] = ValueOrZero(cells[FnColumn]);
        if (kind != 0) {
            order += ElementKindOrder(kind);
            lastElementRow = row;
        }
    }
    // The count reaches the last element, not just the number of known kinds: a row whose kind
    // is unknown (or a gap left by a failed entry) must not push later elements out of the
    // cascade, where the next refill of the grid would drop them.
    table.TotalOrder() = order;
    // With a second-order element in row 1, an unknown kind in row 2 and a first-order one in row
    // 3, the order is 3 and the count is 3.
    table.ElementCountValue() = lastElementRow;
}

bool MoveElementUp(TElementTable& table, int row)
{
    const int count = std::clamp(RoundedCode(table.Type[1]), 0, MaxElements);
    // Row 1 has no element above it, and rows beyond the count hold none to move.
    if (row <= 1 || row > count)
        return false;
    SwapSlots(table, SlotOfRow(row) - 1, SlotOfRow(row));
    return true;
}

bool MoveElementDown(TElementTable& table, int row)
{
    const int count = std::clamp(RoundedCode(table.Type[1]), 0, MaxElements);
    // The last element has none below it; with a count of 0 or 1 no row passes.
    if (row <= 0 || row > count - 1)
        return false;
    SwapSlots(table, SlotOfRow(row), SlotOfRow(row) + 1);
    return true;
}

void RemoveGridRow(TElementGrid& grid, int row)
{
    if (!RowInGrid(row))
        return;
    // The range test comes first, so row + 1 stays in the grid. The shift ends at the first empty
    // row, so elements beyond a gap keep their places. Removing row 2 of four filled rows copies 3
    // to 2 and 4 to 3, and leaves row at 4, the duplicate cleared below.
    for (; row < LastElementRow && !grid.RowEmpty(row + 1); ++row)
        std::copy(grid.Cells[row + 1].begin() + KindColumn, grid.Cells[row + 1].end(),
                  grid.Cells[row].begin() + KindColumn);
    std::fill(grid.Cells[row].begin() + KindColumn, grid.Cells[row].end(), std::u16string());
}

void CompactGridRows(TElementGrid& grid)
{
    bool elementBelow = false;
    // Goes from the bottom up because RemoveGridRow shifts only an unbroken run: the elements
    // below an empty row have already been closed up when it is removed. With rows 1 and 4 filled,
    // the element moves from 4 to 3, then to 2.
    for (int row = LastElementRow; row >= FirstElementRow; --row) {
        if (!grid.RowEmpty(row))
            elementBelow = true;
        else if (elementBelow)
            RemoveGridRow(grid, row);
    }
}

ElementEntryTexts LoadElementEntry(const TElementGrid& grid, int row)
{
    if (!RowInGrid(row))
        return {};
    const auto& cells = grid.Cells[row];
    return {cells[KindColumn], cells[HColumn], cells[FoColumn], cells[QColumn], cells[FnColumn]};
}

std::u16string ElementEntryCaption(const TElementGrid& grid, int row)
{
    std::u16string caption = u" 伝達関数 ";
    if (RowInGrid(row))
        caption += Trimmed(grid.Cells[row][NumberColumn]);
    return caption;
}

std::optional<EntryFieldLook> EntryFieldsFor(std::u16string_view kindText)
{
    const int kind = ElementKindOf(kindText);
    if (kind == 0)
        return std::nullopt;
    if (ElementKindOrder(kind) == 1)
        return EntryFieldLook{false, false, u"     fa"};
    return EntryFieldLook{true, ElementKindUsesFn(kind), u"     fo"};
}

// Writes each cell before testing its value and returns at the first one refused. That value then
// stays visible in the grid, the cells after it keep their former texts, and the rows are not
// closed up.
EntryCheck StoreElementEntry(TElementGrid& grid, int row, const ElementEntryTexts& entry)
{
    if (Trimmed(entry.Type).empty())
        return EntryCheck::NoKind;
    if (!RowInGrid(row))
        return EntryCheck::NoRow;
    const int kind = ElementKindOf(entry.Type);
    // A text that names no kind is checked as a second-order one.
    const bool firstOrder = ElementKindOrder(kind) == 1;
    auto& cells = grid.Cells[row];
    cells[KindColumn] = entry.Type;

    const double h = ParseValue(entry.H);
    cells[HColumn] = EntryCell(h, Grouped10);
    // An unreadable value is NaN, for which this comparison is false: only a number of 0 or less
    // is refused here, and likewise in the tests below.
    if (h <= 0.0)
        return EntryCheck::HNotPositive;

    const double f = ParseValue(entry.Fo);
    cells[FoColumn] = EntryCell(f, Eng10);
    if (f <= 0.0)
        return firstOrder ? EntryCheck::FaNotPositive : EntryCheck::FoNotPositive;

    if (firstOrder) {
        // Clears the Q left by an earlier second-order element in this row, which ReadElementList
        // would otherwise put into the table.
        cells[QColumn].clear();
    } else {
        const double q = ParseValue(entry.Q);
        cells[QColumn] = EntryCell(q, Grouped10);
        if (q <= 0.0)
            return EntryCheck::QNotPositive;
    }

    if (ElementKindUsesFn(kind)) {
        const double n = ParseValue(entry.Fn);
        cells[FnColumn] = EntryCell(n, Eng10);
        if (n <= 0.0)
            return EntryCheck::FnNotPositive;
    } else {
        cells[FnColumn].clear();
    }

    // The entry may move here: stored in row 5 with only rows 1 and 2 filled, it ends in row 3, so
    // the caller's row number need not point to it afterwards.
    CompactGridRows(grid);
    return EntryCheck::Stored;
}

std::u16string_view EntryCheckMessage(EntryCheck check)
{
    switch (check) {
    case EntryCheck::NoKind: return u"Type を指定すること";
    case EntryCheck::HNotPositive: return u"H > 0 であること";
    case EntryCheck::FaNotPositive: return u"fa > 0 であること";
    case EntryCheck::FoNotPositive: return u"fo > 0 であること";
    case EntryCheck::QNotPositive: return u"Q > 0 であること";
    case EntryCheck::FnNotPositive: return u"fn > 0 であること";
    // These two have no message and give an empty text. They are listed instead of using a
    // default, so that a compiler can warn when a new check is not handled.
    case EntryCheck::Stored:
    case EntryCheck::NoRow: break;
    }
    return {};
}

}  // namespace zemplo
