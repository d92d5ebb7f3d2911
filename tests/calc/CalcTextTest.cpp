// zemplo-calc's text paths, run as a program: exact bytes of known results, level tables
// against the core in this process, and failures. Nothing here needs Qt, so the same tests
// run on Linux and, under wine, on Windows, where arguments, file names and standard streams
// go through other system calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "CalculatorTesting.h"
#include "Calculation.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Notation.h"
#include "PlotMath.h"
#include "Presentation.h"
#include "Response.h"
#include "RunCalc.h"
#include "TextFile.h"
#include "Version.h"

namespace zemplo::calc::testing {
namespace {

const std::string InvalidInput = "入力データが不正または不足です";

const std::string EllipticCascade =
    "# zemplo-calc synth lpf elliptic: order 5\n"
    "# TotalOrder 5\n"
    "# ElementCount 3\n"
    "# ApproximationCode 4\n"
    "# Ap 0.5\n"
    "# FilterTypeCode 1\n"
    "# As 40\n"
    "# ReferenceFrequency 1000\n"
    "# Ws 2\n"
    "# Bandwidth 0\n"
    "# KIND H FO Q FN\n"
    "1 1 470.00658823344219 0 0\n"
    "6 1 799.50774168513033 1.4499348058564887 1312.6047636776973\n"
    "6 1 1014.3955592241363 7.6748095099689015 1879.9561652780781\n";

// Every line of the output, or (every > 1) its header and every `every`-th line after it.
std::string Lines(const std::string& text, int every)
{
    std::string kept;
    int index = -1;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        if (index < 0 || index % every == 0)
            kept += text.substr(at, end - at);
        ++index;
        at = end;
    }
    return kept;
}

#if defined(_WIN32)
// The numbers of `text` and the texts between them, in order.
std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    for (std::size_t at = 0; at < text.size();) {
        const bool number = text.find_first_of("-0123456789", at) == at;
        std::size_t end = number ? text.find_first_not_of("-+.0123456789e", at) : text.find_first_of("-0123456789", at);
        end = std::min(end, text.size());
        tokens.push_back(text.substr(at, end - at));
        at = end;
    }
    return tokens;
}
#endif

// Linux's bytes. Windows' C library rounds log10 and hypot differently in the last bit
// (the levels of the circuit as drawn go through both), so there a number may differ from
// Linux's in its last digits: within 1e-12 of its size (at least 1), all else the same.
void ExpectLinuxOutput(const std::string& actual, const std::string& expected)
{
#if defined(_WIN32)
    const std::vector<std::string> a = Tokens(actual), e = Tokens(expected);
    bool close = a.size() == e.size();
    int differing = 0;
    for (std::size_t i = 0; close && i < a.size(); ++i) {
        if (a[i] == e[i])
            continue;
        double x = 0, y = 0;
        const auto rx = std::from_chars(a[i].data(), a[i].data() + a[i].size(), x);
        const auto ry = std::from_chars(e[i].data(), e[i].data() + e[i].size(), y);
        close = rx.ptr == a[i].data() + a[i].size() && ry.ptr == e[i].data() + e[i].size() &&
                std::abs(x - y) <= 1e-12 * std::max({1.0, std::abs(x), std::abs(y)});
        ++differing;
    }
    if (close) {
        if (differing > 0)
            std::printf("note: %d numbers differ from Linux's in their last digits\n", differing);
        return;
    }
#endif
    EXPECT_EQ(actual, expected);
}

// Results printed on Linux (the README's examples): the same bytes on every system, line
// breaks, number texts and (but for the C library's rounding) the last digit of the 17-digit
// numbers included.
TEST(CalcTextTest, KnownResultsAreTheSameBytes)
{
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string out;
        int every = 1;
    } rows[] = {
        {{"2nd-lpf", "R1=1k", "R2=1k", "R3=1k", "C1=0.1u", "C2=0.1u"}, "", "H=333.333m\nfo=2.757k\nQ=433.013m\n"},
        // The window's item text as the circuit: a UTF-8 argument.
        {{"C1=100n", "2次のBEF", "K=2", "R1=1k"},
         "",
         "R2=2.000k\nR3=666.667 \nC2=50.000n\nC3=150.000n\nH=1.000 \nfo=1.592k\nQ=333.333m\nfn=1.592k\n"},
        {{"2nd-bef", "R1=1k", "C1=100n", "R2=1.02k", "R3=510", "C2=100n", "C3=200n", "--network", "--freqs", "-"},
         "1.5915494309189535k\n",
         "f_Hz,level_dB\n1591.5494309189535,-43.938075833840728\n"},
        {{"1st-lpf", "R1=1k", "C1=100n", "Rs=50", "--tolerance", "R=1%,C=5%", "--freqs", "-"},
         "100\n1k\n1.59k\n10k\n",
         "f_Hz,level_dB,level_min_dB,level_max_dB\n"
         "100,-0.018861630090642584,-0.021187249630573723,-0.016704076323120532\n"
         "1000,-1.5692742061045741,-1.7290823066293839,-1.4156458905078138\n"
         "1590,-3.222925804364805,-3.4954136646155645,-2.9540089328486463\n"
         "10000,-16.486034931949096,-16.981409261470112,-15.969995437782242\n"},
        {{"2nd-bef", "R1=1k", "C1=100n", "k=1", "--tolerance", "R=1%,C=2%", "--freqs", "-"},
         "1.5915494309189535k\n",
         "f_Hz,level_dB,level_min_dB,level_max_dB\n"
         "1591.5494309189535,-999.99000000000001,-999.99000000000001,-36.404887562011496\n"},
        {{"synth", "lpf", "elliptic", "Ap=0.5", "As=40", "f=1k", "n=5"}, "", EllipticCascade},
        {{"--elements", "-", "--sweep", "100", "10k", "9"},
         EllipticCascade,
         "f_Hz,level_dB\n"
         "100.00000000000004,-0.079622611886514566\n"
         "177.82794100389242,-0.22226320529752736\n"
         "316.22776601683825,-0.46540079788975314\n"
         "562.34132519034927,-0.19945985791586451\n"
         "1000.0000000000007,-0.50000000000001987\n"
         "1778.2794100389244,-51.890899693998406\n"
         "3162.2776601683804,-40.053579093841122\n"
         "5623.4132519034893,-42.015392785820978\n"
         "10000.000000000009,-46.229652662360841\n"},
        // The phase unwrapped along 301 points; every 50th is known.
        {{"--elements", "-", "--phase", "--sweep", "100", "100k", "301"},
         "1st-Ord APF 1 1k\n2nd-Ord APF 1 2k 0.8\n2nd-Ord APF 1 3k 1.5\n",
         "f_Hz,level_dB,phase_deg,delay_s\n"
         "100.00000000000004,0,-21.140626021453819,0.00058575311373640143\n"
         "316.22776601683796,0,-66.144608358181614,0.00056818495768324033\n"
         "999.99999999999977,0,-197.68362912038333,0.00051368524062543272\n"
         "3162.2776601683804,0,-597.26606912262662,0.00043706121698221831\n"
         "10000.000000000009,0,-834.59484900649556,1.9554853344388905e-05\n"
         "31622.776601683781,0,-879.99757215496697,1.7697539233097365e-06\n"
         "100000.00000000001,0,-893.69519522223413,1.7525958300279221e-07\n",
         50},
        {{"--version"}, "", "zemplo-calc " + VersionText() + "\n"},
    };
    for (const auto& row : rows) {
        std::string command;
        for (const std::string& arg : row.args)
            command += arg + " ";
        SCOPED_TRACE(command);
        const Outcome run = RunCalc(row.args, row.input);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        ExpectLinuxOutput(Lines(run.out, row.every), row.out);
    }
}

void ExpectLevels(const Outcome& run, const std::vector<double>& frequencies)
{
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::pair<double, double>> rows = zemplo::testing::ReadLevelTable(run.out);
    ASSERT_EQ(rows.size(), frequencies.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first, frequencies[i]) << "row " << i;
        EXPECT_EQ(rows[i].second, TotalLevel(frequencies[i])) << "row " << i << " at " << frequencies[i];
    }
}

class CalcLevelsTest : public zemplo::testing::CalculatorStateTest {
protected:
    TempFolder files;
};

// The compute button's work done here, for its element in ElementTable.
class Quiet : public CalculationSink {
    void ShowInvalid(bool) override { ADD_FAILURE() << "the check failed"; }
    void ShowMain(double, double) override {}
    void ApplyRange(const PlotRange&) override {}
};

// A frequency file, read from a file with a name in Japanese and beyond the BMP and from
// standard input: CR LF line ends, a byte-order mark, and a Ctrl-Z (which the C runtime's
// text mode on Windows takes for the end of the input) all read as bytes.
TEST_F(CalcLevelsTest, FrequencyFilesReadAsBytesFromAnyName)
{
    CircuitValues values;
    values.fill(std::numeric_limits<double>::quiet_NaN());
    values[int(Field::R1)] = ParseValue(u"1k");
    values[int(Field::R2)] = ParseValue(u"100k");
    values[int(Field::C1)] = ParseValue(u"3.3n");
    values[int(Field::C2)] = ParseValue(u"22n");
    Quiet sink;
    ASSERT_TRUE(Calculate(4, values, sink));  // 2nd-bpf
    PrepareDerivedTables();

    const std::string content = "\xEF\xBB\xBF" "f_Hz\r\n100\r\n1k;x\r\n# x\r\n2.5e3\t0\r\n+0.1M\r\n";
    std::vector<double> frequencies;
    for (const std::u16string_view column : {u"100", u"1k", u"2.5e3", u"+0.1M"})
        frequencies.push_back(ParseValue(column));
    const std::vector<std::string> bpf{"2nd-bpf", "R1=1k", "R2=100k", "C1=3.3n", "C2=22n", "--freqs"};

    for (const std::string name : {"f.csv", "周波数 ü😀.csv"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> args = bpf;
        args.push_back(files.Write(name, content));
        ExpectLevels(RunCalc(args), frequencies);
    }
    std::vector<std::string> args = bpf;
    args.push_back("-");
    ExpectLevels(RunCalc(args, content), frequencies);
}

TEST_F(CalcLevelsTest, ACascadeSweepsAsTheCoreEvaluatesIt)
{
    ElementTable.ElementCountValue() = 3;
    const double rows[][5] = {{3, 2, 3.3e3, 0.707, 0}, {6, 1, 1e3, 0.33, 2e3}, {8, 0.9, 2e3, 0.5, 0}};
    for (int i = 0; i < 3; ++i) {
        const int slot = FirstElementSlot + i;
        ElementTable.Type[slot] = rows[i][0];
        ElementTable.H[slot] = rows[i][1];
        ElementTable.Fo[slot] = rows[i][2];
        ElementTable.Q[slot] = rows[i][3];
        ElementTable.Fn[slot] = rows[i][4];
    }
    PrepareDerivedTables();
    PlotState.FreqMin = -1e3;
    PlotState.FreqMax = 20e3;
    PlotState.PlotWidth = 100;
    PlotState.LogScale = false;
    std::vector<double> frequencies;
    for (int i = 0; i <= 100; ++i)
        frequencies.push_back(PlotState.Mapping().ToFreq(i));

    const std::string path =
        files.Write("カスケード.txt", "# three stages\n2nd-Ord LPF 2 3.3k 0.707\r\n6 1 1k 0.33 2k\n8 0.9 2k 0.5\n");
    ExpectLevels(RunCalc({"--elements", path, "--sweep", "-1k", "20k", "101", "--lin"}), frequencies);
}

// A frequency file longer than the chunks it is streamed in gives the rows of its parts run
// alone, in file order and under one header, from a file and from standard input alike; a
// bad line at its very end still fails before a row is written.
TEST_F(CalcLevelsTest, LongFrequencyFilesStreamInFileOrder)
{
    const std::vector<std::string> bef{"2nd-bef", "R1=1k", "C1=100n", "k=2", "--phase", "--tolerance", "R=1%,C=2%",
                                       "--samples", "3", "--freqs"};
    std::string whole, expected;
    for (int part = 0; part < 3; ++part) {
        std::string content;
        for (int i = 0; i < 3500; ++i)
            content += std::to_string(part * 3500 + i + 1) + "0\n";
        whole += content;
        std::vector<std::string> args = bef;
        args.push_back(files.Write("part" + std::to_string(part) + ".txt", content));
        const Outcome run = RunCalc(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        expected += part == 0 ? run.out : run.out.substr(run.out.find('\n') + 1);
    }
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 10501);
    for (const bool standardInput : {false, true}) {
        SCOPED_TRACE(standardInput ? "standard input" : "file");
        std::vector<std::string> args = bef;
        args.push_back(standardInput ? "-" : files.Write("whole.txt", whole));
        const Outcome run = RunCalc(args, standardInput ? whole : std::string());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.out == expected) << "the rows differ from those of the parts";

        args.back() = standardInput ? "-" : files.Write("bad.txt", whole + "1e999\n");
        const Outcome bad = RunCalc(args, standardInput ? whole + "1e999\n" : std::string());
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_TRUE(bad.out.empty()) << bad.out.size() << " bytes written before the bad line";
        EXPECT_NE(bad.err.find("line 10501: \"1e999\" is not a frequency"), std::string::npos) << bad.err;
    }
}

// Whatever is wrong ends with its exit status and a message in UTF-8 on standard error,
// nothing on standard output, never a crash.
TEST(CalcTextTest, FailuresEndWithStatusAndMessage)
{
    const TempFolder files;
    const std::string missing = files.Path("ない.txt");
    const std::string overflowing = files.Write("e.txt", "6 1 1e-300 1 1e300\n");
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> said;
    } rows[] = {
        {{"3rd-lpf"}, 64, {"unknown circuit \"3rd-lpf\"", "usage: zemplo-calc"}},
        {{"1st-lpf", "R1=abc", "C1=0.1u"}, 2, {InvalidInput, "R1 = \"abc\": not a number"}},
        {{"1st-lpf", "R1=1k", "C1=0.1u", "--freqs", missing}, 2, {InvalidInput, "ない.txt\": cannot open"}},
        {{"--elements", missing, "--sweep", "1", "10", "5"}, 2, {"ない.txt\": cannot open"}},
        {{"1st-lpf", "R1=1k", "R2=-1k", "C1=0.1u"}, 3, {ArithmeticFault(FaultKind::DivisionByZero).what()}},
        {{"--elements", overflowing, "--sweep", "1", "10", "5"}, 3, {ArithmeticFault(FaultKind::Overflow).what()}},
#if defined(ZEMPLO_WITHOUT_RENDERER)
        // Pictures need Qt, which this build leaves out: the renderer's own status.
        {{"2nd-bef", "R1=1k", "C1=100n", "k=2", "--plot", files.Path("p.png")}, 69, {"pictures need the Qt build"}},
#else
        {{"2nd-bef", "R1=1k", "C1=100n", "k=2", "--svg", files.Path("no folder/p.svg")}, 73, {"cannot write"}},
#endif
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.front() + " " + row.args.back());
        const Outcome run = RunCalc(row.args);
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        EXPECT_EQ(run.out, "");
        for (const std::string& words : row.said)
            EXPECT_NE(run.err.find(words), std::string::npos) << "missing \"" << words << "\" in:\n" << run.err;
    }
}

}  // namespace
}  // namespace zemplo::calc::testing
