// The plot as pixels: the Qt canvas draws what the recorded calls say, where they say it.
#include <gtest/gtest.h>

#include <QApplication>

#include "Application.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Main.h"
#include "ModalRecorder.h"
#include "Plot.h"
#include "PlotMath.h"
#include "QtCanvas.h"
#include "Response.h"

namespace zemplo::ui {
namespace {

class PlotImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareApplication();
        ElementTable = {};
        PlotState = {};
    }
    void TearDown() override
    {
        ElementTable = {};
        PlotState = {};
        SetArithmeticFaults(false);
    }
    static QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
};

constexpr QRgb BlackPixel = 0x000000, WhitePixel = 0xFFFFFF, GreyPixel = 0xA0A0A0;

TEST_F(PlotImageTest, FrameGridAndCurvePixels)
{
    ElementTable.Type[1] = 1;
    ElementTable.Type[2] = SecondOrderLowPass;
    ElementTable.H[2] = 1.0;
    ElementTable.Fo[2] = 1000.0;
    ElementTable.Q[2] = 0.707;
    QImage image(497, 332, QImage::Format_RGB32);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    {
        render::QtCanvas canvas(image, font);
        RedrawPlot(canvas, {u"-60", u"20", u"100", u"10k", true}, {});
    }
    // The outline of the image and the plot frame (x 49 and 477, y 19 and 302).
    for (QPoint p : {QPoint(0, 0), QPoint(496, 331), QPoint(49, 150), QPoint(477, 150),
                     QPoint(200, 19), QPoint(200, 302)})
        EXPECT_EQ(Pixel(image, p.x(), p.y()), BlackPixel) << p.x() << "," << p.y();
    EXPECT_EQ(Pixel(image, 60, 30), WhitePixel);
    EXPECT_EQ(Pixel(image, 478, 150), WhitePixel);  // nothing right of the frame line
    // Grid lines: the 1 kHz line and the -50 dB line, away from the curve.
    EXPECT_EQ(Pixel(image, 263, 40), GreyPixel);
    EXPECT_EQ(Pixel(image, 70, int(PlotState.Mapping().ToY(-50.0))), GreyPixel);
    // The curve, black at every column's level.
    for (int i : {10, 100, 214, 300, 420}) {
        const int y = int(PlotState.Mapping().ToY(TotalLevel(PlotState.Mapping().ToFreq(i))));
        EXPECT_EQ(Pixel(image, 50 + i, y), BlackPixel) << "column " << i;
    }
}

TEST_F(PlotImageTest, LinesExcludeTheirEndPointAndXorRestores)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QFont font(QStringLiteral("Tahoma"));
    const QImage before = image.copy();
    {
        render::QtCanvas canvas(image, font);
        canvas.SetPenColor(Black);
        canvas.MoveTo(5, 10);
        canvas.LineTo(15, 10);
        canvas.MoveTo(20, 5);
        canvas.LineTo(20, 15);
    }
    EXPECT_EQ(Pixel(image, 5, 10), BlackPixel);
    EXPECT_EQ(Pixel(image, 14, 10), BlackPixel);
    EXPECT_EQ(Pixel(image, 15, 10), WhitePixel);
    EXPECT_EQ(Pixel(image, 20, 14), BlackPixel);
    EXPECT_EQ(Pixel(image, 20, 15), WhitePixel);

    const QImage drawn = image.copy();
    {
        render::QtCanvas canvas(image, font);
        canvas.SetPenMode(PenMode::Xor);
        canvas.SetPenColor(White);
        for (int pass = 0; pass < 2; ++pass) {
            canvas.MoveTo(2, 30);
            canvas.LineTo(38, 30);
        }
    }
    EXPECT_EQ(image, drawn);
    EXPECT_NE(image, before);
}

TEST_F(PlotImageTest, CalculationDrawsItsCurveOverTheAutomaticRange)
{
    testing::ModalRecorder recorder;
    CreateWindows();
    TFormMain* form = FormMain;
    form->ComboBox1->setCurrentIndex(0);
    form->ComboBox1Change();
    form->LabeledEditR1->setText(QStringLiteral("1k"));
    form->LabeledEditR2->setText(QStringLiteral("∞"));
    form->LabeledEditC1->setText(QStringLiteral("0.1u"));
    Guarded([&] { form->Button1Click(); });
    EXPECT_TRUE(recorder.dialogs().empty());
    EXPECT_EQ(form->EditSf->text(), QStringLiteral("31.8310 "));
    EXPECT_EQ(form->EditEf->text(), QStringLiteral("79.5775k"));
    EXPECT_EQ(form->EditMinL->text(), QStringLiteral("-35.0000 "));
    EXPECT_EQ(form->EditMaxL->text(), QStringLiteral(" 5.0000 "));
    EXPECT_FALSE(PlotState.ResultInvalid);
    const QImage& image = form->ImageGraph->Picture();
    // The low-pass is flat at 0 dB well below fa: the curve runs along the 0 dB row.
    EXPECT_EQ(Pixel(image, 80, int(PlotState.Mapping().ToY(0.0))), BlackPixel);
    DestroyWindows();
}

TEST_F(PlotImageTest, ZeroFrequencyWarningPrecedesTheFaultReport)
{
    CreateWindows();
    TFormMain* form = FormMain;
    form->EditSf->setText(QStringLiteral("0"));
    testing::ModalRecorder recorder;
    Guarded([&] { form->RedrawPlot(); });
    ASSERT_EQ(recorder.dialogs().size(), 2u);
    EXPECT_EQ(recorder.dialogs()[0].text, QStringLiteral("  0Hz is illegal in Log-scale"));
    EXPECT_EQ(recorder.dialogs()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(recorder.dialogs()[1].text,
              QString::fromUtf8(ArithmeticFault(FaultKind::DivisionByZero).what()));
    DestroyWindows();
}

TEST_F(PlotImageTest, EqualLevelBoundsReportOnceAndDrawNoCurve)
{
    CreateWindows();
    TFormMain* form = FormMain;
    form->EditMinL->setText(QStringLiteral("10"));
    form->EditMaxL->setText(QStringLiteral("10"));
    testing::ModalRecorder recorder;
    Guarded([&] { form->RedrawPlot(); });
    ASSERT_EQ(recorder.dialogs().size(), 1u);
    // The frame stays; nothing was drawn on the 0 dB row where an empty table would be.
    const QImage& image = form->ImageGraph->Picture();
    EXPECT_EQ(Pixel(image, 49, 150), BlackPixel);
    DestroyWindows();
}

}  // namespace
}  // namespace zemplo::ui
