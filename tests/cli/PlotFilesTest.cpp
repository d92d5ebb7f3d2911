// The plot files: the PNG is the window's image, the SVG puts its labels where the PNG has them.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QXmlStreamReader>

#include "Application.h"
#include "CalcProgram.h"
#include "Canvas.h"
#include "Dialogs.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Main.h"
#include "ModalRecorder.h"
#include "PlotMath.h"
#include "ProgramWindows.h"
#include "QtCanvas.h"

namespace zemplo::cli::testing {
namespace {

// Pictures come from the separate program and are compared with ones drawn in this process. The
// drawing here works on global state, so it is reset around each test.
class CalcPlotFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ElementTable = {};
        // The program finds its platform without being told and without a display.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
    }
    void TearDown() override
    {
        ElementTable = {};
        PlotState = {};
        // Faults switched on while calculating or drawing in this process must not reach the tests
        // that run later.
        SetArithmeticFaults(false);
    }
    // Returns the program's PNG as RGB32, the format the expected images are compared in, since
    // QImage's == also looks at the format. The checks are EXPECT because ASSERT cannot be used in
    // a function that returns a value. An unreadable file gives a null image, which the callers'
    // size check catches.
    QImage RunPlot(const CircuitCase& c)
    {
        const QString path = files.Path(QStringLiteral("%1.png").arg(QString::fromLatin1(c.name)));
        const Outcome run = RunCalc(c.Args() << "--plot" << path, {}, environment);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }
    // A copy of this process's environment. Changes to it reach only the programs started with it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    TempFiles files;
};

// Text output loads no Qt library at all; a picture loads the renderer, and Qt with it.
TEST_F(CalcPlotFilesTest, OnlyPicturesLoadQt)
{
    // Makes the dynamic loader list each library it opens on standard error, which is why this
    // test searches run.err and does not expect it to be empty.
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const QStringList circuit = {QStringLiteral("2nd-lpf"), QStringLiteral("R1=1k"), QStringLiteral("R2=1k"),
                                 QStringLiteral("C1=0.1u"), QStringLiteral("C2=0.1u")};
    for (const QStringList& extra : {QStringList{}, QStringList{QStringLiteral("--json")},
                                     QStringList{QStringLiteral("--sweep")}, QStringList{QStringLiteral("--version")}}) {
        const Outcome run = RunCalc(circuit + extra, {}, environment);
        EXPECT_EQ(run.exitCode, 0) << extra.join(' ').toStdString();
        // Without a trace the two checks below would pass for want of any text to search, so its
        // presence is confirmed first.
        EXPECT_NE(run.err.find("file="), std::string::npos) << "the loader's trace is missing";
        EXPECT_EQ(run.err.find("libQt"), std::string::npos) << extra.join(' ').toStdString();
        EXPECT_EQ(run.err.find("zemplo-render"), std::string::npos);
    }
    const Outcome plot = RunCalc(circuit + QStringList{QStringLiteral("--plot"), files.Path(QStringLiteral("p.png"))},
                                 {}, environment);
    EXPECT_EQ(plot.exitCode, 0);
    EXPECT_NE(plot.err.find("zemplo-render.so"), std::string::npos);
    EXPECT_NE(plot.err.find("libQt6Gui"), std::string::npos);
    // Drawing needs QtGui for images and fonts, but no widgets.
    EXPECT_EQ(plot.err.find("libQt6Widgets"), std::string::npos);
}

TEST_F(CalcPlotFilesTest, PngIsThePlotDrawnTheWindowsWay)
{
    for (const CircuitCase& c : SevenCircuits()) {
        SCOPED_TRACE(c.name);
        const QImage png = RunPlot(c);
        // Removes the previous circuit's elements before this one is calculated.
        ElementTable = {};
        const HereCalculation here(c);
        ASSERT_TRUE(here.ok);
        const QImage expected = DrawPlotHere(here.Ranges());
        // The size is checked first, so a wrong or missing picture is reported by its dimensions
        // and not just as unequal.
        ASSERT_EQ(png.size(), expected.size());
        EXPECT_TRUE(png == expected);
    }
}

TEST_F(CalcPlotFilesTest, PngIsTheWindowsPictureAfterTheComputeButton)
{
    const CircuitCase& c = SevenCircuits()[3];
    const QImage png = RunPlot(c);

    // Set before the windows are created, so they use an ini file in the temporary folder and not
    // the user's own.
    ui::SetIniPath(files.Path(QStringLiteral("zemplo.ini")).toStdString());
    // Created before the windows and destroyed after them, so it covers their whole life; a
    // recorded dialog would mean that the input was refused.
    ui::testing::ModalRecorder recorder;
    QImage picture;
    {
        ui::TProgramWindows windows(ui::IniPath());
        TypeAndCompute(windows.Main(), c);
        EXPECT_TRUE(recorder.dialogs().empty());
        // The converted image is kept outside the block, so it outlives the window it comes from.
        picture = windows.Main().ImageGraph->Picture().convertToFormat(QImage::Format_RGB32);
    }
    ASSERT_EQ(png.size(), picture.size());
    EXPECT_TRUE(png == picture);
}

// Records where text is drawn while an image canvas measures and draws it.
class TextRecorder : public render::QtCanvas {
public:
    using QtCanvas::QtCanvas;
    // Notes the position and text, then draws as usual, so the image canvas behaves just as it
    // does without the recorder.
    void TextOut(int x, int y, const std::string& text) override
    {
        texts.push_back({x, y, text});
        QtCanvas::TextOut(x, y, text);
    }
    struct Text {
        int x, y;
        std::string text;
        // Lets EXPECT_EQ below compare whole lists, in drawing order.
        bool operator==(const Text&) const = default;
    };
    std::vector<Text> texts;
};

TEST_F(CalcPlotFilesTest, SvgPutsEveryLabelWhereThePngHasIt)
{
    const CircuitCase& c = SevenCircuits()[5];
    const QString svg = files.Path(QStringLiteral("plot.svg"));
    const Outcome run = RunCalc(c.Args() << "--svg" << svg, {}, environment);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    ElementTable = {};
    const HereCalculation here(c);
    ASSERT_TRUE(here.ok);
    // The size the SVG must state as its own width and height further down.
    QImage image(497, 332, QImage::Format_RGB32);
    std::vector<TextRecorder::Text> expected;
    {
        TextRecorder canvas(image, WindowPlotFont());
        RedrawPlot(canvas, here.Ranges(), {});
        expected = canvas.texts;
    }
    // SVG places text by its baseline.
    const int ascent = QFontMetrics(WindowPlotFont()).ascent();
    // The canvas records the top of each text. With an ascent of 11, for example, a label drawn at
    // y = 20 is expected at 31 in the SVG.
    for (auto& text : expected)
        text.y += ascent;

    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::vector<TextRecorder::Text> texts;
    int paths = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        const QXmlStreamAttributes a = xml.attributes();
        if (name == QLatin1String("svg")) {
            EXPECT_EQ(a.value("width"), QLatin1String("497"));
            EXPECT_EQ(a.value("height"), QLatin1String("332"));
        } else if (name == QLatin1String("text")) {
            const int x = a.value("x").toInt(), y = a.value("y").toInt();
            // readElementText also moves the reader on to the closing tag, so the loop continues
            // after the label.
            texts.push_back({x, y, xml.readElementText().toStdString()});
        } else if (name == QLatin1String("path")) {
            ++paths;
        }
    }
    // atEnd() is also true after a parse error, so a broken file would otherwise just look like a
    // short one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Two empty lists would be equal, so this makes sure that there were labels to compare.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(texts, expected);
    EXPECT_GE(paths, 1);  // the curve
}

}  // namespace
}  // namespace zemplo::cli::testing
