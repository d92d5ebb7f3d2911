#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "ESeries.h"
#include "Realization.h"

namespace zemplo {
namespace {

// The search against a brute force over every combination in small windows, with the same
// score and tie rules written out plainly here.
struct Brute {
    double score = std::numeric_limits<double>::infinity();
    double distance = 0;
    std::vector<double> values;
};

std::vector<double> Candidates(PartType type, const PartWindows& w)
{
    const PartWindow& p = type == PartType::Resistor ? w.resistors : w.capacitors;
    return ESeriesValues(p.series, p.min, p.max);
}

double ScoreOf(const SectionValues& s, const CascadeElement& t)
{
    double score = std::fabs(s.h / std::fabs(t.h) - 1) ;
    score = std::max(score, std::fabs(s.fo / t.fo - 1));
    if (ElementKindOrder(t.kind) == 2)
        score = std::max(score, std::fabs(s.q / t.q - 1));
    if (t.kind == SecondOrderAllPass)
        score = std::max(score, std::fabs(s.qz / t.q - 1));
    if (t.kind == SecondOrderNotch)
        score = std::max(score, std::fabs(s.fn / t.fn - 1));
    return score;
}

Brute BruteForce(const CascadeElement& target, const PartWindows& w,
                 const std::vector<PartType>& types, auto ideal)
{
    Brute best;
    const double middle = 0.5 * (std::log(w.resistors.min) + std::log(w.resistors.max));
    std::vector<std::vector<double>> lists;
    for (PartType type : types)
        lists.push_back(Candidates(type, w));
    std::vector<std::size_t> index(types.size(), 0);
    for (;;) {
        std::vector<double> v;
        for (std::size_t i = 0; i < types.size(); ++i)
            v.push_back(lists[i][index[i]]);
        if (const auto s = ideal(v)) {
            const double score = ScoreOf(*s, target);
            double logs = 0;
            int n = 0;
            for (std::size_t i = 0; i < types.size(); ++i)
                if (types[i] == PartType::Resistor) { logs += std::log(v[i]); ++n; }
            const double distance = std::fabs(logs / n - middle);
            const bool better = score < best.score - 1e-12 ||
                                (score <= best.score + 1e-12 &&
                                 (distance < best.distance - 1e-12 || (distance <= best.distance + 1e-12 && v < best.values)));
            if (best.values.empty() || better)
                best = {score, distance, v};
        }
        std::size_t i = 0;
        while (i < types.size() && ++index[i] == lists[i].size())
            index[i++] = 0;
        if (i == types.size())
            break;
    }
    return best;
}

TEST(RealizationTest, SearchEqualsABruteForce)
{
    PartWindows w;
    w.resistors = {ESeries::E12, 1e3, 47e3};
    w.capacitors = {ESeries::E6, 1e-9, 47e-9};
    const struct {
        Topology topology;
        CascadeElement target;
    } rows[] = {
        {Topology::SallenKey, {SecondOrderLowPass, 1.0, 1234.0, 0.7071, 0}},
        {Topology::SallenKey, {SecondOrderHighPass, 1.0, 321.0, 1.3, 0}},
        {Topology::SallenKeyEqual, {SecondOrderLowPass, 1.586, 2000.0, 0.7071, 0}},
        {Topology::MultipleFeedback, {SecondOrderLowPass, 1.5, 800.0, 0.9, 0}},
        {Topology::MultipleFeedback, {SecondOrderHighPass, 1.0, 5000.0, 0.6, 0}},
        {Topology::MultipleFeedback, {SecondOrderBandPass, 1.0, 1000.0, 2.5, 0}},
        {Topology::FirstOrderBuffer, {FirstOrderLowPass, 1.0, 1000.0, 0, 0}},
    };
    for (const auto& row : rows) {
        const TopologyInfo& t = TopologyAt(row.topology);
        SCOPED_TRACE(std::string(t.name) + " kind " + std::to_string(row.target.kind));
        std::vector<PartType> types;
        for (const TopologyPart& p : t.parts(row.target.kind))
            types.push_back(p.type);
        const Brute brute = BruteForce(row.target, w, types,
                                       [&](const std::vector<double>& v) { return t.ideal(row.target.kind, v); });
        const auto found = SearchParts(t, row.target, w);
        ASSERT_LT(brute.score, 0.05) << "a row the windows cannot realise within 5 % tests nothing here";
        ASSERT_TRUE(found);
        EXPECT_NEAR(found->score, brute.score, 1e-15);
        EXPECT_EQ(found->values, brute.values);
    }
    // Six parts: narrower windows keep the brute force short.
    w.resistors = {ESeries::E12, 1e3, 10e3};
    w.capacitors = {ESeries::E6, 1e-9, 10e-9};
    const CascadeElement allPass{SecondOrderAllPass, 0.4, 10000.0, 0.8, 0};
    const TopologyInfo& ap = TopologyAt(Topology::SecondOrderAllPass);
    const Brute brute = BruteForce(allPass, w, {PartType::Resistor, PartType::Resistor, PartType::Capacitor,
                                                PartType::Capacitor, PartType::Resistor, PartType::Resistor},
                                   [&](const std::vector<double>& v) { return ap.ideal(SecondOrderAllPass, v); });
    const auto found = SearchParts(ap, allPass, w);
    ASSERT_LT(brute.score, 0.05);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->values, brute.values);
    // Notches above and below fo (H at DC, H at high frequencies).
    const TopologyInfo& tt = TopologyAt(Topology::TowThomas);
    w.capacitors = {ESeries::E12, 1e-9, 10e-9};
    for (const CascadeElement& notch : {CascadeElement{SecondOrderNotch, 0.82, 10000.0, 3.0, 17000.0},
                                        CascadeElement{SecondOrderNotch, 1.0, 10000.0, 3.0, 6000.0}}) {
        SCOPED_TRACE(notch.fn);
        const Brute b = BruteForce(notch, w, {PartType::Resistor, PartType::Capacitor, PartType::Resistor,
                                              PartType::Resistor, PartType::Capacitor, PartType::Resistor},
                                   [&](const std::vector<double>& v) { return tt.ideal(SecondOrderNotch, v); });
        const auto f = SearchParts(tt, notch, w);
        ASSERT_LT(b.score, 0.05);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->values, b.values);
    }
}

// A unity-gain stage asked for less than unity: an input divider, the shunt part last.
TEST(RealizationTest, UnityGainStagesTakeAnInputDivider)
{
    PartWindows w;
    w.resistors = {ESeries::E12, 1e3, 47e3};
    w.capacitors = {ESeries::E6, 1e-9, 47e-9};
    const TopologyInfo& sk = TopologyAt(Topology::SallenKey);
    const CascadeElement target{SecondOrderLowPass, 0.5, 1000.0, 0.7071, 0};
    const auto found = SearchParts(sk, target, w);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->values.size(), 5u);
    // Brute force over R1a, R2, C1, C2 and the shunt R, the divider written out:
    // R1 = R1a‖Rs, H = Rs/(R1a + Rs).
    const std::vector<PartType> types = {PartType::Resistor, PartType::Resistor, PartType::Capacitor,
                                         PartType::Capacitor, PartType::Resistor};
    const Brute brute = BruteForce(target, w, types, [&](const std::vector<double>& v) {
        std::vector<double> base = {v[0] * v[4] / (v[0] + v[4]), v[1], v[2], v[3]};
        auto s = sk.ideal(SecondOrderLowPass, base);
        if (s)
            s->h = v[4] / (v[0] + v[4]);
        return s;
    });
    EXPECT_EQ(found->values, brute.values);
    EXPECT_LT(found->score, 0.02);  // E12 and E6 in narrow windows: about 1 %
    // A follower cannot amplify.
    EXPECT_FALSE(SearchParts(sk, {SecondOrderLowPass, 2.0, 1000.0, 0.7071, 0}, w));
}

}  // namespace
}  // namespace zemplo

namespace zemplo {
namespace {

double Nearest(const std::vector<double>& list, double v)
{
    return *std::min_element(list.begin(), list.end(), [&](double a, double b) {
        return std::fabs(std::log(a / v)) < std::fabs(std::log(b / v));
    });
}

// What tools that round one part after another get for a unity-gain Sallen–Key low-pass:
// equal resistors, C1 = 4Q²C2, C2 the series value nearest 10 nF, R = 1/(ωo√(C1C2)), each
// rounded to its nearest series value. The exact search is never worse.
TEST(RealizationTest, NeverWorseThanRoundingEachPart)
{
    const PartWindows w;
    const auto resistors = ESeriesValues(ESeries::E24, 1e3, 1e6), capacitors = ESeriesValues(ESeries::E12, 1e-9, 1e-6);
    const TopologyInfo& sk = TopologyAt(Topology::SallenKey);
    for (const auto& [fo, q] : {std::pair{1000.0, 0.5412}, {1000.0, 1.3066}, {2345.0, 0.7071}, {120.0, 3.0}, {20e3, 0.6}}) {
        SCOPED_TRACE(fo);
        const CascadeElement target{SecondOrderLowPass, 1.0, fo, q, 0};
        const double c2 = Nearest(capacitors, 10e-9), c1 = Nearest(capacitors, 4 * q * q * c2);
        const double r = Nearest(resistors, 1.0 / (6.283185307179586 * fo * std::sqrt(c1 * c2)));
        const auto greedy = sk.ideal(SecondOrderLowPass, std::vector{r, r, c1, c2});
        ASSERT_TRUE(greedy);
        const double greedyScore = std::max(std::fabs(greedy->fo / fo - 1), std::fabs(greedy->q / q - 1));
        const auto found = SearchParts(sk, target, w);
        ASSERT_TRUE(found);
        EXPECT_LE(found->score, greedyScore);
        EXPECT_LT(found->score, 0.005);  // E24/E12 in these windows: a few tenths of a percent
    }
}

// A fourth-order Butterworth low-pass (Q 0.5412 and 1.3066 at 1 kHz) and a band-pass stage.
TEST(RealizationTest, CascadeAsBuilt)
{
    const CascadeElement sections[] = {
        {SecondOrderLowPass, 1.0, 1000.0, 0.5411961001461971, 0},
        {SecondOrderLowPass, 1.0, 1000.0, 1.3065629648763766, 0},
        {SecondOrderBandPass, 1.0, 2000.0, 2.0, 0},
    };
    const Realization r = RealizeCascade(sections, {});
    ASSERT_EQ(r.sections.size(), 3u);
    EXPECT_EQ(r.sections[0].topology, Topology::SallenKey);
    EXPECT_EQ(r.sections[2].topology, Topology::MultipleFeedback);
    EXPECT_TRUE(r.sections[2].inverting);
    EXPECT_EQ(r.sign, -1);
    EXPECT_EQ(r.sections[0].input, "in");
    EXPECT_EQ(r.sections[0].output, r.sections[1].input);
    EXPECT_EQ(r.sections[2].output, "out");
    for (const RealizedSection& s : r.sections) {
        SCOPED_TRACE(s.index);
        EXPECT_LT(std::fabs(s.error.fo), 0.01);
        EXPECT_LT(std::fabs(s.error.q), 0.01);
        EXPECT_LT(std::fabs(s.error.h), 0.01);
        EXPECT_NEAR(s.built.fo / s.target.fo - 1, s.error.fo, 1e-15);
    }
    // The sections' lists together are the whole circuit: its nodal analysis is the product.
    const Netlist all = CascadeNetlist(r);
    for (double f : {100.0, 1000.0, 2000.0, 5000.0}) {
        const auto whole = NetlistResponse(all, "out", f), product = BuiltResponse(r, f);
        ASSERT_TRUE(whole && product);
        EXPECT_LT(std::abs(*whole / *product - 1.0), 1e-9) << f;
    }
    // Designators run through the cascade: R1 … in the first stage, no name twice.
    std::vector<std::string> names;
    for (const NetlistElement& e : all)
        names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(r.sections[0].circuit.front().name, "R1");
}

// A follower of a one-pole op-amp is 1/(1 + jf/GBW) (A0 large): its level drops by
// 10 log10(1 + (f/GBW)²), most at 10·fo, where 0.1 dB asks for GBW ≥ 10 fo / √(10^0.01 − 1) = 65.52 fo.
TEST(RealizationTest, MinimumGbwOfAFollower)
{
    const Netlist follower = {{"U1", PartType::OpAmp, {"in", "out", "out"}, 0}};
    EXPECT_NEAR(MinimumGbw(follower, 1000.0), 65.52e3, 0.01 * 65.52e3);
}

TEST(RealizationTest, SectionsNoTopologyRealisesAreNamed)
{
    const CascadeElement follower[] = {{SecondOrderLowPass, 1.0, 1000.0, 0.7, 0}, {SecondOrderLowPass, 3.0, 1000.0, 0.7, 0}};
    RealizeOptions sk;
    sk.topology = Topology::SallenKey;
    try {
        RealizeCascade(follower, sk);
        FAIL() << "a follower with gain 3";
    } catch (const RealizeError& e) {
        EXPECT_STREQ(e.what(), "section 2 (2nd-Ord LPF): sallen-key cannot give a gain above 1 (mfb can, or the automatic choice)");
    }
    RealizeOptions narrow;
    narrow.windows.capacitors = {ESeries::E12, 1e-9, 1.2e-9};
    const CascadeElement highQ[] = {{SecondOrderLowPass, 1.0, 1000.0, 20.0, 0}};
    try {
        RealizeCascade(highQ, narrow);
        FAIL() << "Q 20 from capacitors within a ratio of 1.2";
    } catch (const RealizeError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("section 1 (2nd-Ord LPF): no parts in the windows make it within 5 % with sallen-key", 0), 0u) << e.what();
    }
}

}  // namespace
// A topology asked for one section overrides the one for all, there only; a set stop flag
// gives up before any section is searched.
TEST(RealizationTest, ATopologyPerSectionAndAStop)
{
    const CascadeElement sections[] = {{SecondOrderLowPass, 1.0, 1000.0, 0.7071, 0},
                                       {SecondOrderLowPass, 1.5858, 1000.0, 0.7071, 0},  // K = 3 − 1/Q
                                       {SecondOrderBandPass, 1.0, 2000.0, 2.0, 0}};
    RealizeOptions options;
    options.topology = Topology::SallenKeyEqual;
    options.sectionTopologies = {Topology::MultipleFeedback, std::nullopt};  // shorter: the rest take `topology`
    const Realization r = RealizeCascade(sections, options);
    EXPECT_EQ(r.sections[0].topology, Topology::MultipleFeedback);
    EXPECT_EQ(r.sections[1].topology, Topology::SallenKeyEqual);
    EXPECT_EQ(r.sections[2].topology, Topology::MultipleFeedback);  // the band-pass falls back
    EXPECT_FALSE(r.sections[0].fellBack);
    EXPECT_TRUE(r.sections[2].fellBack);

    std::atomic<bool> stop{true};
    options.stop = &stop;
    EXPECT_THROW(RealizeCascade(sections, options), RealizeStopped);
}

}  // namespace zemplo
