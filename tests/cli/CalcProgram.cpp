/*
 * Runs zemplo-calc as a child process and repeats its work in the test's own process, so that a
 * test can hold one against the other. A CircuitCase keeps the typed texts: Args turns them into a
 * command line, HereCalculation parses them and receives the results of Calculate as its sink, and
 * TypeAndCompute enters them in the main window. The range texts collected on the way can then be
 * drawn by DrawPlotHere.
 */
#include "CalcProgram.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <charconv>
#include <limits>

#include "Dialogs.h"
#include "Main.h"
#include "Notation.h"
#include "QtCanvas.h"

namespace zemplo::cli::testing {

Outcome RunCalc(const QStringList& args, const QByteArray& input, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZEMPLO_CALC), args);
    Outcome outcome;
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << "zemplo-calc did not start";
        return outcome;
    }
    process.write(input);
    // Ends the child's standard input. A program reading its frequencies from "-" would otherwise
    // wait for more until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        // The second wait collects the killed process, so that its status and whatever it wrote
        // can still be read below. The kill shows up as crashed.
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "zemplo-calc did not finish";
    }
    outcome.crashed = process.exitStatus() != QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.out = process.readAllStandardOutput().toStdString();
    outcome.err = process.readAllStandardError().toStdString();
    return outcome;
}

std::string Utf8(std::u16string_view text)
{
    // The length is passed along because a string_view need not end in a zero.
    return QString::fromUtf16(text.data(), qsizetype(text.size())).toStdString();
}

QStringList CircuitCase::Args() const
{
    QStringList args{QString::fromLatin1(name)};
    for (const auto& [field, text] : typed)
        args << QString::fromStdString(Utf8(FieldLabel(field)) + "=" + Utf8(text));
    return args;
}

const std::vector<CircuitCase>& SevenCircuits()
{
    using enum Field;
    static const std::vector<CircuitCase> cases{
        {"1st-lpf", 0, {{R1, u"1k"}, {R2, u"4.7k"}, {C1, u"0.1u"}}},
        {"1st-hpf", 1, {{R1, u"22k"}, {C1, u"10n"}}},
        {"2nd-lpf", 2, {{R1, u"1k"}, {R2, u"1k"}, {R3, u"1k"}, {C1, u"0.1u"}, {C2, u"0.1u"}}},
        {"2nd-hpf", 3, {{R1, u"10k"}, {R2, u"4.7k"}, {C1, u"33n"}, {C2, u"33n"}}},
        {"2nd-bpf", 4, {{R1, u"1k"}, {R2, u"100k"}, {C1, u"0.0033u"}, {C2, u"0.022u"}}},
        {"2nd-bpf2", 5, {{R1, u"1k"}, {R2, u"100k"}, {R3, u"47k"}, {C1, u"3.3n"}, {C2, u"22n"}}},
        {"2nd-bef", 6, {{R1, u"1k"}, {C1, u"100n"}, {K, u"2"}}},
    };
    return cases;
}

HereCalculation::HereCalculation(const CircuitCase& c) : secondOrder_(Circuits[c.circuit].secondOrder)
{
    const CircuitInfo& info = Circuits[c.circuit];
    values.fill(std::numeric_limits<double>::quiet_NaN());
    for (int i = 0; i < info.shownCount; ++i) {
        const Field field = info.shown[i].field;
        const bool derived = info.shown[i].role == FieldRole::Derived;
        // An input that the case does not type is read as an empty field, a derived one as "--". A
        // typed text replaces either.
        std::u16string text = derived ? u"--" : u"";
        for (const auto& [typedField, typedText] : c.typed)
            if (typedField == field)
                text = typedText;
        values[static_cast<int>(field)] = ParseValue(text);
    }
    // The object passes itself as the sink, so the Show functions run while the constructor is
    // still at work. They rely on secondOrder_ and results, which are initialised before this body
    // begins.
    ok = Calculate(c.circuit, values, *this);
}

void HereCalculation::ShowDerived(const TwinTComponents& parts)
{
    results["R2"] = parts.R2;
    results["R3"] = parts.R3;
    results["C2"] = parts.C2;
    results["C3"] = parts.C3;
}

void HereCalculation::ShowMain(double h, double f)
{
    results["H"] = h;
    results[secondOrder_ ? "fo" : "fa"] = f;
}

void HereCalculation::ApplyRange(const PlotRange& r)
{
    range = r;
    // Both forms are kept: range with the numbers unrounded, rangeTexts as formatted text, which
    // is what the plot is drawn from.
    const auto field = [](double v) {
        return QString::fromStdString(FormatEng(v, 8, 4)).toStdU16String();
    };
    rangeTexts = {field(r.levelMin), field(r.levelMax), field(r.freqMin), field(r.freqMax)};
}

QFont WindowPlotFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

QImage DrawPlotHere(const PlotRangeTexts& ranges)
{
    QImage image(497, 332, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn.
    image.fill(Qt::white);
    {
        render::QtCanvas canvas(image, WindowPlotFont());
        RedrawPlot(canvas, ranges, {});
    }
    return image;
}

void ExpectFailure(const Outcome& run, int exitCode, const std::vector<std::string>& said)
{
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, exitCode) << run.err;
    EXPECT_EQ(run.out, "");
    for (const std::string& words : said)
        EXPECT_NE(run.err.find(words), std::string::npos) << "missing \"" << words << "\" in:\n" << run.err;
}

void TypeAndCompute(ui::TFormMain& form, const CircuitCase& c)
{
    form.ComboBox1->setCurrentIndex(c.circuit);
    form.ComboBox1Change();
    const CircuitInfo& info = Circuits[c.circuit];
    // Clearing comes after the change of circuit and before the typing; in another order a
    // remembered text could stay or a typed one be lost.
    for (int i = 0; i < info.inputTextCount; ++i)
        form.ValueField(static_cast<int>(info.remembered[i]))->clear();
    for (const auto& [field, text] : c.typed)
        form.ValueField(static_cast<int>(field))->setText(QString::fromStdU16String(text));
    ui::Guarded([&] { form.Button1Click(); });
}

QString TempFiles::Write(const QString& name, const QByteArray& content)
{
    const QString path = dir_.filePath(name);
    QFile file(path);
    // EXPECT_ and not ASSERT_, which cannot be used in a function that returns a value. The file
    // is closed, and so flushed, when it goes out of scope.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
    return path;
}

}  // namespace zemplo::cli::testing
