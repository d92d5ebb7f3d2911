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
        {Topology::MultipleFeedback, {SecondOrderLowPass, 2.0, 800.0, 0.9, 0}},
        {Topology::MultipleFeedback, {SecondOrderHighPass, 1.0, 5000.0, 0.6, 0}},
        {Topology::MultipleFeedback, {SecondOrderBandPass, 1.0, 1000.0, 2.5, 0}},
        {Topology::FirstOrderBuffer, {FirstOrderLowPass, 1.0, 777.0, 0, 0}},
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
        ASSERT_TRUE(found);
        EXPECT_NEAR(found->score, brute.score, 1e-15);
        EXPECT_EQ(found->values, brute.values);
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
