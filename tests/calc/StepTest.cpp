// zemplo-calc --step, run as a program: the CSV against closed forms, the measures of the
// JSON, every mode that computes a response, and the options that do not fit.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "RunCalc.h"

namespace zemplo::calc::testing {
namespace {

constexpr double Pi = std::numbers::pi;

// One CSV line, its fields in column order: seconds, the step response, and the impulse response
// per second.
struct Row {
    double t, step, impulse;
};

// The CSV's rows under its header, which must be t_s,step,impulse_per_s.
std::vector<Row> ReadRows(const std::string& csv)
{
    std::vector<Row> rows;
    const std::string header = "t_s,step,impulse_per_s\n";
    EXPECT_EQ(csv.substr(0, header.size()), header);
    for (std::size_t at = header.size(); at < csv.size();) {
        // The newline that ends a row also gives the start of the next: after the last row, end +
        // 1 equals csv.size() and the loop stops.
        const std::size_t end = csv.find('\n', at);
        Row row{};
        const char* p = csv.data() + at;
        const char* stop = csv.data() + end;
        // from_chars stops at the comma, which is then stepped over; after the third field next
        // equals stop and p stays there. An empty or non-numeric field fails the expectation with
        // the whole row as its message.
        for (double* v : {&row.t, &row.step, &row.impulse}) {
            const auto [next, ec] = std::from_chars(p, stop, *v);
            EXPECT_EQ(ec, std::errc()) << csv.substr(at, end - at);
            p = next + (next < stop ? 1 : 0);
        }
        rows.push_back(row);
        at = end + 1;
    }
    return rows;
}

// The members of a one-line JSON object of numbers, null and booleans ("null" as NaN,
// true 1, false 0); also checks that the members come in `names`' order.
std::map<std::string, double> ReadMeasures(const std::string& json, const std::vector<std::string>& names)
{
    std::map<std::string, double> members;
    std::size_t at = 0;
    EXPECT_TRUE(json.starts_with("{") && json.ends_with("}\n")) << json;
    for (const std::string& name : names) {
        // The quotes and the colon belong to the key, so "peak" does not match inside "peak_s".
        // The search starts behind the previous value, so a member that comes too early is not
        // found and is reported as missing.
        const std::string key = "\"" + name + "\": ";
        at = json.find(key, at);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no " << name << " in " << json;
            return members;
        }
        at += key.size();
        // A comma or the closing brace ends a value, which is enough because the values are plain
        // numbers, null and booleans, without nesting.
        const std::size_t end = json.find_first_of(",}", at);
        const std::string text = json.substr(at, end - at);
        // Stays NaN for null, so tests ask with std::isnan whether a measure is absent.
        double value = std::nan("");
        if (text == "true" || text == "false") {
            value = text == "true";
        } else if (text != "null") {
            EXPECT_EQ(std::from_chars(text.data(), text.data() + text.size(), value).ec, std::errc()) << text;
        }
        members[name] = value;
    }
    return members;
}

// In the order the JSON must list them, since ReadMeasures looks for each one behind the one
// before.
const std::vector<std::string> MeasureNames{"final",  "direct", "overshoot_pct", "rise_s",  "delay_s",
                                            "settling_s", "peak_s", "peak",         "settled"};

TEST(StepTest, FirstOrderCircuitIsOneMinusExponential)
{
    // R1 C1 = 1 ms: 1 - e^(-t/tau) and e^(-t/tau) / tau, within 1e-9 at every row.
    const double tau = 1e-3;
    const Outcome run = RunCalc({"1st-lpf", "R1=1k", "C1=1u", "--step", "--time", "5m", "--points", "11"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Row> rows = ReadRows(run.out);
    // Both ends count: 11 points over 5 ms make 10 steps of 0.5 ms.
    ASSERT_EQ(rows.size(), 11u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(rows[k].t, 0.5e-3 * double(k));
        EXPECT_NEAR(rows[k].step, 1.0 - std::exp(-rows[k].t / tau), 1e-9);
        // The impulse response starts at 1 / tau = 1000 per second, so its margin is scaled by the
        // same factor, to 1e-6.
        EXPECT_NEAR(rows[k].impulse, std::exp(-rows[k].t / tau) / tau, 1e-9 / tau);
    }
    // Exact on purpose: the last row has to land on the requested end time without rounding drift.
    EXPECT_EQ(rows.back().t, 0.005);

    // By default 1000 rows up to 1.5 tau ln 1000, where the last third is within 0.1 %.
    const std::vector<Row> whole = ReadRows(RunCalc({"1st-lpf", "R1=1k", "C1=1u", "--step"}).out);
    ASSERT_EQ(whole.size(), 1000u);
    // ln 1000 is about 6.908, so the span is about 10.36 ms. Two thirds of it is tau ln 1000,
    // where the exponential has fallen to 1/1000.
    EXPECT_NEAR(whole.back().t, 1.5 * tau * std::log(1000.0), 1e-14);
}

TEST(StepTest, MeasuresAsJson)
{
    // A second-order low-pass, Q = 2: overshoot exp(-pi / sqrt(4Q^2 - 1)), first peak at pi / wd.
    const Outcome run = RunCalc({"--elements", "-", "--step", "--json"}, "3 1 1k 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto m = ReadMeasures(run.out, MeasureNames);
    // The damped frequency is w0 sqrt(1 - 1 / (4Q^2)); Q = 2 gives the 1/16. That is about 6084
    // rad/s, with the first peak near 0.516 ms.
    const double wd = 2.0 * Pi * 1000.0 * std::sqrt(1.0 - 1.0 / 16.0);
    EXPECT_EQ(m.at("final"), 1.0);
    EXPECT_EQ(m.at("direct"), 0.0);
    // 4Q^2 - 1 = 15, so the overshoot is about 44.4 % and the peak below about 1.444.
    EXPECT_NEAR(m.at("overshoot_pct"), 100.0 * std::exp(-Pi / std::sqrt(15.0)), 1e-9);
    EXPECT_NEAR(m.at("peak_s"), Pi / wd, 1e-12);
    EXPECT_NEAR(m.at("peak"), 1.0 + std::exp(-Pi / std::sqrt(15.0)), 1e-11);
    EXPECT_EQ(m.at("settled"), 1.0);

    // Butterworth n = 6 from synth: 14.25 % overshoot.
    const Outcome synth = RunCalc({"synth", "lpf", "butterworth", "f=1k", "n=6", "--step", "--json"});
    ASSERT_EQ(synth.exitCode, 0) << synth.err;
    // The reference value has two decimals, so the margin is half a unit of the last one.
    EXPECT_NEAR(ReadMeasures(synth.out, MeasureNames).at("overshoot_pct"), 14.25, 0.005);

    // A high-pass circuit: final value 0, so no overshoot, rise or delay; the jump is the peak.
    const Outcome hpf = RunCalc({"1st-hpf", "R1=1k", "C1=1u", "--step", "--json"});
    ASSERT_EQ(hpf.exitCode, 0) << hpf.err;
    const auto h = ReadMeasures(hpf.out, MeasureNames);
    EXPECT_EQ(h.at("final"), 0.0);
    EXPECT_EQ(h.at("direct"), 1.0);
    // These measures are relative to the final value, which is 0 here, so the JSON must give null
    // for them.
    EXPECT_TRUE(std::isnan(h.at("overshoot_pct")) && std::isnan(h.at("rise_s")) && std::isnan(h.at("delay_s")));
    EXPECT_EQ(h.at("peak_s"), 0.0);
    // The response e^(-t/tau) is down to 1/50, or 2 % of the jump, at tau ln 50, about 3.91 ms.
    EXPECT_NEAR(h.at("settling_s"), 1e-3 * std::log(50.0), 1e-14);

    // A span too short to settle is said, not hidden.
    const Outcome cut = RunCalc({"1st-lpf", "R1=1k", "C1=1u", "--step", "--json", "--time", "3m"});
    ASSERT_EQ(cut.exitCode, 0) << cut.err;
    const auto c = ReadMeasures(cut.out, MeasureNames);
    // 3 ms is three time constants, where e^-3 leaves about 5 % to go, still outside the 2 % band
    // that is reached at 3.91 ms.
    EXPECT_EQ(c.at("settled"), 0.0);
    EXPECT_TRUE(std::isnan(c.at("settling_s")));
}

TEST(StepTest, AllPassDiracPartIsLeftOutOfTheImpulseColumn)
{
    // H (1 - p) / (1 + p): the step jumps to -H; the impulse column starts at 2H / tau.
    const Outcome run = RunCalc({"--elements", "-", "--step", "--points", "2", "--time", "1"}, "7 1 1k\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Row> rows = ReadRows(run.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].t, 0.0);
    // H (1 - p) / (1 + p) equals -H + 2H / (1 + p). The constant part makes the step start at -H
    // and would be a Dirac pulse in the impulse response; the other part gives the decaying 2H /
    // tau, with tau = 1 / (2 pi 1000).
    EXPECT_EQ(rows[0].step, -1.0);
    EXPECT_NEAR(rows[0].impulse, 2.0 * 2.0 * Pi * 1000.0, 1e-9 * 4.0 * Pi * 1000.0);
    // One second is more than 6000 time constants, so nothing is left of the exponential and the
    // step has reached H = 1.
    EXPECT_NEAR(rows[1].step, 1.0, 1e-12);
    EXPECT_NEAR(ReadMeasures(RunCalc({"--elements", "-", "--step", "--json"}, "7 1 1k\n").out, MeasureNames)
                    .at("direct"),
                -1.0, 0.0);
}

TEST(StepTest, EveryCircuitHasAStepResponse)
{
    // The final value is the element's DC gain: H for the low-passes (1/3 for equal parts of the
    // second-order one), 0 for high- and band-pass,
    // 1 for the twin-T (a symmetric notch).
    const struct {
        std::vector<std::string> args;
        double final;
    } circuits[] = {
        {{"1st-lpf", "R1=1k", "C1=100n"}, 1.0},
        {{"1st-hpf", "R1=1k", "C1=100n"}, 0.0},
        {{"2nd-lpf", "R1=1k", "R2=1k", "R3=1k", "C1=0.1u", "C2=0.1u"}, 1.0 / 3.0},
        {{"2nd-hpf", "R1=1k", "R2=1k", "R3=1k", "C1=100n", "C2=100n"}, 0.0},
        {{"2nd-bpf", "R1=1k", "R2=100k", "C1=3.3n", "C2=22n"}, 0.0},
        {{"2nd-bpf2", "R1=1k", "R2=1k", "R3=100k", "C1=10n", "C2=10n"}, 0.0},
        {{"2nd-bef", "R1=1k", "C1=100n", "k=1"}, 1.0},
    };
    for (const auto& c : circuits) {
        SCOPED_TRACE(c.args.front());
        std::vector<std::string> args = c.args;
        // --json goes last so that the CSV run below can replace it.
        args.insert(args.end(), {"--step", "--json"});
        const Outcome json = RunCalc(args);
        ASSERT_EQ(json.exitCode, 0) << json.err;
        // The margin leaves room for rounding, as 1/3 has no exact binary value.
        EXPECT_NEAR(ReadMeasures(json.out, MeasureNames).at("final"), c.final, 1e-15);
        // Overwrites --json, so the same circuit now runs with --step --points 50 and writes CSV
        // rows.
        args.back() = "--points";
        args.push_back("50");
        const Outcome csv = RunCalc(args);
        ASSERT_EQ(csv.exitCode, 0) << csv.err;
        EXPECT_EQ(ReadRows(csv.out).size(), 50u);
    }
}

TEST(StepTest, OptionsThatDoNotFit)
{
    // Has to outlive the loop below, where the runs read the files written here; p.png is only a
    // path and is not created.
    const TempFolder files;
    const std::string cascade = files.Write("c.txt", "3 1 1k 0.7\n");
    // The first element is valid and the second has the negative Q, so the message must name
    // element 2, not just the list.
    const std::string unstable = files.Write("u.txt", "1 1 1k\n3 1 1k -0.7\n");
    const struct {
        std::vector<std::string> args;
        int exitCode;
        // A fragment expected in the error output. In this table exit code 64 goes with options
        // that do not combine or lack their value, and 2 with a value or element that cannot be
        // used.
        std::string said;
    } rows[] = {
        {{"1st-lpf", "R1=1k", "C1=1u", "--step", "--sweep"}, 64, "--step writes the responses over time"},
        {{"1st-lpf", "R1=1k", "C1=1u", "--step", "--freqs", cascade}, 64, "--step writes the responses over time"},
        {{"1st-lpf", "R1=1k", "C1=1u", "--step", "--plot", files.Path("p.png")}, 64, "not with --freqs, --sweep, --plot"},
        {{"1st-lpf", "R1=1k", "C1=1u", "--step", "--network"}, 64, "--step is the response of the element"},
        {{"1st-lpf", "R1=1k", "C1=1u", "--time", "1m"}, 64, "--time and --points belong to --step"},
        {{"1st-lpf", "R1=1k", "C1=1u", "--step", "--points"}, 64, "--points needs a value"},
        {{"--elements", cascade, "--step", "--sweep", "1", "10", "5"}, 64, "--step writes the responses over time"},
        {{"--elements", cascade, "--step", "--phase"}, 64, "--step is the response of the element"},
        {{"synth", "lpf", "bessel", "f=1k", "--step", "--sweep", "1", "10", "5"}, 64, "--step writes the responses"},
        {{"synth", "lpf", "bessel", "f=1k", "--points", "5"}, 64, "--time and --points belong to --step"},
        {{"1st-lpf", "R1=1k", "C1=1u", "--step", "--time", "abc"}, 2, "--time T = \"abc\" is not a time above 0"},
        {{"1st-lpf", "R1=1k", "C1=1u", "--step", "--time", "0"}, 2, "--time T = \"0\""},
        {{"--elements", cascade, "--step", "--time", "-1m"}, 2, "--time T = \"-1m\""},
        {{"--elements", cascade, "--step", "--points", "1"}, 2, "--points N = \"1\" is not a whole number from 2"},
        {{"--elements", cascade, "--step", "--points", "1000001"}, 2, "--points N = \"1000001\""},
        {{"synth", "lpf", "bessel", "f=1k", "n=4", "--step", "--points", "2.5"}, 2, "--points N = \"2.5\""},
        {{"--elements", unstable, "--step"}, 2, "element 2: Q must be a positive number for a time response"},
    };
    // The checks in this loop are EXPECTs, so one failing row does not keep the later ones from
    // running; the trace names the row by its message.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.said);
        const Outcome run = RunCalc(row.args);
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        // A refused run must not have begun a table: standard output stays empty and the reason
        // goes to standard error.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(row.said), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace zemplo::calc::testing
