// The element editor's grid texts and their way into and out of the element table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ElementGrid.h"
#include "ElementTable.h"

namespace zemplo {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The members stand in the order in which the tests list them in braces: kind, H, fo, Q, fn.
struct Element {
    int kind;
    double h, fo, q, fn;
};

// A table whose elements 1..n are `elements`, in slots 2..n+1.
TElementTable TableOf(std::initializer_list<Element> elements)
{
    TElementTable table;
    // Element n lies in slot n + 1, but in grid row n. Many checks below depend on this shift by
    // one.
    int slot = FirstElementSlot;
    for (const Element& e : elements) {
        table.Type[slot] = e.kind;
        table.H[slot] = e.h;
        table.Fo[slot] = e.fo;
        table.Q[slot] = e.q;
        table.Fn[slot] = e.fn;
        ++slot;
    }
    // The count is kept in the table as a double, like the other numbers, so it has to be set
    // along with the slots; FillGridRows goes by it.
    table.ElementCountValue() = double(elements.size());
    return table;
}

using Row = std::array<std::u16string, GridColumnCount - 1>;  // columns 1..5

// Leaves out column 0, the row number, which stays put when rows are filled, moved or removed.
Row RowOf(const TElementGrid& grid, int row)
{
    const auto& cells = grid.Cells[row];
    return {cells[1], cells[2], cells[3], cells[4], cells[5]};
}

// Writes the texts straight into the cells, with no check or formatting, so a test can also set up
// rows that the entry window would refuse.
void SetRow(TElementGrid& grid, int row, const Row& cells)
{
    for (int column = KindColumn; column < GridColumnCount; ++column)
        grid.Cells[row][column] = cells[column - 1];
}

// These are spelt exactly as the grid formats them, ten characters wide with leading blanks. The
// blanks count in the comparisons, so an entry of "6" and "7k" has to come out as in Apf2.
const Row Lpf1 = {u"1st-Ord LPF", u"   1.00000", u"  1.00000k", u"", u""};
const Row Hpf2 = {u"2nd-Ord HPF", u"   2.00000", u"  2.00000k", u"   0.70711", u""};
const Row Tzf = {u"2nd-Ord TZF", u"   3.00000", u"  3.00000k", u"   4.00000", u"  5.00000k"};
const Row Apf2 = {u"2nd-Ord APF", u"   6.00000", u"  7.00000k", u"   8.00000", u""};
const Row EmptyRow = {};

// Row 0 holds the headings, and rows 1 to 30 the elements. The row numbers are padded to three
// characters.
TEST(ElementGridTest, NewGridHasHeadingsRowNumbersAndEmptyElementRows)
{
    const TElementGrid grid;
    EXPECT_EQ(RowOf(grid, 0), (Row{u"   Type", u"     H", u"   fo,fa", u"     Q", u"    fn"}));
    EXPECT_EQ(grid.Cell(1, NumberColumn), u"  1");
    EXPECT_EQ(grid.Cell(10, NumberColumn), u" 10");
    EXPECT_EQ(grid.Cell(30, NumberColumn), u" 30");
    for (int row = FirstElementRow; row <= LastElementRow; ++row)
        EXPECT_EQ(RowOf(grid, row), EmptyRow) << row;
}

TEST(ElementGridTest, FillWritesTheColumnsEachKindShowsAndEmptiesTheRest)
{
    TElementGrid grid;
    for (int row = FirstElementRow; row <= LastElementRow; ++row)
        SetRow(grid, row, Tzf);  // leftovers of an earlier fill
    // Unused columns hold values from an earlier element; they must not show.
    const TElementTable table = TableOf({
        {SecondOrderNotch, 1.0, 1591.5494, 0.5, 1e6},
        {FirstOrderLowPass, 1234.5, 100e-12, 9.0, 9.0},
        {SecondOrderAllPass, -0.5, 0.0, 1e-6, 9.0},
        {9, 1.0, 1.0, 1.0, 1.0},  // no kind: no name, no Q
    });
    // H and Q are written with five decimals, so a Q of 1e-6 shows as 0.00000. fo and fn get five
    // decimals and a prefix: 1591.5494 becomes 1.59155k. A kind of 9 has no name, yet its H and fo
    // are still written.
    FillGridRows(grid, table);
    EXPECT_EQ(RowOf(grid, 1), (Row{u"2nd-Ord TZF", u"   1.00000", u"  1.59155k", u"   0.50000", u"  1.00000M"}));
    EXPECT_EQ(RowOf(grid, 2), (Row{u"1st-Ord LPF", u"1,234.50000", u"100.00000p", u"", u""}));
    EXPECT_EQ(RowOf(grid, 3), (Row{u"2nd-Ord APF", u"  -0.50000", u"  0.00000 ", u"   0.00000", u""}));
    EXPECT_EQ(RowOf(grid, 4), (Row{u"", u"   1.00000", u"  1.00000 ", u"", u""}));
    for (int row = 5; row <= LastElementRow; ++row)
        EXPECT_EQ(RowOf(grid, row), EmptyRow) << row;
    EXPECT_EQ(grid.Cell(5, NumberColumn), u"  5");  // row numbers stay
}

TEST(ElementGridTest, FillNeverLeavesTheGridForABadCount)
{
    // Counts outside 0..30 are read within the table: the grid has 30 element rows.
    for (const double count : {-3.0, 31.0, 1e300, NaN}) {
        SCOPED_TRACE(count);
        TElementTable table = TableOf({{FirstOrderLowPass, 1, 1, 0, 0}});
        table.ElementCountValue() = count;
        TElementGrid grid;
        FillGridRows(grid, table);
        // A count of 31 is cut to 30, so every row is filled, and row 30 shows the 0 of its unused
        // slot. The counts -3, 1e300 and NaN fill no row at all.
        EXPECT_EQ(grid.Cell(1, KindColumn), count == 31.0 ? u"1st-Ord LPF" : u"");
        EXPECT_EQ(grid.Cell(30, HColumn), count == 31.0 ? u"   0.00000" : u"");
    }
}

// The grid's texts are the only source when reading back, so the table receives the rounded
// numbers that were shown and not the original ones. Order and count are worked out anew from the
// kinds: 1 + 2 + 2 = 5, and three elements.
TEST(ElementGridTest, ReadBackStoresWhatTheGridShowsWithOrderAndCount)
{
    const TElementTable original = TableOf({
        {FirstOrderLowPass, 1.0, 1591.5494, 0.0, 0.0},
        {SecondOrderLowPass, 0.123456, 2000.0, 0.707107, 0.0},
        {SecondOrderNotch, 2.0, 1000.0, 1.5, 1234.5678},
    });
    TElementGrid grid;
    FillGridRows(grid, original);
    TElementTable table;
    table.Fn[1] = 42.0;  // not the window's: left alone
    ReadElementList(grid, {}, table);
    EXPECT_EQ(table.TotalOrder(), 5.0);
    EXPECT_EQ(table.ElementCountValue(), 3.0);
    // Compared with a small tolerance, since scaling 1.59155 by its prefix may differ from 1591.55
    // in the last bits.
    EXPECT_DOUBLE_EQ(table.Fo[2], 1591.55);  // five decimals of the engineering mantissa
    EXPECT_EQ(table.H[3], 0.12346);
    EXPECT_EQ(table.Q[3], 0.70711);
    EXPECT_DOUBLE_EQ(table.Fn[4], 1234.57);
    EXPECT_EQ(table.Type[4], 6.0);
    EXPECT_EQ(table.Q[2], 0.0);  // not shown for a first-order kind, so not kept
    EXPECT_EQ(table.Fn[1], 42.0);

    // Every slot of an empty grid becomes 0, stale elements included.
    ReadElementList(TElementGrid(), {}, table);
    // The whole table is compared, so nothing of the three elements may remain in any slot. The
    // empty header texts passed along have to leave zeros too.
    EXPECT_EQ(table, [] { TElementTable zero; zero.Fn[1] = 42.0; return zero; }());
}

// Nothing in a cell makes the reading fail. An unreadable number becomes 0, an unknown kind
// becomes type 0, and the other cells of such a row are still stored.
TEST(ElementGridTest, ReadBackStoresZeroForUnreadableCellsAndUnknownKinds)
{
    TElementGrid grid;
    // " ****** " is what the program itself writes for a number it cannot show, so it can turn up
    // in a cell and must read as 0.
    SetRow(grid, 1, {u"2ND-ord lpf", u"abc", u" ****** ", u"", u"1k"});
    SetRow(grid, 2, {u"Notch", u"2", u"3", u"4", u"5"});
    TElementTable table;
    ReadElementList(grid, {}, table);
    EXPECT_EQ(table.Type[2], 3.0);  // case is ignored
    EXPECT_EQ(table.H[2], 0.0);
    EXPECT_EQ(table.Fo[2], 0.0);
    // fn is stored although a low-pass has none. Reading goes by the text in the cell and not by
    // the kind.
    EXPECT_EQ(table.Fn[2], 1000.0);
    EXPECT_EQ(table.Type[3], 0.0);
    EXPECT_EQ(table.H[3], 2.0);
    EXPECT_EQ(table.TotalOrder(), 2.0);  // the unknown kind adds nothing
    // The count is the number of the last row with a known kind. The unknown kind stands below it
    // here and is not counted.
    EXPECT_EQ(table.ElementCountValue(), 1.0);
}

// A row whose kind is no kind name (the entry window writes any typed text) sits between two
// elements. Counting only the known kinds would end the cascade before the last element: it
// would be left out of the plot, and the next refill of the grid would drop it for good.
TEST(ElementGridTest, AnUnknownKindInTheMiddleKeepsTheLaterElementsInTheCascade)
{
    TElementGrid grid;
    SetRow(grid, 1, Lpf1);
    // The kind lacks its last letter, so it matches no name, although its values are readable.
    SetRow(grid, 2, {u"2nd-Ord LP", u"1", u"1k", u"1", u""});
    SetRow(grid, 3, Hpf2);
    TElementTable table;
    ReadElementList(grid, {}, table);
    // Row 3 is the last one with a known kind, so the count is 3 even though only two kinds are
    // known. The order adds up the known kinds alone: 1 + 2 = 3.
    EXPECT_EQ(table.ElementCountValue(), 3.0);
    EXPECT_EQ(table.TotalOrder(), 3.0);
    EXPECT_EQ(table.Type[4], 4.0);

    // Goes round once more, from table to grid to table, to show that the last element is still
    // there after a refill.
    TElementGrid refilled;
    FillGridRows(refilled, table);
    EXPECT_EQ(RowOf(refilled, 3), Hpf2);
    TElementTable again;
    ReadElementList(refilled, {}, again);
    EXPECT_EQ(again.Type[4], 4.0);
    EXPECT_EQ(again.H[4], 2.0);

    // The same for a gap that a failed entry leaves below the last element.
    TElementGrid gapped;
    // Rows 2 and 3 stay empty: the count is 4, the number of the last row, while the order is
    // again 1 + 2 = 3.
    SetRow(gapped, 1, Lpf1);
    SetRow(gapped, 4, Tzf);
    ReadElementList(gapped, {}, table);
    EXPECT_EQ(table.ElementCountValue(), 4.0);
    EXPECT_EQ(table.TotalOrder(), 3.0);
}

TEST(ElementGridTest, HeaderFieldsAreWrittenFromTheirSlotsAndReadBack)
{
    TElementTable table;
    table.ApproximationCode() = 5;
    table.Ap() = 0.5;
    table.As() = 40.0;
    table.Ws() = 2.0;
    table.ReferenceFrequency() = 1591.5494;
    table.Bandwidth() = 300.0;
    // The filter type is handed over as a number instead of being taken from the table, whose type
    // slot is still 0 here. The other fields come from their slots, each with its own width and
    // number of decimals.
    const ElementHeaderTexts texts = FillHeaderTexts(table, 3);
    EXPECT_EQ(texts, (ElementHeaderTexts{u"BPF", u"Bessel", u"  0.5000", u"  40.000", u" 2.00000",
                                         u"  1.59155k", u"300.00000 "}));

    TElementTable read;
    ReadElementList(TElementGrid(), texts, read);
    // Reading does set the type slot: the code 3 comes from the text "BPF".
    EXPECT_EQ(read.FilterTypeCode(), 3.0);
    EXPECT_EQ(read.ApproximationCode(), 5.0);
    EXPECT_EQ(read.Ap(), 0.5);
    EXPECT_EQ(read.As(), 40.0);
    EXPECT_EQ(read.Ws(), 2.0);
    EXPECT_DOUBLE_EQ(read.ReferenceFrequency(), 1591.55);
    EXPECT_EQ(read.Bandwidth(), 300.0);

    // Slots holding 0 give empty fields, and empty fields read back as 0.
    EXPECT_EQ(FillHeaderTexts(TElementTable(), 0), ElementHeaderTexts());
    ReadElementList(TElementGrid(), {}, read);
    EXPECT_EQ(read, TElementTable());
}

TEST(ElementGridTest, HeaderFieldsForOddSlotValues)
{
    TElementTable table;
    // Codes without a list entry, 7 here and filter type 8 below, must give an empty text and not
    // reach past the list.
    table.ApproximationCode() = 7;  // outside the list
    table.Ap() = NaN;               // not 0, so written
    EXPECT_EQ(FillHeaderTexts(table, 8).FilterType, u"");
    EXPECT_EQ(FillHeaderTexts(table, 8).Approximation, u"");
    EXPECT_EQ(FillHeaderTexts(table, 8).Ap, u" ****** ");
    // A code is stored as a double and need not be whole: 2.4 is taken as 2.
    table.ApproximationCode() = 2.4;
    EXPECT_EQ(FillHeaderTexts(table, 7).Approximation, u"T-W");
    EXPECT_EQ(FillHeaderTexts(table, 7).FilterType, u"Other");

    // The bandwidth belongs to band filters only; unreadable fields store 0.
    TElementTable read;
    // The three types with a corner frequency. Their bandwidth is stored as 0 even when the field
    // holds 500, and the unreadable "x" gives an Ap of 0.
    for (const char16_t* type : {u"LPF", u"hpf", u"Normalized LPF"}) {
        ReadElementList(TElementGrid(), {type, u"w-w", u"x", u"", u"", u"1k", u"500"}, read);
        EXPECT_EQ(read.Bandwidth(), 0.0);
        EXPECT_EQ(read.ApproximationCode(), 1.0);
        EXPECT_EQ(read.Ap(), 0.0);
    }
    // The blank at the end makes the type unknown. An unknown type is not one of the three without
    // a bandwidth, so the 500 is kept.
    ReadElementList(TElementGrid(), {u"LPF ", u"", u"", u"", u"", u"", u"500"}, read);
    EXPECT_EQ(read.FilterTypeCode(), 0.0);  // the whole text must match
    EXPECT_EQ(read.Bandwidth(), 500.0);
}

TEST(ElementGridTest, FrequencyFieldFollowsTheFilterTypeClass)
{
    // Types 1, 2 and 6 have a corner frequency and no bandwidth field, the other four a centre
    // frequency and a bandwidth. Numbers outside 1 to 7 give no result, so a caller has to check
    // before using it.
    for (int type = 1; type <= 7; ++type) {
        const auto look = FrequencyFieldFor(type);
        ASSERT_TRUE(look) << type;
        const bool corner = type == 1 || type == 2 || type == 6;
        EXPECT_EQ(look->caption, corner ? u"   fc(Hz)" : u"   fo(Hz)") << type;
        EXPECT_EQ(look->bandwidthShown, !corner) << type;
    }
    EXPECT_FALSE(FrequencyFieldFor(0));
    EXPECT_FALSE(FrequencyFieldFor(8));
}

// The lookups return the item's number counted from 1, and 0 for no match. Part of a name or a
// blank in front is no match.
TEST(ElementGridTest, ItemsMatchWholeTextsIgnoringCase)
{
    EXPECT_EQ(FilterTypeOf(u"bpf"), 3);
    EXPECT_EQ(FilterTypeOf(u"NORMALIZED lpf"), 6);
    EXPECT_EQ(FilterTypeOf(u"BP"), 0);
    EXPECT_EQ(FilterTypeOf(u" BPF"), 0);
    EXPECT_EQ(FilterTypeOf(u""), 0);
    EXPECT_EQ(ApproximationOf(u"bessel"), 5);
    EXPECT_EQ(ElementKindOf(u"2nd-ord apf"), 8);
}

// The functions take grid rows while the checks read slots, so moving row 2 up exchanges slots 2
// and 3.
TEST(ElementGridTest, MovesExchangeNeighbouringElementsWithinTheCount)
{
    const TElementTable start = TableOf({
        {FirstOrderLowPass, 1, 10, 11, 12},
        {SecondOrderNotch, 2, 20, 21, 22},
        {SecondOrderHighPass, 3, 30, 31, 32},
    });
    TElementTable table = start;
    ASSERT_TRUE(MoveElementUp(table, 2));
    EXPECT_EQ(table.Type[2], double(SecondOrderNotch));
    EXPECT_EQ(table.Fn[2], 22.0);  // all five columns move
    EXPECT_EQ(table.Q[3], 11.0);
    // The element moved up above is now in row 1, so moving that row down must restore the table
    // completely.
    ASSERT_TRUE(MoveElementDown(table, 1));
    EXPECT_EQ(table, start);
    ASSERT_TRUE(MoveElementDown(table, 2));
    EXPECT_EQ(table.H[4], 2.0);
    EXPECT_EQ(table.H[3], 3.0);

    // Not possible: nothing chosen, the first up, the last down, a row past the elements.
    table = start;
    for (int row : {0, 1, 4, 30, 31, -1})
        EXPECT_FALSE(MoveElementUp(table, row)) << row;
    // Row 3 is the last element here and has no neighbour below. Row 4 exists in the grid but lies
    // past the count. A refused move must return false and change nothing.
    for (int row : {0, 3, 4, 30, -1})
        EXPECT_FALSE(MoveElementDown(table, row)) << row;
    EXPECT_EQ(table, start);

    // With all 30 elements the last pair is the highest slots of the table.
    TElementTable full;
    // Each slot is marked with its own number, so the checks show where a value came from.
    for (int slot = FirstElementSlot; slot < SlotCount; ++slot)
        full.Type[slot] = slot;
    full.ElementCountValue() = 30;
    // Rows 29 and 30 are slots 30 and 31, so slot 31 now holds the mark 30. Going one slot further
    // would leave the table.
    ASSERT_TRUE(MoveElementDown(full, 29));
    EXPECT_EQ(full.Type[31], 30.0);
    ASSERT_TRUE(MoveElementUp(full, 30));
    EXPECT_EQ(full.Type[31], 31.0);
}

TEST(ElementGridTest, RemovingARowMovesTheRowsBelowUp)
{
    TElementGrid grid;
    SetRow(grid, 1, Lpf1);
    SetRow(grid, 2, Hpf2);
    SetRow(grid, 3, Tzf);
    SetRow(grid, 4, Apf2);
    // Rows 3 and 4 each move up by one and the last one becomes empty. The row numbers do not move
    // with them.
    RemoveGridRow(grid, 2);
    EXPECT_EQ(RowOf(grid, 1), Lpf1);
    EXPECT_EQ(RowOf(grid, 2), Tzf);  // with its fn
    EXPECT_EQ(RowOf(grid, 3), Apf2);
    EXPECT_EQ(RowOf(grid, 4), EmptyRow);
    EXPECT_EQ(grid.Cell(2, NumberColumn), u"  2");

    TElementGrid full;
    // Alternating kinds make a shift by one row visible everywhere in a full grid.
    for (int row = FirstElementRow; row <= LastElementRow; ++row)
        SetRow(full, row, row % 2 ? Lpf1 : Hpf2);
    RemoveGridRow(full, 30);
    EXPECT_EQ(RowOf(full, 30), EmptyRow);
    EXPECT_EQ(RowOf(full, 29), Lpf1);
    // Row 30 is already empty, so this shift brings the empty row to 29, and the former row 29 to
    // 28.
    RemoveGridRow(full, 1);
    EXPECT_EQ(RowOf(full, 1), Hpf2);
    EXPECT_EQ(RowOf(full, 28), Lpf1);
    EXPECT_EQ(RowOf(full, 29), EmptyRow);

    // Rows that are no element rows are left alone.
    const TElementGrid before = full;
    RemoveGridRow(full, 0);
    RemoveGridRow(full, 31);
    RemoveGridRow(full, -5);
    EXPECT_EQ(full.Cells, before.Cells);
}

// Whether a row is a gap depends on its kind alone. Row 3 holds an H but no kind, so it is closed
// up and its value is lost. The rows 2, 5 and 30 become 1, 2 and 3.
TEST(ElementGridTest, CompactingClosesGapsAndKeepsTheOrder)
{
    TElementGrid grid;
    SetRow(grid, 2, Lpf1);
    SetRow(grid, 3, {u"", u"   9.00000", u"", u"", u""});  // values without a kind: a gap
    SetRow(grid, 5, Hpf2);
    SetRow(grid, 30, Tzf);
    CompactGridRows(grid);
    EXPECT_EQ(RowOf(grid, 1), Lpf1);
    EXPECT_EQ(RowOf(grid, 2), Hpf2);
    EXPECT_EQ(RowOf(grid, 3), Tzf);
    for (int row = 4; row <= LastElementRow; ++row)
        EXPECT_EQ(RowOf(grid, row), EmptyRow) << row;
}

// The texts go into the entry window with their padding, unchanged. A row outside the grid gives
// empty texts and no access past the cells.
TEST(ElementGridTest, EntryLoadsTheRowAsTheCellsHoldIt)
{
    TElementGrid grid;
    SetRow(grid, 3, Tzf);
    EXPECT_EQ(LoadElementEntry(grid, 3),
              (ElementEntryTexts{u"2nd-Ord TZF", u"   3.00000", u"  3.00000k", u"   4.00000", u"  5.00000k"}));
    EXPECT_EQ(ElementEntryCaption(grid, 3), u" 伝達関数 3");
    EXPECT_EQ(ElementEntryCaption(grid, 30), u" 伝達関数 30");
    EXPECT_EQ(LoadElementEntry(grid, 31), ElementEntryTexts());
}

// The kind decides which fields the entry shows: Q from second order on, fn only for the notch,
// and the caption fa or fo by order. An empty or unknown kind gives no result, so nothing says
// which fields to show.
TEST(ElementGridTest, EntryFieldsFollowTheKind)
{
    struct Case {
        const char16_t* kind;
        bool q, fn;
        const char16_t* caption;
    };
    const Case cases[] = {
        {u"1st-Ord LPF", false, false, u"     fa"}, {u"1st-Ord HPF", false, false, u"     fa"},
        {u"1st-ord apf", false, false, u"     fa"}, {u"2nd-Ord LPF", true, false, u"     fo"},
        {u"2nd-Ord HPF", true, false, u"     fo"}, {u"2nd-Ord BPF", true, false, u"     fo"},
        {u"2nd-Ord APF", true, false, u"     fo"}, {u"2nd-Ord TZF", true, true, u"     fo"},
    };
    for (const Case& c : cases) {
        const auto look = EntryFieldsFor(c.kind);
        ASSERT_TRUE(look);
        EXPECT_EQ(look->qShown, c.q);
        EXPECT_EQ(look->fnShown, c.fn);
        EXPECT_EQ(look->foCaption, c.caption);
    }
    EXPECT_FALSE(EntryFieldsFor(u""));
    EXPECT_FALSE(EntryFieldsFor(u"3rd-Ord LPF"));
}

// The values are checked in the order H, fo, Q, fn, and each is written before it is checked. A
// refusal therefore leaves a row that is partly new: with H = 0, the kind and H are replaced,
// while fo and Q still show the 7k and 8 of Apf2. Only a stored entry clears the columns its kind
// does not show.
TEST(ElementGridTest, StoringAnEntryChecksAndWritesItsRow)
{
    struct Case {
        const char* what;
        ElementEntryTexts entry;
        EntryCheck check;
        Row cells;  // row 1 afterwards; it held Apf2 before
    };
    const Case cases[] = {
        {"second order", {u"2nd-Ord LPF", u"2", u"1k", u"0.5", u"9"}, EntryCheck::Stored,
         {u"2nd-Ord LPF", u"   2.00000", u"  1.00000k", u"   0.50000", u""}},
        {"notch", {u"2nd-Ord TZF", u"2", u"1k", u"0.5", u"2k"}, EntryCheck::Stored,
         {u"2nd-Ord TZF", u"   2.00000", u"  1.00000k", u"   0.50000", u"  2.00000k"}},
        {"first order drops a hidden Q", {u"1st-Ord HPF", u"1", u"10", u"5", u"5"}, EntryCheck::Stored,
         {u"1st-Ord HPF", u"   1.00000", u" 10.00000 ", u"", u""}},
        {"empty values are accepted", {u"2nd-Ord TZF", u"", u"x", u" ", u""}, EntryCheck::Stored,
         {u"2nd-Ord TZF", u"", u"", u"", u""}},
        {"blank kind", {u"  ", u"1", u"1", u"1", u"1"}, EntryCheck::NoKind, Apf2},
        {"H zero", {u"2nd-Ord BPF", u"0", u"1k", u"1", u""}, EntryCheck::HNotPositive,
         {u"2nd-Ord BPF", u"   0.00000", u"  7.00000k", u"   8.00000", u""}},
        {"H negative", {u"2nd-Ord BPF", u"-1", u"1k", u"1", u""}, EntryCheck::HNotPositive,
         {u"2nd-Ord BPF", u"  -1.00000", u"  7.00000k", u"   8.00000", u""}},
        {"fa", {u"1st-Ord HPF", u"1", u"-1", u"1", u""}, EntryCheck::FaNotPositive,
         {u"1st-Ord HPF", u"   1.00000", u" -1.00000 ", u"   8.00000", u""}},
        {"fo", {u"2nd-Ord LPF", u"1", u"0", u"1", u""}, EntryCheck::FoNotPositive,
         {u"2nd-Ord LPF", u"   1.00000", u"  0.00000 ", u"   8.00000", u""}},
        {"Q", {u"2nd-Ord APF", u"1", u"1", u"0", u"1"}, EntryCheck::QNotPositive,
         {u"2nd-Ord APF", u"   1.00000", u"  1.00000 ", u"   0.00000", u""}},
        {"unknown kinds are checked as second order", {u"Bogus", u"1", u"1", u"-2", u"1"},
         EntryCheck::QNotPositive, {u"Bogus", u"   1.00000", u"  1.00000 ", u"  -2.00000", u""}},
        {"fn", {u"2nd-Ord TZF", u"1", u"1", u"1", u"-1m"}, EntryCheck::FnNotPositive,
         {u"2nd-Ord TZF", u"   1.00000", u"  1.00000 ", u"   1.00000", u" -1.00000m"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TElementGrid grid;
        SetRow(grid, 1, Apf2);
        // A neighbour that must stay untouched whatever happens to row 1.
        SetRow(grid, 2, Lpf1);
        EXPECT_EQ(StoreElementEntry(grid, 1, c.entry), c.check);
        EXPECT_EQ(RowOf(grid, 1), c.cells);
        EXPECT_EQ(RowOf(grid, 2), Lpf1);
        // Only a stored entry has no message, so an empty text can be taken as success.
        EXPECT_EQ(EntryCheckMessage(c.check).empty(), c.check == EntryCheck::Stored);
    }
    EXPECT_EQ(EntryCheckMessage(EntryCheck::FaNotPositive), u"fa > 0 であること");
    EXPECT_EQ(EntryCheckMessage(EntryCheck::NoKind), u"Type を指定すること");
}

// Storing also compacts the grid: the entry for row 7 ends up in row 4, right below the three
// elements, and row 7 is empty again.
TEST(ElementGridTest, AStoredEntryJoinsTheElementsAboveAFailedOneStaysPut)
{
    TElementGrid grid;
    SetRow(grid, 1, Lpf1);
    SetRow(grid, 2, Hpf2);
    SetRow(grid, 3, Tzf);
    EXPECT_EQ(StoreElementEntry(grid, 7, {u"2nd-Ord APF", u"6", u"7k", u"8", u""}), EntryCheck::Stored);
    EXPECT_EQ(RowOf(grid, 4), Apf2);
    EXPECT_EQ(RowOf(grid, 7), EmptyRow);

    // A refused entry is not followed by compacting. Its kind stays in row 9 and rows 5 to 8 stay
    // empty, which is how the gaps arise that reading the grid has to cope with.
    EXPECT_EQ(StoreElementEntry(grid, 9, {u"2nd-Ord APF", u"6", u"-7k", u"8", u""}),
              EntryCheck::FoNotPositive);
    EXPECT_EQ(grid.Cell(9, KindColumn), u"2nd-Ord APF");
    EXPECT_TRUE(grid.RowEmpty(5));

    // Rows that are no element rows are never written.
    const TElementGrid before = grid;
    // Row 0 holds the headings and row 31 is past the end. Both are refused before anything is
    // written, although the entry itself would be valid.
    EXPECT_EQ(StoreElementEntry(grid, 0, {u"1st-Ord LPF", u"1", u"1", u"", u""}), EntryCheck::NoRow);
    EXPECT_EQ(StoreElementEntry(grid, 31, {u"1st-Ord LPF", u"1", u"1", u"", u""}), EntryCheck::NoRow);
    EXPECT_EQ(grid.Cells, before.Cells);
}

}  // namespace
}  // namespace zemplo
