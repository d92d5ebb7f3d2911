#pragma once
// The element editor's working copy: the list window's grid and header fields as texts, and
// everything that moves values between those texts and ElementTable. The two element windows
// only show these texts and run these routines; nothing here knows about a UI.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ElementTable.h"

namespace zemplo {

inline constexpr int GridColumnCount = 6;  // 0 row number, 1 kind, 2 H, 3 fo/fa, 4 Q, 5 fn
inline constexpr int GridRowCount = 31;    // 0 headings, 1..30 elements
inline constexpr int FirstElementRow = 1;
inline constexpr int LastElementRow = 30;

enum GridColumn { NumberColumn, KindColumn, HColumn, FoColumn, QColumn, FnColumn };

// Grid row r holds the element of ElementTable slot r + 1.
inline constexpr int SlotOfRow(int row) { return row + 1; }

// The grid's texts. Row 0 holds the column headings and column 0 the row numbers; the
// element rows are 1..30 and their cells are empty until filled.
struct TElementGrid {
    TElementGrid();

    std::u16string& Cell(int row, int column) { return Cells[row][column]; }
    const std::u16string& Cell(int row, int column) const { return Cells[row][column]; }
    // An element row is empty when it names no kind.
    bool RowEmpty(int row) const { return Cells[row][KindColumn].empty(); }

    std::array<std::array<std::u16string, GridColumnCount>, GridRowCount> Cells;
};

// The item lists of the filter-type and characteristic boxes and of the entry window's kinds.
extern const std::array<std::u16string_view, 7> FilterTypeItems;     // "LPF" ... "Other"
extern const std::array<std::u16string_view, 6> ApproximationItems;  // "W-W" ... "Other"

// The 1-based number of an item text (0 when it names none).
int FilterTypeOf(std::u16string_view text);
int ApproximationOf(std::u16string_view text);

// The header fields of the list window, as typed or as written.
struct ElementHeaderTexts {
    std::u16string FilterType, Approximation, Ap, As, Ws, Fo, Fb;
    bool operator==(const ElementHeaderTexts&) const = default;
};

// The header fields for `table`, with the filter type given by number (1..7, else empty).
// A header slot holding 0 gives an empty field.
ElementHeaderTexts FillHeaderTexts(const TElementTable& table, int filterType);

// Why a normalised low-pass's frequency field holds what it holds.
inline constexpr const char* NormalizedFrequencyNote =
    "Normalized LPF は ω = 1 で設計します（fc = 1/2π Hz）。入力した周波数は使いません。";

// The frequency field's caption and whether the bandwidth field shows, by filter type:
// "fc" without bandwidth for LPF, HPF and Normalized LPF, "fo" with it for the others.
// Nothing for a number outside the list: the fields keep their present look.
struct FrequencyFieldLook {
    std::u16string_view caption;
    bool bandwidthShown;
};
std::optional<FrequencyFieldLook> FrequencyFieldFor(int filterType);

// Writes elements 1..ElementCount into grid rows 1..n and empties the rows below.
void FillGridRows(TElementGrid& grid, const TElementTable& table);

// Carries the header fields and all 30 grid rows into `table`, with the total order and the
// element count. Unreadable texts store 0, unknown kind names kind 0.
void ReadElementList(const TElementGrid& grid, const ElementHeaderTexts& header, TElementTable& table);

// Exchanges the element of grid row `row` with the one above (below). False, and the table
// unchanged, when there is no such pair among the table's elements.
bool MoveElementUp(TElementTable& table, int row);
bool MoveElementDown(TElementTable& table, int row);

// Removes element row `row`: the rows below it move up by one and the last of them empties.
void RemoveGridRow(TElementGrid& grid, int row);
// Closes the gaps between element rows, keeping their order.
void CompactGridRows(TElementGrid& grid);

// The entry window's fields.
struct ElementEntryTexts {
    std::u16string Type, H, Fo, Q, Fn;
    bool operator==(const ElementEntryTexts&) const = default;
};

// The fields of grid row `row` as the cells hold them, and the group caption naming the row.
ElementEntryTexts LoadElementEntry(const TElementGrid& grid, int row);
std::u16string ElementEntryCaption(const TElementGrid& grid, int row);

// Which value fields a kind text shows, and the caption of its frequency field. Nothing for a
// text that is no kind name: the fields keep their present look.
struct EntryFieldLook {
    bool qShown, fnShown;
    std::u16string_view foCaption;
};
std::optional<EntryFieldLook> EntryFieldsFor(std::u16string_view kindText);

// NoRow: the row is no element row; nothing is written and there is nothing to tell the user.
enum class EntryCheck {
    Stored, NoKind, NoRow, HNotPositive, FaNotPositive, FoNotPositive, QNotPositive, FnNotPositive
};

// Checks `entry` and writes it into grid row `row`, then compacts the rows. The cells are
// written in column order; the first failing check stops there (the cells written so far stay
// and the rows are not compacted). An empty or unreadable value empties its cell.
EntryCheck StoreElementEntry(TElementGrid& grid, int row, const ElementEntryTexts& entry);

// The warning for a failed check (empty for Stored).
std::u16string_view EntryCheckMessage(EntryCheck check);

inline constexpr std::u16string_view MoveNotPossibleMessage =
    u"移動できません!\r\n\r\n移動したいエレメントをクリックして選択してください。";
inline constexpr std::u16string_view DeleteConfirmMessage = u"削除してもよろしいですか?";

}  // namespace zemplo
