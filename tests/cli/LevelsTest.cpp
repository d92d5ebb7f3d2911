// Level tables: at the frequencies of a file, at the plot's columns, and of a cascade.
#include <gtest/gtest.h>

#include "CalculatorTesting.h"
#include "CalcProgram.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Notation.h"
#include "PlotMath.h"
#include "Response.h"

namespace zemplo::cli::testing {
namespace {

// The expected levels are calculated inside the test process, through the same global ElementTable
// and PlotState the calculator code uses, and compared with what the separate program prints. Each
// test must load those globals before it calls ExpectRows.
class CalcLevelsTest : public zemplo::testing::CalculatorStateTest {
protected:
    TempFiles files;
};

// Compares with == and no tolerance, so the table must print enough digits for each double to be
// read back unchanged. The expected level comes from TotalLevel, which uses the elements currently
// loaded in this process; the caller has to load the same circuit or cascade the program was
// given.
void ExpectRows(const std::string& csv, const std::vector<double>& frequencies)
{
    const std::vector<std::pair<double, double>> rows = ReadLevelTable(csv);
    // Stops here on a different row count, so the loop cannot index past `frequencies`.
    ASSERT_EQ(rows.size(), frequencies.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first, frequencies[i]) << "row " << i;
        EXPECT_EQ(rows[i].second, TotalLevel(frequencies[i])) << "row " << i << " at " << frequencies[i];
    }
}

// Twelve lines go in and eight are read. A line without a number in its first column is skipped,
// while negative values and 0 are kept as frequencies.
TEST_F(CalcLevelsTest, FrequencyFileGivesTheTotalLevelAtEachFrequency)
{
    // Each line, and the text of its first column that is read (nullptr: skipped).
    const std::pair<const char*, const char*> lines[] = {
        {"f_Hz,level_dB", nullptr},  {"# measured 2024", nullptr}, {"", nullptr},
        {"100,1.5", "100"},          {"1k;x", "1k"},               {" 2.5e3\t0", " 2.5e3"},
        {"1.5kHz", "1.5kHz"},        {".5k\r", ".5k"},             {"-200", "-200"},
        {"Hz", nullptr},             {"+0.1M,,", "+0.1M"},         {"0", "0"},
    };
    QByteArray content;
    std::vector<double> frequencies;
    for (const auto& [line, column] : lines) {
        // The added newline turns ".5k\r" into a CRLF line, so Windows line ends are covered too.
        content += QByteArray(line) + "\n";
        // The expected value goes through ParseValue as well, so "1k" means 1000 on both sides.
        if (column)
            frequencies.push_back(ParseValue(QString::fromUtf8(column).toStdU16String()));
    }

    const CircuitCase& bpf = SevenCircuits()[4];
    const HereCalculation here(bpf);
    ASSERT_TRUE(here.ok);
    // Has to follow the calculation that fills the element table and come before ExpectRows, which
    // evaluates TotalLevel.
    PrepareDerivedTables();

    const Outcome fromFile = RunCalc(bpf.Args() << "--freqs" << files.Write("f.csv", content));
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    ExpectRows(fromFile.out, frequencies);

    // "-" reads the frequencies from standard input; the same bytes must give the same table,
    // character for character.
    const Outcome fromInput = RunCalc(bpf.Args() << "--freqs" << "-", content);
    ASSERT_EQ(fromInput.exitCode, 0) << fromInput.err;
    EXPECT_EQ(fromInput.out, fromFile.out);
}

TEST_F(CalcLevelsTest, SweepIsWhatTheWindowsRedrawEvaluates)
{
    for (const int circuit : {2, 6}) {
        const CircuitCase& c = SevenCircuits()[circuit];
        SCOPED_TRACE(c.name);
        // Clears the elements left by the previous circuit, which would otherwise be added to this
        // one's level.
        ElementTable = {};
        const HereCalculation here(c);
        ASSERT_TRUE(here.ok);
        // Drawing sets the frequency range in PlotState, which the mapping below then turns into
        // one frequency per column.
        DrawPlotHere(here.Ranges());
        std::vector<double> columns;
        // PlotWidth counts the steps between columns, so the last column is included: a width of
        // 427 gives 428 frequencies.
        for (int i = 0; i <= PlotState.PlotWidth; ++i)
            columns.push_back(PlotState.Mapping().ToFreq(i));
        ASSERT_EQ(columns.size(), 428u);  // the window's plot is 428 columns wide

        const Outcome run = RunCalc(c.Args() << "--sweep");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ExpectRows(run.out, columns);
    }
}

// Eight element lines, one of each kind, written the ways the file allows.
struct SampleElement {
    // The number expected in ElementTable; kindText is how the file spells it: the number, or the
    // name in either case, with or without quotes. A nullptr marks a value that the kind does not
    // take.
    int kind;
    const char* kindText;
    const char* h;
    const char* fo;
    const char* q;
    const char* fn;
};
constexpr SampleElement SampleElements[] = {
    {1, "1", "1", "1k", nullptr, nullptr},
    {3, "2nd-Ord LPF", "2", "3.3k", "0.707", nullptr},
    {4, "\"2nd-ord hpf\"", "0.5", "200", "1.2", nullptr},
    {5, "5", "1", "10k", "5", nullptr},
    {6, "2nd-Ord TZF", "1", "1k", "0.33", "2k"},
    {7, "1st-Ord APF", "1.1", "500", nullptr, nullptr},
    {8, "8", "0.9", "2k", "0.5", nullptr},
    {2, "1st-ord HPF", "1", "20", nullptr, nullptr},
};

// `count` elements cycling through the samples, with comments and blank lines between.
// Returns the file and the line number of each element.
QByteArray CascadeFile(int count, std::vector<int>& lineOfElement)
{
    QByteArray file = "# a cascade\n\n";
    int line = 2;
    for (int i = 0; i < count; ++i) {
        const SampleElement& s = SampleElements[i % std::size(SampleElements)];
        file += QByteArray(s.kindText) + " " + s.h + ", " + s.fo;
        for (const char* v : {s.q, s.fn})
            if (v)
                file += QByteArray("\t") + v;
        file += i % 5 == 0 ? "   # stage\n" : "\n";
        lineOfElement.push_back(++line);
        if (i % 7 == 3) {
            file += "\n";
            ++line;
        }
    }
    return file;
}

// Fills the table directly, without the file reader, so the expected levels do not depend on the
// parser under test. Values a kind lacks are stored as 0, and the derived tables are prepared
// last, from the finished entries.
void LoadCascadeHere(int count)
{
    ElementTable = {};
    ElementTable.ElementCountValue() = count;
    for (int i = 0; i < count; ++i) {
        const SampleElement& s = SampleElements[i % std::size(SampleElements)];
        const int slot = FirstElementSlot + i;
        const auto read = [](const char* text) { return text ? ParseValue(QString::fromUtf8(text).toStdU16String()) : 0.0; };
        ElementTable.Type[slot] = s.kind;
        ElementTable.H[slot] = read(s.h);
        ElementTable.Fo[slot] = read(s.fo);
        ElementTable.Q[slot] = read(s.q);
        ElementTable.Fn[slot] = read(s.fn);
    }
    PrepareDerivedTables();
}

// Gives the n frequencies of a sweep by setting up PlotState as a plot of n columns, and leaves it
// changed. From -1k to 20k with n = 101 there are 100 steps of 210 Hz. It needs n of at least 2,
// as the width would otherwise be 0.
std::vector<double> Spaced(double fmin, double fmax, int n, bool log)
{
    PlotState.FreqMin = fmin;
    PlotState.FreqMax = fmax;
    PlotState.PlotWidth = n - 1;
    PlotState.LogScale = log;
    std::vector<double> f;
    for (int i = 0; i < n; ++i)
        f.push_back(PlotState.Mapping().ToFreq(i));
    return f;
}

TEST_F(CalcLevelsTest, ThirtyElementCascadeSweepsAndThirtyOneDoNot)
{
    std::vector<int> lines;
    const QString path = files.Write("cascade.txt", CascadeFile(MaxElements, lines));
    // Loaded once; the three accepted runs below are all compared with it.
    LoadCascadeHere(MaxElements);

    const Outcome log = RunCalc({"--elements", path, "--sweep", "10", "100k", "200"});
    ASSERT_EQ(log.exitCode, 0) << log.err;
    ExpectRows(log.out, Spaced(10.0, 100e3, 200, true));

    // The lower bound starts with a dash and must still be read as a number, not as an option.
    // Negative frequencies need the linear axis.
    const Outcome linear = RunCalc({"--sweep", "-1k", "20k", "101", "--lin", "--elements", path});
    ASSERT_EQ(linear.exitCode, 0) << linear.err;
    ExpectRows(linear.out, Spaced(-1e3, 20e3, 101, false));

    const Outcome atFrequencies = RunCalc({"--elements", path, "--freqs", "-"}, "1k\n2.2k\n0\n");
    ASSERT_EQ(atFrequencies.exitCode, 0) << atFrequencies.err;
    ExpectRows(atFrequencies.out, {1e3, 2.2e3, 0.0});

    // CascadeFile appends to the list, so the line numbers of the first file have to go.
    lines.clear();
    const QString tooMany = files.Write("31.txt", CascadeFile(MaxElements + 1, lines));
    const Outcome rejected = RunCalc({"--elements", tooMany, "--sweep", "10", "100k", "200"});
    EXPECT_EQ(rejected.exitCode, 2);
    EXPECT_EQ(rejected.out, "");
    EXPECT_NE(rejected.err.find("line " + std::to_string(lines.back()) + ": more than 30 elements"),
              std::string::npos)
        << rejected.err;
}

}  // namespace
}  // namespace zemplo::cli::testing
