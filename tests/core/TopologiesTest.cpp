#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ElementTable.h"
#include "Topologies.h"

namespace zemplo {
namespace {

// Each topology's closed forms against the nodal analysis of the netlist it builds: two
// independent descriptions of one circuit. A0 = 10^12 brings the op-amp close enough to a
// nullor for 1e-9; the default 10^6 moves a section by about 1e-6.
TEST(TopologiesTest, ClosedFormsMatchTheAnalysedNetlist)
{
    const struct {
        Topology topology;
        int kind;
        std::vector<double> values;
    } rows[] = {
        {Topology::FirstOrderBuffer, FirstOrderLowPass, {10e3, 15e-9}},
        {Topology::FirstOrderBuffer, FirstOrderHighPass, {4.7e3, 220e-9}},
        {Topology::SallenKey, SecondOrderLowPass, {10e3, 22e3, 47e-9, 10e-9}},
        {Topology::SallenKey, SecondOrderHighPass, {33e3, 6.8e3, 10e-9, 15e-9}},
        {Topology::SallenKeyEqual, SecondOrderLowPass, {10e3, 10e-9, 15e3, 10e3}},
        {Topology::SallenKeyEqual, SecondOrderHighPass, {4.7e3, 22e-9, 5.6e3, 10e3}},
        {Topology::MultipleFeedback, SecondOrderLowPass, {10e3, 22e3, 6.8e3, 100e-9, 4.7e-9}},
        {Topology::MultipleFeedback, SecondOrderHighPass, {2.2e3, 47e3, 10e-9, 22e-9, 10e-9}},
        {Topology::MultipleFeedback, SecondOrderBandPass, {15e3, 1.5e3, 150e3, 10e-9, 10e-9}},
        {Topology::FirstOrderAllPass, FirstOrderAllPass, {10e3, 3.3e3, 47e-9}},
        {Topology::TowThomas, SecondOrderBandPass, {10e3, 10e-9, 150e3, 22e3, 4.7e3}},
        {Topology::TowThomas, SecondOrderNotch, {10e3, 10e-9, 47e3, 22e3, 4.7e-9, 33e3}},  // fn > fo
        {Topology::TowThomas, SecondOrderNotch, {10e3, 10e-9, 47e3, 22e3, 22e-9, 6.8e3}},  // fn < fo
        {Topology::SecondOrderAllPass, SecondOrderAllPass, {10e3, 82e3, 10e-9, 10e-9, 10e3, 39e3}},
    };
    for (const auto& row : rows) {
        const TopologyInfo& t = TopologyAt(row.topology);
        SCOPED_TRACE(std::string(t.name) + " kind " + std::to_string(row.kind));
        ASSERT_TRUE(Covers(t, row.kind));
        ASSERT_EQ(t.parts(row.kind).size(), row.values.size());
        const auto ideal = t.ideal(row.kind, row.values);
        ASSERT_TRUE(ideal);
        const Netlist netlist = t.netlist(row.kind, row.values, "in", "out", "s1");
        for (const auto& [a0, tolerance] : {std::pair{1e12, 1e-9}, std::pair{1e6, 1e-4}}) {
            const auto built = IdentifySection(row.kind, netlist, "out", ideal->fo * 1.3, OpAmpModel{a0});
            ASSERT_TRUE(built);
            EXPECT_NEAR(built->values.fo / ideal->fo, 1.0, tolerance);
            EXPECT_NEAR(built->values.h / ideal->h, 1.0, tolerance);
            if (ElementKindOrder(row.kind) == 2) {
                EXPECT_NEAR(built->values.q / ideal->q, 1.0, tolerance);
            }
            if (row.kind == SecondOrderNotch) {
                EXPECT_NEAR(built->values.fn / ideal->fn, 1.0, tolerance);
            }
            if (row.kind == SecondOrderAllPass) {
                EXPECT_NEAR(built->values.qz / ideal->qz, 1.0, tolerance);
            }
            EXPECT_EQ(built->inverting, t.inverting);
        }
    }
}

// Literal checks of the forms themselves (textbook values).
TEST(TopologiesTest, TextbookSections)
{
    // Sallen–Key unity gain, R1 = R2 = 10k, C1 = 2C2 = 20n: Q = √2/2, fo = 1/(2π·10k·√(2)·10n) = 1125.395 Hz.
    const auto sk = TopologyAt(Topology::SallenKey).ideal(SecondOrderLowPass, std::vector{10e3, 10e3, 20e-9, 10e-9});
    ASSERT_TRUE(sk);
    EXPECT_NEAR(sk->q, 0.7071067811865476, 1e-15);
    EXPECT_NEAR(sk->fo, 1125.3953951963826, 1e-9);
    // Equal-component, K = 1 + 5.86k/10k = 1.586: Q = 1/(3 − K) = 0.7072, H = K.
    const auto eq = TopologyAt(Topology::SallenKeyEqual).ideal(SecondOrderLowPass, std::vector{10e3, 10e-9, 5.86e3, 10e3});
    ASSERT_TRUE(eq);
    EXPECT_NEAR(eq->q, 1.0 / 1.414, 1e-12);
    EXPECT_NEAR(eq->h, 1.586, 1e-12);
    // K >= 3 oscillates: no section.
    EXPECT_FALSE(TopologyAt(Topology::SallenKeyEqual).ideal(SecondOrderLowPass, std::vector{10e3, 10e-9, 20e3, 10e3}));
    EXPECT_FALSE(TopologyAt(Topology::SallenKey).ideal(SecondOrderLowPass, std::vector{10e3, -1.0, 20e-9, 10e-9}));
    // The one-op-amp all-pass with equal capacitors: Q = √(R3/R1)/2, an all-pass where
    // α/(1 − α) = R3/(4R1) = Q²: R3 = 4R1 gives Q = 1 and α = 1/2, the zeros' Q 1 too.
    const auto ap = TopologyAt(Topology::SecondOrderAllPass).ideal(SecondOrderAllPass, std::vector{10e3, 40e3, 10e-9, 10e-9, 10e3, 10e3});
    ASSERT_TRUE(ap);
    EXPECT_NEAR(ap->q, 1.0, 1e-15);
    EXPECT_NEAR(ap->qz, 1.0, 1e-15);
    EXPECT_NEAR(ap->h, 0.5, 1e-15);
}

}  // namespace
}  // namespace zemplo
