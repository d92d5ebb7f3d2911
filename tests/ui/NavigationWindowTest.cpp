// The plot's buttons, check box, Enter in the range fields and the cross-hair, in the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "ProgramWindowsTest.h"
#include "Application.h"
#include "Circuits.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Main.h"
#include "ModalRecorder.h"
#include "PlotMath.h"

namespace zemplo::ui {
namespace {

class NavigationWindowTest : public testing::ProgramWindowsTest {
protected:
    void SetUp() override
    {
        ProgramWindowsTest::SetUp();
        form = FormMain;
    }
    void Calculate()
    {
        testing::ModalRecorder quiet;
        form->Button1Click();  // the first circuit with its defaults: fa 1.592k, 31.83 .. 79.58k Hz
        ASSERT_TRUE(quiet.dialogs().empty());
    }
    QStringList Ranges()
    {
        return {form->EditSf->text(), form->EditEf->text(), form->EditMinL->text(), form->EditMaxL->text()};
    }
    TFormMain* form = nullptr;
};

TEST_F(NavigationWindowTest, ButtonsRewriteTheRangeFieldsAndRedraw)
{
    form->BitBtnF[1]->click();  // F2: to higher frequencies
    EXPECT_EQ(form->EditSf->text(), QStringLiteral("200.0000 "));
    EXPECT_EQ(form->EditEf->text(), QStringLiteral("20.0000k"));
    EXPECT_EQ(PlotState.FreqMin, 200.0);  // read back by the redraw
    form->CheckBoxRev->setChecked(true);
    form->BitBtnF[1]->click();  // reversed: F2 now moves to lower frequencies, by 1 + 100/200
    EXPECT_EQ(form->EditSf->text(), QStringLiteral("133.3333 "));
    EXPECT_EQ(PlotState.FreqMin, 133.3333);  // the bounds carry only the digits shown
    form->BitBtnL[2]->click();  // L3: level zoom in, three digits
    EXPECT_EQ(form->EditMaxL->text(), QStringLiteral(" 10.000 "));
    EXPECT_EQ(form->EditMinL->text(), QStringLiteral("-50.000 "));
    EXPECT_EQ(PlotState.LevelMin, -50.0);
}

TEST_F(NavigationWindowTest, EnterInARangeFieldMakesTheTypedRangeCurrent)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->EditSf->setFocus();
    form->EditSf->setText(QStringLiteral("1k"));
    QTest::keyClick(form->EditSf, Qt::Key_Return);
    EXPECT_EQ(PlotState.FreqMin, 1000.0);
    EXPECT_EQ(QApplication::focusWidget(), form->CheckBoxLog);  // and the focus moved on
    // A button starts from the range of the last redraw, not from text typed since.
    form->EditSf->setText(QStringLiteral("5k"));
    form->BitBtnF[0]->click();
    EXPECT_EQ(form->EditSf->text(), QStringLiteral("500.0000 "));
}

TEST_F(NavigationWindowTest, SwitchingToLogWithAZeroStartSetsItToOne)
{
    form->CheckBoxLog->click();  // off: linear
    form->EditSf->setText(QStringLiteral("0"));
    QTest::keyClick(form->EditSf, Qt::Key_Return);
    EXPECT_FALSE(PlotState.LogScale);
    form->CheckBoxLog->click();  // on again
    EXPECT_EQ(form->EditSf->text(), QStringLiteral("1.0"));
    EXPECT_TRUE(PlotState.LogScale);
    EXPECT_EQ(PlotState.FreqMin, 1.0);
}

TEST_F(NavigationWindowTest, CrossHairReadoutAndLeaveRestoreTheImage)
{
    Calculate();
    const QImage before = form->ImageGraph->Picture().copy();
    form->ImageGraphMouseMove(264, 100);
    EXPECT_TRUE(form->LabelFreq->text().endsWith(QStringLiteral("dB")));
    EXPECT_EQ(PlotState.CursorX, 264);
    EXPECT_NE(form->ImageGraph->Picture(), before);
    const QString text = form->LabelFreq->text();
    form->ImageGraphMouseMove(264, 200);  // same column: nothing changes
    EXPECT_EQ(form->LabelFreq->text(), text);
    form->ImageGraphMouseLeave();
    EXPECT_TRUE(form->LabelFreq->text().isEmpty());
    EXPECT_EQ(form->ImageGraph->Picture(), before);
}

TEST_F(NavigationWindowTest, NoReadoutWithoutAResult)
{
    form->ImageGraphMouseMove(264, 100);  // count 0 at start
    EXPECT_TRUE(form->LabelFreq->text().isEmpty());
    Calculate();
    form->ComboBox1->setCurrentIndex(2);
    form->ComboBox1Change();  // a new circuit: no result on show
    form->ImageGraphMouseMove(300, 100);
    EXPECT_TRUE(form->LabelFreq->text().isEmpty());
    EXPECT_EQ(PlotState.CursorX, 0);
}

TEST_F(NavigationWindowTest, AReadoutFaultIsReportedOncePerRange)
{
    Calculate();
    PlotState.LevelMax = PlotState.LevelMin;  // a degenerate range, as no redraw would leave it
    testing::ModalRecorder recorder;
    for (int x : {100, 101, 102})
        Guarded([&] { form->ImageGraphMouseMove(x, 100); });
    EXPECT_EQ(recorder.dialogs().size(), 1u);
    EXPECT_FALSE(PlotState.ReadoutBusy);
    // The readout of the last column is shown: it was written before the step that faulted.
    EXPECT_TRUE(form->LabelFreq->text().endsWith(QStringLiteral("dB"))) << form->LabelFreq->text().toStdString();
    PlotState.LevelMin -= 1.0;
    PlotState.LevelMax = PlotState.LevelMin;
    Guarded([&] { form->ImageGraphMouseMove(103, 100); });
    EXPECT_EQ(recorder.dialogs().size(), 2u);
}

// With a bound that does not read, a button has nowhere to move: the user's text stays
// instead of an asterisk field.
TEST_F(NavigationWindowTest, AnUnreadableBoundIsNotOverwrittenWithAsterisks)
{
    Calculate();
    testing::ModalRecorder recorder;
    form->EditMaxL->setText(QStringLiteral("20e9e9"));
    Guarded([&] { form->RedrawPlot(); });  // as Enter in the field: the plot reads it
    Guarded([&] { form->BitBtnL1Click(form->BitBtnL[0]); });
    EXPECT_EQ(form->EditMaxL->text(), QStringLiteral("20e9e9"));
    form->EditSf->setText(QStringLiteral("x"));
    Guarded([&] { form->RedrawPlot(); });
    Guarded([&] { form->BitBtnF1Click(form->BitBtnF[2]); });
    EXPECT_EQ(form->EditSf->text(), QStringLiteral("x"));
}

TEST_F(NavigationWindowTest, AClickInTheStripRightOfThePlotRedraws)
{
    Calculate();
    form->ImageGraphMouseMove(264, 100);
    ASSERT_NE(PlotState.CursorX, 0);
    form->ImageGraphMouseMove(200, 100);
    form->ImageGraphClick();  // inside the plot: nothing
    EXPECT_NE(PlotState.CursorX, 0);
    form->ImageGraphMouseMove(485, 20);
    form->ImageGraphClick();
    EXPECT_EQ(PlotState.CursorX, 0);  // redrawn: the cross-hair is gone
}

}  // namespace
}  // namespace zemplo::ui
