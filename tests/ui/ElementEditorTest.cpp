// The element editor's signals: a fault in a window's slot stops the operation that emitted
// the signal, and only that one.
#include <gtest/gtest.h>

#include <QObject>

#include "ElementEditor.h"
#include "FpFault.h"

namespace zemplo::ui {
namespace {

TEST(ElementEditorTest, AFaultInASlotStopsTheOperationThatEmitted)
{
    TElementEditor editor;
    QObject view;
    int redraws = 0;
    bool fault = true;
    editor.Connect(&TElementEditor::tableChanged, &view, [&] {
        ++redraws;
        if (fault)
            throw ArithmeticFault(FaultKind::DivisionByZero);
    });
    int opened = 0;
    editor.Connect(&TElementEditor::entryRequested, &view, [&](int row) { opened = row; });

    try {
        editor.NotifyTableChanged();
        FAIL() << "the slot's fault was swallowed";
    } catch (const ArithmeticFault& error) {
        EXPECT_EQ(error.kind(), FaultKind::DivisionByZero);
    }
    EXPECT_EQ(redraws, 1);

    // Reported once: the next operations run clean.
    EXPECT_NO_THROW(editor.EditRow(4));
    EXPECT_EQ(opened, 4);
    EXPECT_EQ(editor.CurrentRow(), 4);
    fault = false;
    EXPECT_NO_THROW(editor.NotifyTableChanged());
    EXPECT_EQ(redraws, 2);
}

TEST(ElementEditorTest, GridOperationsAnnounceTheGridAndWorkOnTheChosenRow)
{
    TElementEditor editor;
    QObject view;
    int repaints = 0;
    editor.Connect(&TElementEditor::gridChanged, &view, [&] { ++repaints; });

    editor.SetCurrentRow(5);  // past the end: the row moves up to the first free one
    EXPECT_EQ(editor.StoreElementEntry({u"2nd-Ord LPF", u"2", u"1k", u"0.5", u""}), EntryCheck::Stored);
    EXPECT_EQ(editor.Grid().Cell(1, KindColumn), u"2nd-Ord LPF");
    EXPECT_TRUE(editor.Grid().RowEmpty(5));
    EXPECT_EQ(repaints, 1);
    editor.RemoveGridRow(1);
    EXPECT_TRUE(editor.Grid().RowEmpty(1));
    EXPECT_EQ(repaints, 2);
}

}  // namespace
}  // namespace zemplo::ui
