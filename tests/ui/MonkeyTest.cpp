// A seeded monkey: thousands of random user actions over the three windows — hostile text
// typed and pasted into every field, circuits, the compute button, every button and check
// box, the mouse over the plot, keys, the element windows, the copy menu — with every dialog
// answered. It checks what must hold after each action; a failure names its seed and step.
//   ZEMPLO_MONKEY_SEED=N     replays one seed    ZEMPLO_MONKEY_ACTIONS=N  changes the length
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Application.h"
#include "ProgramWindowsTest.h"
#include "Circuits.h"
#include "DataIn.h"
#include "Dialogs.h"
#include "Edit.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Main.h"
#include "ModalRecorder.h"
#include "StringGrid.h"

namespace zemplo::ui {
namespace {

// Mixes valid values with zero, negatives, infinity, extreme exponents, full-width characters,
// line breaks, control characters, half-finished numbers and a run of 300 digits. Picks are made
// by position, so changing the list changes what a given seed replays.
const QStringList Hostile = {
    QStringLiteral("1k"), QStringLiteral("0"), QStringLiteral("-1k"), QStringLiteral("∞"), QStringLiteral("1e308"),
    QStringLiteral("1e-308"), QStringLiteral("nan"), QStringLiteral("0.1u"), QStringLiteral("９９９Ｔ"),
    QStringLiteral("1\r\n[1st LPF]\r\nR1=2"), QStringLiteral("\t\x01\x7f"), QStringLiteral("4,7 k"),
    QStringLiteral("μ"), QStringLiteral("-0"), QStringLiteral("1.5kΩ"), QStringLiteral("99999999999999999999999"),
    QStringLiteral(".5"), QStringLiteral("1e"), QStringLiteral("--"), QString(300, QLatin1Char('9')),
};

// An unset or empty variable gives the fallback. Text that does not start with a number gives 0
// from strtoull, which for the action count means that no step runs.
std::uint64_t EnvNumber(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// A dialog is recognised only by its text, so the comparison uses the same what() strings that the
// program shows for a fault.
bool IsFaultReport(const testing::RecordedDialog& dialog)
{
    for (const FaultKind kind : {FaultKind::InvalidOperation, FaultKind::DivisionByZero, FaultKind::Overflow})
        if (dialog.text == QString::fromUtf8(ArithmeticFault(kind).what()))
            return true;
    return false;
}

class MonkeyTest : public ::testing::Test, protected testing::ProgramWindowsHolder {
protected:
    void SetUp() override
    {
        PrepareApplication();
        CreateWindows();
        // Only the main window is opened here. The element windows start hidden, and the actions
        // aimed at them do nothing until an earlier step has opened them.
        FormMain->show();
    }
    void TearDown() override
    {
        DestroyWindows();
        SetArithmeticFaults(false);
        ElementTable = {};
    }
};

TEST_F(MonkeyTest, ThousandsOfRandomActionsKeepTheProgramSound)
{
    const std::uint64_t seed = EnvNumber("ZEMPLO_MONKEY_SEED", 20261216);
    const std::uint64_t actions = EnvNumber("ZEMPLO_MONKEY_ACTIONS", 20000);
    // The standard fixes the sequence of this generator, and pick uses a plain remainder because
    // the results of the library's distributions vary between implementations. n must not be zero.
    std::mt19937_64 random(seed);
    const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    // One recorder serves the whole run and keeps every dialog, so each step notes the count
    // beforehand and looks only at the entries added since.
    testing::ModalRecorder recorder;
    TFormMain* form = FormMain;
    const std::vector<QLineEdit*> ranges = {form->EditMaxL, form->EditMinL, form->EditEf, form->EditSf};

    for (std::uint64_t step = 0; step < actions; ++step) {
        SCOPED_TRACE(::testing::Message() << "replay with ZEMPLO_MONKEY_SEED=" << seed << ", step " << step);
        const std::size_t dialogsBefore = recorder.dialogs().size();
        // The bounds as they were before the action, needed to tell whether a navigation button
        // changed a readable bound into an unreadable one.
        QStringList rangesBefore;
        for (QLineEdit* field : ranges)
            rangesBefore << field->text();
        bool navigation = false;
        QElapsedTimer clock;
        clock.start();
        std::string action;
        switch (pick(22)) {  // the cases' weights are their counts
        case 0: case 1: {  // type or paste into a value field of a window
            std::vector<QLineEdit*> fields;
            // Only visible, editable fields qualify, as for a real user. Range fields are left out
            // because replacing a selection with text the field filters away could empty them,
            // which the check after each step forbids.
            for (QWidget* window : {static_cast<QWidget*>(form), static_cast<QWidget*>(FormEdit),
                                    static_cast<QWidget*>(FormDataIn)})
                for (QLineEdit* field : window->findChildren<QLineEdit*>())
                    if (field->isVisible() && !field->isReadOnly() &&
                        std::find(ranges.begin(), ranges.end(), field) == ranges.end())
                        fields.push_back(field);
            // Leaving the switch early does not skip the checks below; the step simply counts as
            // one without an action.
            if (fields.empty())
                break;
            QLineEdit* field = fields[pick(fields.size())];
            action = "type into " + field->objectName().toStdString();
            // One time in three the new text replaces the old; otherwise it is inserted at the
            // cursor, so fields can pile up long mixtures.
            if (pick(3) == 0)
                field->selectAll();
            if (pick(2) == 0) {
                QApplication::clipboard()->setText(Hostile[qsizetype(pick(Hostile.size()))]);
                field->paste();
            } else {
                field->insert(Hostile[qsizetype(pick(Hostile.size()))]);
            }
            break;
        }
        case 2: {  // add to a range field (the monkey never empties one)
            QLineEdit* field = ranges[pick(ranges.size())];
            action = "extend " + field->objectName().toStdString();
            const QStringList bits = {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("k"), QStringLiteral("m"),
                                      QStringLiteral("."), QStringLiteral("-"), QStringLiteral("e9")};
            // The + 1 allows the position behind the last character; with the text 10k the cursor
            // can be at 0 to 3.
            field->setCursorPosition(int(pick(std::size_t(field->text().size()) + 1)));
            field->insert(bits[qsizetype(pick(bits.size()))]);
            break;
        }
        case 3: {
            // Shifts the pick down by one, so that -1, no circuit, is as likely as any single
            // circuit.
            const int index = int(pick(CircuitCount + 1)) - 1;
            action = "choose circuit " + std::to_string(index);
            form->ComboBox1->setCurrentIndex(index);
            // The signal is emitted by hand because setCurrentIndex does not count as a user's
            // choice.
            emit form->ComboBox1->activated(index);
            break;
        }
        case 4: case 5:
            action = "計算実行";
            form->Button1->click();
            break;
        case 6: case 7: {
            TBitBtn* button = pick(2) ? form->BitBtnF[pick(4)] : form->BitBtnL[pick(4)];
            action = "click " + button->objectName().toStdString();
            // Marks the step for the bound check below, which applies only to these buttons;
            // typing may put anything into a range field.
            navigation = true;
            button->click();
            break;
        }
        case 8:
            action = "check box";
            (pick(2) ? form->CheckBoxLog : form->CheckBoxRev)->click();
            break;
        case 9: case 10: case 11: {
            // x runs from -10 to 509 and y from -10 to 349, so the points also fall outside the
            // 497 by 332 plot on every side.
            const QPoint at(int(pick(520)) - 10, int(pick(360)) - 10);
            action = "mouse at " + std::to_string(at.x()) + "," + std::to_string(at.y());
            emit form->ImageGraph->MouseEnter();
            emit form->ImageGraph->MouseMove(at);
            if (pick(8) == 0)
                emit form->ImageGraph->Click();
            if (pick(8) == 0)
                emit form->ImageGraph->MouseLeave();
            break;
        }
        case 12: {
            static const int keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab};
            QWidget* target = pick(2) ? static_cast<QWidget*>(ranges[pick(ranges.size())])
                                      : static_cast<QWidget*>(form->LabeledEditR1);
            if (!target->isVisible())
                break;
            action = "key on " + target->objectName().toStdString();
            // Focus is set first, since a key meant to move it needs a known starting point.
            target->setFocus();
            QTest::keyClick(target, Qt::Key(keys[pick(5)]));
            break;
        }
        case 13:
            action = "open the element list";
            if (!FormEdit->isVisible()) {
                // A direct call has nothing above it to catch an arithmetic fault, so Guarded
                // reports it as a dialog. The list is filled before the window appears.
                Guarded([this] { FormEdit->FillElementList(false); });
                FormEdit->show();
            }
            break;
        case 14: case 15: {
            if (!FormEdit->isVisible())
                break;
            QPushButton* buttons[] = {FormEdit->ButtonOK, FormEdit->ButtonCan, FormEdit->ButtonUp, FormEdit->ButtonDown};
            QPushButton* button = buttons[pick(4)];
            action = "list " + button->objectName().toStdString();
            button->click();
            break;
        }
        case 16: {
            if (!FormEdit->isVisible())
                break;
            action = "list row";
            Guarded([&] {
                // The cell is selected before the click handlers run, as a mouse click would do.
                // Rows run from 1 to 31 and columns from 0 to 5, and one click in three becomes a
                // double click.
                FormEdit->StringGrid1->SetCurrentCell(int(pick(31)) + 1, int(pick(6)));
                FormEdit->StringGrid1Click();
                if (pick(3) == 0)
                    FormEdit->StringGrid1DblClick();
            });
            break;
        }
        case 17: case 18: {
            if (!FormDataIn->isVisible())
                break;
            QPushButton* buttons[] = {FormDataIn->Button1, FormDataIn->ButtonOK, FormDataIn->ButtonDel,
                                      FormDataIn->ButtonCan};
            QPushButton* button = buttons[pick(4)];
            action = "entry " + button->objectName().toStdString();
            button->click();
            break;
        }
        case 19: {
            QComboBox* combo = pick(2) ? FormDataIn->ComboBoxType : (pick(2) ? FormEdit->ComboBoxFtype : FormEdit->ComboBoxAt);
            // The count check also protects the pick below, which would divide by zero for an
            // empty list.
            if (!combo->isVisible() || combo->count() == 0)
                break;
            const int index = int(pick(std::size_t(combo->count())));
            action = "choose in " + combo->objectName().toStdString();
            combo->setCurrentIndex(index);
            emit combo->activated(index);
            break;
        }
        case 20:
            // A copy happens in about one step of 22 * 20 = 440, or some 45 times in the default
            // run.
            if (pick(20) == 0) {
                action = "copy the window";
                form->Cm1->trigger();
            }
            break;
        default:
            action = "activate the main window";
            form->activateWindow();
            break;
        }
        // Queued events are handled inside the step, so their time, dialogs and effects are
        // charged to the action that caused them.
        QCoreApplication::processEvents();

        // The checks are fatal, so the run ends at the first broken rule and the trace names the
        // step that broke it.
        ASSERT_LT(clock.elapsed(), 2000) << action << " hung";
        int faults = 0;
        // Invalid-input messages are not counted; only a repeated arithmetic fault report fails
        // the step.
        for (std::size_t i = dialogsBefore; i < recorder.dialogs().size(); ++i)
            faults += IsFaultReport(recorder.dialogs()[i]);
        ASSERT_LE(faults, 1) << action << " reported a fault more than once";
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            const QLineEdit* field = ranges[i];
            ASSERT_FALSE(field->text().isEmpty()) << action << " emptied " << field->objectName().toStdString();
            // A navigation button never writes a bound its field cannot hold.
            if (navigation && !rangesBefore[qsizetype(i)].contains(QLatin1Char('*'))) {
                // A star that was there before the click is not blamed on the button; only a newly
                // written one fails.
                ASSERT_FALSE(field->text().contains(QLatin1Char('*')))
                    << action << " wrote an unreadable bound into " << field->objectName().toStdString();
            }
        }
        // All slots of the five columns are scanned, used or not. Infinity passes, because only
        // NaN is ruled out here.
        for (const SlotColumn* column :
             {&ElementTable.Type, &ElementTable.H, &ElementTable.Fo, &ElementTable.Q, &ElementTable.Fn})
            for (const double value : *column)
                ASSERT_FALSE(std::isnan(value)) << action << " left NaN in the element table";
    }
}

}  // namespace
}  // namespace zemplo::ui
