// The tool windows reached from the main window's right-click menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "Application.h"
#include "DataIn.h"
#include "Edit.h"
#include "ElementEditor.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Main.h"
#include "PlotMath.h"
#include "ModalRecorder.h"

namespace zemplo::ui {
namespace {

class ToolWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareApplication();
        CreateWindows();
        main = FormMain;
    }
    void TearDown() override
    {
        DestroyWindows();
        SetArithmeticFaults(false);
        ElementTable = {};
        ElementTableBackup = {};
        GainSquared = {};
    }
    void ShowMain()
    {
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
    // Runs the menu command of that name, as a click on the item does.
    void Choose(const char* name)
    {
        QAction* action = main->PopupMenu1->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    TFormMain* main = nullptr;
};

TEST_F(ToolWindowsTest, TheMenuKeepsItsTwoCommandsFirstAndListsTheToolsAfterASeparator)
{
    QStringList texts;
    for (const QAction* action : main->PopupMenu1->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8("フォームをコピー(&C)"), QString::fromUtf8("フォームを印刷(&P)"),
                                  QStringLiteral("-"), QString::fromUtf8("素子一覧(&E)…")}));
}

TEST_F(ToolWindowsTest, TheListOpensOverTheTableCentredOnTheMainWindowWithoutBlockingIt)
{
    ElementTable.FilterTypeCode() = 3;
    ElementTable.ReferenceFrequency() = 1000;
    ElementTable.Bandwidth() = 200;
    ElementTable.Type[2] = SecondOrderBandPass;
    ElementTable.H[2] = 1;
    ElementTable.Fo[2] = 1000;
    ElementTable.Q[2] = 5;
    ElementTable.ElementCountValue() = 1;
    ElementTable.TotalOrder() = 2;
    ShowMain();
    main->move(100, 80);

    Choose("Em1");
    ASSERT_TRUE(FormEdit->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(FormEdit->ComboBoxFtype->currentText(), QStringLiteral("BPF"));
    EXPECT_EQ(FormEdit->StringGrid1->Cells().Cell(1, KindColumn), u"2nd-Ord BPF");
    EXPECT_EQ(ElementTableBackup, ElementTable);  // Cancel has its copy
    const QRect over = main->frameGeometry(), own = FormEdit->frameGeometry();
    EXPECT_EQ(own.topLeft(), QPoint(over.left() + over.width() / 2 - own.width() / 2,
                                    over.top() + over.height() / 2 - own.height() / 2));

    // Typed but not read back: choosing the command again only brings the window forward.
    FormEdit->LabeledEditAp->setText(QStringLiteral("0.5"));
    Choose("Em1");
    EXPECT_EQ(FormEdit->LabeledEditAp->text(), QStringLiteral("0.5"));

    // The main window still takes its own commands.
    main->EditSf->setText(QStringLiteral("200"));
    main->RedrawPlot();
    EXPECT_EQ(PlotState.FreqMin, 200.0);
}

TEST_F(ToolWindowsTest, ClosingTheMainWindowEndsTheProgramWhateverElseIsOpen)
{
    ShowMain();
    Choose("Em1");
    ElementEditor->EditRow(1);  // the entry window too
    ASSERT_TRUE(FormEdit->isVisible());
    ASSERT_TRUE(FormDataIn->isVisible());
    bool closed = false;
    QTimer::singleShot(0, main, [&] { closed = main->close(); });
    QTimer::singleShot(5000, qApp, [] { QApplication::exit(1); });  // not ended: fail, not hang
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace zemplo::ui
