/*
 * Checks the nodal analysis of small op-amp circuits and the SPICE text written from the same
 * netlists. NetlistResponse solves a circuit at one frequency for the transfer from node in to a
 * named node, and NetlistTransferAt adds the derivative by s; both are held against closed forms.
 * The SPICE text is compared line by line with the expected file. Where ngspice can be started, it
 * also runs the written circuits, and its decibels must agree with the nodal analysis. In the
 * netlists, node in is driven and node 0 is ground.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>

#include "NodalAnalysis.h"
#include "SpiceNetlist.h"

namespace zemplo {
namespace {

using Complex = std::complex<double>;
constexpr double Pi2 = 6.283185307179586;

NetlistElement R(const char* name, const char* a, const char* b, double v) { return {name, PartType::Resistor, {a, b}, v}; }
NetlistElement C(const char* name, const char* a, const char* b, double v) { return {name, PartType::Capacitor, {a, b}, v}; }
// The node order is non-inverting input, inverting input, output. The value is 0 because the gain
// comes from the OpAmpModel and not from the part.
NetlistElement U(const char* name, const char* p, const char* n, const char* o) { return {name, PartType::OpAmp, {p, n, o}, 0.0}; }

// Unity-gain Sallen–Key low-pass: R1 in→a, R2 a→b, C1 a→out (feedback), C2 b→0, follower.
const Netlist SallenKeyLowPass = {
    R("R1", "in", "a", 10e3), R("R2", "a", "b", 22e3), C("C1", "a", "out", 47e-9), C("C2", "b", "0", 10e-9),
    U("U1", "b", "out", "out")};

// Inverting amplifier, gain -R2/R1 = -4.7.
const Netlist Inverting = {R("R1", "in", "m", 10e3), R("R2", "m", "out", 47e3), U("U1", "0", "m", "out")};

TEST(NodalAnalysisTest, MatchesClosedFormsOfTheDrawnCircuits)
{
    for (double f : {1.0, 300.0, 1234.5, 1e5}) {
        SCOPED_TRACE(f);
        const Complex s(0.0, Pi2 * f);
        // RC low-pass 1 / (1 + sRC)
        const auto rc = NetlistResponse({R("R1", "in", "out", 1e3), C("C1", "out", "0", 1e-6)}, "out", f);
        ASSERT_TRUE(rc);
        EXPECT_NEAR(std::abs(*rc - 1.0 / (1.0 + s * 1e-3)), 0.0, 1e-12);
        // Sallen–Key with an ideal follower: 1 / (s²R1R2C1C2 + sC2(R1+R2) + 1); A0 = 1e6 moves it by ~1e-6.
        const auto sk = NetlistResponse(SallenKeyLowPass, "out", f);
        ASSERT_TRUE(sk);
        const Complex ideal = 1.0 / (s * s * 10e3 * 22e3 * 47e-9 * 10e-9 + s * 10e-9 * 32e3 + 1.0);
        EXPECT_LT(std::abs(*sk / ideal - 1.0), 1e-5);
        // Inverting stage with finite gain A: -(R2/R1) / (1 + (1 + R2/R1)/A)
        const auto inv = NetlistResponse(Inverting, "out", f);
        // The default model has a gain of 1e6 at all the frequencies tried. The finite gain shifts
        // the result from -4.7 by about 2.7e-5, far more than the 1e-12 allowed, so the closed
        // form has to include it.
        ASSERT_TRUE(inv);
        EXPECT_NEAR(std::abs(*inv - Complex(-4.7 / (1.0 + 5.7 / 1e6))), 0.0, 1e-12);
    }
}

TEST(NodalAnalysisTest, OnePoleOpAmpFollowerIsAOverOnePlusA)
{
    // The first value is the gain A0 and the second the gain-bandwidth product, which puts the
    // pole at 1 Hz. At 1 MHz the open-loop gain is then about 1 in size, and the follower has
    // dropped to about 0.707.
    const OpAmpModel model{1e6, 1e6};
    for (double f : {10.0, 1e5, 1e6, 1e7}) {
        const Complex a = 1e6 / (1.0 + Complex(0.0, f) * 1e6 / 1e6);  // A0 / (1 + j f A0 / GBW)
        const auto h = NetlistResponse({U("U1", "in", "out", "out")}, "out", f, model);
        ASSERT_TRUE(h);
        EXPECT_LT(std::abs(*h / (a / (1.0 + a)) - 1.0), 1e-12) << f;
    }
}

// The derivative by s, which the group delay is read from, against closed forms: the RC
// low-pass's -RC/(1+sRC)^2; the one-pole follower's A'/(1+A)^2 with A' = -A^2/(2 pi GBW);
// and, for a stage with several capacitors and a one-pole op-amp in the loop, the central
// difference of the transfer along the axis (its error ~ step^2 times the third
// derivative, far below 1e-6 here).
TEST(NodalAnalysisTest, SlopeBySIsTheExactDerivative)
{
    const OpAmpModel onePole{1e6, 1e6};
    for (double f : {0.0, 10.0, 300.0, 1234.5, 1e5}) {
        SCOPED_TRACE(f);
        const Complex s(0.0, Pi2 * f);
        const auto rc = NetlistTransferAt({R("R1", "in", "out", 1e3), C("C1", "out", "0", 1e-6)}, "out", f);
        ASSERT_TRUE(rc);
        EXPECT_LT(std::abs(rc->dhds / (-1e-3 / ((1.0 + s * 1e-3) * (1.0 + s * 1e-3))) - 1.0), 1e-12);

        // The same one-pole gain as in the test above, written in s so that it can be
        // differentiated: s / (2 pi) is j f.
        const Complex a = 1e6 / (1.0 + s * 1e6 / (Pi2 * 1e6));
        const auto follower = NetlistTransferAt({U("U1", "in", "out", "out")}, "out", f, onePole);
        ASSERT_TRUE(follower);
        EXPECT_LT(std::abs(follower->dhds / ((-a * a / (Pi2 * 1e6)) / ((1.0 + a) * (1.0 + a))) - 1.0), 1e-9);

        const auto sk = NetlistTransferAt(SallenKeyLowPass, "out", f, onePole);
        ASSERT_TRUE(sk);
        EXPECT_EQ(sk->h, *NetlistResponse(SallenKeyLowPass, "out", f, onePole));  // the same solution
        // The floor of 100 Hz keeps the step from vanishing at f = 0. The points lie 0.01 Hz to
        // either side at 0 and 10 Hz, and 10 Hz to either side at 1e5 Hz.
        const double step = 1e-4 * Pi2 * std::max(f, 100.0);  // in omega
        const auto above = NetlistResponse(SallenKeyLowPass, "out", f + step / Pi2, onePole);
        const auto below = NetlistResponse(SallenKeyLowPass, "out", f - step / Pi2, onePole);
        // For f = 0 the lower point is at -0.01 Hz; the comparison is left out if the analysis
        // gives no result there.
        if (below) {
            const Complex difference = (*above - *below) / Complex(0.0, 2.0 * step);  // dH/ds = dH/(j d omega)
            // The small absolute term keeps the bound from shrinking to nothing where the
            // derivative itself is tiny.
            EXPECT_LT(std::abs(sk->dhds - difference), 1e-6 * std::abs(sk->dhds) + 1e-15);
        }
    }
}

TEST(NodalAnalysisTest, CircuitsThatDoNotSolveGiveNothing)
{
    // In the first case out is well defined through R1, but the floating pair b and c alone makes
    // the node equations singular, so the whole circuit gives nothing.
    const Netlist cases[] = {
        {R("R1", "in", "out", 1e3), C("C1", "b", "c", 1e-9)},                           // b and c float
        {R("R1", "in", "out", 1e3), U("U1", "in", "out", "0")},                         // op-amp driving ground
        {R("R1", "in", "out", -1e3), R("R2", "out", "0", 1e3)},                         // negative part
        {R("R1", "in", "out", std::numeric_limits<double>::quiet_NaN()), R("R2", "out", "0", 1e3)},                          // NaN part
        {{"R1", PartType::Resistor, {"in"}, 1e3}},                                      // one node
    };
    for (const Netlist& n : cases) {
        EXPECT_FALSE(NetlistResponse(n, "out", 1e3)) << n.front().name;
        EXPECT_FALSE(NetlistTransferAt(n, "out", 1e3)) << n.front().name;
    }
    // A circuit that does solve still gives nothing when asked for a node it does not contain.
    EXPECT_FALSE(NetlistResponse(SallenKeyLowPass, "nowhere", 1e3));
}

TEST(SpiceNetlistTest, ValuesInSpiceNotation)
{
    // SPICE ignores case and reads M as milli, so mega has to be written Meg. The value
    // 999.9999999999999 must round up into the next prefix and give 1k, not 1000. A value below
    // the range of the prefixes, such as 1e-16, is written with an exponent.
    const struct {
        double value;
        const char* text;
    } rows[] = {
        {4.7e-9, "4.7n"}, {10e3, "10k"}, {2.2e6, "2.2Meg"}, {1e-3, "1m"}, {1.5e-3, "1.5m"}, {100e-12, "100p"},
        {1.0, "1"}, {999.9999999999999, "1k"}, {330e-6, "330u"}, {0.5, "500m"}, {1e-16, "1e-16"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SpiceValue(row.value), row.text) << row.value;
}

TEST(SpiceNetlistTest, WritesEveryPartAndTheOpAmpSubcircuit)
{
    SpiceOptions options;
    // SPICE takes the first line of a file as the title. A line break left in it would push the
    // rest into the circuit, so the expected text has a blank there.
    options.title = "Sallen-Key\nlow-pass";
    options.fMin = 10;
    options.fMax = 100e3;
    // A SPICE subcircuit call has to start with X, which turns U1 into XU1. No bandwidth is set,
    // so the subcircuit is a single controlled source without a pole, and the 100 points per
    // decade are the default of the options.
    EXPECT_EQ(SpiceNetlist(SallenKeyLowPass, options),
              "Sallen-Key low-pass\n"
              "V1 in 0 AC 1\n"
              "R1 in a 10k\n"
              "R2 a b 22k\n"
              "C1 a out 47n\n"
              "C2 b 0 10n\n"
              "XU1 b out out zemplo_opamp\n"
              ".subckt zemplo_opamp inp inn out\n"
              "* a voltage-controlled source of gain A0\n"
              "E1 out 0 inp inn 1000000\n"
              ".ends zemplo_opamp\n"
              ".ac dec 100 10 100000\n"
              ".print ac vdb(out) vp(out)\n"
              ".end\n");
}

// ngspice's AC analysis of the written file against the nodal analysis of the same list.
std::vector<std::pair<double, double>> RunNgspice(const std::string& netlist)
{
    const auto dir = std::filesystem::temp_directory_path() /
                     ("zemplo-spice-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                      std::to_string(reinterpret_cast<std::uintptr_t>(&netlist)));
    std::filesystem::create_directories(dir);
    const auto file = dir / "circuit.cir", log = dir / "out.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before ngspice opens it.
    std::ofstream(file) << netlist;
    // The option -b selects batch mode, in which the results are printed and no prompt waits for
    // input. The quotes hold a path with blanks together.
    const std::string command = "ngspice -b '" + file.string() + "' > '" + log.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // The output has been read into text by now, so the directory can go before the parsing
    // starts.
    std::filesystem::remove_all(dir);
    std::vector<std::pair<double, double>> rows;
    // Matches the data rows: an index, the frequency, the decibels and the phase, of which only
    // the middle two are kept. Headings and messages do not fit the pattern and are passed over.
    static const std::regex row(R"(^\d+\s+(\S+)\s+(\S+)\s+\S+\s*$)");
    std::string line;
    while (std::getline(text, line)) {
        std::smatch m;
        if (std::regex_match(line, m, row))
            rows.emplace_back(std::stod(m[1]), std::stod(m[2]));
    }
    return rows;
}

TEST(SpiceNetlistTest, NgspiceAgreesWithTheNodalAnalysis)
{
#if defined(_WIN32)
    GTEST_SKIP() << "ngspice is run where the scripts install it: on Debian";
#else
    // The shell returns a nonzero status when it cannot find the program, so a machine without
    // ngspice skips the test and does not fail it.
    if (std::system("ngspice --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ngspice is not installed";
#endif
    // A multiple-feedback band-pass centred near 1.11 kHz with a gain of -R2 / (2 R1) = -5, well
    // inside the sweep from 10 Hz to 1 MHz.
    const Netlist mfbBandPass = {R("R1", "in", "a", 15e3), C("C1", "a", "m", 10e-9), C("C2", "a", "out", 10e-9),
                                 R("R2", "m", "out", 150e3), R("R3", "a", "0", 1.5e3), U("U1", "0", "m", "out")};
    // A NaN bandwidth stands for a gain without a pole, and 1e6 for the one-pole model.
    for (double gbw : {std::numeric_limits<double>::quiet_NaN(), 1e6}) {
        for (const Netlist* netlist : {&SallenKeyLowPass, &Inverting, &mfbBandPass}) {
            SpiceOptions options;
            options.fMin = 10;
            options.fMax = 1e6;
            options.pointsPerDecade = 20;
            options.opAmpGbwHz = gbw;
            const auto rows = RunNgspice(SpiceNetlist(*netlist, options));
            // Five decades of 20 points and the end point make 5 * 20 + 1 = 101. Fewer rows would
            // mean that the run failed or that its listing was not recognised.
            ASSERT_EQ(rows.size(), 101u);
            for (const auto& [f, db] : rows) {
                // The nodal analysis is done at the frequency that ngspice printed, and with the
                // same gain of 1e6 that the subcircuit is written with, so both describe the same
                // circuit at the same point.
                const auto h = NetlistResponse(*netlist, "out", f, OpAmpModel{1e6, gbw});
                ASSERT_TRUE(h);
                EXPECT_NEAR(20 * std::log10(std::abs(*h)), db, 1e-3) << f << " Hz, GBW " << gbw;
            }
        }
    }
}

}  // namespace
}  // namespace zemplo
