/*
 * Drives the main window through its widgets and handlers and checks its layout, the panel of each
 * circuit, the focus order, file drops, closing and the calculation. Each test gets new windows
 * and usually picks a circuit first, which loads that circuit's remembered texts into the value
 * fields. The calculation tests then fill in values, run the compute handler, and compare the
 * result fields with InputTexts and ElementTable. Those two tables and the arithmetic fault
 * setting are shared by the whole process, so they are reset after each test. Tests that depend on
 * focus must show and activate the window themselves.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QTest>

#include "Application.h"
#include "ProgramWindowsTest.h"
#include "Circuits.h"
#include "DataIn.h"
#include "ElementTable.h"
#include "Edit.h"
#include "Dialogs.h"
#include "FpFault.h"
#include "Main.h"
#include "ModalRecorder.h"

namespace zemplo::ui {
namespace {

// SetUp leaves the main window unshown, so tests that do not call ShowActive must ask isHidden():
// isVisible() is false for every child of an unshown window.
class MainWindowTest : public ::testing::Test, protected testing::ProgramWindowsHolder {
protected:
    void SetUp() override
    {
        PrepareApplication();
        CreateWindows();
        // The windows belong to the holder, and this pointer is valid only until DestroyWindows.
        // The texts below are set after the windows exist, so the fields show them only once
        // Select has run.
        form = FormMain;
        // Texts that name their entry: "tA" for entry 0, "tB" for 1, ...
        for (int i = 0; i < InputTextCount; ++i)
            InputTexts[i] = std::u16string{u't', char16_t(u'A' + i)};
    }
    void TearDown() override
    {
        DestroyWindows();
        SetArithmeticFaults(false);
        InputTexts = {};
        ElementTable = {};
    }
    // Stands in for a user's choice: setCurrentIndex does not emit activated, so the handler is
    // called by hand. An index of -1 selects no circuit.
    void Select(int index)
    {
        form->ComboBox1->setCurrentIndex(index);
        form->ComboBox1Change();
    }
    // Activation is asynchronous, so the wait must come before any focus check; without it
    // focusWidget() could still be null.
    void ShowActive()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    TFormMain* form = nullptr;
};

TEST_F(MainWindowTest, FixedWindowWithVersionedCaption)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zemplo Ver1.02"));
    EXPECT_EQ(form->size(), QSize(821, 434));
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form->LabelFreq->pos(), QPoint(425, 343));
    // Creating the windows leaves floating-point faults switched on, which is why TearDown
    // switches them off again.
    EXPECT_TRUE(ArithmeticFaultsOn());
    // The element windows exist, hidden; the main window opens neither.
    ASSERT_NE(FormEdit, nullptr);
    ASSERT_NE(FormDataIn, nullptr);
    ShowActive();
    EXPECT_FALSE(FormEdit->isVisible());
    EXPECT_FALSE(FormDataIn->isVisible());
}

TEST_F(MainWindowTest, ControlsSitWhereTheLayoutPutsThem)
{
    // A null text means that only the geometry is checked for that control.
    struct Row { const char* name; QRect place; const char* text; };
    const Row rows[] = {
        {"ImageGraph", {313, 8, 497, 332}, nullptr},
        {"EditMaxL", {343, 379, 55, 21}, "20"},
        {"EditMinL", {343, 401, 55, 21}, "-60"},
        {"EditEf", {489, 379, 65, 21}, "10k"},
        {"EditSf", {489, 401, 65, 21}, "100"},
        {"CheckBoxLog", {629, 381, 80, 17}, "Log目盛"},
        {"CheckBoxRev", {629, 403, 90, 17}, "逆方向移動"},
        {"ButtonExit", {752, 399, 58, 25}, "Exit"},
        {"BitBtnL3", {424, 378, 20, 23}, nullptr},
        {"BitBtnF2", {560, 400, 24, 23}, nullptr},
        {"GroupBox1", {8, 16, 289, 289}, " 入力データ"},
        {"GroupBox2", {8, 324, 289, 100}, " 計算結果 "},
        {"ComboBox1", {87, 24, 105, 26}, nullptr},
        {"Button1", {205, 24, 65, 25}, "計算実行"},
        {"LabeledEditC3", {180, 108, 90, 21}, nullptr},
        {"LabeledEditFn", {167, 56, 90, 21}, nullptr},
        {"Image6", {4, 160, 280, 120}, nullptr},
        {"LabelLebel", {338, 363, 65, 13}, "振幅(dB)"},
        {"Label2", {461, 405, 24, 13}, "下限"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Controls are found by object name, so renaming one breaks this lookup even when its
        // member pointer is unchanged.
        auto* widget = form->findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), row.place);
        if (!row.text)
            continue;
        // Labels, buttons, check boxes and line edits have a text property. A QGroupBox has none,
        // so the value comes back empty and its title is read instead.
        QString text = widget->property("text").toString();
        if (text.isEmpty())
            text = widget->property("title").toString();
        EXPECT_EQ(text, QString::fromUtf8(row.text));
    }
    EXPECT_EQ(form->EditMaxL->toolTip(), QString::fromUtf8("単位(dB)"));
    EXPECT_EQ(form->CheckBoxRev->toolTip(), QString::fromUtf8("上下左右を視点移動"));
    EXPECT_TRUE(form->CheckBoxLog->isChecked());
    EXPECT_EQ(form->ComboBox1->count(), 7);
    EXPECT_EQ(form->ComboBox1->itemText(5), QString::fromUtf8("2次のBPF 2"));
    // Without a focus policy, a click on a navigation button leaves the focus in the field where
    // the user was working.
    for (TBitBtn* button : form->BitBtnL)
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    // Every control but the circuit selector writes in the window's 11-pixel font.
    for (QWidget* widget : {static_cast<QWidget*>(form->LabeledEditR1), static_cast<QWidget*>(form->Label3),
                            static_cast<QWidget*>(form->LabeledEditH), static_cast<QWidget*>(form->Button1),
                            static_cast<QWidget*>(form->EditMaxL)})
        EXPECT_EQ(widget->font().pixelSize(), 11) << widget->objectName().toStdString();
    EXPECT_EQ(form->ComboBox1->font().pixelSize(), 12);
}

TEST_F(MainWindowTest, CircuitChangeShowsThePanelOfTheCircuit)
{
    struct Row {
        int index;
        const char* visible;   // value fields shown, in field order R1 R2 R3 C1 C2 C3 k
        const char* texts;     // InputTexts letter per shown field, '-' for "--"
        bool q, fn;
        const char* label;
    };
    // The letters follow the layout of InputTexts: circuits 0 and 1 own three entries each,
    // circuits 2 to 5 own five each, and circuit 6 owns three. Circuit 2 therefore starts at entry
    // 6, letter G, and circuit 6 starts at 3 + 3 + 4 * 5 = 26.
    const Row rows[] = {
        {0, "R1 R2 C1", "ABC", false, false, "fa"},
        {1, "R1 R2 C1", "DEF", false, false, "fa"},
        {2, "R1 R2 R3 C1 C2", "GHIJK", true, false, "fo"},
        {3, "R1 R2 R3 C1 C2", "LMNOP", true, false, "fo"},
        {4, "R1 R2 R3 C1 C2", "QRSTU", true, false, "fo"},
        {5, "R1 R2 R3 C1 C2", "VWXYZ", true, false, "fo"},
        {6, "R1 R2 R3 C1 C2 C3 k", "A--B--C", true, true, "fo"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        // Old results are planted first, so that the emptiness check at the end of the loop proves
        // that the circuit change cleared them.
        for (TLabeledEdit* result : {form->LabeledEditH, form->LabeledEditFaFo, form->LabeledEditQ,
                                     form->LabeledEditFn})
            result->setText(QStringLiteral("old"));
        Select(row.index);

        const QStringList visible = QString::fromLatin1(row.visible).split(' ');
        int shown = 0;
        // Hidden fields are checked too, so a field left over from the previous circuit fails the
        // test.
        for (int f = 0; f < FieldCount; ++f) {
            TLabeledEdit* field = form->ValueField(f);
            const QString label = QString::fromUtf16(FieldLabel(Field(f)).data(),
                                                     qsizetype(FieldLabel(Field(f)).size()));
            SCOPED_TRACE(label.toStdString());
            EXPECT_EQ(!field->isHidden(), visible.contains(label));
            if (field->isHidden())
                continue;
            // shown advances only for visible fields, because hidden ones have already been
            // skipped; the letters therefore line up with the visible list and not with f.
            const char letter = row.texts[shown++];
            if (letter == '-') {
                EXPECT_EQ(field->text(), QStringLiteral("--"));
                EXPECT_TRUE(field->isReadOnly());
            } else {
                // Circuit 6's letters restart at its own first entry (index 26 = 'A' + 26).
                const int entry = row.index == 6 ? 26 + (letter - 'A') : letter - 'A';
                // For circuit 6 the field k has letter C, so entry is 26 + 2 = 28 and the expected
                // text is "t" followed by the character 28 places after A, which is "]".
                EXPECT_EQ(field->text(), QStringLiteral("t") + QChar(u'A' + entry));
                EXPECT_FALSE(field->isReadOnly());
            }
        }
        EXPECT_EQ(!form->LabeledEditQ->isHidden(), row.q);
        EXPECT_EQ(!form->LabeledEditFn->isHidden(), row.fn);
        EXPECT_EQ(form->LabeledEditFaFo->EditLabel()->text(), QString::fromLatin1(row.label));
        // The picture with the circuit's own index is the only one shown.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(!form->Images[i]->isHidden(), i == row.index);
        for (TLabeledEdit* result : {form->LabeledEditH, form->LabeledEditFaFo, form->LabeledEditQ,
                                     form->LabeledEditFn})
            EXPECT_TRUE(result->text().isEmpty());
    }
}

TEST_F(MainWindowTest, TwinTFieldsBecomeEditableAgainOnTheNextCircuit)
{
    // On the twin-T R2 is a derived, read-only field, so the next circuit has to undo both the
    // lock and the dashes.
    Select(6);
    form->LabeledEditR2->setText(QStringLiteral("--"));
    Select(0);
    EXPECT_FALSE(form->LabeledEditR2->isReadOnly());
    EXPECT_EQ(form->LabeledEditR2->text(), QStringLiteral("tB"));
    EXPECT_TRUE(form->LabeledEditK->isHidden());
    EXPECT_TRUE(form->LabeledEditC3->isHidden());
}

TEST_F(MainWindowTest, NoCircuitSelectedLeavesTheValueFieldsAlone)
{
    Select(2);
    form->LabeledEditR3->setText(QStringLiteral("typed"));
    form->LabeledEditH->setText(QStringLiteral("1.000"));
    // With no circuit there are no remembered texts to load: the typed value and the field's
    // visibility stay, while results, Q and pictures are still cleared away.
    Select(-1);
    EXPECT_EQ(form->CircuitIndex(), -1);
    EXPECT_FALSE(form->LabeledEditR3->isHidden());
    EXPECT_EQ(form->LabeledEditR3->text(), QStringLiteral("typed"));
    EXPECT_TRUE(form->LabeledEditH->text().isEmpty());
    EXPECT_TRUE(form->LabeledEditQ->isHidden());
    EXPECT_EQ(form->LabeledEditFaFo->EditLabel()->text(), QStringLiteral("fo"));
    for (TImage* image : form->Images)
        EXPECT_TRUE(image->isHidden());
}

TEST_F(MainWindowTest, EnterAndArrowsWalkTheTabOrder)
{
    Select(0);
    ShowActive();
    EXPECT_EQ(QApplication::focusWidget(), form->ButtonExit);

    form->EditMaxL->setFocus();
    // The list is a full circle that starts after EditMaxL and ends on it again, so the wrap at
    // the end of the chain is covered as well.
    const std::vector<QWidget*> expected = {
        form->EditMinL, form->EditEf, form->EditSf, form->CheckBoxLog, form->CheckBoxRev,
        form->ButtonExit, form->ComboBox1, form->Button1, form->LabeledEditR1, form->LabeledEditR2,
        form->LabeledEditC1, form->LabeledEditH, form->LabeledEditFaFo, form->EditMaxL,
    };
    // Enter and arrow-down move on from the range fields; Tab follows the same chain elsewhere.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The sender is read anew each time, so every key goes to the control the previous step
        // reached.
        QWidget* from = QApplication::focusWidget();
        SCOPED_TRACE(from->objectName().toStdString());
        const bool rangeField = from == form->EditMaxL || from == form->EditMinL ||
                                from == form->EditEf || from == form->EditSf;
        // The four range fields come first, so i = 0 and 2 send Return from EditMaxL and EditEf,
        // and i = 1 and 3 send Down from EditMinL and EditSf. From i = 4 on the key is Tab.
        QTest::keyClick(from, rangeField ? (i % 2 ? Qt::Key_Down : Qt::Key_Return) : Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected[i]);
    }
    // Arrow-up wraps round to the last focusable control (Q and fn are hidden for this circuit).
    QTest::keyClick(form->EditMaxL, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), form->LabeledEditFaFo);
    form->EditEf->setFocus();
    QTest::keyClick(form->EditEf, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), form->EditMinL);
}

TEST_F(MainWindowTest, TabRunsDownTheValueColumnsThenThroughTheResults)
{
    Select(6);  // the twin-T shows every value field and every result field
    ShowActive();
    // The walk starts on Exit, where the focus is after start-up. The read-only R2, R3, C2 and C3
    // remain tab stops.
    const std::vector<QWidget*> expected = {
        form->ComboBox1, form->Button1, form->LabeledEditR1, form->LabeledEditR2, form->LabeledEditR3,
        form->LabeledEditC1, form->LabeledEditC2, form->LabeledEditC3, form->LabeledEditK,
        form->LabeledEditH, form->LabeledEditFaFo, form->LabeledEditQ, form->LabeledEditFn, form->EditMaxL,
    };
    for (QWidget* next : expected) {
        QWidget* from = QApplication::focusWidget();
        SCOPED_TRACE(from->objectName().toStdString());
        QTest::keyClick(from, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

// Value fields differ from the range fields here: Enter must neither move the focus nor change the
// text.
TEST_F(MainWindowTest, EnterInALabelledEditDoesNothing)
{
    Select(0);
    ShowActive();
    form->LabeledEditR1->setFocus();
    form->LabeledEditR1->setText(QStringLiteral("1k"));
    QTest::keyClick(form->LabeledEditR1, Qt::Key_Return);
    QTest::keyClick(form->LabeledEditR1, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), form->LabeledEditR1);
    EXPECT_EQ(form->LabeledEditR1->text(), QStringLiteral("1k"));
    // setText left the cursor at the end, so the digit gives 1k5; a lost focus or a selected text
    // would give something else.
    QTest::keyClick(form->LabeledEditR1, Qt::Key_5);
    EXPECT_EQ(form->LabeledEditR1->text(), QStringLiteral("1k5"));
}

TEST_F(MainWindowTest, FocusReturnsToExitAfterAMessage)
{
    Select(0);
    ShowActive();
    form->LabeledEditR1->setFocus();
    // A real modal round trip: the dialog takes the activation, and gives it back on closing.
    SetModalHook([](QDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.accept();
        return dialog.result();
    });
    form->ShowInvalidInput();
    // The hook is global and would go on answering later dialogs, so it is removed as soon as the
    // message is done.
    SetModalHook({});
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(QApplication::focusWidget(), form->ButtonExit);
}

TEST_F(MainWindowTest, InvalidInputMessage)
{
    // The recorder answers the box at once; without it the modal dialog would wait for a user.
    testing::ModalRecorder recorder;
    form->ShowInvalidInput();
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(recorder.dialogs()[0].text, QString::fromUtf8("入力データが不正または不足です"));
    EXPECT_EQ(recorder.dialogs()[0].icon, QMessageBox::Critical);
}

TEST_F(MainWindowTest, ADroppedFileIsAcceptedAndChangesNothing)
{
    Select(0);
    // The events keep only a pointer to this object, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/some.ini"))});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The circuit and the first value are compared with what Select(0) loaded, to show that the
    // dropped file was not read into the panel.
    EXPECT_EQ(form->CircuitIndex(), 0);
    EXPECT_EQ(form->LabeledEditR1->text(), QStringLiteral("tA"));
}

TEST_F(MainWindowTest, ExitClosesTheWindow)
{
    ShowActive();
    form->ButtonExit->click();
    EXPECT_FALSE(form->isVisible());
    // Closing only hides the form; the object still exists and can be queried until TearDown.
    EXPECT_TRUE(form->acceptDrops());
}

}  // namespace
}  // namespace zemplo::ui

namespace zemplo::ui {
namespace {

class CalculationTest : public MainWindowTest {
protected:
    // Replaces the texts of the listed fields only. Fields left out keep what Select loaded, such
    // as "tB", so a test must list each input its circuit needs.
    void Type(std::initializer_list<std::pair<TLabeledEdit*, const char*>> texts)
    {
        for (const auto& [field, text] : texts)
            field->setText(QString::fromUtf8(text));
    }
    QString Text(TLabeledEdit* field) { return field->text(); }
};

TEST_F(CalculationTest, ShowsResultsWritesTheElementAndRemembersTheTexts)
{
    testing::ModalRecorder recorder;
    Select(0);
    // An infinite R2 makes the divider gain R2 / (R1 + R2) equal to 1, and the frequency is 1 /
    // (2π * 2200 * 0.1e-6) = 723.432. The trailing space in the results stands where a unit prefix
    // would be.
    Type({{form->LabeledEditR1, "2.2 k"}, {form->LabeledEditR2, "∞"}, {form->LabeledEditC1, "0.1u"}});
    form->Button1Click();
    EXPECT_TRUE(recorder.dialogs().empty());
    EXPECT_EQ(Text(form->LabeledEditH), QStringLiteral("1.000 "));
    EXPECT_EQ(Text(form->LabeledEditFaFo), QStringLiteral("723.432 "));
    // The first element is written to slot 2 of the table.
    EXPECT_EQ(ElementTable.Type[2], 1.0);
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_EQ(InputTexts[0], u"2.2 k");  // as typed, not as computed
    EXPECT_EQ(InputTexts[1], u"∞");
    EXPECT_EQ(InputTexts[3], u"tD");     // other circuits untouched
}

TEST_F(CalculationTest, TwinTShowsItsDerivedComponents)
{
    testing::ModalRecorder recorder;
    Select(6);
    // With k = 2 the expected values are R2 = 2 * 1k, R3 = R1 and R2 in parallel = 666.667, C2 =
    // 100n / 2 and C3 = C1 + C2 = 150n. The notch lies at 1 / (2π * 1k * 100n), about 1.592k.
    Type({{form->LabeledEditR1, "1k"}, {form->LabeledEditC1, "100n"}, {form->LabeledEditK, "2"}});
    form->Button1Click();
    EXPECT_EQ(Text(form->LabeledEditR2), QStringLiteral("2.000k"));
    EXPECT_EQ(Text(form->LabeledEditR3), QStringLiteral("666.667 "));
    EXPECT_EQ(Text(form->LabeledEditC2), QStringLiteral("50.000n"));
    EXPECT_EQ(Text(form->LabeledEditC3), QStringLiteral("150.000n"));
    EXPECT_EQ(Text(form->LabeledEditQ), QStringLiteral("333.333m"));
    EXPECT_EQ(Text(form->LabeledEditFn), QStringLiteral("1.592k"));
    EXPECT_EQ(Text(form->LabeledEditFaFo), QStringLiteral("1.592k"));
    EXPECT_TRUE(form->LabeledEditR2->isReadOnly());
    // Entry 28 is k: circuit 6 starts at 26 and remembers R1, C1 and k, but not the derived
    // fields.
    EXPECT_EQ(InputTexts[28], u"2");
}

TEST_F(CalculationTest, InvalidInputEmptiesTheResultsAndKeepsTheRememberedTexts)
{
    Select(6);
    Type({{form->LabeledEditR1, "1k"}, {form->LabeledEditC1, "100n"}, {form->LabeledEditK, "1"}});
    {
        // This recorder must be gone before the next one is made, because its destructor clears
        // the global hook and would disconnect the newer recorder.
        testing::ModalRecorder quiet;
        form->Button1Click();
    }
    // A copy taken after the good run, to compare slot 2 with once the failed run has touched the
    // table.
    const TElementTable before = ElementTable;
    form->LabeledEditK->setText(QStringLiteral("0"));
    testing::ModalRecorder recorder;
    form->Button1Click();
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(recorder.dialogs()[0].text, QString::fromUtf8("入力データが不正または不足です"));
    for (TLabeledEdit* field : {form->LabeledEditH, form->LabeledEditFaFo, form->LabeledEditQ,
                                form->LabeledEditFn, form->LabeledEditR2, form->LabeledEditC3})
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
    EXPECT_TRUE(form->LabeledEditR2->isReadOnly());
    // The text of the last successful run stays remembered; the rejected 0 is not stored.
    EXPECT_EQ(InputTexts[28], u"1");
    // The header is cleared with one element; slot 2 still holds the earlier element.
    EXPECT_EQ(ElementCount(), 1);
    EXPECT_EQ(ElementTable.TotalOrder(), 0.0);
    EXPECT_EQ(ElementTable.Type[2], before.Type[2]);
    EXPECT_EQ(ElementTable.Fo[2], before.Fo[2]);
}

TEST_F(CalculationTest, AFaultStopsTheCalculationAndKeepsWhatTheFieldsShowed)
{
    Select(0);
    Type({{form->LabeledEditR1, "1k"}, {form->LabeledEditR2, "1k"}, {form->LabeledEditC1, "0.1u"}});
    {
        testing::ModalRecorder quiet;
        form->Button1Click();
    }
    // Equal resistors halve the signal, so 0.5 is shown as 500.000m. This also proves that the
    // fields hold good results before the fault.
    ASSERT_EQ(Text(form->LabeledEditH), QStringLiteral("500.000m"));
    form->LabeledEditR2->setText(QStringLiteral("-1k"));  // R1 + R2 = 0
    testing::ModalRecorder recorder;
    // The handler is called directly here, so Guarded has to catch the arithmetic fault and turn
    // it into a dialog; otherwise the exception would leave the test.
    Guarded([this] { form->Button1Click(); });
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_EQ(recorder.dialogs()[0].text,
              QString::fromUtf8(ArithmeticFault(FaultKind::DivisionByZero).what()));
    // Unlike rejected input, a fault does not empty the results: 3.183k is still the value for 1k
    // and 1k in parallel with 0.1u.
    EXPECT_EQ(Text(form->LabeledEditH), QStringLiteral("500.000m"));
    EXPECT_EQ(Text(form->LabeledEditFaFo), QStringLiteral("3.183k"));
    EXPECT_EQ(InputTexts[1], u"1k");
    EXPECT_EQ(ElementTable.TotalOrder(), 0.0);  // the header was cleared before the fault
}

}  // namespace
}  // namespace zemplo::ui
