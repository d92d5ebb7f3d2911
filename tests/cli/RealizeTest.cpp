// zemplo-calc realize: the built circuit against ngspice's analysis of the netlist it
// exports, its JSON circuit as a complete description, the parts list, and its errors; and
// the seven circuits' own netlists against ngspice.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <sstream>
#include <cmath>

#include "CalcProgram.h"
#include "NodalAnalysis.h"

namespace zemplo::cli::testing {
namespace {

// A cascade whose sections take every automatic topology: first order, Sallen–Key (a divider
// where H < 1), multiple feedback for H > 1 and for a band-pass, the Tow–Thomas notch and
// band-pass (H0 above 2Q²), the all-passes.
const char* const Cascade =
    "1 1 1000 0 0\n"
    "3 1 1000 0.5412 0\n"
    "3 0.8 1500 1.3066 0\n"
    "4 1 300 0.7071 0\n"
    "3 2 800 0.9 0\n"
    "5 1 2000 2.5 0\n"
    "6 1 1000 3 1700\n"
    "5 4 3000 1.2 0\n"
    "7 1 500 0 0\n"
    "8 1 1000 2 0\n";

std::vector<std::pair<double, double>> Ngspice(const QString& file)
{
    QProcess spice;
    spice.start("ngspice", {"-b", file});
    EXPECT_TRUE(spice.waitForFinished(60000));
    const QString out = QString::fromUtf8(spice.readAllStandardOutput());
    std::vector<std::pair<double, double>> rows;
    static const QRegularExpression row(R"(^\d+\s+(\S+)\s+(\S+)\s+\S+\s*$)", QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        rows.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return rows;
}

class CalcRealizeTest : public ::testing::Test {
protected:
    TempFiles files;
};

TEST_F(CalcRealizeTest, NgspiceAgreesWithTheBuiltLevel)
{
    if (QStandardPaths::findExecutable("ngspice").isEmpty())
        GTEST_SKIP() << "ngspice is not installed";
    const QString cascade = files.Write("cascade.txt", Cascade);
    // The equal-component Sallen–Key's gain is its Q's: K = 3 − 1/Q.
    const QString equal = files.Write("equal.txt", "3 1.5858 1000 0.7071 0\n4 2.2 3000 1.25 0\n");
    for (const QStringList& options : {QStringList{cascade}, QStringList{cascade, "--topology", "mfb"},
                                       QStringList{equal, "--topology", "sallen-key-equal"},
                                       QStringList{cascade, "--gbw", "1M"}}) {
        SCOPED_TRACE(options.join(' ').toStdString());
        const QString netlist = files.Path("built.cir");
        QFile::remove(netlist);
        const Outcome written = RunCalc(QStringList{"realize", "--spice", netlist} + options);
        ASSERT_EQ(written.exitCode, 0) << written.err;
        const auto rows = Ngspice(netlist);
        ASSERT_GT(rows.size(), 200u);
        QByteArray freqs;
        for (const auto& [f, db] : rows)
            freqs += QByteArray::number(f, 'g', 17) + "\n";
        const Outcome levels = RunCalc(QStringList{"realize", "--freqs", "-"} + options, freqs);
        ASSERT_EQ(levels.exitCode, 0) << levels.err;
        std::istringstream lines(levels.out);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, "f_Hz,level_dB,ideal_level_dB");
        for (const auto& [f, db] : rows) {
            ASSERT_TRUE(std::getline(lines, line));
            const double ours = std::stod(line.substr(line.find(',') + 1));
            EXPECT_NEAR(ours, db, 1e-3) << f << " Hz";
        }
    }
}

// Each circuit as drawn, exported with --spice: ngspice's level is the network's.
TEST_F(CalcRealizeTest, TheSevenCircuitsNetlistsAgreeWithNgspice)
{
    if (QStandardPaths::findExecutable("ngspice").isEmpty())
        GTEST_SKIP() << "ngspice is not installed";
    const QStringList circuits[] = {
        {"1st-lpf", "R1=1k", "C1=100n"},
        {"1st-hpf", "R1=2.2k", "R2=10k", "C1=47n", "Rs=600"},
        {"2nd-lpf", "R1=1k", "R2=2k", "R3=10k", "C1=100n", "C2=10n", "Rs=50"},
        {"2nd-hpf", "R1=1k", "R2=10k", "C1=10n", "C2=22n"},
        {"2nd-bpf", "R1=1k", "R2=100k", "C1=3.3n", "C2=22n", "R3=470k"},
        {"2nd-bpf2", "R1=1k", "R2=100k", "C1=22n", "C2=4.7n"},
        {"2nd-bef", "R1=1k", "C1=100n", "k=2"},
        // Its own six parts, out of ratio: a shallow notch away from fn.
        {"2nd-bef", "R1=1k", "R2=2.2k", "R3=680", "C1=100n", "C2=47n", "C3=150n", "Rs=10"},
    };
    for (const QStringList& circuit : circuits) {
        SCOPED_TRACE(circuit.join(' ').toStdString());
        const QString netlist = files.Path("circuit.cir");
        QFile::remove(netlist);
        const Outcome written = RunCalc(circuit + QStringList{"--spice", netlist});
        ASSERT_EQ(written.exitCode, 0) << written.err;
        EXPECT_NE(written.out.find("H="), std::string::npos);  // the results as ever
        const auto rows = Ngspice(netlist);
        ASSERT_GT(rows.size(), 200u);
        QByteArray freqs;
        for (const auto& [f, db] : rows)
            freqs += QByteArray::number(f, 'g', 17) + "\n";
        QStringList asDrawn = circuit;
        asDrawn.removeIf([](const QString& a) { return a.startsWith("k="); });
        if (circuit.contains("k=2"))
            asDrawn << "k=2";
        const Outcome levels = RunCalc(asDrawn + QStringList{"--network", "--freqs", "-"}, freqs);
        ASSERT_EQ(levels.exitCode, 0) << levels.err;
        std::istringstream lines(levels.out);
        std::string line;
        std::getline(lines, line);
        for (const auto& [f, db] : rows) {
            ASSERT_TRUE(std::getline(lines, line));
            const double ours = std::stod(line.substr(line.find(',') + 1));
            EXPECT_NEAR(ours, db, 1e-3) << f << " Hz";
        }
    }
}

TEST_F(CalcRealizeTest, ACircuitsNetlistTakesTheOptionsOfTheNetworkAndFailsAsFilesDo)
{
    const QString netlist = files.Path("x.cir");
    struct Row {
        QStringList args;
        int exitCode;
        const char* said;
    };
    const Row rows[] = {
        {{"2nd-lpf", "Rs=50"}, 64, "give --network or --spice"},
        {{"2nd-lpf", "--spice"}, 64, "--spice needs a file name"},
        {{"2nd-lpf", "--spice", netlist, "--spice", netlist}, 64, "--spice given twice"},
        {{"2nd-lpf", "--step", "--spice", netlist}, 64, "not with --freqs, --sweep, --plot, --svg or --spice"},
        {{"2nd-bef", "R1=1k", "C1=100n", "k=1", "R2=x", "--spice", netlist}, 2, "R2 = \"x\": not a number"},
        {{"1st-lpf", "R1=1k", "C1=1n", "--spice", files.Path("no/such/folder/x.cir")}, 73, "cannot write"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        const Outcome run = RunCalc(row.args);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        EXPECT_NE(run.err.find(row.said), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(QFile::exists(netlist));
}

Netlist FromJson(const QJsonArray& circuit)
{
    Netlist n;
    for (const auto& item : circuit) {
        const QJsonObject e = item.toObject();
        NetlistElement element;
        element.name = e["name"].toString().toStdString();
        const QString type = e["type"].toString();
        element.type = type == "R" ? PartType::Resistor : type == "C" ? PartType::Capacitor : PartType::OpAmp;
        for (const auto& node : e["nodes"].toArray())
            element.nodes.push_back(node.toString().toStdString());
        element.value = e["value"].toDouble();
        n.push_back(element);
    }
    return n;
}

// The JSON circuit lists alone describe the built circuit: their nodal analysis at the
// sweep's frequencies is its level table.
TEST_F(CalcRealizeTest, JsonCircuitIsTheWholeCircuit)
{
    const QString cascade = files.Write("cascade.txt", Cascade);
    const Outcome json = RunCalc({"realize", cascade, "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    const QJsonArray sections = root["sections"].toArray();
    ASSERT_EQ(sections.size(), 10);
    // Four inverting stages: the H > 1 low-pass, both band-passes and the notch.
    EXPECT_EQ(root["sign"].toInt(), 1);
    Netlist whole;
    int inverting = 0;
    for (const auto& s : sections) {
        const Netlist part = FromJson(s.toObject()["circuit"].toArray());
        whole.insert(whole.end(), part.begin(), part.end());
        inverting += s.toObject()["inverting"].toBool();
    }
    EXPECT_EQ(inverting, 4);
    EXPECT_EQ(sections[0].toObject()["input"].toString(), "in");
    EXPECT_EQ(sections[9].toObject()["output"].toString(), "out");
    EXPECT_EQ(sections[6].toObject()["topology"].toString(), "biquad");
    EXPECT_EQ(sections[7].toObject()["topology"].toString(), "biquad");
    EXPECT_EQ(sections[2].toObject()["topology"].toString(), "sallen-key");
    EXPECT_EQ(sections[4].toObject()["topology"].toString(), "mfb");

    const Outcome sweep = RunCalc({"realize", cascade, "--sweep", "100", "10k", "20"});
    ASSERT_EQ(sweep.exitCode, 0) << sweep.err;
    std::istringstream lines(sweep.out);
    std::string line;
    std::getline(lines, line);
    int rows = 0;
    while (std::getline(lines, line)) {
        const double f = std::stod(line), level = std::stod(line.substr(line.find(',') + 1));
        const auto h = NetlistResponse(whole, "out", f);
        ASSERT_TRUE(h);
        EXPECT_NEAR(20 * std::log10(std::abs(*h)), level, 1e-9) << f;
        ++rows;
    }
    EXPECT_EQ(rows, 20);
}

TEST_F(CalcRealizeTest, BomMergesEqualParts)
{
    const QString cascade = files.Write("cascade.txt", "3 1 1000 0.7071 0\n3 1 1000 0.7071 0\n");
    const Outcome bom = RunCalc({"realize", cascade, "--bom"});
    ASSERT_EQ(bom.exitCode, 0) << bom.err;
    // Two identical stages: every line holds a part of each, and the op-amps share a line.
    std::istringstream lines(bom.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "designator,type,value,series,count");
    int total = 0;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.back(), '2');
        total += line.back() - '0';
    }
    EXPECT_EQ(total, 10);  // 2 × (R1 R2 C1 C2 U1)
    EXPECT_NE(bom.out.find("U1 U2,opamp,,,2"), std::string::npos);
}

// The section targets realize --json reports, as H magnitudes.
std::vector<double> TargetGains(const Outcome& json)
{
    std::vector<double> gains;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    for (const auto& s : root["sections"].toArray())
        gains.push_back(s.toObject()["target"].toObject()["h"].toDouble());
    return gains;
}

TEST_F(CalcRealizeTest, ScaleSpreadsTheGainOverTheSectionsBeforeBuilding)
{
    // Two low-passes of Q 5, each peaking at r = Q / sqrt(1 - 1/(4 Q^2)): the first output
    // peaks at 0 dB with H 1/r, the second (the whole, r^2 over 0 dB with both H 1) keeps the
    // product 1 with H r.
    const double r = 5 / std::sqrt(0.99);
    const QString two = files.Write("two.txt", "3 1 1000 5 0\n3 1 1000 5 0\n");
    const Outcome kept = RunCalc({"realize", two, "--json"});
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(TargetGains(kept), (std::vector<double>{1, 1}));
    const Outcome scaled = RunCalc({"realize", two, "--json", "--scale"});
    ASSERT_EQ(scaled.exitCode, 0) << scaled.err;
    const std::vector<double> gains = TargetGains(scaled);
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_NEAR(gains[0], 1 / r, 1e-14);
    EXPECT_NEAR(gains[1], r, 1e-13);
    // The same filter: its ideal level is the unscaled one's.
    const Outcome before = RunCalc({"realize", two, "--sweep", "100", "10k", "30"});
    const Outcome after = RunCalc({"realize", two, "--scale", "--sweep", "100", "10k", "30"});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    std::istringstream beforeLines(before.out), afterLines(after.out);
    std::string a, b;
    int rows = 0;
    while (std::getline(beforeLines, b) && std::getline(afterLines, a)) {
        if (rows++ == 0)
            continue;
        const double idealBefore = std::stod(b.substr(b.rfind(',') + 1));
        const double idealAfter = std::stod(a.substr(a.rfind(',') + 1));
        EXPECT_NEAR(idealAfter, idealBefore, 1e-9) << b;
    }
    EXPECT_EQ(rows, 31);

    // An elliptic band-pass (Ap 0.5, As 60, Ws 1.3, 1 kHz, 200 Hz) as synth wrote it when
    // each section peaked at 0 dB by itself: its last section's H 155.8 has no parts, its
    // gains spread build; they are those synth now writes for the same requirement.
    const QString band = files.Write("band.txt",
                                     "5 1 1000 14.759502319609117 0\n"
                                     "6 0.3792099855895828 944.53025551674205 19.832507304505512 883.89688391437642\n"
                                     "6 0.3792099855895828 1058.7273347352025 19.832507304505508 1131.3536886468655\n"
                                     "6 0.22700727527703859 915.04911851894428 42.72414460823294 867.76287492906636\n"
                                     "6 0.22700727527703957 1092.8375097705721 42.724144608232947 1152.3885486363347\n"
                                     "6 0.027569063185836715 904.53805143240436 161.80000936485919 796.75675918171748\n"
                                     "6 155.76783718706736 1105.5366862858057 161.80000936485922 1255.0881915667921\n");
    ExpectFailure(RunCalc({"realize", band}), 2, {"section 7 (2nd-Ord TZF): no parts in the windows"});
    const Outcome built = RunCalc({"realize", band, "--scale", "--json"});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    const Outcome synth = RunCalc({"synth", "bpf", "elliptic", "Ap=0.5", "As=60", "Ws=1.3", "f=1k", "bw=200", "--json"});
    ASSERT_EQ(synth.exitCode, 0) << synth.err;
    const QJsonArray elements =
        QJsonDocument::fromJson(QByteArray::fromStdString(synth.out)).object()["elements"].toArray();
    const std::vector<double> spread = TargetGains(built);
    ASSERT_EQ(spread.size(), std::size_t(elements.size()));
    for (std::size_t i = 0; i < spread.size(); ++i) {
        const double h = elements[qsizetype(i)].toObject()["H"].toDouble();
        EXPECT_LE(h, 1.0) << "section " << i + 1;
        EXPECT_NEAR(spread[i], h, 1e-12 * h) << "section " << i + 1;
    }
}

TEST_F(CalcRealizeTest, WhatCannotBeBuiltIsInvalidInput)
{
    const QString highQ = files.Write("q.txt", "3 1 1000 20 0\n");
    ExpectFailure(RunCalc({"realize", highQ, "--c-range", "1n,1.2n"}), 2,
                  {"section 1 (2nd-Ord LPF): no parts in the windows make it within 5 %"});
    const QString cascade = files.Write("cascade.txt", Cascade);
    ExpectFailure(RunCalc({"realize", cascade, "--r-series", "E5"}), 2, {"--r-series \"E5\""});
    ExpectFailure(RunCalc({"realize", cascade, "--r-range", "1k"}), 2, {"--r-range \"1k\""});
    ExpectFailure(RunCalc({"realize", cascade, "--c-range", "1.3n,1.4n"}), 2, {"holds no E12 value"});
    ExpectFailure(RunCalc({"realize", cascade, "--topology", "cauer"}), 64, {"unknown topology"});
    ExpectFailure(RunCalc({"realize", cascade, "--json", "--bom"}), 64, {"exclude each other"});
    ExpectFailure(RunCalc({"realize"}), 64, {"no cascade file"});
    const QString silent = files.Write("silent.txt", "3 1 1000 0.7071 0\n1 0 1000 0 0\n");
    ExpectFailure(RunCalc({"realize", silent, "--scale"}), 2, {"--scale: section 2: H must be"});
}

}  // namespace
}  // namespace zemplo::cli::testing
