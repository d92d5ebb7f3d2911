// What every window does with the keyboard and with pasted text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QStyleOptionButton>
#include <QTest>

#include "Application.h"
#include "ProgramWindowsTest.h"
#include "DataIn.h"
#include "Edit.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Main.h"
#include "ModalRecorder.h"

namespace zemplo::ui {
namespace {

// Qt gives keyboard focus only inside the active window, so SetUp waits for activation; if the
// wait fails, the test body is skipped.
class FormInputTest : public ::testing::Test, protected testing::ProgramWindowsHolder {
protected:
    void SetUp() override
    {
        PrepareApplication();
        CreateWindows();
        form = FormMain;
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override
    {
        DestroyWindows();
        // The fault setting and ElementTable outlive the windows, so both are put back for the
        // next test.
        SetArithmeticFaults(false);
        ElementTable = {};
    }
    TFormMain* form = nullptr;
};

TEST_F(FormInputTest, PastedLineBreaksAndControlCharactersAreDropped)
{
    // One labelled value field and one plain range field, since the main window holds both kinds.
    for (QLineEdit* field : {static_cast<QLineEdit*>(form->LabeledEditR1), form->EditSf}) {
        field->clear();
        QApplication::clipboard()->setText(QStringLiteral("1k\r\n[1st LPF]\tR1=9\x01"));
        field->paste();
        EXPECT_EQ(field->text(), QStringLiteral("1k[1st LPF]R1=9"));
        // The typed character lands after the pasted text, so filtering leaves the cursor at the
        // end.
        QTest::keyClicks(field, QStringLiteral("x"));
        EXPECT_EQ(field->text(), QStringLiteral("1k[1st LPF]R1=9x"));
    }
}

TEST_F(FormInputTest, EnterPressesTheFocusedButtonInEveryWindow)
{
    testing::ModalRecorder recorder;
    // Setting an index in code does not emit QComboBox's activated signal, so the change handler
    // is called directly.
    form->ComboBox1->setCurrentIndex(0);
    form->ComboBox1Change();
    form->Button1->setFocus();
    QTest::keyClick(form->Button1, Qt::Key_Return);
    EXPECT_FALSE(form->LabeledEditH->text().isEmpty()) << "計算実行 did not run";

    FormEdit->show();
    FormEdit->ButtonCan->setFocus();
    // Key_Enter is the keypad key and Key_Return the main one; both have to press a button.
    QTest::keyClick(FormEdit->ButtonCan, Qt::Key_Enter);
    EXPECT_FALSE(FormEdit->isVisible());

    FormDataIn->show();
    FormDataIn->ButtonCan->setFocus();
    QTest::keyClick(FormDataIn->ButtonCan, Qt::Key_Return);
    EXPECT_FALSE(FormDataIn->isVisible());

    form->activateWindow();
    form->ButtonExit->setFocus();
    QTest::keyClick(form->ButtonExit, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible()) << "Exit did not close the window";
}

TEST_F(FormInputTest, TheFocusedButtonShowsItsFocusFrame)
{
    // After start-up the focus is on Exit, set by the program rather than by the keyboard.
    ASSERT_TRUE(form->ButtonExit->hasFocus());
    QStyleOptionButton option;
    option.initFrom(form->ButtonExit);
    EXPECT_TRUE(option.state & QStyle::State_HasFocus);
    // Many styles draw the frame only with this flag, which Qt normally sets after keyboard
    // navigation.
    EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange);
}

TEST_F(FormInputTest, TheFieldsMenuIsJapanese)
{
    // createStandardContextMenu hands ownership to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(form->EditSf->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    // With no texts the loop below would pass without checking anything.
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(QStringLiteral("Undo")) || text.contains(QStringLiteral("Paste")) ||
                     text.contains(QStringLiteral("Copy")))
            << text.toStdString();
    }
    // The checks above would also accept some third language, so one Japanese entry is required.
    EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("貼り付け"))) << texts.join(' ').toStdString();
}

}  // namespace
}  // namespace zemplo::ui
