// The plot's pixels against reference images kept as test data: the window's plot and
// zemplo-calc --plot must stay exactly these pictures, whatever makes the drawing faster.
//
// To take the pictures anew (after a change that is meant to change them, such as another
// font), run with ZEMPLO_WRITE_REFERENCE_PLOTS=1: every case writes its image instead of
// comparing, and is reported as skipped.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Application.h"
#include "CalcProgram.h"
#include "Circuits.h"
#include "Dialogs.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Main.h"
#include "ModalRecorder.h"
#include "PlotMath.h"
#include "ProgramWindows.h"

namespace zemplo::cli::testing {
namespace {

struct Element {
    int kind;
    double h, fo, q, fn;
};

// Thirty sections of every kind in turn, as the benchmarks' cascade.
std::vector<Element> ThirtySections()
{
    std::vector<Element> elements;
    for (int s = 2; s < 32; ++s)
        elements.push_back({1 + s % ElementKindCount, 1.0, 100.0 * s, 0.5 + 0.1 * s, 150.0 * s});
    return elements;
}

// A plot drawn by the window from typed ranges over an element table set directly.
struct WindowCase {
    const char* name;
    std::vector<Element> elements;
    const char16_t *levelMin, *levelMax, *freqMin, *freqMax;
    bool logScale;
};

const std::vector<WindowCase>& WindowCases()
{
    const Element lowPass{SecondOrderLowPass, 1.0, 1000.0, 0.707, 0.0};
    const Element bandPass{SecondOrderBandPass, 2.0, 1000.0, 5.0, 0.0};
    // fn = 2 fo: column 200 of a 0 ... 4270 Hz linear axis (427 columns wide) is 2 kHz, the
    // notch hit exactly (-999.99 dB, a break in the curve).
    const Element notch{SecondOrderNotch, 1.0, 1000.0, 0.5, 2000.0};
    static const std::vector<WindowCase> cases{
        {"cascade30-log", ThirtySections(), u"-360", u"0", u"100", u"10k", true},
        {"cascade30-linear", ThirtySections(), u"-360", u"0", u"0", u"10k", false},
        {"cascade30-clipped", ThirtySections(), u"-60", u"20", u"100", u"10k", true},
        {"lowpass-reversed-levels", {lowPass}, u"20", u"-60", u"10", u"100k", true},
        {"bandpass-clipped", {bandPass}, u"-3", u"3", u"100", u"10k", true},
        {"notch-linear-exact", {notch}, u"-80", u"10", u"0", u"4270", false},
        {"lowpass-wide-log", {lowPass, bandPass, notch}, u"-200", u"40", u"1", u"1G", true},
        {"empty-table-narrow-linear", {}, u"-1", u"1", u"999.9", u"1.0001k", false},
    };
    return cases;
}

class ReferencePlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ElementTable = {};
        PlotState = {};
        ui::SetIniPath(files.Path(QStringLiteral("zemplo.ini")).toStdString());
        windows = std::make_unique<ui::TProgramWindows>(ui::IniPath());
        form = &windows->Main();
    }
    void TearDown() override
    {
        windows.reset();
        ElementTable = {};
        PlotState = {};
        SetArithmeticFaults(false);
    }

    static QString ReferencePath(const char* name)
    {
        return QStringLiteral(ZEMPLO_REFERENCE_PLOTS "/%1.png").arg(QString::fromLatin1(name));
    }
    static bool Writing() { return std::getenv("ZEMPLO_WRITE_REFERENCE_PLOTS") != nullptr; }

    // Every pixel equal; otherwise how many differ and where the first one is, with the
    // picture drawn saved beside the test's temporary files for a look.
    void ExpectReference(const QImage& drawn, const char* name, const char* what)
    {
        const QImage image = drawn.convertToFormat(QImage::Format_RGB32);
        const QImage reference = QImage(ReferencePath(name)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(reference.isNull()) << "no reference image " << ReferencePath(name).toStdString();
        ASSERT_EQ(image.size(), reference.size());
        int differing = 0;
        QPoint first;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != reference.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
        if (differing > 0) {
            const QString kept = QDir::temp().filePath(QStringLiteral("%1-%2.png").arg(QString::fromLatin1(name),
                                                                                       QString::fromLatin1(what)));
            image.save(kept);
            ADD_FAILURE() << what << " differs from " << name << ".png in " << differing << " pixels, first at ("
                          << first.x() << "," << first.y() << "); drawn: " << kept.toStdString();
        }
    }

    // The window's compute button over a circuit as typed.
    QImage ComputedInTheWindow(const CircuitCase& c)
    {
        TypeAndCompute(*form, c);
        return form->ImageGraph->Picture();
    }

    QImage RedrawnInTheWindow(const WindowCase& c)
    {
        ElementTable = {};
        ElementTable.ElementCountValue() = double(c.elements.size());
        int slot = FirstElementSlot;
        for (const Element& e : c.elements) {
            ElementTable.Type[slot] = e.kind;
            ElementTable.H[slot] = e.h;
            ElementTable.Fo[slot] = e.fo;
            ElementTable.Q[slot] = e.q;
            ElementTable.Fn[slot] = e.fn;
            ++slot;
        }
        form->EditMinL->setText(QString::fromStdU16String(c.levelMin));
        form->EditMaxL->setText(QString::fromStdU16String(c.levelMax));
        form->EditSf->setText(QString::fromStdU16String(c.freqMin));
        form->EditEf->setText(QString::fromStdU16String(c.freqMax));
        form->CheckBoxLog->setChecked(c.logScale);
        ui::Guarded([&] { form->RedrawPlot(); });
        return form->ImageGraph->Picture();
    }

    TempFiles files;
    ui::testing::ModalRecorder recorder;
    std::unique_ptr<ui::TProgramWindows> windows;
    ui::TFormMain* form = nullptr;
};

TEST_F(ReferencePlotsTest, WindowDrawsEachCaseAsItsReference)
{
    for (const WindowCase& c : WindowCases()) {
        SCOPED_TRACE(c.name);
        const QImage image = RedrawnInTheWindow(c);
        if (Writing())
            ASSERT_TRUE(image.save(ReferencePath(c.name)));
        else
            ExpectReference(image, c.name, "window");
    }
    EXPECT_TRUE(recorder.dialogs().empty());
    if (Writing())
        GTEST_SKIP() << "reference images written";
}

TEST_F(ReferencePlotsTest, WindowAndCalcDrawEachCircuitAsItsReference)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const CircuitCase& c : SevenCircuits()) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("circuit-") + c.name;
        const QImage image = ComputedInTheWindow(c);
        if (Writing()) {
            ASSERT_TRUE(image.save(ReferencePath(name.c_str())));
            continue;
        }
        ExpectReference(image, name.c_str(), "window");
        const QString png = files.Path(QString::fromStdString(name + ".png"));
        const Outcome run = RunCalc(c.Args() << QStringLiteral("--plot") << png, {}, environment);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ExpectReference(QImage(png), name.c_str(), "zemplo-calc");
    }
    EXPECT_TRUE(recorder.dialogs().empty());
    if (Writing())
        GTEST_SKIP() << "reference images written";
}

}  // namespace
}  // namespace zemplo::cli::testing
