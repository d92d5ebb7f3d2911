#pragma once
// The element editor: the working state that the element list window and the element entry
// window share (the grid of element rows, the chosen row, the backup of ElementTable) and the
// signals through which those windows and the main window follow each other's changes. No
// window calls another; each one connects to the editor.
//
// The windows decide when a change is complete (the plot redraws after the list has shown a
// moved element, not before), so the operations that change ElementTable do not announce it
// themselves: the window that ran them calls NotifyTableChanged at that point.

#include <QObject>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "AutoRange.h"
#include "ElementGrid.h"

namespace zemplo::ui {

class TElementEditor : public QObject {
    Q_OBJECT
public:
    explicit TElementEditor(QObject* parent = nullptr);

    // The element rows as the list shows them, the working copy of the elements while the
    // list is open. Writers other than the operations below call GridChanged afterwards.
    TElementGrid& Grid() { return grid_; }
    const TElementGrid& Grid() const { return grid_; }
    void GridChanged();

    // The grid row of the element last chosen in the list; 0 until one is. The entry window
    // writes the row it names.
    int CurrentRow() const { return currentRow_; }
    void SetCurrentRow(int row) { currentRow_ = row; }

    // ElementTable -> backup, when the list is loaded; backup -> ElementTable, on Cancel. A
    // range the list framed since (ShowCascade) goes back with it: backupTaken asks for the
    // range to be kept, backupRestored for it to be put back.
    void TakeBackup();
    void RestoreBackup();

    // The grid rows from the elements of ElementTable; rows beyond them are emptied.
    void FillGridRows();

    // The list's header fields as the list window shows them. Until a source is set the
    // header reads as empty fields.
    void SetHeaderSource(std::function<ElementHeaderTexts()> source) { headerSource_ = std::move(source); }
    // The header fields and all grid rows into ElementTable, with order and element count.
    void ReadElementList();

    // Exchanges the element of CurrentRow with the one above (below) in ElementTable. False,
    // and nothing changed, when there is no such pair.
    bool MoveElementUp();
    bool MoveElementDown();

    // Checks `entry` and writes it into grid row CurrentRow (the grid keeps no gaps).
    EntryCheck StoreElementEntry(const ElementEntryTexts& entry);
    // Removes grid row `row`; the rows below move up.
    void RemoveGridRow(int row);
    // Closes the gaps between the grid's element rows.
    void CompactGridRows();

    // Chooses `row` and asks for it to be edited (entryRequested).
    void EditRow(int row);
    // Asks the list window to load itself from ElementTable again, backup included.
    void ReloadList();
    // Ends editing: the entry window closes.
    void EndEditing();
    // ElementTable has changed and the plot must show it.
    void NotifyTableChanged();
    // ElementTable holds a new cascade: the plot shows it over `range`.
    void ShowCascade(const PlotRange& range);

    // Connects a slot to one of the signals below. A fault raised in the slot (an arithmetic
    // fault of the redraw) does not pass through Qt's signal machinery: it is held while the
    // signal runs and rethrown by the editor's operation that emitted it, so it abandons the
    // handler that asked for the change at that point, as a direct call would. `slot` is a
    // member function of `receiver` or any callable; connect to the editor only this way.
    template <class... Args, class Receiver, class Slot>
    QMetaObject::Connection Connect(void (TElementEditor::*signal)(Args...), Receiver* receiver, Slot slot)
    {
        return QObject::connect(this, signal, receiver, [this, receiver, slot](Args... args) {
            try {
                if constexpr (std::is_member_function_pointer_v<Slot>)
                    (receiver->*slot)(args...);
                else
                    slot(args...);
            } catch (...) {
                if (!slotFault_)
                    slotFault_ = std::current_exception();
            }
        });
    }

signals:
    void gridChanged();             // the grid's cells changed: views repaint them
    void tableChanged();            // ElementTable changed: the plot redraws
    void cascadeShown(const PlotRange& range);  // the plot takes this range and redraws
    void entryRequested(int row);   // grid row `row` is to be edited: the entry window opens
    void listReloadRequested();     // the list window loads itself from ElementTable
    void editingEnded();            // the entry window closes
    void backupTaken();             // the plot's range is the one to go back to
    void backupRestored();          // the plot goes back to that range (tableChanged redraws)

private:
    // Emits `signal` and rethrows a fault that one of its slots raised.
    template <class... Params, class... Args>
    void Emit(void (TElementEditor::*signal)(Params...), Args&&... args)
    {
        (this->*signal)(std::forward<Args>(args)...);
        if (slotFault_)
            std::rethrow_exception(std::exchange(slotFault_, nullptr));
    }

    TElementGrid grid_;
    int currentRow_ = 0;
    std::function<ElementHeaderTexts()> headerSource_;
    std::exception_ptr slotFault_;
    bool framedSinceBackup_ = false;
};

}  // namespace zemplo::ui
