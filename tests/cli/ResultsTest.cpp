// The result fields, the JSON record and the program's own texts.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "CalculatorTesting.h"
#include "CalcProgram.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Notation.h"
#include "PlotMath.h"
#include "Version.h"

namespace zemplo::cli::testing {
namespace {

// Runs zemplo-calc on the named circuits and compares what it prints with fixed text or with the
// same calculation done in this process. The plain output is held to literal strings. The JSON
// record is parsed and compared field by field with a HereCalculation, which leaves its element in
// the global ElementTable for the later checks to read. The fixture clears that global state
// before and after each test, but a test that calculates several circuits has to clear the table
// itself between them.
class CalcResultsTest : public zemplo::testing::CalculatorStateTest {};

TEST_F(CalcResultsTest, DefaultOutputIsTheWindowsResultFields)
{
    // Two rows share this text because they describe the same parts. With k=2, R1=1k leads to
    // R2=2k, and C1=100n to C2=50n and C3=150n. A value without a prefix letter keeps a blank in
    // its place, so the space before the newline in "H=1.000 " is part of the expected output.
    const std::string twinT =
        "R2=2.000k\nR3=666.667 \nC2=50.000n\nC3=150.000n\nH=1.000 \nfo=1.592k\nQ=333.333m\nfn=1.592k\n";
    const struct {
        QStringList args;
        std::string out;
    } rows[] = {
        {{"1st-lpf", "R1=1k", "R2=∞", "C1=0.1u"}, "H=1.000 \nfa=1.592k\n"},
        {{"1st-lpf", "R1=1k", "C1=0.1u"}, "H=1.000 \nfa=1.592k\n"},  // the load left out
        {{"2nd-lpf", "R1=1k", "R2=1k", "R3=1k", "C1=0.1u", "C2=0.1u"}, "H=333.333m\nfo=2.757k\nQ=433.013m\n"},
        {{"2nd-bpf", "R1=1k", "R2=100k", "C1=0.0033u", "C2=0.022u"}, "H=988.631m\nfo=1.868k\nQ=38.290m\n"},
        {{"2nd-bef", "R1=1k", "C1=100n", "k=2"}, twinT},
        // The window's item text, K for k, values in any order and place.
        {{"C1=100n", "2次のBEF", "K=2", "R1=1k"}, twinT},
    };
    for (const auto& row : rows) {
        const Outcome run = RunCalc(row.args);
        SCOPED_TRACE(row.args.join(' ').toStdString());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, "");
    }
}

// A JSON null becomes NaN, which equals no double, so a null where a number is expected fails
// EXPECT_EQ. A missing key is undefined rather than null and reads as 0.
double Bits(const QJsonValue& v) { return v.isNull() ? std::nan("") : v.toDouble(); }

TEST_F(CalcResultsTest, JsonIsTheCoreCalculationToTheBit)
{
    std::vector<CircuitCase> cases = SevenCircuits();
    // A load that reads as absent, typed with characters JSON must escape.
    cases.push_back({"1st-lpf", 0, {{Field::R1, u"1k"}, {Field::R2, u"no \"load\" \\ \t∞"}, {Field::C1, u"0.1u"}}});

    for (const CircuitCase& c : cases) {
        SCOPED_TRACE(c.Args().join(' ').toStdString());
        const Outcome run = RunCalc(c.Args() << "--json");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << run.out;
        const QJsonObject json = document.object();

        // The loop runs many circuits inside one test, so the fixture's reset does not come
        // between them. Without this line the element checks below could read values left by the
        // previous circuit.
        ElementTable = {};
        const HereCalculation here(c);
        ASSERT_TRUE(here.ok);

        EXPECT_EQ(json["circuit"].toString().toStdString(), c.name);
        EXPECT_EQ(json["itemText"].toString().toStdU16String(), Circuits[c.circuit].itemText);

        const QJsonObject inputs = json["inputs"].toObject();
        const CircuitInfo& info = Circuits[c.circuit];
        // Together with the loop over the remembered fields this rules out extra inputs as well as
        // missing ones.
        ASSERT_EQ(inputs.size(), info.inputTextCount);
        for (int i = 0; i < info.inputTextCount; ++i) {
            const Field field = info.remembered[i];
            const QJsonObject input = inputs[QString::fromStdU16String(std::u16string(FieldLabel(field)))].toObject();
            // Stays empty when the case does not type this field, so the record must then hold an
            // empty text and not a made-up value.
            std::u16string typed;
            for (const auto& [f, text] : c.typed)
                if (f == field)
                    typed = text;
            EXPECT_EQ(input["text"].toString().toStdU16String(), typed);
            const double read = here.values[static_cast<int>(field)];
            // NaN marks an absent value and never compares equal to itself, so it needs its own
            // branch: the record must say null.
            if (std::isnan(read))
                EXPECT_TRUE(input["value"].isNull());
            else
                EXPECT_EQ(Bits(input["value"]), read);
        }

        const QJsonObject results = json["results"].toObject();
        // The loop below only looks up the names calculated here; the equal size is what catches a
        // result that only the program prints.
        EXPECT_EQ(std::size_t(results.size()), here.results.size());
        for (const auto& [name, value] : here.results) {
            const QJsonObject result = results[QString::fromStdString(name)].toObject();
            EXPECT_EQ(Bits(result["value"]), value) << name;
            EXPECT_EQ(result["text"].toString().toStdString(), FormatEng(value, 6, 3)) << name;
        }

        const QJsonObject element = json["element"].toObject();
        // The table's type entry goes through RoundedCode to become the integer that the record's
        // kind and the kind name are checked against.
        const int kind = RoundedCode(ElementTable.Type[FirstElementSlot]);
        EXPECT_EQ(element["kind"].toInt(), kind);
        EXPECT_EQ(element["kindName"].toString().toStdU16String(), ElementKindName(kind));
        EXPECT_EQ(Bits(element["H"]), ElementTable.H[FirstElementSlot]);
        EXPECT_EQ(Bits(element["Fo"]), ElementTable.Fo[FirstElementSlot]);
        EXPECT_EQ(Bits(element["Q"]), ElementTable.Q[FirstElementSlot]);
        EXPECT_EQ(Bits(element["Fn"]), ElementTable.Fn[FirstElementSlot]);

        const QJsonObject range = json["range"].toObject();
        // The texts are references into here, which outlives this array within the loop body.
        const struct {
            const char* name;
            double value;
            const std::u16string& text;
        } bounds[] = {{"levelMin", here.range.levelMin, here.rangeTexts[0]},
                      {"levelMax", here.range.levelMax, here.rangeTexts[1]},
                      {"freqMin", here.range.freqMin, here.rangeTexts[2]},
                      {"freqMax", here.range.freqMax, here.rangeTexts[3]}};
        for (const auto& bound : bounds) {
            const QJsonObject field = range[QString::fromLatin1(bound.name)].toObject();
            EXPECT_EQ(Bits(field["value"]), bound.value) << bound.name;
            EXPECT_EQ(field["text"].toString().toStdU16String(), bound.text) << bound.name;
        }
    }
}

TEST_F(CalcResultsTest, HelpAndVersion)
{
    const Outcome help = RunCalc({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("usage: zemplo-calc CIRCUIT")) << help.out;
    EXPECT_NE(help.out.find("--elements FILE"), std::string::npos);

    const Outcome version = RunCalc({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The number comes from VersionText(), so a new version needs no change here, while the
    // program name and the single newline are fixed.
    EXPECT_EQ(version.out, "zemplo-calc " + VersionText() + "\n");
}

}  // namespace
}  // namespace zemplo::cli::testing
