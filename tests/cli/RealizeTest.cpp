// zemplo-calc realize: the built circuit against ngspice's analysis of the netlist it
// exports, its phase and delay, its JSON circuit as a complete description, the parts list,
// and its errors; the seven circuits' own netlists and the ideal cascade's behavioural one
// against ngspice.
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
#include <complex>
#include <numbers>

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

struct SpiceRow {
    double f, levelDb, phaseRad;
};

// What `ngspice -b FILE` prints of the file's own .print line.
std::vector<SpiceRow> NgspiceRows(const QString& file)
{
    QProcess spice;
    spice.start("ngspice", {"-b", file});
    EXPECT_TRUE(spice.waitForFinished(60000));
    const QString out = QString::fromUtf8(spice.readAllStandardOutput());
    std::vector<SpiceRow> rows;
    static const QRegularExpression row(R"(^\d+\s+(\S+)\s+(\S+)\s+(\S+)\s*$)", QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        rows.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()});
    }
    return rows;
}

std::vector<std::pair<double, double>> Ngspice(const QString& file)
{
    std::vector<std::pair<double, double>> rows;
    for (const SpiceRow& r : NgspiceRows(file))
        rows.emplace_back(r.f, r.levelDb);
    return rows;
}

// The rows of a CSV table after its header, as numbers.
std::vector<std::vector<double>> CsvRows(const std::string& text)
{
    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::vector<double> cells;
        std::istringstream cellsOf(line);
        std::string cell;
        while (std::getline(cellsOf, cell, ','))
            cells.push_back(std::stod(cell));
        rows.push_back(cells);
    }
    return rows;
}

// How far two phases lie apart, whole turns aside (ngspice's is a principal value).
double PhaseDistance(double degrees, double otherDegrees)
{
    return std::fabs(std::remainder(degrees - otherDegrees, 360.0));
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

        // --phase: the same levels, and ngspice's phase (printed to 6 digits, in radians).
        const Outcome phased = RunCalc(QStringList{"realize", "--phase", "--freqs", "-"} + options, freqs);
        ASSERT_EQ(phased.exitCode, 0) << phased.err;
        EXPECT_EQ(phased.out.substr(0, phased.out.find('\n')), "f_Hz,level_dB,phase_deg,delay_s,ideal_level_dB");
        const auto plain = CsvRows(levels.out), withPhase = CsvRows(phased.out);
        const auto spice = NgspiceRows(netlist);
        ASSERT_EQ(withPhase.size(), spice.size());
        for (std::size_t k = 0; k < spice.size(); ++k) {
            SCOPED_TRACE(spice[k].f);
            EXPECT_EQ(withPhase[k][1], plain[k][1]);
            EXPECT_EQ(withPhase[k][4], plain[k][2]);
            EXPECT_LT(PhaseDistance(withPhase[k][2], spice[k].phaseRad * 180.0 / std::numbers::pi), 0.01);
        }
    }
}

// The built phase is continuous from DC and its delay is its slope: along a fine sweep no
// step between neighbours is a jump of a turn, and the delay column is the central
// difference -dphi/domega of the phase column (to the difference's own error), with the
// ideal op-amps and with one-pole ones far enough below the sweep's top to turn the phase.
TEST_F(CalcRealizeTest, BuiltPhaseIsContinuousAndItsDelayIsItsSlope)
{
    const QString cascade = files.Write("cascade.txt", Cascade);
    for (const QStringList& options : {QStringList{}, QStringList{"--gbw", "200k"}}) {
        SCOPED_TRACE(options.join(' ').toStdString());
        const Outcome run = RunCalc(QStringList{"realize", cascade, "--phase", "--sweep", "10", "100k", "4001"} + options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto rows = CsvRows(run.out);
        ASSERT_EQ(rows.size(), 4001u);
        for (std::size_t k = 1; k + 1 < rows.size(); ++k) {
            SCOPED_TRACE(rows[k][0]);
            const double step = rows[k + 1][2] - rows[k][2];
            // The notch (1700 Hz, moved up to 1770 by the slow op-amps) turns by half a turn
            // within a point or two, where the difference says nothing; nothing else comes near.
            const bool notch = rows[k][0] > 1600.0 && rows[k][0] < 1900.0;
            EXPECT_LT(std::fabs(step), notch ? 181.0 : 30.0);
            if (notch)
                continue;
            const double slope = -(rows[k + 1][2] - rows[k - 1][2]) / 360.0 / (rows[k + 1][0] - rows[k - 1][0]);
            EXPECT_NEAR(rows[k][3], slope, 2e-3 * std::fabs(rows[k][3]) + 1e-9);
        }
    }
    ExpectFailure(RunCalc({"realize", cascade, "--phase"}), 64, {"--phase adds to the level table"});
    ExpectFailure(RunCalc({"realize", cascade, "--phase", "--json"}), 64, {"--phase"});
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

// ngspice's AC analysis of a file at full precision: its ASCII raw file, frequency and the
// complex v(out) of each point.
std::vector<std::pair<double, std::complex<double>>> NgspiceRaw(const QString& file, const QString& raw)
{
    QProcess spice;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SPICE_ASCIIRAWFILE", "1");
    spice.setProcessEnvironment(environment);
    spice.start("ngspice", {"-b", "-r", raw, file});
    EXPECT_TRUE(spice.waitForFinished(60000));
    QFile in(raw);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(in.readAll()).split('\n');
    int variables = 0, out = -1;
    std::size_t k = 0;
    for (; k < std::size_t(lines.size()) && lines[k] != "Values:"; ++k) {
        const QStringList words = lines[k].split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        if (lines[k].startsWith("No. Variables:"))
            variables = words.last().toInt();
        else if (words.size() == 3 && words[1] == "v(out)")
            out = words[0].toInt();
    }
    EXPECT_GT(out, 0);
    std::vector<std::pair<double, std::complex<double>>> points;
    const auto complexOf = [](const QString& line) {
        const QStringList parts = line.trimmed().split(QRegularExpression("[\\s,]+"));
        return std::complex<double>(parts[parts.size() - 2].toDouble(), parts.last().toDouble());
    };
    for (++k; k + std::size_t(variables) <= std::size_t(lines.size()) && !lines[k].trimmed().isEmpty();
         k += std::size_t(variables))
        points.emplace_back(complexOf(lines[k]).real(), complexOf(lines[k + std::size_t(out)]));
    return points;
}

// The ideal cascade as XSPICE s_xfer sections: ngspice's level and phase of the file as
// written are the cascade's from --elements --phase at its frequencies, every kind, a
// notch either side of its fo and a negative H among them.
TEST_F(CalcRealizeTest, IdealCascadeNetlistIsTheElementsResponse)
{
    const QString cascade = files.Write("every-kind.txt",
                                        "1 1 1000\n2 2 500\n3 1 1000 0.5412\n4 1.5 300 0.7071\n5 -1 2000 2.5\n"
                                        "6 1 1000 3 1700\n6 2 1000 3 600\n7 1 500\n8 1 1000 2\n");
    const QString netlist = files.Path("ideal.cir");
    const Outcome written = RunCalc({"--elements", cascade, "--spice", netlist});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "");
    QFile file(netlist);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith("zemplo ideal cascade 9 sections\nV1 in 0 AC 1\na1 in n1 sec1\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\na9 n8 out sec9\n"));
    EXPECT_EQ(text.count("s_xfer("), 9);
    EXPECT_EQ(text.count("int_ic=[0 0]"), 6);
    EXPECT_TRUE(text.endsWith("\n.ac dec 100 30 20000\n.print ac vdb(out) vp(out)\n.end\n")) << text.toStdString();

    if (QStandardPaths::findExecutable("ngspice").isEmpty())
        GTEST_SKIP() << "ngspice is not installed";
    const auto points = NgspiceRaw(netlist, files.Path("ideal.raw"));
    ASSERT_EQ(points.size(), 283u);  // 30 Hz to 20 kHz, 100 a decade
    QByteArray freqs;
    for (const auto& [f, h] : points)
        freqs += QByteArray::number(f, 'g', 17) + "\n";
    const Outcome levels = RunCalc({"--elements", cascade, "--phase", "--freqs", "-"}, freqs);
    ASSERT_EQ(levels.exitCode, 0) << levels.err;
    const auto rows = CsvRows(levels.out);
    ASSERT_EQ(rows.size(), points.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(points[k].first);
        EXPECT_NEAR(rows[k][1], 20.0 * std::log10(std::abs(points[k].second)), 1e-3);
        EXPECT_LT(PhaseDistance(rows[k][2], std::arg(points[k].second) * 180.0 / std::numbers::pi), 1e-3);
    }
}

// --elements --spice fails as the other files do: nothing on standard output, no file.
TEST_F(CalcRealizeTest, IdealCascadeNetlistFailsAsFilesDo)
{
    const QString cascade = files.Write("c.txt", "3 1 1000 0.7071\n");
    const QString netlist = files.Path("x.cir");
    struct Row {
        QStringList args;
        int exitCode;
        const char* said;
    };
    const Row rows[] = {
        {{"--elements", files.Write("bad.txt", "9 1 1000\n"), "--spice", netlist}, 2, "bad.txt"},
        {{"--elements", cascade, "--phase", "--spice", netlist}, 64, "--phase adds to a level table"},
        {{"--elements", cascade, "--json", "--spice", netlist}, 64, "--json"},
        {{"--elements", cascade, "--spice", files.Path("no/such/folder/x.cir")}, 73, "cannot write"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        ExpectFailure(RunCalc(row.args), row.exitCode, {row.said});
    }
    EXPECT_FALSE(QFile::exists(netlist));
    // With a level table the file is written and the table follows on standard output.
    const Outcome both = RunCalc({"--elements", cascade, "--spice", netlist, "--sweep", "100", "10k", "3"});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(CsvRows(both.out).size(), 3u);
    EXPECT_TRUE(QFile::exists(netlist));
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
