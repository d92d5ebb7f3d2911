// zemplo-calc design: literal candidates checked against the circuits' closed forms, every
// number of the JSON to the bit of the core's, and the errors with their exit status.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <map>
#include <sstream>

#include "CalcProgram.h"
#include "Design.h"
#include "Notation.h"

namespace zemplo::cli::testing {
namespace {

// Stands for "no Q target" and is tested with isnan, since a NaN does not equal even itself.
constexpr double NoQ = std::numeric_limits<double>::quiet_NaN();

// A command line beside what it means. Request builds from the meaning what the program has to
// build from the words, so the two must be kept in step when a case is changed.
struct DesignCase {
    QStringList args;  // after "design"
    Circuit circuit;
    double frequency, q;
    std::vector<std::pair<Field, double>> fixed;
    ESeries series;
    int top;

    DesignRequest Request() const
    {
        DesignRequest r;
        r.circuit = circuit;
        r.frequency = frequency;
        r.q = q;
        for (const auto& [field, value] : fixed)
            r.fixed[static_cast<int>(field)] = value;
        // Only a --series on the command line goes into the request. By default the resistors are
        // taken from E24 and the capacitors from E12; setting E24 for a case without the option
        // would move the capacitors to E24 as well and change the candidates. Such a case names
        // E24 only because the JSON's "series" is expected to say so.
        if (args.contains("--series"))
            r.SetSeries(series);
        r.top = top;
        return r;
    }
};

const std::vector<DesignCase>& Cases()
{
    using enum Field;
    // The spellings vary on purpose of coverage: r1 and e96 in lower case and a circuit by its
    // Japanese name have to work like the usual forms. C1 is run through ParseValue so that it is
    // the very double the program gets from "100n".
    static const std::vector<DesignCase> cases{
        {{"2nd-lpf", "fo=1k", "Q=0.3"}, Circuit::LowPass2, 1000.0, 0.3, {}, ESeries::E24, 5},
        {{"1st-hpf", "fa=2.5k", "R2=22k", "--series", "E12", "--top", "3"},
         Circuit::HighPass1, 2500.0, NoQ, {{R2, 22e3}}, ESeries::E12, 3},
        {{"2nd-bpf2", "fo=1.565k", "r1=1k", "R3=470k", "--top", "4", "--series", "e96"},
         Circuit::BandPass2Alt, 1565.0, NoQ, {{R1, 1e3}, {R3, 470e3}}, ESeries::E96, 4},
        {{"2nd-bef", "fn=1k", "k=2", "--series", "E12", "--top", "3"},
         Circuit::TwinTNotch, 1000.0, NoQ, {{K, 2.0}}, ESeries::E12, 3},
        {{"2次のHPF", "fo=50", "Q=0.2", "C1=100n", "--top", "2"},
         Circuit::HighPass2, 50.0, 0.2, {{C1, ParseValue(u"100n")}}, ESeries::E24, 2},
    };
    return cases;
}

QStringList DesignArgs(const QStringList& args) { return QStringList{"design"} + args; }

// "NAME=TEXT" tokens of a text line, with the "(+0.123%)" after a result as NAME%.
std::map<std::string, std::string> Tokens(const std::string& line)
{
    std::map<std::string, std::string> tokens;
    std::istringstream words(line);
    std::string word, last;
    while (words >> word) {
        // The percentage belongs to the name read just before it. "(+0.123%)" has 9 characters;
        // substr(1, 6) drops the opening bracket and the closing "%)", so after "fo=999.020" the
        // entry "fo%" becomes "+0.123". Words with neither a bracket nor "=" are passed over.
        if (word.front() == '(') {
            tokens[last + "%"] = word.substr(1, word.size() - 3);
        } else if (const std::size_t eq = word.find('='); eq != std::string::npos) {
            last = word.substr(0, eq);
            tokens[last] = word.substr(eq + 1);
        }
    }
    return tokens;
}

std::vector<std::string> Lines(const std::string& text)
{
    // getline drops the newline, and one at the very end makes no further empty line, so the size
    // is the number of lines printed.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The text lines as literals. Their first candidates checked by hand against the circuits'
// closed forms: 2nd LPF fo = 1/(2 pi sqrt(R1 R2 C1 C2)) = 999.020 Hz and
// Q = sqrt(R1 R2 C1 C2)/(R1 C2 + R2 C2 + R1 C1) = 0.299992 for 4.7k, 36k, 100n, 1.5n, which
// stands for 470, 3.6k, 1u, 15n and 47k, 360k, 10n, 150p too (k = 2 and -2 leave the
// windows); 1st HPF fa = 1/(2 pi (R1 || R2) C1) = 2499.66 Hz for 12k, 22k, 8.2n (a fixed
// load: no copies); the twin-T's derived parts k R1, R1/(1 + 1/k), C1/k, C1 (1 + 1/k) =
// 20k, 6.67k, 7.5n, 22.5n snapped to E12 as 22k, 6.8k, 8.2n, 22n for 10k, 15n; the second
// band-pass's H = 1/(C2/C1 + R1/R2' + 1) = 0.996510 with R2' = 1M || 470k.
TEST(CalcDesignTest, LinesAreTheExpectedCandidates)
{
    struct Row { QStringList args; std::string out; };
    const Row rows[] = {
        {{"2nd-lpf", "fo=1k", "Q=0.3"},
         "R1=4.700k R2=36.000k C1=100.000n C2=1.500n  fo=999.020 (-0.098%) Q=299.992m (-0.003%) copies=3\n"
         "R1=2.000k R2=120.000k C1=27.000n C2=3.900n  fo=1.001k (+0.115%) Q=300.060m (+0.020%) copies=2\n"
         "R1=3.900k R2=30.000k C1=120.000n C2=1.800n  fo=1.001k (+0.115%) Q=300.502m (+0.167%) copies=3\n"
         "R1=1.500k R2=16.000k C1=39.000n C2=27.000n  fo=1.001k (+0.115%) Q=299.382m (-0.206%) copies=3\n"
         "R1=3.900k R2=5.100k C1=27.000n C2=47.000n  fo=1.002k (+0.178%) Q=300.724m (+0.241%) copies=4\n"},
        {{"1st-hpf", "fa=2.5k", "R2=22k", "--series", "E12", "--top", "3"},
         "R1=12.000k R2=22.000k C1=8.200n  fa=2.500k (-0.014%)\n"
         "R1=1.200k R2=22.000k C1=56.000n  fa=2.498k (-0.098%)\n"
         "R1=150.000k R2=22.000k C1=3.300n  fa=2.514k (+0.550%)\n"},
        {{"2nd-bpf2", "fo=1.565k", "r1=1k", "R3=470k", "--top", "4", "--series", "e96"},
         "H target=996.872m (the highest the windows reach)\n"
         "R1=1.000k R2=1.000M R3=470.000k C1=294.000n C2=110.000p  fo=1.565k (+0.010%) Q=1.078m H=996.510m (-0.036%)\n"
         "R1=1.000k R2=1.000M R3=470.000k C1=274.000n C2=118.000p  fo=1.565k (+0.023%) Q=1.156m H=996.454m (-0.042%)\n"
         "R1=1.000k R2=931.000k R3=470.000k C1=301.000n C2=110.000p  fo=1.565k (+0.005%) Q=1.078m H=996.445m (-0.043%)\n"
         "R1=1.000k R2=1.000M R3=470.000k C1=261.000n C2=124.000p  fo=1.565k (-0.027%) Q=1.215m H=996.410m (-0.046%)\n"},
        {{"2nd-bef", "fn=1k", "k=2", "--series", "E12", "--top", "3"},
         "R1=10.000k C1=15.000n k=2.000  R2=22.000k R3=6.800k C2=8.200n C3=22.000n  notch=982.640 (-1.736%) depth=-37.29dB fn=1.061k copies=5\n"
         "R1=5.600k C1=27.000n k=2.000  R2=12.000k R3=3.900k C2=15.000n C3=39.000n  notch=976.564 (-2.344%) depth=-32.91dB fn=1.053k copies=4\n"
         "R1=6.800k C1=22.000n k=2.000  R2=15.000k R3=4.700k C2=12.000n C3=33.000n  notch=975.729 (-2.427%) depth=-35.19dB fn=1.064k copies=4\n"},
        {{"2次のHPF", "fo=50", "Q=0.2", "C1=100n", "--top", "2"},
         "R1=18.000k R2=12.000k C1=100.000n C2=470.000n  fo=49.951 (-0.098%) Q=200.391m (+0.196%)\n"
         "R1=150.000k R2=560.000k C1=100.000n C2=1.200n  fo=50.129 (+0.258%) Q=200.284m (+0.142%)\n"},
        {{"2nd-bpf2", "fo=1k", "Q=0.3", "H=0.4", "--r-series", "E24", "--c-series", "E12", "--r-range", "1k,100k",
          "--c-range", "1n,1u", "--top", "1"},
         "H target=400.000m\n"
         "R1=10.000k R2=12.000k C1=18.000n C2=12.000n  fo=988.559 (-1.144%) Q=298.142m (-0.619%) H=400.000m (+0.000%) copies=2\n"},
    };
    // Whole outputs are compared, so a changed digit, space or order fails. In the last row 10k,
    // 12k, 18n and 12n give H = 1/(12/18 + 10/12 + 1) = 0.4, the target itself. In the twin-T's
    // first line fn = 1/(2 pi * 10k * 15n) = 1.061k belongs to R1 and C1, while the percentage is
    // that of the notch: (982.640 - 1000)/1000 = -1.736 %.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        const Outcome run = RunCalc(DesignArgs(row.args));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, "");
    }
}

double Number(const QJsonValue& value)
{
    EXPECT_TRUE(value.isDouble());
    return value.toDouble();
}

// The members of an object as names, in order, and each number as it reads.
void ExpectMembers(const QJsonObject& object, const std::vector<std::pair<std::string, double>>& members)
{
    // The equal count together with the search for each name means that the object has these
    // members and no others.
    EXPECT_EQ(object.size(), qsizetype(members.size()));
    for (const auto& [name, value] : members) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(object.contains(QString::fromStdString(name)));
        // Compared with ==, so the JSON has to carry enough digits to restore each double. ASSERT_
        // above leaves only this function, and the caller goes on with its other objects.
        EXPECT_EQ(Number(object[QString::fromStdString(name)]), value);
    }
}

TEST(CalcDesignTest, JsonHasEveryNumberOfTheCore)
{
    for (const DesignCase& c : Cases()) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome run = RunCalc(DesignArgs(c.args) << "--json");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out;

        // The search is run again in this process with the same request, and the program's
        // candidates must match it in number, order and value.
        const DesignRequest request = c.Request();
        const std::vector<DesignCandidate> expected = DesignCircuit(request);
        const CircuitInfo& info = CircuitOf(c.circuit);
        const std::string f = info.twinT ? "fn" : std::string(info.FrequencyLabel());
        EXPECT_EQ(root["circuit"].toString().toStdString(), info.commandName);
        EXPECT_EQ(root["series"].toString().toStdString(), ESeriesName(c.series));
        std::vector<std::pair<std::string, double>> target{{f, c.frequency}};
        if (!std::isnan(c.q))
            target.emplace_back("Q", c.q);
        // A circuit that designs for gain reports a target for H even when none was typed. The
        // second band-pass in Cases gives no H, and GainTarget then supplies the highest the
        // windows reach.
        if (info.designsGain)
            target.emplace_back("H", GainTarget(request));
        ExpectMembers(root["target"].toObject(), target);
        for (const auto& [name, window] : {std::pair{"resistors", request.resistors}, {"capacitors", request.capacitors}}) {
            const QJsonObject w = root[name].toObject();
            EXPECT_EQ(w["series"].toString().toStdString(), ESeriesName(window.series));
            EXPECT_EQ(Number(w["min"]), window.min);
            EXPECT_EQ(Number(w["max"]), window.max);
        }

        const QJsonArray candidates = root["candidates"].toArray();
        // Has to stop the test on a mismatch, because the loop uses the same index in expected.
        ASSERT_EQ(candidates.size(), qsizetype(expected.size()));
        for (qsizetype i = 0; i < candidates.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "candidate " << i);
            const QJsonObject got = candidates[i].toObject();
            const DesignCandidate& e = expected[i];
            std::vector<std::pair<std::string, double>> values;
            for (int field = 0; field < FieldCount; ++field) {
                // True if the field is among the first inputTextCount entries of remembered, the
                // ones a user types. For the twin-T that leaves R1, C1 and k, with its other parts
                // under "derived". A typed field whose value is NaN, such as a load that is not
                // there, is left out of the JSON instead of being written as a number.
                const bool typed = info.remembered.begin() + info.inputTextCount !=
                                   std::find(info.remembered.begin(), info.remembered.begin() + info.inputTextCount,
                                             static_cast<Field>(field));
                if (typed && !std::isnan(e.values[field]))
                    values.emplace_back(Utf8(FieldLabel(static_cast<Field>(field))), e.values[field]);
            }
            ExpectMembers(got["values"].toObject(), values);
            std::vector<std::pair<std::string, double>> built{{f, e.built.F}}, errors{{f, e.frequencyError}};
            // "built" tells what the parts give, "error" only how far a target was missed. A
            // second-order circuit designed without a Q target therefore has Q in the first and
            // not in the second.
            if (info.secondOrder)
                built.emplace_back("Q", e.built.Q);
            if (!std::isnan(c.q))
                errors.emplace_back("Q", e.qError);
            if (info.designsGain) {
                built.emplace_back("H", e.built.H);
                errors.emplace_back("H", e.gainError);
            }
            ExpectMembers(got["built"].toObject(), built);
            ExpectMembers(got["error"].toObject(), errors);
            EXPECT_EQ(Number(got["score"]), e.score);
            EXPECT_EQ(Number(got["copies"]), e.copies);
            // "derived" and "notch" are present for the twin-T and absent otherwise; the optional
            // members of the candidate are read only inside the branch below.
            EXPECT_EQ(got.contains("derived"), info.twinT);
            EXPECT_EQ(got.contains("notch"), info.twinT);
            if (info.twinT) {
                ExpectMembers(got["derived"].toObject(),
                              {{"R2", e.derived->R2}, {"R3", e.derived->R3}, {"C2", e.derived->C2}, {"C3", e.derived->C3}});
                ExpectMembers(got["notch"].toObject(), {{"f", e.notch->f}, {"depthDb", e.notch->depthDb}});
            }
        }
    }
}

TEST(CalcDesignTest, EveryPartFixedIsTheOneCandidate)
{
    // With all parts fixed nothing is left to search, and the candidate is listed however far off
    // it is. Here fo = 1/(2 pi sqrt(1.234k * 1k * 100n * 0.1u)) is about 1433 Hz, some 43 % above
    // the 1 kHz asked for.
    const Outcome run = RunCalc({"design", "2nd-lpf", "fo=1k", "R1=1.234k", "R2=1k", "C1=100n", "C2=0.1u", "R3=∞"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    // Not const, because operator[] may insert. For the same reason the absence of R3 is tested
    // with count.
    std::map<std::string, std::string> t = Tokens(lines[0]);
    EXPECT_EQ(t["R1"], "1.234k");  // as given, not snapped
    EXPECT_EQ(t.count("R3"), 0u);  // an infinite load is absent
}

TEST(CalcDesignTest, ErrorsExitWithTheirReason)
{
    // A value that cannot be used exits with 2, a command of the wrong shape with 64. Q=0.7 is out
    // of reach because R1 C1 + R2 C2 is at least twice sqrt(R1 R2 C1 C2), which keeps Q = sqrt(R1
    // R2 C1 C2)/(R1 C2 + R2 C2 + R1 C1) below 0.5. The window 5.7n to 6.7n is empty because it
    // falls between the E12 neighbours 5.6 and 6.8.
    const struct {
        QStringList args;
        int exitCode;
        const char* said;
    } rows[] = {
        {{"2nd-lpf", "fo=abc"}, 2, "fo = \"abc\" is not a number"},
        {{"2nd-lpf", "fo=0"}, 2, "fo = \"0\" must be a positive number"},
        {{"2nd-lpf", "fo=-1k", "Q=0.3"}, 2, "must be a positive number"},
        {{"2nd-lpf", "fo=1k", "Q=-0.3"}, 2, "Q = \"-0.3\" must be a positive number"},
        {{"2nd-lpf", "fo=1k", "Q=0.7"}, 2,
         "out of reach of a passive 2nd-lpf: with E24 resistors in 100 … 1M and E12 capacitors in 100p … 10u its Q "
         "lies between"},
        {{"2nd-hpf", "fo=1k", "Q=0.4", "R1=1k", "R2=1k", "C1=100n"}, 2,
         "with the fixed parts and E12 capacitors in 100p … 10u"},
        {{"2nd-bpf", "fo=1k", "H=0"}, 2, "H = \"0\" must be a positive number"},
        {{"1st-lpf", "fa=1k", "--r-range", "1k"}, 2, "--r-range \"1k\" is not MIN,MAX with 0 < MIN <= MAX"},
        {{"1st-lpf", "fa=1k", "--c-range", "1u,1n"}, 2, "--c-range \"1u,1n\" is not MIN,MAX"},
        {{"1st-lpf", "fa=1k", "--c-range", "5.7n,6.7n"}, 2, "--c-range \"5.7n,6.7n\" holds no E12 value"},
        {{"1st-lpf", "fa=1k", "--r-series", "E7"}, 2, "--r-series \"E7\" is not one of"},
        {{"2nd-lpf", "fo=1k", "H=0.5"}, 64, "2nd-lpf takes no gain target"},
        {{"2nd-lpf", "fo=1k", "--c-range"}, 64, "--c-range needs MIN,MAX"},
        {{"1st-lpf", "fa=1k", "R1=0"}, 2, "R1 = \"0\" must be a positive number"},
        {{"1st-lpf", "fa=1k", "R2=x"}, 2, "R2 = \"x\" is not a number"},
        {{"1st-lpf", "fa=1k", "--series", "E25"}, 2, "--series \"E25\" is not one of E3 E6 E12 E24 E48 E96 E192"},
        {{"1st-lpf", "fa=1k", "--top", "0"}, 2, "--top \"0\" must be a whole number from 1 to 1000"},
        {{"1st-lpf", "fa=1k", "--top", "5x"}, 2, "whole number"},
        {{}, 64, "no circuit given"},
        {{"3rd-lpf", "fa=1k"}, 64, "unknown circuit \"3rd-lpf\""},
        {{"1st-lpf", "2nd-lpf", "fa=1k"}, 64, "one circuit at a time"},
        {{"1st-lpf", "R1=1k"}, 64, "1st-lpf needs the target fa="},
        {{"1st-lpf", "fo=1k"}, 64, "1st-lpf takes the target fa=, not fo="},
        {{"2nd-bef", "fo=1k"}, 64, "2nd-bef takes the target fn=, not fo="},
        {{"1st-hpf", "fa=1k", "Q=0.3"}, 64, "1st-hpf takes no Q target"},
        {{"2nd-bef", "fn=1k", "Q=0.3"}, 64, "2nd-bef takes no Q target"},
        {{"2nd-bef", "fn=1k", "R2=1k"}, 64, "2nd-bef has no part \"R2\" (its parts: R1 C1 k)"},
        {{"2nd-lpf", "fo=1k", "fo=2k"}, 64, "fo given twice"},
        {{"2nd-lpf", "fo=1k", "--top"}, 64, "--top needs a count"},
        {{"2nd-lpf", "fo=1k", "--series", "E12", "--series", "E24"}, 64, "--series given twice"},
        {{"2nd-lpf", "fo=1k", "--plot", "x.png"}, 64, "unknown option \"--plot\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        const Outcome run = RunCalc(DesignArgs(row.args));
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(row.said), std::string::npos) << run.err;
        // The usage text is asked for only where the command itself was wrong.
        if (row.exitCode == 64) {
            EXPECT_NE(run.err.find("usage: zemplo-calc design"), std::string::npos) << run.err;
        }
    }
}

TEST(CalcDesignTest, ValuesBeyondTheFieldsRangeKeepTheirDigits)
{
    // The field would show R1 as asterisks and fa as 0.106p. fa = 1/(2 pi 1e18 1.5u) =
    // 1.0610e-13 Hz, 6.103 % above the target (E12's 1.8u is 11.6 % below).
    const Outcome run = RunCalc({"design", "1st-lpf", "fa=1e-13", "R1=1e18", "--top", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // R1 and fa leave the range of the suffixes and appear with an exponent, while C1 in the same
    // line keeps its usual form. R1 is fixed, so only C1 is chosen from a series.
    EXPECT_EQ(run.out, "R1=1e+18 C1=1.500u  fa=1.061e-13 (+6.103%)\n");
}

TEST(CalcDesignTest, HelpNamesTheOptions)
{
    // The general help has to include the design command too. Help that was asked for is a
    // success: it goes to standard output and exits with 0.
    for (const QStringList& args : {QStringList{"design", "--help"}, QStringList{"--help"}}) {
        const Outcome run = RunCalc(args);
        EXPECT_EQ(run.exitCode, 0);
        for (const char* words : {"zemplo-calc design CIRCUIT TARGET=VALUE", "--r-series E24", "--c-range 100p,10u", "--top 5"})
            EXPECT_NE(run.out.find(words), std::string::npos) << words;
    }
}

}  // namespace
}  // namespace zemplo::cli::testing
