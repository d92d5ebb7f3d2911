// Phase and delay columns, the circuit as drawn and the tolerance envelope: the program's
// tables against the core run here.
#include <gtest/gtest.h>

#include <sstream>

#include <QProcess>
#include <charconv>
#include <cmath>
#include <map>

#include "CalculatorTesting.h"
#include "CalcProgram.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Network.h"
#include "Notation.h"
#include "Phase.h"
#include "PlotMath.h"
#include "Response.h"
#include "Tolerance.h"

namespace zemplo::cli::testing {
namespace {

using Columns = std::map<std::string, std::vector<double>>;

// A CSV table read by the names of its header, which must be `header`.
Columns ReadTable(const std::string& csv, const std::string& header)
{
    Columns columns;
    // The newline is part of the comparison, so a table with a further column is refused too. The
    // map then comes back empty, and a later at() throws, which gtest reports as a failure of the
    // test.
    if (csv.compare(0, header.size() + 1, header + "\n") != 0) {
        ADD_FAILURE() << "header is not " << header << " in: " << csv.substr(0, 80);
        return columns;
    }
    std::vector<std::string> names;
    // Splits at the commas. In "f_Hz,level_dB" (13 characters) the first comma is at 4, giving
    // "f_Hz" and at = 5; the next find returns npos, which min turns into 13, giving "level_dB"
    // and at = 14, past the limit.
    for (std::size_t at = 0; at <= header.size();) {
        const std::size_t end = std::min(header.find(',', at), header.size());
        names.push_back(header.substr(at, end - at));
        at = end + 1;
    }
    std::size_t at = header.size() + 1;
    while (at < csv.size()) {
        const std::size_t end = std::min(csv.find('\n', at), csv.size());
        const char* p = csv.data() + at;
        for (std::size_t i = 0; i < names.size(); ++i) {
            double value = 0.0;
            // from_chars ignores the locale and gives the double nearest to the digits, which the
            // exact comparisons in ExpectColumn need.
            const auto [next, ec] = std::from_chars(p, csv.data() + end, value);
            const char expected = i + 1 < names.size() ? ',' : '\n';
            // With two columns "10,-3" passes, "10" ends where a comma is due, and "10,-3,5" has a
            // comma where the line should end. The newline lies at end itself, so a value that
            // reaches it passes only in the last column.
            if (ec != std::errc() || (next != csv.data() + end && *next != expected) ||
                (i + 1 < names.size() && next == csv.data() + end)) {
                ADD_FAILURE() << "not a row of " << header << ": " << csv.substr(at, end - at);
                return columns;
            }
            columns[names[i]].push_back(value);
            p = next + 1;
        }
        at = end + 1;
    }
    return columns;
}

std::vector<double> Unwrapped(std::vector<double> phase)
{
    UnwrapPhase(phase);
    return phase;
}

// Element-by-element equality of a column with what the core gives here.
void ExpectColumn(const Columns& table, const std::string& name, const std::vector<double>& expected)
{
    const auto column = table.find(name);
    ASSERT_NE(column, table.end()) << name;
    // The loop below compares with ==, so the program has to print enough digits for each double
    // to be read back unchanged; a NaN would fail even against a NaN.
    ASSERT_EQ(column->second.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(column->second[i], expected[i]) << name << " row " << i;
}

// Each test gets its own instance and with it a fresh folder. Tests that fill global tables such
// as ElementTable in this process need the fixture; those that only look at how the program fails
// use plain TEST.
class CalcAnalysisTest : public zemplo::testing::CalculatorStateTest {
protected:
    TempFiles files;
};

// The first line is a heading the program has to skip. The values mix plain numbers with suffixes
// and end with 0, out of order, so the table must keep the order given and have a row for DC.
const QByteArray Frequencies = "f_Hz\n10\n150\n999\n1k\n1.5k\n2k\n10k\n0\n";
const std::vector<double> FrequencyValues = {10, 150, 999, 1e3, 1.5e3, 2e3, 10e3, 0};

TEST_F(CalcAnalysisTest, PhaseOfACascadeAtFileFrequenciesAndAlongASweep)
{
    const QString cascade = files.Write("allpass.txt", "# a delay equaliser behind a low-pass\n"
                                                      "1st-Ord APF 1 1k\n"
                                                      "2nd-Ord APF 1 2k 0.8\n"
                                                      "2nd-Ord APF 1 3k 1.5\n"
                                                      "2nd-Ord LPF 0.5 5k 0.707\n");
    ElementTable.ElementCountValue() = 4;
    // One row per line of the file above, as type, H, Fo and Q. The type numbers pair with the
    // names there: 7 is 1st-Ord APF, 8 is 2nd-Ord APF and 3 is 2nd-Ord LPF. The first-order line
    // has no Q and holds 0 here.
    const double rows[4][4] = {{7, 1, 1e3, 0}, {8, 1, 2e3, 0.8}, {8, 1, 3e3, 1.5}, {3, 0.5, 5e3, 0.707}};
    for (int i = 0; i < 4; ++i) {
        ElementTable.Type[2 + i] = rows[i][0];
        ElementTable.H[2 + i] = rows[i][1];
        ElementTable.Fo[2 + i] = rows[i][2];
        ElementTable.Q[2 + i] = rows[i][3];
    }
    PrepareDerivedTables();

    // The phase continuous from DC, in either mode: no principal value, no unwrapping.
    const auto expect = [](const Columns& table) {
        // The core is evaluated at the frequencies the program printed, not at those asked for.
        // Equality therefore also needs f_Hz itself to be printed to the last bit.
        std::vector<double> level, phase, delay;
        for (const double f : table.at("f_Hz")) {
            level.push_back(TotalLevel(f));
            phase.push_back(CascadePhaseDelay(f).phaseDeg);
            delay.push_back(CascadePhaseDelay(f).delayS);
        }
        ExpectColumn(table, "level_dB", level);
        ExpectColumn(table, "phase_deg", phase);
        ExpectColumn(table, "delay_s", delay);
    };

    const Outcome atFile = RunCalc({"--elements", cascade, "--phase", "--freqs", "-"}, Frequencies);
    ASSERT_EQ(atFile.exitCode, 0) << atFile.err;
    const Columns file = ReadTable(atFile.out, "f_Hz,level_dB,phase_deg,delay_s");
    ExpectColumn(file, "f_Hz", FrequencyValues);
    expect(file);

    const Outcome swept = RunCalc({"--elements", cascade, "--sweep", "10", "100k", "400", "--phase"});
    ASSERT_EQ(swept.exitCode, 0) << swept.err;
    const Columns sweep = ReadTable(swept.out, "f_Hz,level_dB,phase_deg,delay_s");
    ASSERT_EQ(sweep.at("f_Hz").size(), 400u);
    expect(sweep);
    // Five orders of all-pass and two of low-pass: the phase runs on towards -1260 degrees.
    EXPECT_LT(sweep.at("phase_deg").back(), -1000.0);

    // 2 kHz read in three sweeps (as the end, the start, a point inside: the range decides
    // nothing) and from a file: the same phase every time, not one 360 degrees off.
    std::vector<double> at2k;
    const auto collect = [&](const std::string& out) {
        const Columns table = ReadTable(out, "f_Hz,level_dB,phase_deg,delay_s");
        // The points of a sweep are computed, so 2 kHz is recognised to 1e-12 relative, or 2 nHz,
        // instead of by ==.
        for (std::size_t i = 0; i < table.at("f_Hz").size(); ++i)
            if (std::abs(table.at("f_Hz")[i] / 2000.0 - 1.0) < 1e-12)
                at2k.push_back(table.at("phase_deg")[i]);
    };
    for (const QStringList& range : {QStringList{"100", "2k", "7"}, QStringList{"2k", "50k", "9"},
                                     QStringList{"1k", "4k", "3"}}) {
        // In the third range 2 kHz is the middle of three points only if the spacing is
        // logarithmic: sqrt(1k * 4k) = 2k, where even steps would give 2.5k.
        const Outcome run = RunCalc(QStringList{"--elements", cascade, "--phase", "--sweep"} + range);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        collect(run.out);
    }
    const Outcome single = RunCalc({"--elements", cascade, "--phase", "--freqs", "-"}, "2000\n");
    ASSERT_EQ(single.exitCode, 0) << single.err;
    collect(single.out);
    // Three sweeps and one single frequency, one hit each. Without this check a sweep that missed
    // 2 kHz would go unnoticed in the comparison below.
    ASSERT_EQ(at2k.size(), 4u);
    for (const double phase : at2k)
        EXPECT_NEAR(phase, at2k.back(), 1e-9);

    // Without --phase the table stays as it was.
    const Outcome plain = RunCalc({"--elements", cascade, "--freqs", "-"}, Frequencies);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out.substr(0, plain.out.find('\n')), "f_Hz,level_dB");
}

TEST_F(CalcAnalysisTest, CircuitsFromTheFormulasAndAsDrawn)
{
    for (const CircuitCase& c : SevenCircuits()) {
        SCOPED_TRACE(c.name);
        // Elements left by the circuit before could otherwise stay in the table and count in the
        // levels of this one.
        ElementTable = {};
        const HereCalculation here(c);
        ASSERT_TRUE(here.ok);
        PrepareDerivedTables();
        const Circuit circuit = Circuit(c.circuit);
        // The twin-T is typed as R1, C1 and k only, but the network needs all its parts, which
        // TwinTParts works out from those. The other circuits' values go in as they are, with NaN
        // for a field that is not shown.
        const CircuitValues parts = circuit == Circuit::TwinTNotch ? TwinTParts(here.values) : here.values;

        const Outcome formulas = RunCalc(c.Args() << "--phase" << "--sweep");
        ASSERT_EQ(formulas.exitCode, 0) << formulas.err;
        const Columns f = ReadTable(formulas.out, "f_Hz,level_dB,phase_deg,delay_s");
        ASSERT_EQ(f.at("f_Hz").size(), 428u);  // the plot's columns
        std::vector<double> level, phase, delay;
        for (const double x : f.at("f_Hz")) {
            level.push_back(TotalLevel(x));
            phase.push_back(CascadePhaseDelay(x).phaseDeg);
            delay.push_back(CascadePhaseDelay(x).delayS);
        }
        ExpectColumn(f, "level_dB", level);
        ExpectColumn(f, "phase_deg", phase);
        ExpectColumn(f, "delay_s", delay);

        const Outcome network = RunCalc(c.Args() << "--network" << "--phase" << "--sweep");
        ASSERT_EQ(network.exitCode, 0) << network.err;
        const Columns n = ReadTable(network.out, "f_Hz,level_dB,phase_deg,delay_s");
        ExpectColumn(n, "f_Hz", f.at("f_Hz"));
        level.clear(), phase.clear(), delay.clear();
        for (const double x : n.at("f_Hz")) {
            // The 0.0 is the source resistance, absent here. Each point knows only its own
            // frequency, so the phase can be made continuous only over the whole column, hence
            // Unwrapped below.
            const NetworkPoint point = NetworkResponse(circuit, parts, 0.0, x);
            level.push_back(point.levelDb);
            phase.push_back(point.phaseDeg);
            delay.push_back(point.delayS);
        }
        ExpectColumn(n, "level_dB", level);
        ExpectColumn(n, "phase_deg", Unwrapped(phase));
        ExpectColumn(n, "delay_s", delay);
        // The ideal parts as drawn are the formulas.
        for (std::size_t i = 0; i < level.size(); ++i)
            EXPECT_NEAR(n.at("level_dB")[i], f.at("level_dB")[i], 1e-9) << i;
    }
}

TEST_F(CalcAnalysisTest, SourceResistanceAndTheTwinTsOwnParts)
{
    // A source resistance in front of R1 adds to it.
    const Outcome withRs = RunCalc({"1st-lpf", "R1=1k", "C1=100n", "--network", "Rs=1k", "--freqs", "-"}, Frequencies);
    // Rs and R1 of 1k each are to match this 2k, which goes through the formulas. Two different
    // calculations meet, hence the 1e-9 dB instead of equality.
    const Outcome larger = RunCalc({"1st-lpf", "R1=2k", "C1=100n", "--freqs", "-"}, Frequencies);
    ASSERT_EQ(withRs.exitCode, 0) << withRs.err;
    ASSERT_EQ(larger.exitCode, 0) << larger.err;
    const Columns a = ReadTable(withRs.out, "f_Hz,level_dB"), b = ReadTable(larger.out, "f_Hz,level_dB");
    for (std::size_t i = 0; i < b.at("level_dB").size(); ++i)
        EXPECT_NEAR(a.at("level_dB")[i], b.at("level_dB")[i], 1e-9) << i;

    const double fn = 1.0 / (TwoPi * 1e3 * 100e-9);
    // fn is 1/(2 pi * 1k * 100n) = 1591.55 Hz. Seventeen significant digits bring the same double
    // back out of the text; close to the notch a slightly different frequency would already give
    // another level.
    const QByteArray atNotch = QByteArray::number(fn, 'g', 17) + "\n";
    struct Row {
        QStringList args;
        CircuitValues parts;  // as the network is built
    };
    // NaN marks a part that is not given. The rows list their parts as R1, R2, R3, C1, C2, C3, k.
    constexpr double Absent = std::numeric_limits<double>::quiet_NaN();
    // The second row is in ratio for k = 1: R3 = R1/2 = 500 and C3 = 2 C1 = 200n. The first has R2
    // 10 % high. In the third, k = 2 would give C3 = 1.5 * 100n = 150n, but the typed 160n has to
    // win.
    const Row rows[] = {
        // All four given: no k needed.
        {{"R2=1.1k", "R3=500", "C2=100n", "C3=200n"}, {1e3, 1.1e3, 500, 100e-9, 100e-9, 200e-9, Absent}},
        {{"R2=1k", "R3=500", "C2=100n", "C3=200n"}, {1e3, 1e3, 500, 100e-9, 100e-9, 200e-9, Absent}},
        // One given: the others from k.
        {{"k=2", "C3=160n"}, TwinTParts({1e3, Absent, Absent, 100e-9, Absent, 160e-9, 2.0})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        const Outcome run =
            RunCalc(QStringList{"2nd-bef", "R1=1k", "C1=100n", "--network", "--freqs", "-"} << row.args, atNotch);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Equality is asked for even in the row whose level at the notch is little more than
        // rounding, so the program must do the same operations on the same parts.
        ExpectColumn(ReadTable(run.out, "f_Hz,level_dB"), "level_dB",
                     {NetworkResponse(Circuit::TwinTNotch, row.parts, 0.0, fn).levelDb});
    }
    // Parts out of ratio leave a shallow notch; in ratio it goes down to rounding.
    EXPECT_GT(NetworkResponse(Circuit::TwinTNotch, rows[0].parts, 0.0, fn).levelDb, -40.0);
    EXPECT_LT(NetworkResponse(Circuit::TwinTNotch, rows[1].parts, 0.0, fn).levelDb, -200.0);

    // Without k the sweep is framed as for k = 1.
    const Outcome swept = RunCalc({"2nd-bef", "R1=1k", "C1=100n", "R2=1.1k", "R3=500", "C2=100n", "C3=200n",
                                   "--network", "--sweep"});
    const Outcome framed = RunCalc({"2nd-bef", "R1=1k", "C1=100n", "k=1", "--sweep"});
    ASSERT_EQ(swept.exitCode, 0) << swept.err;
    ExpectColumn(ReadTable(swept.out, "f_Hz,level_dB"), "f_Hz", ReadTable(framed.out, "f_Hz,level_dB").at("f_Hz"));
}

TEST_F(CalcAnalysisTest, ToleranceEnvelope)
{
    const std::vector<double>& f = FrequencyValues;
    constexpr double Absent = std::numeric_limits<double>::quiet_NaN();
    const CircuitValues lpf = {1e3, Absent, Absent, 100e-9, Absent, Absent, Absent};

    const Outcome run = RunCalc({"1st-lpf", "R1=1k", "C1=100n", "--tolerance", "R=1%,C=5%", "--freqs", "-"}, Frequencies);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Columns table = ReadTable(run.out, "f_Hz,level_dB,level_min_dB,level_max_dB");
    // The command gives neither --samples nor --seed, so this call pins the defaults, 1000 samples
    // and seed 1. The pair in braces is the tolerance of the resistors and of the capacitors, as
    // fractions.
    const LevelEnvelope envelope = ToleranceEnvelope(Circuit::LowPass1, lpf, 0.0, {0.01, 0.05}, f, 1000, 1);
    ExpectColumn(table, "level_min_dB", envelope.minDb);
    ExpectColumn(table, "level_max_dB", envelope.maxDb);

    // With the phase, a source resistance (which does not vary) and capacitors only.
    const Outcome phased = RunCalc({"1st-lpf", "R1=1k", "C1=100n", "Rs=50", "--phase", "--tolerance", "C=2%",
                                    "--samples", "0", "--freqs", "-"},
                                   Frequencies);
    ASSERT_EQ(phased.exitCode, 0) << phased.err;
    const Columns both = ReadTable(phased.out, "f_Hz,level_dB,phase_deg,delay_s,level_min_dB,level_max_dB");
    // --tolerance does not name R, which gets 0.0. Without samples only the corners matter, so no
    // seed is given.
    const LevelEnvelope corners = ToleranceEnvelope(Circuit::LowPass1, lpf, 50.0, {0.0, 0.02}, f, 0);
    ExpectColumn(both, "level_min_dB", corners.minDb);
    ExpectColumn(both, "level_max_dB", corners.maxDb);
    std::vector<double> phase;
    // No unwrapping here: a first-order low-pass lags by less than 90 degrees, so its phase never
    // jumps by a turn.
    for (const double x : f)
        phase.push_back(NetworkResponse(Circuit::LowPass1, lpf, 50.0, x).phaseDeg);
    ExpectColumn(both, "phase_deg", phase);

    // Beside a twin-T's notch the samples matter: one seed, one table.
    const QStringList bef{"2nd-bef", "R1=1k", "C1=100n", "k=1", "--tolerance", "R=1%,C=1%", "--sweep"};
    // << appends to the list itself, hence a copy of bef for each run. The second run swaps the
    // two options, which must not matter; the third changes only the seed and must give another
    // table, which the corners alone could not do.
    const Outcome seeded = RunCalc(QStringList(bef) << "--seed" << "9" << "--samples" << "300");
    const Outcome again = RunCalc(QStringList(bef) << "--samples" << "300" << "--seed" << "9");
    const Outcome other = RunCalc(QStringList(bef) << "--seed" << "10" << "--samples" << "300");
    ASSERT_EQ(seeded.exitCode, 0) << seeded.err;
    EXPECT_EQ(again.out, seeded.out);
    EXPECT_NE(other.out, seeded.out);
    const Columns t = ReadTable(seeded.out, "f_Hz,level_dB,level_min_dB,level_max_dB");
    const CircuitValues twinT = TwinTParts({1e3, Absent, Absent, 100e-9, Absent, Absent, 1.0});
    const LevelEnvelope expected = ToleranceEnvelope(Circuit::TwinTNotch, twinT, 0.0, {0.01, 0.01}, t.at("f_Hz"), 300, 9);
    ExpectColumn(t, "level_min_dB", expected.minDb);
    ExpectColumn(t, "level_max_dB", expected.maxDb);
}

TEST(CalcAnalysisFailuresTest, WrongOptionsAreUsageErrors)
{
    const QStringList lpf{"1st-lpf", "R1=1k", "C1=1u"};
    // The test writes no f.txt or e.txt, so these errors have to be found before a file is read.
    // Rs=1 with rs=2 counts as given twice because names ignore case.
    const std::pair<QStringList, const char*> rows[] = {
        {QStringList(lpf) << "Rs=50" << "--freqs" << "f.txt", "Rs belongs to the circuit as drawn: give --network"},
        {{"2nd-bef", "R1=1k", "C1=1n", "k=2", "C2=1n", "--sweep"}, "has no value \"C2\" (its values: R1 C1 k); it takes it"},
        {{"2nd-lpf", "R1=1k", "C1=1n", "C3=1n", "--network", "--sweep"}, "2nd-lpf has no value \"C3\""},
        {QStringList(lpf) << "--phase", "give --freqs FILE or --sweep"},
        {QStringList(lpf) << "--network" << "--json", "give --freqs FILE or --sweep"},
        {QStringList(lpf) << "--sweep" << "--samples" << "10", "--samples and --seed belong to --tolerance"},
        {QStringList(lpf) << "--sweep" << "--seed" << "1", "belong to --tolerance"},
        {QStringList(lpf) << "--sweep" << "--tolerance", "--tolerance needs a value"},
        {QStringList(lpf) << "--sweep" << "--tolerance" << "R=1", "is not of the form R=P%,C=P%"},
        {QStringList(lpf) << "--sweep" << "--tolerance" << "L=1%", "is not of the form"},
        {QStringList(lpf) << "--sweep" << "--tolerance" << "R=1%,R=2%", "is not of the form"},
        {QStringList(lpf) << "--sweep" << "--tolerance" << "R=1%,", "is not of the form"},
        {QStringList(lpf) << "--sweep" << "--tolerance" << "R=1%" << "--tolerance" << "C=1%", "--tolerance given twice"},
        {QStringList(lpf) << "--network" << "Rs=1" << "rs=2" << "--sweep", "Rs given twice"},
        {QStringList(lpf) << "--network" << "--sweep" << "--plot" << "p.png", "--plot and --svg draw the formulas"},
        {{"--elements", "e.txt", "--network", "--sweep", "1", "10", "5"}, "not --elements"},
        {{"--elements", "e.txt", "--tolerance", "R=1%", "--freqs", "f.txt"}, "not --elements"},
    };
    for (const auto& [args, said] : rows) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // 64 is EX_USAGE of sysexits.h, and with it the usage text has to follow the reason.
        ExpectFailure(RunCalc(args), 64, {said, "usage: zemplo-calc"});
    }
}

TEST(CalcAnalysisFailuresTest, ValuesThatDoNotReadAreInvalidInput)
{
    const QStringList lpf{"1st-lpf", "R1=1k", "C1=1u", "--freqs", "-"};
    const QStringList bef{"2nd-bef", "R1=1k", "C1=1u", "--network", "--freqs", "-"};
    // The command has the right shape here and a value is at fault, which exits with 2 instead of
    // 64: R=150% is a percentage out of range, while R=1 above lacks its sign. R2=0 and C3=x are
    // reported in one run. R3= with nothing behind it is an error, though R3 left out would come
    // from k.
    const std::pair<QStringList, const char*> rows[] = {
        {QStringList(lpf) << "--tolerance" << "R=150%", "--tolerance R=150%: not a percentage from 0 to below 100"},
        {QStringList(lpf) << "--tolerance" << "C=-1%", "--tolerance C=-1%: not a percentage"},
        {QStringList(lpf) << "--tolerance" << "C=x%", "--tolerance C=x%: not a percentage"},
        {QStringList(lpf) << "--tolerance" << "R=1%" << "--samples" << "-1", "--samples \"-1\" is not a whole number"},
        {QStringList(lpf) << "--tolerance" << "R=1%" << "--samples" << "2000000", "from 0 to 1000000"},
        {QStringList(lpf) << "--tolerance" << "R=1%" << "--seed" << "1.5", "--seed \"1.5\" is not a whole number"},
        {QStringList(lpf) << "--network" << "Rs=abc", "Rs = \"abc\": not a number"},
        {QStringList(bef) << "k=1" << "R2=0" << "C3=x", "R2 = \"0\": must not be 0\n  C3 = \"x\": not a number"},
        {QStringList(bef) << "k=1" << "R3=", "R3: no value"},
        // Three of the four still need k.
        {QStringList(bef) << "R2=1k" << "R3=500" << "C2=1u", "k: no value"},
    };
    for (const auto& [args, said] : rows) {
        SCOPED_TRACE(args.join(' ').toStdString());
        ExpectFailure(RunCalc(args, "1k\n"), 2, {said, "入力データが不正または不足です"});
    }
}

TEST(CalcAnalysisFailuresTest, ToleranceWorkIsBounded)
{
    // The twin-T's sweep has 428 columns; three resistors vary, so 8 corners, and with the
    // nominal parts each frequency takes 1000009 evaluations: 428003852 in all.
    ExpectFailure(RunCalc({"2nd-bef", "R1=1k", "C1=1n", "k=2", "--tolerance", "R=1%", "--samples", "1000000", "--sweep"}),
                  2,
                  {"--tolerance with 1000000 samples and 8 corners at 428 frequencies evaluates the network "
                   "428003852 times, more than the 100000000 allowed"});
    // 100 frequencies of a first-order low-pass, R1 and C1 varying: 1000005 each.
    QByteArray hundred;
    // The samples alone make 100 * 1000000 = 100000000 evaluations, exactly what is allowed. The 4
    // corners and the nominal parts add 5 * 100 = 500, and those get the run refused.
    for (int i = 1; i <= 100; ++i)
        hundred += QByteArray::number(i) + "k\n";
    ExpectFailure(RunCalc({"1st-lpf", "R1=1k", "C1=1u", "--tolerance", "R=1%,C=1%", "--samples", "1000000", "--freqs",
                           "-"},
                          hundred),
                  2, {"1000000 samples and 4 corners at 100 frequencies evaluates the network 100000500 times"});
}

TEST(CalcAnalysisFailuresTest, UnwritableTableExits73)
{
    QProcess full;
    // On Linux every write to /dev/full fails for lack of space. RunCalc takes the output through
    // a pipe, so the process is set up by hand, with the redirection before start.
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    full.start(QStringLiteral(ZEMPLO_CALC), {"2nd-bef", "R1=1k", "C1=100n", "k=2", "--phase", "--network", "--sweep"});
    ASSERT_TRUE(full.waitForFinished(60000));
    EXPECT_EQ(full.exitStatus(), QProcess::NormalExit);
    // 73 is EX_CANTCREAT of sysexits.h. A program that did not look at the result of its writes
    // would lose the table and still exit with 0.
    EXPECT_EQ(full.exitCode(), 73);
    EXPECT_TRUE(full.readAllStandardError().contains("cannot write standard output"));
}

}  // namespace
}  // namespace zemplo::cli::testing
