// zemplo-calc synth: its cascade file, JSON and level table against the core's synthesis run
// in this process, and its errors.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <sstream>

#include "CalculatorTesting.h"
#include "CalcProgram.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Response.h"
#include "Synthesis.h"

namespace zemplo::cli::testing {
namespace {

// Runs the synth command of zemplo-calc and checks its output against Synthesize called in this
// process with the same requirements. Cases() pairs command words with those requirements; the
// cascade text is parsed by ReadCascadeFile, the JSON by Qt, and both end in ExpectSections, which
// compares without tolerance. The sweep test also loads the cascade into the global ElementTable,
// so that the printed levels can be compared with TotalLevel. The last tests cover equivalent
// spellings, defaults and the two kinds of error, which differ in exit code: 2 for values that
// cannot be used, 64 for a wrong command line.
class CalcSynthTest : public zemplo::testing::CalculatorStateTest {
protected:
    // Write returns the path of the new file, and Path gives the path of one already written.
    // GoogleTest builds a new fixture for each test, so tests do not share this object.
    TempFiles files;
};

// Fills the struct by position. Ap, As, Ws and f are all doubles, so swapped arguments would still
// compile. An order of 0 leaves the choice to the synthesis, which is how a command without n= is
// expressed.
SynthesisRequirements Requirements(FilterType type, Approximation approximation, double ap, double as, double ws,
                                   double f, double bw = 0.0, int order = 0)
{
    return {type, approximation, ap, as, ws, f, bw, order};
}

// A failed synthesis is recorded with its reason and an empty cascade is returned, so the caller
// continues and its comparisons run against default values. ASSERT cannot be used here because it
// needs a function returning void.
SynthesisCascade HereCascade(const SynthesisRequirements& r)
{
    const SynthesisResult result = Synthesize(r);
    EXPECT_TRUE(result.cascade) << result.error;
    return result.cascade.value_or(SynthesisCascade{});
}

// The whole word must be a number: "1k" stops at the k and is reported. A word that does not parse
// at all leaves the NaN in place, which then also fails any equality check on it. from_chars
// ignores the locale and gives the nearest double, which the exact comparisons rely on.
double Read(const std::string& word)
{
    double value = std::nan("");
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    EXPECT_TRUE(ec == std::errc() && end == word.data() + word.size()) << "not a number: " << word;
    return value;
}

// The cascade file: "# Name value" header lines, then "KIND H FO Q FN" lines.
struct CascadeFile {
    // Pairs in file order rather than a map, so that comparing two headers also checks the order
    // of their lines, and tests can pick a line by index.
    std::vector<std::pair<std::string, double>> header;
    std::vector<SynthesisSection> sections;
};

CascadeFile ReadCascadeFile(const std::string& text)
{
    CascadeFile file;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        // Splits at whitespace; the empty braces are the end-of-stream iterator.
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        if (line.starts_with("#")) {
            // A value line such as "# Ap 0.5" has exactly three words. The title line has more and
            // is passed over, and the KIND test keeps a column heading from being read as a
            // number.
            if (w.size() == 3 && w[1] != "KIND")
                file.header.push_back({w[1], Read(w[2])});
            continue;
        }
        // An empty line has no words and so is reported too. Reading goes on after a bad line, so
        // one run shows them all.
        if (w.size() != 5) {
            ADD_FAILURE() << "not KIND H FO Q FN: " << line;
            continue;
        }
        file.sections.push_back({int(Read(w[0])), Read(w[1]), Read(w[2]), Read(w[3]), Read(w[4])});
    }
    return file;
}

// Equality is exact on purpose: the printed digits must read back to the very double the synthesis
// produced. The size check comes first because the loop indexes both vectors, and its ASSERT
// leaves only this function, not the calling test.
void ExpectSections(const std::vector<SynthesisSection>& actual, const std::vector<SynthesisSection>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("section " + std::to_string(i));
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        EXPECT_EQ(actual[i].h, expected[i].h);
        EXPECT_EQ(actual[i].fo, expected[i].fo);
        EXPECT_EQ(actual[i].q, expected[i].q);
        EXPECT_EQ(actual[i].fn, expected[i].fn);
    }
}

// The args are the words after "synth"; the requirements are what those words should be understood
// as.
struct Case {
    QStringList args;
    SynthesisRequirements requirements;
};

const std::vector<Case>& Cases()
{
    using enum FilterType;
    using A = Approximation;
    // Values that a row leaves out are written out on the right: f=1.5k alone stands for
    // Ap=3.0103, As=40 and Ws=2. The rows also mix letter case and window names. Keep the low-pass
    // elliptic row first, since the sweep test takes Cases()[0] as the filter of its own command.
    static const std::vector<Case> cases{
        {{"lpf", "elliptic", "Ap=0.5", "As=40", "f=1k", "n=5"}, Requirements(LowPass, A::Elliptic, 0.5, 40, 2, 1e3, 0, 5)},
        {{"hpf", "butterworth", "f=1.5k"}, Requirements(HighPass, A::Butterworth, 3.0103, 40, 2, 1.5e3)},
        {{"Normalized LPF", "T-W", "ap=1", "AS=60", "ws=1.5"}, Requirements(NormalizedLowPass, A::Chebyshev, 1, 60, 1.5, 0)},
        {{"bpf", "bessel", "f=10k", "bw=2k", "As=10"}, Requirements(BandPass, A::Bessel, 3.0103, 10, 2, 10e3, 2e3)},
        {{"BEF", "inverse-chebyshev", "f=1k", "bw=200", "Ap=1", "As=60", "Ws=1.5"},
         Requirements(BandStop, A::InverseChebyshev, 1, 60, 1.5, 1e3, 200)},
    };
    return cases;
}

TEST_F(CalcSynthTest, CascadeFileIsTheSynthesisWithItsHeader)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome run = RunCalc(QStringList{"synth"} << c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const SynthesisCascade here = HereCascade(c.requirements);
        // The title repeats the first two words as they were typed, not in a standard spelling, so
        // the third case expects "Normalized LPF T-W".
        EXPECT_TRUE(run.out.starts_with("# zemplo-calc synth " + c.args.mid(0, 2).join(' ').toStdString() +
                                        ": order " + std::to_string(here.order) + "\n"))
            << run.out;
        const CascadeFile file = ReadCascadeFile(run.out);
        const std::vector<std::pair<std::string, double>> header{
            {"TotalOrder", here.totalOrder},       {"ElementCount", here.elementCount},
            {"ApproximationCode", here.approximationCode}, {"Ap", here.ap},
            {"FilterTypeCode", here.filterTypeCode}, {"As", here.as},
            {"ReferenceFrequency", here.referenceFrequency}, {"Ws", here.ws},
            {"Bandwidth", here.bandwidth}};
        // Names, order and values must all match, the doubles bit for bit apart from the sign of
        // zero.
        EXPECT_EQ(file.header, header);
        ExpectSections(file.sections, here.sections);
    }
}

TEST_F(CalcSynthTest, JsonHoldsOrderHeaderAndElements)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome run = RunCalc(QStringList{"synth"} << c.args << "--json");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;
        const QJsonObject root = json.object();
        // keys() returns the names sorted, so this checks which keys exist and not the order they
        // are printed in. An added key fails here.
        EXPECT_EQ(root.keys(), (QStringList{"elements", "header", "order"}));

        const SynthesisCascade here = HereCascade(c.requirements);
        EXPECT_EQ(root["order"].toInt(), here.order);
        const QJsonObject header = root["header"].toObject();
        // Nine names are looked up below, so with this size there is no room for an unchecked
        // tenth.
        EXPECT_EQ(header.size(), 9);
        EXPECT_EQ(header["TotalOrder"].toDouble(), here.totalOrder);
        EXPECT_EQ(header["ElementCount"].toDouble(), here.elementCount);
        EXPECT_EQ(header["ApproximationCode"].toDouble(), here.approximationCode);
        EXPECT_EQ(header["Ap"].toDouble(), here.ap);
        EXPECT_EQ(header["FilterTypeCode"].toDouble(), here.filterTypeCode);
        EXPECT_EQ(header["As"].toDouble(), here.as);
        EXPECT_EQ(header["ReferenceFrequency"].toDouble(), here.referenceFrequency);
        EXPECT_EQ(header["Ws"].toDouble(), here.ws);
        EXPECT_EQ(header["Bandwidth"].toDouble(), here.bandwidth);

        std::vector<SynthesisSection> sections;
        for (const QJsonValue& value : root["elements"].toArray()) {
            const QJsonObject e = value.toObject();
            // Sorted by character code, capitals come before small letters, which puts "kind"
            // last.
            EXPECT_EQ(e.keys(), (QStringList{"Fn", "Fo", "H", "Q", "kind"}));
            sections.push_back({e["kind"].toInt(), e["H"].toDouble(), e["Fo"].toDouble(), e["Q"].toDouble(),
                                e["Fn"].toDouble()});
        }
        ExpectSections(sections, here.sections);
    }
}

TEST_F(CalcSynthTest, SweepIsTheCascadeFileSweptAsElements)
{
    // The README's example: a 5th-order elliptic low-pass into a sweep.
    const QStringList synth{"synth", "lpf", "elliptic", "Ap=0.5", "As=40", "f=1k", "n=5"};
    const Outcome file = RunCalc(synth);
    ASSERT_EQ(file.exitCode, 0) << file.err;
    const QString path = files.Write("f.txt", QByteArray::fromStdString(file.out));

    // TotalLevel further down reads this global table. The cascade has to be written first and the
    // derived tables prepared from it afterwards, or the levels would not belong to this filter.
    WriteCascade(HereCascade(Cases()[0].requirements), ElementTable);
    PrepareDerivedTables();
    // With --phase the table gains phase and delay, the same as the element mode's.
    const QStringList phaseSweep{"--sweep", "10", "100k", "401", "--phase"};
    const Outcome withPhase = RunCalc(QStringList(synth) << phaseSweep);
    ASSERT_EQ(withPhase.exitCode, 0) << withPhase.err;
    // With --phase the header has four columns, which ReadLevelTable does not accept, so the phase
    // tables are compared as whole text.
    EXPECT_EQ(withPhase.out.substr(0, withPhase.out.find('\n')), "f_Hz,level_dB,phase_deg,delay_s");
    EXPECT_EQ(withPhase.out, RunCalc(QStringList{"--elements", path} << phaseSweep).out);

    // The second sweep starts at 0 Hz, which has no logarithm and therefore needs --lin.
    for (const QStringList& sweep : {QStringList{"--sweep", "10", "100k", "401"},
                                     QStringList{"--sweep", "0", "5k", "101", "--lin"}}) {
        SCOPED_TRACE(sweep.join(' ').toStdString());
        const Outcome direct = RunCalc(QStringList(synth) << sweep);
        ASSERT_EQ(direct.exitCode, 0) << direct.err;
        const Outcome piped = RunCalc(QStringList{"--elements", path} << sweep);
        ASSERT_EQ(piped.exitCode, 0) << piped.err;
        // Equal text shows that writing the cascade to a file and reading it back loses nothing.
        EXPECT_EQ(direct.out, piped.out);
        const auto rows = ReadLevelTable(direct.out);
        // The fourth word is the number of points, 401 or 101. Without this check an empty table
        // would pass the loop below.
        ASSERT_EQ(rows.size(), std::size_t(sweep[3].toInt()));
        for (const auto& [f, level] : rows)
            EXPECT_EQ(level, TotalLevel(f)) << "at " << f;
    }

    // Standard input through --elements -, and the frequencies of a file.
    const Outcome fromInput = RunCalc({"--elements", "-", "--freqs", files.Write("fr.txt", "1k\n2k\n")},
                                      QByteArray::fromStdString(file.out));
    ASSERT_EQ(fromInput.exitCode, 0) << fromInput.err;
    // Reuses fr.txt, which the run above wrote, so the two commands must stay in this order.
    const Outcome freqs = RunCalc(QStringList(synth) << "--freqs" << files.Path("fr.txt"));
    ASSERT_EQ(freqs.exitCode, 0) << freqs.err;
    EXPECT_EQ(freqs.out, fromInput.out);
    const auto rows = ReadLevelTable(freqs.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(rows[0].second, -0.5, 1e-9);  // Ap at the corner
    // The second frequency is 2k because Ws is left at its default of 2 and f is 1k. The bound is
    // one-sided since the order is fixed by n=5 and may give more than the 40 dB asked for.
    EXPECT_LE(rows[1].second, -40.0);         // at least As from Ws fc on
}

TEST_F(CalcSynthTest, WindowNamesAndDefaultsChooseTheSameFilter)
{
    // Each row holds two spellings of one filter. The second may write out defaults, use the
    // window's names or another unit, as BW=0.1k for bw=100. The last row expects f=5k to change
    // nothing in a normalized filter.
    const std::pair<QStringList, QStringList> rows[] = {
        {{"lpf", "butterworth", "f=1k"}, {"LPF", "W-W", "f=1k", "Ap=3.0103", "As=40", "Ws=2"}},
        {{"hpf", "chebyshev", "f=1k"}, {"hpf", "t-w", "F=1000"}},
        {{"bpf", "inverse-chebyshev", "f=1k", "bw=100"}, {"BPF", "W-T", "f=1k", "BW=0.1k"}},
        {{"bef", "elliptic", "f=1k", "bw=100"}, {"Bef", "T-T", "f=1k", "bw=100"}},
        {{"normalized-lpf", "bessel", "As=10"}, {"Normalized LPF", "Bessel", "As=10", "f=5k"}},
    };
    for (const auto& [names, same] : rows) {
        SCOPED_TRACE(same.join(' ').toStdString());
        // JSON is compared because the cascade text repeats the typed words in its title and would
        // differ between two spellings.
        const Outcome a = RunCalc(QStringList{"synth"} << names << "--json");
        const Outcome b = RunCalc(QStringList{"synth"} << same << "--json");
        ASSERT_EQ(a.exitCode, 0) << a.err;
        EXPECT_EQ(a.out, b.out);
    }
    const Outcome defaults = RunCalc({"synth", "lpf", "butterworth", "f=1k"});
    const CascadeFile file = ReadCascadeFile(defaults.out);
    // Guards the indexes below, which count header lines: 0 is TotalOrder, 3 is Ap, 5 is As and 7
    // is Ws.
    ASSERT_EQ(file.header.size(), 9u);
    // Order 6 gives 10 log10(1 + 2^12) = 36.1 dB at Ws=2, too little; order 7 gives 10 log10(1 +
    // 2^14) = 42.1 dB.
    EXPECT_EQ(file.header[0].second, 7.0);  // 40 dB at twice the half-power corner takes order 7
    EXPECT_EQ(file.header[3].second, 3.0103);
    EXPECT_EQ(file.header[5].second, 40.0);
    EXPECT_EQ(file.header[7].second, 2.0);
}

TEST_F(CalcSynthTest, BadRequirementsAreInvalidInputWithTheReason)
{
    // Each text is a fragment that the message must contain. The order limits follow from a table
    // of 30 sections: a low-pass uses one per two orders, so order 61 needs 30 pairs and a single,
    // 31 in all, while a band-pass uses one per order and stops at 30.
    const std::pair<QStringList, const char*> rows[] = {
        {{"lpf", "w-w", "f=1k", "Ap=0"}, "Ap must be greater than 0 dB"},
        {{"lpf", "w-w", "f=1k", "Ap=x"}, "Ap = \"x\" is not a number"},
        {{"lpf", "w-w", "f=1k", "As="}, "As is missing"},
        {{"lpf", "w-w", "f=1k", "Ap=3", "As=3"}, "As must be greater than Ap"},
        {{"hpf", "t-w", "f=1k", "Ws=1"}, "Ws must be greater than 1"},
        {{"lpf", "w-w"}, "f is missing (the corner frequency)"},
        {{"lpf", "w-w", "f=-1k"}, "corner frequency must be greater than 0 Hz"},
        {{"bpf", "w-w", "f=1k"}, "bw is missing"},
        {{"bef", "w-w", "f=1k", "bw=0"}, "bandwidth must be greater than 0 Hz"},
        {{"Equalizer", "w-w", "f=1k"}, "Equalizer is not synthesised"},
        {{"other", "w-w", "f=1k"}, "filter type Other is not synthesised"},
        {{"lpf", "Other", "f=1k"}, "characteristic Other is not synthesised"},
        {{"lpf", "w-w", "f=1k", "n=2.5"}, "n = \"2.5\" is not a whole number"},
        {{"lpf", "w-w", "f=1k", "n=0"}, "n = \"0\" is not a whole number"},
        {{"lpf", "w-w", "f=1k", "n=61"}, "the order must be from 1 to 60"},
        {{"lpf", "w-w", "f=1k", "n=1001"}, "the order must be from 1 to 60"},
        {{"lpf", "w-w", "f=1k", "n=1e300"}, "the order must be from 1 to 60"},
        {{"bef", "w-w", "f=1k", "bw=100", "Ap=5e-324", "n=2"}, "prototype degenerates"},
        {{"bef", "t-w", "f=1k", "bw=100", "Ap=1e-323", "n=8"}, "prototype degenerates"},
        // What a design this ill-conditioned reads at the edge is rounding; the reason is not.
        {{"lpf", "t-t", "Ap=3", "As=20", "f=1k", "n=30"},
         "the elliptic modulus is too close to 1 for double precision): it reads "},
        {{"lpf", "t-t", "Ap=3", "As=40", "f=1k", "Ws=1.000000000000001"}, "cannot be computed accurately"},
        // Section gains whose squares the element table cannot hold.
        {{"hpf", "t-t", "Ap=100", "As=1000", "Ws=1000", "f=1", "n=52"}, "out of the range of the numbers"},
        {{"bpf", "t-t", "f=1k", "bw=10", "n=31"}, "the order must be from 1 to 30"},
        {{"lpf", "bessel", "f=1k", "n=26"}, "from 1 to 25 for Bessel"},
        {{"lpf", "w-w", "f=1k", "Ap=0.1", "As=80", "Ws=1.2"}, "need 31 sections (order 61); the table holds 30"},
        {{"lpf", "bessel", "f=1k"}, "no Bessel order up to 25 reaches As = 40 dB at Ws = 2: the most is 14.1721 dB"},
        {{"lpf", "w-w", "f=1k", "--sweep", "0", "1k", "5"}, "use --lin"},
    };
    for (const auto& [args, said] : rows) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome run = RunCalc(QStringList{"synth"} << args);
        EXPECT_FALSE(run.crashed);
        // Exit code 2 means the command was understood but its values cannot give a filter;
        // command-line mistakes are tested separately with 64.
        EXPECT_EQ(run.exitCode, 2) << run.err;
        // Nothing may reach standard output on failure, or a pipe into --elements - would receive
        // part of a cascade.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("入力データが不正または不足です"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    }
}

TEST_F(CalcSynthTest, WrongCommandLinesAreUsageErrors)
{
    // These fail on the form of the command. F=2k after f=1k counts as a repeat because names
    // ignore case, and the row with --freqs a expects the clash of options to be reported, not a
    // problem with the file.
    const std::pair<QStringList, const char*> rows[] = {
        {{}, "no TYPE and CHARACTERISTIC given"},
        {{"lpf"}, "no CHARACTERISTIC given"},
        {{"lpf", "w-w", "t-t"}, "\"t-t\" is a third word"},
        {{"lowpass", "w-w"}, "unknown filter type \"lowpass\""},
        {{"lpf", "cauer"}, "unknown characteristic \"cauer\""},
        {{"lpf", "w-w", "f=1k", "Q=1"}, "synth has no value \"Q\""},
        {{"lpf", "w-w", "f=1k", "F=2k"}, "f given twice"},
        {{"lpf", "w-w", "f=1k", "--phase"}, "--phase belongs to a level table"},
        {{"lpf", "w-w", "f=1k", "--json", "--sweep", "1", "2", "3"}, "give one"},
        {{"lpf", "w-w", "f=1k", "--freqs", "a", "--sweep", "1", "2", "3"}, "give one"},
        {{"lpf", "w-w", "f=1k", "--sweep", "1", "2"}, "--sweep needs FMIN FMAX N"},
        {{"lpf", "w-w", "f=1k", "--lin"}, "--lin belongs to --sweep"},
    };
    for (const auto& [args, said] : rows) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome run = RunCalc(QStringList{"synth"} << args);
        EXPECT_FALSE(run.crashed);
        // 64 is EX_USAGE, the conventional exit code for a command used wrongly.
        EXPECT_EQ(run.exitCode, 64) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
        // Besides the reason, the message must show the usage of synth itself, not just that of
        // the main command.
        EXPECT_NE(run.err.find("usage: zemplo-calc synth TYPE CHARACTERISTIC"), std::string::npos) << run.err;
    }

    // Help that was asked for is a success: exit code 0 and text on standard output, unlike the
    // usage shown with an error. The general help must mention synth as well.
    for (const QStringList& help : {QStringList{"--help"}, QStringList{"synth", "--help"}}) {
        const Outcome run = RunCalc(help);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.out.find("zemplo-calc synth TYPE CHARACTERISTIC"), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace zemplo::cli::testing
