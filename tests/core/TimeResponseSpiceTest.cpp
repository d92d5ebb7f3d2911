// The step response against ngspice's transient analysis of the same cascade, built from
// integrators: a behavioural current source into a 1 F capacitor per state. (XSPICE's
// s_xfer misses by up to 1.6e-3 of the final value on such cascades.) The netlist uses the
// observer form of each section, not the form the code under test builds, and takes each
// section's transfer function from the element kinds' definitions. Skipped without ngspice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TimeResponse.h"

namespace zemplo {
namespace {

namespace fs = std::filesystem;

bool HaveNgspice()
{
#if defined(_WIN32)
    return false;
#else
    return std::system("ngspice --version >/dev/null 2>&1") == 0;
#endif
}

std::string Number(double v)
{
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

// A section as b0 + b1 p + b2 p^2 over 1 + p (first order) or 1 + p/Q + p^2, p = s / w0.
struct Section {
    int order;
    double b0, b1, b2;
};

Section SectionOf(const CascadeElement& e)
{
    const double h = e.h, q = e.q;
    switch (e.kind) {
    case 1: return {1, h, 0, 0};                 // H / (1 + p)
    case 2: return {1, 0, h, 0};                 // H p / (1 + p)
    case 3: return {2, h, 0, 0};                 // H / D
    case 4: return {2, 0, 0, h};                 // H p^2 / D
    case 5: return {2, 0, h / q, 0};             // H (p/Q) / D
    case 6: {                                    // H' (p^2 + c) / D, H' = H / c when Fn > Fo
        const double c = (e.fn / e.fo) * (e.fn / e.fo), hp = e.fn > e.fo ? h / c : h;
        return {2, hp * c, 0, hp};
    }
    case 7: return {1, h, -h, 0};                // H (1 - p) / (1 + p)
    default: return {2, h, -h / q, h};           // H (p^2 - p/Q + 1) / D
    }
}

// Observer form, states scaled by w0 so that each is of the signal's size:
//   first order:  x' = w0 (-x + (b0 - b1) u),  y = x + b1 u
//   second order: x1' = w0 (-x1/Q + x2 + (b1 - b2/Q) u),  x2' = w0 (-x1 + (b0 - b2) u),  y = x1 + b2 u
std::string Netlist(const std::vector<CascadeElement>& cascade, double step, double span, const std::string& data)
{
    std::string net = "cascade of integrators\nVin n0 0 DC 1\n";
    std::string ics;
    for (std::size_t i = 0; i < cascade.size(); ++i) {
        const Section s = SectionOf(cascade[i]);
        const std::string w0 = Number(2.0 * std::numbers::pi * cascade[i].fo), k = std::to_string(i + 1);
        const std::string u = "V(n" + std::to_string(i) + ")", x1 = "V(a" + k + ")", x2 = "V(b" + k + ")";
        if (s.order == 1) {
            net += "Ba" + k + " 0 a" + k + " I = " + w0 + "*(-" + x1 + "+(" + Number(s.b0 - s.b1) + ")*" + u + ")\n";
            net += "Ca" + k + " a" + k + " 0 1\n";
            net += "Bn" + k + " n" + k + " 0 V = " + x1 + "+(" + Number(s.b1) + ")*" + u + "\n";
            ics += " V(a" + k + ")=0";
        } else {
            const double q = cascade[i].q;
            net += "Ba" + k + " 0 a" + k + " I = " + w0 + "*(-" + x1 + "/" + Number(q) + "+" + x2 + "+(" +
                   Number(s.b1 - s.b2 / q) + ")*" + u + ")\n";
            net += "Bb" + k + " 0 b" + k + " I = " + w0 + "*(-" + x1 + "+(" + Number(s.b0 - s.b2) + ")*" + u + ")\n";
            net += "Ca" + k + " a" + k + " 0 1\nCb" + k + " b" + k + " 0 1\n";
            net += "Bn" + k + " n" + k + " 0 V = " + x1 + "+(" + Number(s.b2) + ")*" + u + "\n";
            ics += " V(a" + k + ")=0 V(b" + k + ")=0";
        }
    }
    net += ".ic" + ics + "\n";
    net += ".options reltol=1e-7 abstol=1e-15 vntol=1e-12 method=gear\n";
    net += ".control\nset wr_singlescale\nset wr_vecnames\noption numdgt=15\n";
    net += "tran " + Number(step) + " " + Number(span) + " 0 " + Number(step) + " uic\n";
    net += "linearize v(n" + std::to_string(cascade.size()) + ")\n";
    net += "wrdata " + data + " v(n" + std::to_string(cascade.size()) + ")\nquit\n.endc\n.end\n";
    return net;
}

// ngspice's step response at step, 2 step, ... span.
std::vector<double> SpiceStep(const std::vector<CascadeElement>& cascade, double step, double span)
{
    const fs::path folder = fs::temp_directory_path() / ("zemplo-step-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    const fs::path netlist = folder / "cascade.cir", data = folder / "step.txt", log = folder / "log.txt";
    std::ofstream(netlist) << Netlist(cascade, step, span, data.string());
    const std::string command = "ngspice -b \"" + netlist.string() + "\" >\"" + log.string() + "\" 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(data);
    std::string header;
    std::getline(in, header);
    std::vector<double> values;
    double t = 0, v = 0;
    while (in >> t >> v)
        values.push_back(v);
    fs::remove_all(folder);
    return values;
}

TEST(TimeResponseSpice, StepAgreesWithTransientAnalysis)
{
    if (!HaveNgspice())
        GTEST_SKIP() << "ngspice is not installed";
    // A Chebyshev low-pass (0.5 dB, n = 4) with both all-passes and a low-pass notch after it;
    // and a band-pass, high-pass and high-pass notch cascade, whose final value is 0.
    const std::vector<std::vector<CascadeElement>> cascades{
        {{3, 1, 597.00239512017345, 0.70511023680302365, 0},
         {3, 0.94406087628592339, 1031.27040147857, 2.9405541743944115, 0},
         {8, 1, 800, 1.2, 0},
         {7, -1, 2000, 0, 0},
         {6, 1, 3000, 2, 5000}},
        {{5, 2, 1000, 3, 0}, {2, 1, 300, 0, 0}, {6, 1, 2000, 0.8, 1200}, {4, 1, 500, 0.6, 0}},
    };
    const double step = 1e-6, span = 0.01;
    const int points = 10001;
    for (const auto& cascade : cascades) {
        SCOPED_TRACE(cascade.size());
        const CascadeTimeResponse response(cascade);
        const TimeSamples ours = response.Sample(span, points);
        const std::vector<double> spice = SpiceStep(cascade, step, span);
        ASSERT_EQ(spice.size(), std::size_t(points));
        double scale = std::abs(response.Final()), error = 0.0;
        if (scale == 0.0)
            for (const double y : ours.step)
                scale = std::max(scale, std::abs(y));
        for (int k = 0; k < points; ++k)
            error = std::max(error, std::abs(ours.step[std::size_t(k)] - spice[std::size_t(k)]));
        EXPECT_LT(error, 1e-3 * scale);
        EXPECT_GT(scale, 0.1);
    }
}

}  // namespace
}  // namespace zemplo
