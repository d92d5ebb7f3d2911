// zemplo-calc design against the core's design run here: the same candidates, every number
// of the JSON to the bit, and the errors with their exit status.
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

constexpr double NoQ = std::numeric_limits<double>::quiet_NaN();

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
        r.series = series;
        r.top = top;
        return r;
    }
};

const std::vector<DesignCase>& Cases()
{
    using enum Field;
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
        if (word.front() == '(') {
            tokens[last + "%"] = word.substr(1, word.size() - 3);
        } else if (const std::size_t eq = word.find('='); eq != std::string::npos) {
            last = word.substr(0, eq);
            tokens[last] = word.substr(eq + 1);
        }
    }
    return tokens;
}

double Read(const std::string& text) { return ParseValue(std::u16string(text.begin(), text.end())); }

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(CalcDesignTest, LinesAreTheCandidatesOfTheCore)
{
    for (const DesignCase& c : Cases()) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome run = RunCalc(DesignArgs(c.args));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const DesignRequest request = c.Request();
        const std::vector<DesignCandidate> expected = DesignCircuit(request);
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), expected.size()) << run.out;
        const CircuitInfo& info = CircuitOf(c.circuit);
        const std::string f = info.twinT ? "fn" : std::string(info.FrequencyLabel());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i]);
            const DesignCandidate& e = expected[i];
            std::map<std::string, std::string> t = Tokens(lines[i]);
            // Every part present, in engineering notation that reads back to its value.
            for (int field = 0; field < FieldCount; ++field) {
                const std::string label = Utf8(FieldLabel(static_cast<Field>(field)));
                double value = e.values[field];
                if (e.derived && label != "R1" && label != "C1" && label != "k") {
                    const TwinTComponents& d = *e.derived;
                    value = label == "R2" ? d.R2 : label == "R3" ? d.R3 : label == "C2" ? d.C2 : d.C3;
                }
                if (std::isnan(value)) {
                    EXPECT_EQ(t.count(label), 0u) << label;
                } else {
                    EXPECT_EQ(Read(t[label]), value) << label;
                }
            }
            EXPECT_NEAR(Read(t[f]), e.built.F, std::abs(e.built.F) * 1e-3);
            EXPECT_NEAR(std::stod(t[f + "%"]), e.frequencyError * 100.0, 0.0005 + 1e-12);
            if (info.twinT) {
                EXPECT_NEAR(Read(t["notch"]), e.notch->f, e.notch->f * 1e-3);
                const std::string depth = t["depth"];
                ASSERT_GT(depth.size(), 2u);
                EXPECT_EQ(depth.substr(depth.size() - 2), "dB");
                EXPECT_NEAR(std::stod(depth.substr(0, depth.size() - 2)), e.notch->depthDb, 0.005 + 1e-9);
            } else if (info.secondOrder) {
                EXPECT_NEAR(Read(t["Q"]), e.built.Q, e.built.Q * 1e-3);
                EXPECT_EQ(t.count("Q%"), std::isnan(c.q) ? 0u : 1u);
                if (!std::isnan(c.q)) {
                    EXPECT_NEAR(std::stod(t["Q%"]), e.qError * 100.0, 0.0005 + 1e-12);
                }
            }
        }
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
    EXPECT_EQ(object.size(), qsizetype(members.size()));
    for (const auto& [name, value] : members) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(object.contains(QString::fromStdString(name)));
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

        const DesignRequest request = c.Request();
        const std::vector<DesignCandidate> expected = DesignCircuit(request);
        const CircuitInfo& info = CircuitOf(c.circuit);
        const std::string f = info.twinT ? "fn" : std::string(info.FrequencyLabel());
        EXPECT_EQ(root["circuit"].toString().toStdString(), info.commandName);
        EXPECT_EQ(root["series"].toString().toStdString(), ESeriesName(c.series));
        std::vector<std::pair<std::string, double>> target{{f, c.frequency}};
        if (!std::isnan(c.q))
            target.emplace_back("Q", c.q);
        ExpectMembers(root["target"].toObject(), target);

        const QJsonArray candidates = root["candidates"].toArray();
        ASSERT_EQ(candidates.size(), qsizetype(expected.size()));
        for (qsizetype i = 0; i < candidates.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "candidate " << i);
            const QJsonObject got = candidates[i].toObject();
            const DesignCandidate& e = expected[i];
            std::vector<std::pair<std::string, double>> values;
            for (int field = 0; field < FieldCount; ++field) {
                const bool typed = info.remembered.begin() + info.inputTextCount !=
                                   std::find(info.remembered.begin(), info.remembered.begin() + info.inputTextCount,
                                             static_cast<Field>(field));
                if (typed && !std::isnan(e.values[field]))
                    values.emplace_back(Utf8(FieldLabel(static_cast<Field>(field))), e.values[field]);
            }
            ExpectMembers(got["values"].toObject(), values);
            std::vector<std::pair<std::string, double>> built{{f, e.built.F}}, errors{{f, e.frequencyError}};
            if (info.secondOrder)
                built.emplace_back("Q", e.built.Q);
            if (!std::isnan(c.q))
                errors.emplace_back("Q", e.qError);
            ExpectMembers(got["built"].toObject(), built);
            ExpectMembers(got["error"].toObject(), errors);
            EXPECT_EQ(Number(got["score"]), e.score);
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
    const Outcome run = RunCalc({"design", "2nd-lpf", "fo=1k", "R1=1.234k", "R2=1k", "C1=100n", "C2=0.1u", "R3=∞"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    std::map<std::string, std::string> t = Tokens(lines[0]);
    EXPECT_EQ(t["R1"], "1.234k");  // as given, not snapped
    EXPECT_EQ(t.count("R3"), 0u);  // an infinite load is absent
}

TEST(CalcDesignTest, ErrorsExitWithTheirReason)
{
    const struct {
        QStringList args;
        int exitCode;
        const char* said;
    } rows[] = {
        {{"2nd-lpf", "fo=abc"}, 2, "fo = \"abc\" is not a number"},
        {{"2nd-lpf", "fo=0"}, 2, "fo = \"0\" must be a positive number"},
        {{"2nd-lpf", "fo=-1k", "Q=0.3"}, 2, "must be a positive number"},
        {{"2nd-lpf", "fo=1k", "Q=-0.3"}, 2, "Q = \"-0.3\" must be a positive number"},
        {{"2nd-lpf", "fo=1k", "Q=0.7"}, 2, "out of reach of a passive 2nd-lpf: with E24 values its Q lies between"},
        {{"2nd-hpf", "fo=1k", "Q=0.4", "R1=1k", "R2=1k", "C1=100n"}, 2, "with the fixed parts and E24 values"},
        {{"1st-lpf", "fa=1k", "R1=0"}, 2, "R1 = \"0\" must be a positive number"},
        {{"1st-lpf", "fa=1k", "R2=x"}, 2, "R2 = \"x\" is not a number"},
        {{"1st-lpf", "fa=1k", "--series", "E25"}, 2, "series \"E25\" is not one of E3 E6 E12 E24 E48 E96 E192"},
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
        if (row.exitCode == 64) {
            EXPECT_NE(run.err.find("usage: zemplo-calc design"), std::string::npos) << run.err;
        }
    }
}

TEST(CalcDesignTest, HelpNamesTheOptions)
{
    for (const QStringList& args : {QStringList{"design", "--help"}, QStringList{"--help"}}) {
        const Outcome run = RunCalc(args);
        EXPECT_EQ(run.exitCode, 0);
        for (const char* words : {"zemplo-calc design CIRCUIT TARGET=VALUE", "--series E24", "--top 5"})
            EXPECT_NE(run.out.find(words), std::string::npos) << words;
    }
}

}  // namespace
}  // namespace zemplo::cli::testing
