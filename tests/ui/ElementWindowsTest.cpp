// The element list window and the element entry window, driven as the user drives them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "ProgramWindowsTest.h"
#include "Application.h"
#include "DataIn.h"
#include "Edit.h"
#include "ElementEditor.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Main.h"
#include "ModalRecorder.h"

namespace zemplo::ui {
namespace {

// One row of test data. The fields follow the table's parallel arrays, so a value can also be
// given for a kind that has no use for it, which lets a test see that such a value is not shown.
struct Element {
    int kind;
    double h, fo, q, fn;
};

// Gives the tests short names for the two windows and helpers that work with grid rows and columns
// counted from 1. The windows are reached through the program's global pointers, so `list` and
// `entry` are borrowed and must not be deleted here.
class ElementWindowsTest : public testing::ProgramWindowsTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the global window pointers are copied right after it.
        // Copied earlier, they might not yet point to this test's windows.
        ProgramWindowsTest::SetUp();
        list = FormEdit;
        entry = FormDataIn;
    }
    // Puts `elements` into ElementTable (the rest of the header as it is) and loads the list.
    void Load(std::initializer_list<Element> elements, int filterType = 1)
    {
        ElementTable.FilterTypeCode() = filterType;
        // Reset because the loop below adds to it; otherwise the orders of an earlier Load would
        // be counted again.
        ElementTable.TotalOrder() = 0;
        // Elements fill consecutive slots from here. The tests below read grid row 1 from slot 2,
        // row 2 from slot 3, and so on.
        int slot = FirstElementSlot;
        for (const Element& e : elements) {
            ElementTable.Type[slot] = e.kind;
            ElementTable.H[slot] = e.h;
            ElementTable.Fo[slot] = e.fo;
            ElementTable.Q[slot] = e.q;
            ElementTable.Fn[slot] = e.fn;
            // The order is the sum over the kinds: a second-order low pass followed by a
            // first-order high pass gives 2 + 1 = 3.
            ElementTable.TotalOrder() += ElementKindOrder(e.kind);
            ++slot;
        }
        // Slots past the new elements keep what an earlier Load put there, so this count is what
        // marks them as no longer part of the table. It must be set before the list is filled.
        ElementTable.ElementCountValue() = double(elements.size());
        // Comes last, since it reads the finished table. It also takes the backup that both Cancel
        // buttons go back to, so a test must make its header changes before calling Load.
        list->FillElementList(false);
    }
    // Needed wherever a test looks at the keyboard focus, which Qt reports only for an active
    // window. A failed ASSERT in here leaves just this helper; the calling test goes on.
    void ShowActive(QWidget* window)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // What the grid shows in a cell.
    QString Shown(int row, int col) const
    {
        // The headings are header data and not cells, so row 1, column 1 of the grid is index (0,
        // 0) of the model. A cell without text compares equal to QString().
        QAbstractItemModel* model = list->StringGrid1->model();
        return model->data(model->index(row - 1, col - 1)).toString();
    }
    QRect CellRect(int row, int col) const
    {
        // The rectangle is in viewport coordinates, which is why the mouse events below go to the
        // viewport and not to the grid itself. A row scrolled out of sight would lie outside it;
        // the tests stay within the first six rows.
        return list->StringGrid1->visualRect(list->StringGrid1->model()->index(row - 1, col - 1));
    }
    // A click and then the double click, as the system delivers them.
    void DoubleClick(int row, int col = 1)
    {
        const QPoint place = CellRect(row, col).center();
        QTest::mouseClick(list->StringGrid1->viewport(), Qt::LeftButton, {}, place);
        QTest::mouseDClick(list->StringGrid1->viewport(), Qt::LeftButton, {}, place);
    }
    void Click(int row, int col = 1)
    {
        QTest::mouseClick(list->StringGrid1->viewport(), Qt::LeftButton, {}, CellRect(row, col).center());
    }
    // Fills in the entry window without applying it; that takes a button or Enter. Setting the
    // kind's text already switches the fields shown. Fields left to the defaults are emptied, so
    // nothing the double click loaded remains in them.
    void Type(const char* kind, const char* h, const char* fo, const char* q = "", const char* fn = "")
    {
        entry->ComboBoxType->setEditText(QString::fromUtf8(kind));
        entry->LabeledEditH->setText(QString::fromUtf8(h));
        entry->LabeledEditFo->setText(QString::fromUtf8(fo));
        entry->LabeledEditQ->setText(QString::fromUtf8(q));
        entry->LabeledEditFn->setText(QString::fromUtf8(fn));
    }
    TFormEdit* list = nullptr;
    TFormDataIn* entry = nullptr;
};

TEST_F(ElementWindowsTest, BothWindowsHaveTheirLayout)
{
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Edit"));
    EXPECT_EQ(list->size(), QSize(447, 287));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(list->minimumSize(), list->maximumSize());
    EXPECT_EQ(entry->windowTitle(), QStringLiteral("Data modify"));
    EXPECT_EQ(entry->size(), QSize(444, 123));
    EXPECT_EQ(entry->minimumSize(), entry->maximumSize());

    // A null `text` or `hint` leaves that check out. The window is part of the row because some
    // object names, such as ButtonOK, occur in both windows.
    struct Row {
        QWidget* window;
        const char* name;
        QRect place;
        const char* text;
        const char* hint;
    };
    const Row rows[] = {
        {list, "ComboBoxFtype", {16, 24, 113, 21}, "LPF", nullptr},
        {list, "ComboBoxAt", {144, 24, 73, 21}, "W-W", nullptr},
        {list, "LabeledEditAp", {17, 64, 70, 21}, nullptr, nullptr},
        {list, "LabeledEditFb", {357, 64, 70, 21}, nullptr, nullptr},
        {list, "StringGrid1", {17, 91, 411, 155}, nullptr, "ダブルクリックでデータ編集"},
        {list, "ButtonOK", {321, 252, 50, 25}, "OK", "変更を確定する"},
        {list, "ButtonCan", {377, 252, 50, 25}, "Cancel", "変更取り消し"},
        {list, "ButtonUp", {16, 254, 20, 25}, "↑", "選択したエレメントを１つ上に移動する"},
        {list, "ButtonDown", {40, 254, 20, 25}, "↓", "選択したエレメントを１つ下に移動する"},
        {entry, "GroupBoxData", {8, 8, 425, 65}, nullptr, nullptr},
        {entry, "ComboBoxType", {24, 32, 95, 21}, "1st-Ord LPF", nullptr},
        {entry, "LabeledEditFn", {336, 32, 70, 21}, nullptr, nullptr},
        {entry, "Button1", {32, 88, 50, 25}, "Draw", "グラフを更新"},
        {entry, "ButtonOK", {264, 88, 50, 25}, "OK", "データを確定して閉じる"},
        {entry, "ButtonDel", {324, 88, 50, 25}, "Delete", "このエレメントを削除する"},
        {entry, "ButtonCan", {384, 88, 50, 25}, "Cancel", "変更取り消し"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* widget = row.window->findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), row.place);
        if (row.text) {
            // Buttons have a "text" property. A combo box has none, so the lookup gives an empty
            // string and its "currentText" is taken instead.
            QString text = widget->property("text").toString();
            if (text.isEmpty())
                text = widget->property("currentText").toString();
            EXPECT_EQ(text, QString::fromUtf8(row.text));
        }
        if (row.hint) {
            EXPECT_EQ(widget->toolTip(), QString::fromUtf8(row.hint));
        }
    }

    // The captions stand above their edits.
    for (TLabeledEdit* edit :
         {list->LabeledEditAp, list->LabeledEditWs, entry->LabeledEditH, entry->LabeledEditQ}) {
        // The caption's place can be compared with the edit's only because both are measured in
        // the same parent's coordinates.
        const QRect label = edit->EditLabel()->geometry();
        EXPECT_EQ(label.left(), edit->x());
        EXPECT_LT(label.bottom(), edit->y());
    }
    EXPECT_EQ(list->LabeledEditWs->EditLabel()->text(), QStringLiteral("     Ws"));
    EXPECT_EQ(entry->LabeledEditH->EditLabel()->text(), QStringLiteral("     H"));
    // List positions count from 0 while the table's codes count from 1, so position 5 stands for
    // filter type code 6.
    EXPECT_EQ(list->ComboBoxFtype->itemText(5), QStringLiteral("Normalized LPF"));
    EXPECT_EQ(list->ComboBoxAt->count(), 6);
    EXPECT_EQ(entry->ComboBoxType->itemText(7), QStringLiteral("2nd-Ord APF"));

    // The grid: fixed headings and row numbers, 70-pixel columns but the first two, 18-pixel rows
    // (each with its grid line), never edited in place, not reached by Tab.
    TStringGrid* grid = list->StringGrid1;
    EXPECT_EQ(grid->model()->rowCount(), 30);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("   Type"));
    // Header sections count from 0 too: section 2 is the third column, and vertical section 8
    // carries the number 9.
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("   fo,fa"));
    EXPECT_EQ(grid->model()->headerData(8, Qt::Vertical).toString(), QStringLiteral("  9"));
    EXPECT_EQ(grid->verticalHeader()->width(), 25);
    // Column widths include the grid line as well: 80 + 1 for this column and 70 + 1 for the
    // fourth.
    EXPECT_EQ(grid->columnWidth(0), 81);
    EXPECT_EQ(grid->columnWidth(3), 71);
    EXPECT_EQ(grid->rowHeight(29), 19);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(grid->horizontalHeader()->font(), grid->font());
}

TEST_F(ElementWindowsTest, ShowingCentresEachWindowOnItsOpener)
{
    // Moved away from the corner of the screen, so that a window placed there by default would not
    // pass as centred.
    FormMain->move(100, 80);
    FormMain->show();
    Load({{FirstOrderLowPass, 1, 1000, 0, 0}});
    list->show();
    // The two pixels allow for rounding: the centre of a rectangle with an even side falls between
    // two pixels, and x and y can each be off by one.
    EXPECT_LE((list->frameGeometry().center() - FormMain->frameGeometry().center()).manhattanLength(), 2);
    DoubleClick(1);
    ASSERT_TRUE(entry->isVisible());
    EXPECT_LE((entry->frameGeometry().center() - list->frameGeometry().center()).manhattanLength(), 2);
}

TEST_F(ElementWindowsTest, LoadingShowsTheTableAndTakesTheBackup)
{
    // Set before Load, which leaves these header fields alone, so they are part of the backup
    // compared below.
    ElementTable.ApproximationCode() = 2;
    ElementTable.Ap() = 0.5;
    // The sevens stand in fields their kinds do not use: Q and Fn of the first-order low pass and
    // Fn of the all pass. If one showed up in the grid, the checks for empty cells below would
    // fail.
    Load({{SecondOrderNotch, 1, 1591.5494, 0.5, 2000},
          {FirstOrderLowPass, 2, 100, 7, 7},
          {SecondOrderAllPass, 3, 10e3, 0.7, 7}},
         2);
    EXPECT_EQ(ElementTableBackup, ElementTable);
    EXPECT_EQ(Shown(1, 1), QStringLiteral("2nd-Ord TZF"));
    // Values from 1000 up are scaled: 1591.5494 becomes 1.59155 with a k, padded to ten
    // characters.
    EXPECT_EQ(Shown(1, 3), QStringLiteral("  1.59155k"));
    EXPECT_EQ(Shown(1, 5), QStringLiteral("  2.00000k"));
    EXPECT_EQ(Shown(2, 4), QString());  // no Q for a first-order kind
    EXPECT_EQ(Shown(3, 4), QStringLiteral("   0.70000"));
    EXPECT_EQ(Shown(3, 5), QString());
    EXPECT_EQ(Shown(4, 1), QString());
    EXPECT_EQ(list->ComboBoxFtype->currentText(), QStringLiteral("HPF"));
    // Code 2 is the second item, after W-W. Code 0, used for the filter type further down, selects
    // no item and leaves the box's text empty.
    EXPECT_EQ(list->ComboBoxAt->currentText(), QStringLiteral("T-W"));
    EXPECT_EQ(list->LabeledEditAp->text(), QStringLiteral("  0.5000"));
    EXPECT_EQ(list->LabeledEditAs->text(), QString());  // 0 shows as an empty field
    EXPECT_EQ(list->LabeledEditFo->EditLabel()->text(), QStringLiteral("   fc(Hz)"));
    EXPECT_TRUE(list->LabeledEditFb->isHidden());

    // A smaller table empties the rows it no longer has.
    Load({{FirstOrderHighPass, 1, 10, 0, 0}}, 0);
    // Slots 3 and 4 of the table still hold the notch's old neighbours, so the rows must be
    // emptied by the element count and not by what the slots contain.
    EXPECT_EQ(Shown(2, 1), QString());
    EXPECT_EQ(Shown(3, 2), QString());
    EXPECT_EQ(list->ComboBoxFtype->currentText(), QString());
    EXPECT_EQ(list->LabeledEditFo->EditLabel()->text(), QStringLiteral("   fc(Hz)"));  // no type: as it was
}

TEST_F(ElementWindowsTest, FilterTypeChangesRefillTheWindow)
{
    Load({{FirstOrderLowPass, 1, 1000, 0, 0}});
    // The typed letter and the arrow keys below need the box to have the focus in an active
    // window.
    ShowActive(list);
    QComboBox* type = list->ComboBoxFtype;
    type->setFocus();

    // A typed letter is completed to the item it begins, in the item's own case.
    type->lineEdit()->selectAll();
    // Both BPF and BEF begin with B; the completion takes BPF, which comes first in the list.
    QTest::keyClick(type, Qt::Key_B);
    // Lets pending events run, so that the window has reacted to the completed text before it is
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(type->currentText(), QStringLiteral("BPF"));
    EXPECT_FALSE(list->LabeledEditFb->isHidden());
    EXPECT_EQ(list->LabeledEditFo->EditLabel()->text(), QStringLiteral("   fo(Hz)"));

    // A choice from the list; typed header values not yet read back are replaced.
    list->LabeledEditAp->setText(QStringLiteral("3"));
    QTest::keyClick(type, Qt::Key_Down);  // BEF
    QTest::keyClick(type, Qt::Key_Down);  // Equalizer
    QTest::keyClick(type, Qt::Key_Down);  // Normalized LPF
    EXPECT_EQ(type->currentText(), QStringLiteral("Normalized LPF"));
    EXPECT_TRUE(list->LabeledEditFb->isHidden());
    EXPECT_EQ(list->LabeledEditFo->EditLabel()->text(), QStringLiteral("   fc(Hz)"));
    // The table's Ap is 0, which shows as an empty field. The typed 3 is gone because the change
    // of type refilled the header from the table.
    EXPECT_EQ(list->LabeledEditAp->text(), QString());

    // A text in other letter case names its item; a text that names none is cleared.
    type->setEditText(QStringLiteral("bpf"));
    // The handler is called directly after setting the text, so the lookup of the text is tested
    // without going through key events.
    list->ComboBoxFtypeChange();
    EXPECT_EQ(type->currentText(), QStringLiteral("BPF"));
    EXPECT_FALSE(list->LabeledEditFb->isHidden());
    type->setEditText(QStringLiteral("Bandpass"));
    list->ComboBoxFtypeChange();
    EXPECT_EQ(type->currentText(), QString());
    EXPECT_FALSE(list->LabeledEditFb->isHidden());  // no type: as it was

    // Enter in the box does nothing: no new item, no change.
    type->setEditText(QStringLiteral("HPF"));
    QTest::keyClick(type, Qt::Key_Return);
    QApplication::processEvents();
    // The list still has its seven items; an editable combo box could otherwise take a typed text
    // in as a new one.
    EXPECT_EQ(type->count(), 7);
    EXPECT_EQ(type->currentText(), QStringLiteral("HPF"));
}

TEST_F(ElementWindowsTest, OkStoresTheWindowRedrawsAndClosesBoth)
{
    Load({{SecondOrderLowPass, 2, 1000, 0.7, 0}, {FirstOrderHighPass, 3, 10, 0, 0}});
    list->show();
    DoubleClick(2);
    ASSERT_TRUE(entry->isVisible());
    // Position 2 in the list becomes code 3 in the table, as checked below.
    list->ComboBoxFtype->setCurrentIndex(2);  // BPF
    // Typed in lower case, yet stored as code 5: the box's text is matched without regard to
    // letter case.
    list->ComboBoxAt->setEditText(QStringLiteral("bessel"));
    list->LabeledEditFo->setText(QStringLiteral("1k"));
    list->LabeledEditFb->setText(QStringLiteral("200"));
    // A text that is not a number is read as 0, without stopping OK.
    list->LabeledEditWs->setText(QStringLiteral("abc"));
    // Changes the grid's cell and not the table, so the redraw can only get the 5 if OK reads the
    // grid back first.
    list->StringGrid1->Cells().Cell(1, HColumn) = u"5";
    list->ButtonOK->click();
    EXPECT_EQ(ElementTable.FilterTypeCode(), 3.0);
    EXPECT_EQ(ElementTable.ApproximationCode(), 5.0);
    EXPECT_EQ(ElementTable.ReferenceFrequency(), 1000.0);
    EXPECT_EQ(ElementTable.Bandwidth(), 200.0);
    EXPECT_EQ(ElementTable.Ws(), 0.0);
    EXPECT_EQ(ElementTable.TotalOrder(), 3.0);
    EXPECT_EQ(ElementTable.ElementCountValue(), 2.0);
    // The square of the first element's new gain: 5 * 5 = 25. The table was loaded with 2, which
    // would have given 4.
    EXPECT_EQ(GainSquared[2], 25.0);  // redrawn from the stored table
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(entry->isVisible());
}

TEST_F(ElementWindowsTest, CancelPutsBackTheLoadedTableAndClosesBoth)
{
    Load({{SecondOrderLowPass, 2, 1000, 0.7, 0}});
    // A copy by value, independent of the program's own backup, so that Cancel is not judged by
    // the very data it restores.
    const TElementTable loaded = ElementTable;
    list->show();
    DoubleClick(1);
    Type("2nd-Ord LPF", "4", "1k", "0.7");
    entry->Button1->click();  // Draw: the table and the plot take the entry
    // These two are ASSERTs because without a changed table and plot there would be nothing for
    // Cancel to undo, and the checks after it would prove nothing.
    ASSERT_EQ(ElementTable.H[2], 4.0);
    ASSERT_EQ(GainSquared[2], 16.0);
    list->ButtonCan->click();
    EXPECT_EQ(ElementTable, loaded);
    // Back to 2 * 2 = 4, so Cancel redraws after restoring the table and does not merely copy the
    // numbers back.
    EXPECT_EQ(GainSquared[2], 4.0);
    EXPECT_EQ(Shown(1, 2), QStringLiteral("   4.00000"));  // the grid is left as it was
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(entry->isVisible());
}

TEST_F(ElementWindowsTest, AFaultInTheRedrawStopsTheListsOk)
{
    // A notch with fo 0 cannot be drawn: the redraw divides by zero.
    Load({{SecondOrderNotch, 1, 0, 0.5, 2000}});
    list->show();
    DoubleClick(1);
    ASSERT_TRUE(entry->isVisible());
    list->StringGrid1->Cells().Cell(1, HColumn) = u"2";
    // Set up before the click, so that the message raised while the click is being handled is
    // recorded. Its answer, if one matters, is given to the constructor, as the Delete test does.
    testing::ModalRecorder recorder;
    list->ButtonOK->click();
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(recorder.dialogs()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(ElementTable.H[2], 2.0);  // read before the redraw
    // Closing the windows comes after the redraw in the handler. If that order were turned round,
    // the windows would vanish although the plot could not be made.
    EXPECT_TRUE(list->isVisible());     // the handler stopped at the fault
    EXPECT_TRUE(entry->isVisible());
}

TEST_F(ElementWindowsTest, ArrowsMoveTheChosenElementAndFollowIt)
{
    Load({{FirstOrderLowPass, 1, 1000, 0, 0}, {SecondOrderNotch, 2, 2000, 0.5, 3000}});
    ShowActive(list);
    {
        // Nothing chosen yet, though the first cell is the grid's current one.
        testing::ModalRecorder recorder;
        // The editor's chosen row and the grid's current cell are separate things: the grid has a
        // current cell from the start, but the arrows need a row the user has clicked.
        list->ButtonUp->click();
        list->ButtonDown->click();
        ASSERT_EQ(recorder.dialogs().size(), 2u);
        EXPECT_EQ(recorder.dialogs()[0].text, QString::fromUtf8("移動できません!\r\n\r\n"
                                                                "移動したいエレメントをクリックして選択してください。"));
        EXPECT_EQ(recorder.dialogs()[0].icon, QMessageBox::Warning);
    }
    // Clicked in column 3 on purpose: after the move the grid stands in column 1, so the move sets
    // the column as well as the row.
    Click(2, 3);
    ASSERT_EQ(ElementEditor->CurrentRow(), 2);
    list->StringGrid1->Cells().Cell(1, HColumn) = u"9";  // not read back: the move replaces it
    list->ButtonUp->click();
    // The two neighbours change places in the table itself, with their fields: the notch goes from
    // slot 3 to slot 2 and brings its Fn of 3000 along.
    EXPECT_EQ(ElementTable.Type[2], double(SecondOrderNotch));
    EXPECT_EQ(ElementTable.Fn[2], 3000.0);
    EXPECT_EQ(ElementTable.Type[3], double(FirstOrderLowPass));
    EXPECT_EQ(Shown(1, 1), QStringLiteral("2nd-Ord TZF"));
    // The low pass, now in row 2, shows its gain of 1 from the table. The 9 typed into its cell is
    // lost because the grid is refilled after the move.
    EXPECT_EQ(Shown(2, 2), QStringLiteral("   1.00000"));
    EXPECT_EQ(ElementEditor->CurrentRow(), 1);
    // The editor and the grid each hold a row, and both must follow the element; otherwise the
    // next arrow click would move a different one.
    EXPECT_EQ(list->StringGrid1->Row(), 1);
    EXPECT_EQ(list->StringGrid1->Col(), 1);
    EXPECT_TRUE(list->StringGrid1->hasFocus());
    // With fn above fo the gain is divided by (fn/fo)^2 = (3000/2000)^2 = 2.25. H = 2 then gives 4
    // / 2.25^2 once squared.
    EXPECT_DOUBLE_EQ(GainSquared[2], 4.0 / (2.25 * 2.25));  // the notch, now first
    {
        testing::ModalRecorder recorder;
        list->ButtonUp->click();  // already first
        EXPECT_EQ(recorder.dialogs().size(), 1u);
    }
    list->ButtonDown->click();
    EXPECT_EQ(ElementTable.Type[3], double(SecondOrderNotch));
    EXPECT_EQ(ElementEditor->CurrentRow(), 2);
    {
        testing::ModalRecorder recorder;
        list->ButtonDown->click();  // the last element
        EXPECT_EQ(recorder.dialogs().size(), 1u);
        Click(5);  // a row past the elements
        list->ButtonUp->click();
        // The recorder is still the one from the click on Down above, so two means one more
        // warning. Row 5 lies past the two loaded elements and cannot be moved.
        EXPECT_EQ(recorder.dialogs().size(), 2u);
    }
    EXPECT_EQ(ElementTable.Type[3], double(SecondOrderNotch));
}

TEST_F(ElementWindowsTest, HeaderFieldsMoveTheFocusWithEnterAndArrows)
{
    Load({}, 3);  // BPF: the bandwidth field shows
    ShowActive(list);
    // Enter and Down lead to the next field, Up to the one before. The test goes through both
    // ends, where the focus has to stay in place.
    list->LabeledEditAs->setFocus();
    QTest::keyClick(list->LabeledEditAs, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), list->LabeledEditWs);
    QTest::keyClick(list->LabeledEditWs, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), list->LabeledEditAs);
    QTest::keyClick(list->LabeledEditAs, Qt::Key_Up);
    QTest::keyClick(list->LabeledEditAp, Qt::Key_Up);  // nothing before the first field
    EXPECT_EQ(QApplication::focusWidget(), list->LabeledEditAp);
    list->LabeledEditFb->setFocus();
    QTest::keyClick(list->LabeledEditFb, Qt::Key_Return);  // nothing after the last one
    QTest::keyClick(list->LabeledEditFb, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), list->LabeledEditFb);
    // Enter in a header field must not work as a click on OK, which would store the list and close
    // it.
    EXPECT_TRUE(list->isVisible());

    // With the bandwidth field hidden the frequency field leads on to the filter type.
    list->ComboBoxFtype->setEditText(QStringLiteral("LPF"));
    list->ComboBoxFtypeChange();
    // Without the hidden field being skipped, the focus would go to an edit the user cannot see.
    // The step ends on the filter type, unlike the one from the bandwidth field, which stays where
    // it is.
    list->LabeledEditFo->setFocus();
    QTest::keyClick(list->LabeledEditFo, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), list->ComboBoxFtype);
}

TEST_F(ElementWindowsTest, TheFirstElementsCellNeverShowsTheSelection)
{
    Load({{FirstOrderLowPass, 1, 1000, 0, 0}, {FirstOrderLowPass, 1, 1000, 0, 0}});
    list->show();
    ShowActive(list);
    // Takes the colour near the cell's lower right corner, away from the left part of the text and
    // inside the grid line. The image is read in widget coordinates, which fits as long as one
    // widget unit is one image pixel.
    const auto colourAt = [&](int row, int col) {
        const QImage image = list->StringGrid1->viewport()->grab().toImage();
        return image.pixelColor(CellRect(row, col).bottomRight() - QPoint(2, 2));
    };
    const QColor white(Qt::white);
    Click(2, 1);
    // The first two clicks show that a selected cell is coloured, even in row 1 when the column is
    // another. Without them a white pixel at (1, 1) could simply mean that selections are not
    // drawn.
    EXPECT_NE(colourAt(2, 1), white);
    Click(1, 2);
    EXPECT_NE(colourAt(1, 2), white);
    Click(1, 1);
    EXPECT_EQ(ElementEditor->CurrentRow(), 1);  // chosen all the same
    EXPECT_EQ(colourAt(1, 1), white);
    EXPECT_EQ(colourAt(2, 1), white);
}

TEST_F(ElementWindowsTest, DoubleClickOpensTheEntryForTheRow)
{
    Load({{FirstOrderLowPass, 1, 100, 0, 0},
          {SecondOrderLowPass, 2, 200, 0.5, 0},
          {SecondOrderNotch, 3, 300, 0.6, 600},
          {FirstOrderHighPass, 4, 400, 0, 0},
          {SecondOrderBandPass, 5, 500, 2, 0}});
    list->show();
    // Clicked in the Q column: the row alone decides which element is opened.
    DoubleClick(3, 4);
    EXPECT_EQ(ElementEditor->CurrentRow(), 3);
    ASSERT_TRUE(entry->isVisible());
    EXPECT_EQ(entry->GroupBoxData->title(), QString::fromUtf8(" 伝達関数 3"));
    EXPECT_EQ(entry->ComboBoxType->currentText(), QStringLiteral("2nd-Ord TZF"));
    EXPECT_EQ(entry->LabeledEditH->text(), QStringLiteral("   3.00000"));
    // An unscaled value ends in a blank where a scaled one has its k, so both take ten characters.
    EXPECT_EQ(entry->LabeledEditFn->text(), QStringLiteral("600.00000 "));
    EXPECT_TRUE(entry->LabeledEditQ->isVisible());
    EXPECT_TRUE(entry->LabeledEditFn->isVisible());
    EXPECT_EQ(entry->LabeledEditFo->EditLabel()->text(), QStringLiteral("     fo"));

    // The entry window is still open here; the second double click loads it with another row
    // instead of needing it closed first.
    DoubleClick(4, 2);
    EXPECT_EQ(entry->GroupBoxData->title(), QString::fromUtf8(" 伝達関数 4"));
    EXPECT_FALSE(entry->LabeledEditQ->isVisible());
    EXPECT_FALSE(entry->LabeledEditFn->isVisible());
    EXPECT_EQ(entry->LabeledEditFo->EditLabel()->text(), QStringLiteral("     fa"));
    // The caption is a widget of its own and has to be hidden along with its edit.
    EXPECT_FALSE(entry->LabeledEditQ->EditLabel()->isVisible());
}

TEST_F(ElementWindowsTest, KindChoiceShowsItsFieldsAndChecksThem)
{
    Load({{SecondOrderNotch, 1, 1000, 0.5, 2000}});
    list->show();
    DoubleClick(1);
    // In this window setting the text is enough to switch the fields; no handler is called as for
    // the filter type box.
    entry->ComboBoxType->setEditText(QStringLiteral("1st-Ord HPF"));
    EXPECT_FALSE(entry->LabeledEditQ->isVisible());
    EXPECT_FALSE(entry->LabeledEditFn->isVisible());
    EXPECT_EQ(entry->LabeledEditFo->EditLabel()->text(), QStringLiteral("     fa"));
    entry->ComboBoxType->setEditText(QStringLiteral("Lowpass"));  // no kind: fields stay
    EXPECT_FALSE(entry->LabeledEditQ->isVisible());
    entry->ComboBoxType->setEditText(QStringLiteral("2nd-Ord TZF"));
    EXPECT_TRUE(entry->LabeledEditQ->isVisible());
    EXPECT_TRUE(entry->LabeledEditFn->isVisible());

    struct Case {
        const char* kind;
        const char* h;
        const char* fo;
        const char* q;
        const char* fn;
        const char* warning;
    };
    // Zero and negative values are both refused. One field is wrong in each case, and the message
    // names the frequency as the kind does: fa for first order, fo for second.
    const Case cases[] = {
        {" ", "1", "1", "1", "1", "Type を指定すること"},
        {"2nd-Ord TZF", "0", "1", "1", "1", "H > 0 であること"},
        {"2nd-Ord TZF", "-1", "1", "1", "1", "H > 0 であること"},
        {"1st-Ord HPF", "1", "-5", "1", "1", "fa > 0 であること"},
        {"2nd-Ord LPF", "1", "0", "1", "1", "fo > 0 であること"},
        {"2nd-Ord LPF", "1", "1", "-1", "1", "Q > 0 であること"},
        {"2nd-Ord TZF", "1", "1", "1", "0", "fn > 0 であること"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        Type(c.kind, c.h, c.fo, c.q, c.fn);
        testing::ModalRecorder recorder;
        entry->ButtonOK->click();
        ASSERT_EQ(recorder.dialogs().size(), 1u);
        EXPECT_EQ(recorder.dialogs()[0].text, QString::fromUtf8(c.warning));
        EXPECT_EQ(recorder.dialogs()[0].icon, QMessageBox::Warning);
        EXPECT_FALSE(entry->isVisible());  // OK closes all the same
        // OK has closed the window, so it is opened again for the next case.
        DoubleClick(1);
    }
    // The blank kind wrote nothing; the others wrote their cells up to the failed check.
    EXPECT_EQ(Shown(1, 1), QStringLiteral("2nd-Ord TZF"));
    // The refused 0 of the last case is in the grid, so a cell is written before its value is
    // checked.
    EXPECT_EQ(Shown(1, 5), QStringLiteral("  0.00000 "));
}

TEST_F(ElementWindowsTest, AStoredEntryJoinsTheListButNotYetTheTable)
{
    Load({{FirstOrderLowPass, 1, 100, 0, 0},
          {FirstOrderLowPass, 2, 200, 0, 0},
          {FirstOrderLowPass, 3, 300, 0, 0}});
    list->show();
    // Row 6 is empty and leaves a gap after the three elements. The title still says 6, but the
    // stored entry goes to row 4, the first free one.
    DoubleClick(6);
    EXPECT_EQ(entry->GroupBoxData->title(), QString::fromUtf8(" 伝達関数 6"));
    EXPECT_EQ(entry->LabeledEditH->text(), QString());
    Type("2nd-Ord BPF", "2", "1k", "5", "9");
    {
        testing::ModalRecorder recorder;
        entry->ButtonOK->click();
        EXPECT_TRUE(recorder.dialogs().empty());
    }
    EXPECT_FALSE(entry->isVisible());
    EXPECT_EQ(Shown(4, 1), QStringLiteral("2nd-Ord BPF"));
    EXPECT_EQ(Shown(4, 4), QStringLiteral("   5.00000"));
    // The 9 typed for fn is dropped, as a band pass has no such value.
    EXPECT_EQ(Shown(4, 5), QString());
    EXPECT_EQ(Shown(6, 1), QString());
    EXPECT_EQ(ElementTable.ElementCountValue(), 3.0);
    list->ButtonOK->click();
    EXPECT_EQ(ElementTable.ElementCountValue(), 4.0);
    // Three first-order elements and the new second-order one: 3 * 1 + 2 = 5. The new element's
    // row 4 is slot 5 of the table.
    EXPECT_EQ(ElementTable.TotalOrder(), 5.0);
    EXPECT_EQ(ElementTable.Fo[5], 1000.0);
}

TEST_F(ElementWindowsTest, EnterInAValueFieldDrawsTheEntry)
{
    Load({{SecondOrderNotch, 1, 1000, 0.5, 2000}});
    list->show();
    DoubleClick(1);
    ShowActive(entry);
    entry->LabeledEditH->setFocus();
    entry->LabeledEditH->setText(QStringLiteral("3"));
    QTest::keyClick(entry->LabeledEditH, Qt::Key_Up);  // nothing before it
    EXPECT_EQ(QApplication::focusWidget(), entry->LabeledEditH);
    // Enter does two things here: it applies the entry as Draw does, and it moves on to the next
    // field.
    QTest::keyClick(entry->LabeledEditH, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), entry->LabeledEditFo);
    EXPECT_EQ(ElementTable.H[2], 3.0);
    // fn is twice fo, so the gain is divided by 2^2 = 4, and its square by 16: 3 * 3 / 16.
    EXPECT_EQ(GainSquared[2], 9.0 / 16.0);
    EXPECT_TRUE(entry->isVisible());

    entry->LabeledEditFn->setFocus();
    entry->LabeledEditFn->setText(QStringLiteral("500"));
    QTest::keyClick(entry->LabeledEditFn, Qt::Key_Return);
    // fn is the last field, so the focus stays, but the entry is applied all the same.
    EXPECT_EQ(QApplication::focusWidget(), entry->LabeledEditFn);
    EXPECT_EQ(ElementTable.Fn[2], 500.0);
    // fn = 500 is now below fo = 1000, so there is no division and the result is 3 * 3 = 9.
    EXPECT_EQ(GainSquared[2], 9.0);  // a high-pass notch now: H applies as it is

    // Enter in the kind box applies nothing.
    entry->LabeledEditH->setText(QStringLiteral("7"));
    QTest::keyClick(entry->ComboBoxType, Qt::Key_Return);
    EXPECT_EQ(ElementTable.H[2], 3.0);
}

TEST_F(ElementWindowsTest, DrawAfterAFailedCheckStillDrawsWhatWasWritten)
{
    Load({{SecondOrderLowPass, 1, 1000, 0.5, 0}});
    list->show();
    DoubleClick(1);
    Type("2nd-Ord LPF", "2", "0", "0.5");
    {
        testing::ModalRecorder recorder;
        entry->Button1->click();
        ASSERT_EQ(recorder.dialogs().size(), 1u);
        EXPECT_EQ(recorder.dialogs()[0].text, QString::fromUtf8("fo > 0 であること"));
    }
    EXPECT_EQ(ElementTable.H[2], 2.0);
    EXPECT_EQ(ElementTable.Fo[2], 0.0);
    // The plot shows the new gain, 2 * 2 = 4, although the check failed: the warning ends the
    // checking but not the redraw. A low pass can be drawn with fo 0, unlike the notch below.
    EXPECT_EQ(GainSquared[2], 4.0);
    EXPECT_TRUE(entry->isVisible());

    // A notch with its fo left empty is accepted; its redraw faults and is reported, and the
    // table keeps what was read.
    Type("2nd-Ord TZF", "1", "", "0.5", "2k");
    testing::ModalRecorder recorder;
    entry->Button1->click();
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    // The icon tells the two kinds of message apart: Warning for a value refused by the checks,
    // Critical for a fault in the calculation.
    EXPECT_EQ(recorder.dialogs()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(ElementTable.Type[2], double(SecondOrderNotch));
    EXPECT_EQ(ElementTable.Fn[2], 2000.0);
    EXPECT_TRUE(entry->isVisible());
}

TEST_F(ElementWindowsTest, DeleteRemovesTheRowOnlyWhenConfirmed)
{
    Load({{FirstOrderLowPass, 1, 100, 0, 0},
          {SecondOrderLowPass, 2, 200, 0.5, 0},
          {SecondOrderNotch, 3, 300, 0.6, 600},
          {FirstOrderHighPass, 4, 400, 0, 0}});
    list->show();
    DoubleClick(2);
    {
        // The recorder answers the question with the button given here, so first nothing may
        // change, and with Yes below the row goes.
        testing::ModalRecorder recorder(QMessageBox::No);
        entry->ButtonDel->click();
        ASSERT_EQ(recorder.dialogs().size(), 1u);
        EXPECT_EQ(recorder.dialogs()[0].text, QString::fromUtf8("削除してもよろしいですか?"));
        EXPECT_EQ(recorder.dialogs()[0].icon, QMessageBox::Question);
        EXPECT_EQ(recorder.dialogs()[0].buttons.size(), 2u);
    }
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(Shown(2, 1), QStringLiteral("2nd-Ord LPF"));
    {
        testing::ModalRecorder recorder(QMessageBox::Yes);
        entry->ButtonDel->click();
    }
    EXPECT_FALSE(entry->isVisible());
    // Row 1 stays, rows 3 and 4 move up to 2 and 3 with their cells, and the old last row is
    // emptied, so no gap is left in the list.
    EXPECT_EQ(Shown(1, 2), QStringLiteral("   1.00000"));
    EXPECT_EQ(Shown(2, 1), QStringLiteral("2nd-Ord TZF"));
    EXPECT_EQ(Shown(2, 5), QStringLiteral("600.00000 "));
    EXPECT_EQ(Shown(3, 1), QStringLiteral("1st-Ord HPF"));
    EXPECT_EQ(Shown(4, 1), QString());
    EXPECT_EQ(ElementTable.ElementCountValue(), 4.0);  // until the next Draw or OK
}

TEST_F(ElementWindowsTest, EntryCancelDropsEveryDrawSinceTheListWasLoaded)
{
    Load({{SecondOrderLowPass, 1, 1000, 0.5, 0}});
    const TElementTable loaded = ElementTable;
    list->show();
    DoubleClick(1);
    Type("2nd-Ord LPF", "2", "1k", "0.5");
    // Two Draws with different gains, so that going back one step, to 2, can be told from going
    // back to the loaded 1.
    entry->Button1->click();
    Type("2nd-Ord LPF", "3", "1k", "0.5");
    entry->Button1->click();
    ASSERT_EQ(GainSquared[2], 9.0);
    entry->ButtonCan->click();
    EXPECT_EQ(ElementTable, loaded);
    // Draw must leave the backup alone; if it renewed it, Cancel would return to the last drawn
    // entry.
    EXPECT_EQ(ElementTableBackup, loaded);
    // Unlike the list's own Cancel, this one refills the grid. The list stays open, so it must
    // agree with the restored table.
    EXPECT_EQ(Shown(1, 2), QStringLiteral("   1.00000"));  // the list shows the table again
    EXPECT_EQ(GainSquared[2], 1.0);
    EXPECT_FALSE(entry->isVisible());
    EXPECT_TRUE(list->isVisible());
}

}  // namespace
}  // namespace zemplo::ui
