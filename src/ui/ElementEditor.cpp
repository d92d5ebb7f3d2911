/*
 * Keeps the shared grid, chosen row and backup flag, and hands the work on the elements to free
 * functions over the grid and ElementTable. Grid operations emit gridChanged once the change is
 * made, while those that alter ElementTable leave tableChanged to their caller. Signals go out
 * through Emit, so a fault in a connected slot surfaces in the method that was called here.
 */
#include "ElementEditor.h"

#include "ElementTable.h"

namespace zemplo::ui {

TElementEditor::TElementEditor(QObject* parent) : QObject(parent) {}

void TElementEditor::GridChanged() { Emit(&TElementEditor::gridChanged); }

void TElementEditor::TakeBackup()
{
    SnapshotElementTable();
    framedSinceBackup_ = false;
    Emit(&TElementEditor::backupTaken);
}

void TElementEditor::RestoreBackup()
{
    RestoreElementTable();
    // The exchange clears the flag before the signal, so a second restore without a new cascade
    // leaves the plot's range alone.
    if (std::exchange(framedSinceBackup_, false))
        Emit(&TElementEditor::backupRestored);
}

void TElementEditor::FillGridRows()
{
    zemplo::FillGridRows(grid_, ElementTable);
    GridChanged();
}

void TElementEditor::ReadElementList()
{
    zemplo::ReadElementList(grid_, headerSource_ ? headerSource_() : ElementHeaderTexts{}, ElementTable);
}

bool TElementEditor::MoveElementUp() { return zemplo::MoveElementUp(ElementTable, currentRow_); }

bool TElementEditor::MoveElementDown() { return zemplo::MoveElementDown(ElementTable, currentRow_); }

EntryCheck TElementEditor::StoreElementEntry(const ElementEntryTexts& entry)
{
    const EntryCheck check = zemplo::StoreElementEntry(grid_, currentRow_, entry);
    GridChanged();
    return check;
}

void TElementEditor::RemoveGridRow(int row)
{
    zemplo::RemoveGridRow(grid_, row);
    GridChanged();
}

void TElementEditor::CompactGridRows()
{
    zemplo::CompactGridRows(grid_);
    GridChanged();
}

void TElementEditor::EditRow(int row)
{
    currentRow_ = row;
    Emit(&TElementEditor::entryRequested, row);
}

void TElementEditor::ReloadList() { Emit(&TElementEditor::listReloadRequested); }

void TElementEditor::EndEditing() { Emit(&TElementEditor::editingEnded); }

void TElementEditor::NotifyTableChanged() { Emit(&TElementEditor::tableChanged); }

void TElementEditor::ShowCascade(const PlotRange& range)
{
    // Set before the signal: if the redraw faults, Emit throws from the next line, and
    // RestoreBackup must still put the old range back.
    framedSinceBackup_ = true;
    Emit(&TElementEditor::cascadeShown, range);
}

}  // namespace zemplo::ui
