#pragma once
// Running zemplo-calc, and the same work done in this process as the window does it.

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CalculatorTesting.h"
#include "Calculation.h"
#include "Circuits.h"
#include "Plot.h"

namespace zemplo::ui {
class TFormMain;
}

namespace zemplo::cli::testing {

struct Outcome {
    int exitCode = -1;
    bool crashed = false;
    std::string out, err;
};

// Runs the program with `args`, feeding `input` on standard input.
Outcome RunCalc(const QStringList& args, const QByteArray& input = {},
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The run failed as it should: no crash, that exit code, nothing on standard output, and
// each of `said` somewhere in the message.
void ExpectFailure(const Outcome& run, int exitCode, const std::vector<std::string>& said);

// A circuit as typed: its command name, its catalogue index, field texts.
struct CircuitCase {
    const char* name;
    int circuit;
    std::vector<std::pair<Field, std::u16string>> typed;

    QStringList Args() const;  // CIRCUIT NAME=VALUE...
};

// The circuit chosen in the main window, its fields typed (every other field the user types
// cleared, so no remembered text stays) and the compute button pressed, its fault guarded.
void TypeAndCompute(ui::TFormMain& form, const CircuitCase& c);

// The seven circuits with ordinary values (the twin-T with its three inputs).
const std::vector<CircuitCase>& SevenCircuits();

// The compute button's work done here: every shown field read (the twin-T's derived
// ones hold "--"), Calculate run, and what its sink is told kept.
class HereCalculation : public CalculationSink {
public:
    explicit HereCalculation(const CircuitCase& c);

    bool ok = false;
    CircuitValues values{};
    std::map<std::string, double> results;  // by result field label
    PlotRange range{};
    std::array<std::u16string, 4> rangeTexts;  // EditMinL, EditMaxL, EditSf, EditEf

    PlotRangeTexts Ranges() const { return {rangeTexts[0], rangeTexts[1], rangeTexts[2], rangeTexts[3], true}; }

    void ShowDerived(const TwinTComponents& parts) override;
    void ShowQ(double q) override { results["Q"] = q; }
    void ShowFn(double fn) override { results["fn"] = fn; }
    void ShowInvalid(bool) override {}
    void ShowMain(double h, double f) override;
    void ApplyRange(const PlotRange& r) override;

private:
    bool secondOrder_ = false;
};

// The plot as the window draws it (TFormMain::DrawPlot): its 497 x 332 image, its font
// (Tahoma at 11 px, mapped to the installed CJK font), the core's redraw through QtCanvas.
QImage DrawPlotHere(const PlotRangeTexts& ranges);
QFont WindowPlotFont();

using zemplo::testing::ReadLevelTable;

// A file in a fresh temporary folder.
class TempFiles {
public:
    QString Write(const QString& name, const QByteArray& content);
    QString Path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

std::string Utf8(std::u16string_view text);

}  // namespace zemplo::cli::testing
