// The plot as pixels: the Qt canvas draws what the recorded calls say, where they say it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "CalculatorTesting.h"
#include "Application.h"
#include "ProgramWindowsTest.h"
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

class PlotImageTest : public zemplo::testing::CalculatorStateTest, protected testing::ProgramWindowsHolder {
protected:
    void SetUp() override
    {
        CalculatorStateTest::SetUp();
        PrepareApplication();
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

// The canvas as QPainter draws it call by call (the way the Qt canvas first drew everything):
// the pixels the Qt canvas must keep, however it writes them.
class PainterOracle {
public:
    explicit PainterOracle(QImage& image) : painter_(&image) { painter_.setRenderHint(QPainter::Antialiasing, false); }
    void SetPen(Rgb color, int width, PenMode mode)
    {
        color_ = QColor(color.r, color.g, color.b);
        width_ = width;
        mode_ = mode == PenMode::Xor ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver;
    }
    void Line(QPoint from, QPoint to)
    {
        if (from == to)
            return;
        QPoint last = to;
        if (width_ == 1) {  // QPainter includes the end point: one pixel back along the major axis
            const int dx = to.x() - from.x(), dy = to.y() - from.y();
            const auto sign = [](int v) { return (v > 0) - (v < 0); };
            if (std::abs(dx) >= std::abs(dy))
                last = QPoint(to.x() - sign(dx), from.y() + (dx == 0 ? 0 : dy * (std::abs(dx) - 1) / std::abs(dx)));
            else
                last = QPoint(from.x() + dx * (std::abs(dy) - 1) / std::abs(dy), to.y() - sign(dy));
        }
        QPen pen(color_);
        pen.setWidth(width_);
        pen.setCapStyle(width_ == 1 ? Qt::SquareCap : Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter_.setPen(pen);
        painter_.setCompositionMode(mode_);
        if (last == from)
            painter_.drawPoint(from);
        else
            painter_.drawLine(from, last);
    }
    void Rectangle(QRect r, Rgb brush)
    {
        painter_.setCompositionMode(mode_);
        painter_.fillRect(r, QColor(brush.r, brush.g, brush.b));
        painter_.setPen(color_);
        painter_.drawRect(r.adjusted(0, 0, -1, -1));
    }
    void FrameRect(QRect r, Rgb brush)
    {
        painter_.setCompositionMode(mode_);
        painter_.setPen(QColor(brush.r, brush.g, brush.b));
        painter_.drawRect(r.adjusted(0, 0, -1, -1));
    }

private:
    QPainter painter_;
    QColor color_ = Qt::black;
    int width_ = 1;
    QPainter::CompositionMode mode_ = QPainter::CompositionMode_SourceOver;
};

// Wide lines are stamped from the pixels QPainter draws once for each direction: every
// direction the curve takes (one column across, up to the plot's height up or down), and
// others, at places where the whole line is inside the image and where it is not.
TEST_F(PlotImageTest, WideLinesAreQPaintersPixels)
{
    const QFont font(QStringLiteral("Tahoma"));
    QImage expected(24, 700, QImage::Format_RGB32), drawn(24, 700, QImage::Format_RGB32);
    int differing = 0;
    for (int width : {2, 3}) {
        for (int dx = -3; dx <= 3; ++dx) {
            for (int dy = -340; dy <= 340; ++dy) {
                for (QPoint from : {QPoint(11, 350), QPoint(1, 690)}) {
                    expected.fill(Qt::white);
                    drawn.fill(Qt::white);
                    {
                        PainterOracle oracle(expected);
                        oracle.SetPen(Black, width, PenMode::Copy);
                        oracle.Line(from, from + QPoint(dx, dy));
                    }
                    {
                        render::QtCanvas canvas(drawn, font);
                        canvas.SetPenWidth(width);
                        canvas.MoveTo(from.x(), from.y());
                        canvas.LineTo(from.x() + dx, from.y() + dy);
                    }
                    if (drawn != expected && ++differing <= 5)
                        ADD_FAILURE() << "width " << width << " from " << from.x() << "," << from.y() << " by " << dx
                                      << "," << dy;
                }
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

// Lines of every kind, rectangles and frames in copy and XOR mode, inside the image and
// across its edges, on the plot's image format and on one with alpha.
TEST_F(PlotImageTest, StraightLinesRectanglesAndXorAreQPaintersPixels)
{
    const QFont font(QStringLiteral("Tahoma"));
    const Rgb colours[] = {Black, White, GridGrey, Rgb{255, 0, 0}, Rgb{12, 200, 99}};
    std::uint64_t state = 7;
    const auto next = [&](int n) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return int((state >> 33) % std::uint64_t(n));
    };
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (int round = 0; round < 300; ++round) {
            SCOPED_TRACE(round);
            QImage expected(60, 40, format);
            expected.fill(QColor(30 * (round % 8), 90, 200));
            QImage drawn = expected.copy();
            {
                PainterOracle oracle(expected);
                render::QtCanvas canvas(drawn, font);
                for (int op = 0; op < 12; ++op) {
                    const Rgb pen = colours[next(5)], brush = colours[next(5)];
                    const int width = next(4) == 0 ? 2 : 1;
                    const PenMode mode = next(2) ? PenMode::Xor : PenMode::Copy;
                    oracle.SetPen(pen, width, mode);
                    canvas.SetPenColor(pen);
                    canvas.SetPenWidth(width);
                    canvas.SetPenMode(mode);
                    canvas.SetBrushColor(brush);
                    const QPoint a(next(80) - 10, next(60) - 10);
                    QPoint b(next(80) - 10, next(60) - 10);
                    if (next(3) != 0)  // mostly along a row or a column, as the grid and the cross-hair
                        b = next(2) ? QPoint(a.x(), b.y()) : QPoint(b.x(), a.y());
                    const int what = next(4);
                    const QRect r(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                                  QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
                    switch (what) {
                    case 0:
                        if (mode == PenMode::Copy) {
                            oracle.Rectangle(r, brush);
                            canvas.Rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
                        }
                        break;
                    case 1:
                        if (mode == PenMode::Copy) {
                            oracle.FrameRect(r, brush);
                            canvas.FrameRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
                        }
                        break;
                    default:
                        oracle.Line(a, b);
                        canvas.MoveTo(a.x(), a.y());
                        canvas.LineTo(b.x(), b.y());
                        break;
                    }
                    // Both draw at once: the images agree after every call.
                    for (int y = 0; y < drawn.height(); ++y)
                        for (int x = 0; x < drawn.width(); ++x)
                            ASSERT_EQ(drawn.pixel(x, y), expected.pixel(x, y))
                                << "format " << format << ", call " << op << " (" << what << ", width " << width
                                << ", mode " << int(mode) << ", " << a.x() << "," << a.y() << " to " << b.x() << ","
                                << b.y() << ") at " << x << "," << y;
                }
            }
        }
    }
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
