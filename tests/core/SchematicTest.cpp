// The schematics of the realised sections: each draws every part of its netlist once, and
// its wires join exactly the pins the netlist joins — checked by tracing the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "RealizeView.h"
#include "Schematic.h"

namespace zemplo {
namespace {

bool OnSegment(PointF p, PointF a, PointF b)
{
    constexpr double e = 1e-9;
    if (std::abs(a.x - b.x) < e)
        return std::abs(p.x - a.x) < e && p.y >= std::min(a.y, b.y) - e && p.y <= std::max(a.y, b.y) + e;
    if (std::abs(a.y - b.y) < e)
        return std::abs(p.y - a.y) < e && p.x >= std::min(a.x, b.x) - e && p.x <= std::max(a.x, b.x) + e;
    ADD_FAILURE() << "a wire that is neither horizontal nor vertical";
    return false;
}

// Nets as drawn: wire ends and pins are joined where they lie on one wire. Two wires that
// merely cross (no end or pin where they meet) stay apart, as on paper.
void ExpectConnectionsAsNetlist(const Schematic& s)
{
    std::vector<PointF> points;
    for (const SchematicPin& p : s.pins)
        points.push_back(p.at);
    for (const auto& [a, b] : s.wires) {
        points.push_back(a);
        points.push_back(b);
    }
    std::vector<std::size_t> parent(points.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    for (const auto& [a, b] : s.wires) {
        std::optional<std::size_t> first;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (OnSegment(points[i], a, b)) {
                if (first)
                    parent[root(i)] = root(*first);
                else
                    first = i;
            }
    }
    // Points at the same place are one point.
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (std::abs(points[i].x - points[j].x) < 1e-9 && std::abs(points[i].y - points[j].y) < 1e-9)
                parent[root(i)] = root(j);
    std::map<std::size_t, std::string> nodeOfNet;
    std::map<std::string, std::size_t> netOfNode;
    for (std::size_t i = 0; i < s.pins.size(); ++i) {
        const std::string& node = s.pins[i].node;
        const std::size_t net = root(i);
        const auto [n, newNet] = nodeOfNet.emplace(net, node);
        EXPECT_EQ(n->second, node) << "nodes " << node << " and " << n->second << " are joined at ("
                                   << s.pins[i].at.x << ", " << s.pins[i].at.y << ")";
        if (node == GroundNode)
            continue;  // every ground symbol is the one ground
        const auto [m, newNode] = netOfNode.emplace(node, net);
        EXPECT_EQ(m->second, net) << "node " << node << " is drawn in two pieces, one at (" << s.pins[i].at.x << ", "
                                  << s.pins[i].at.y << ")";
    }
}

void ExpectEveryPartOnce(const Schematic& s, const Netlist& circuit)
{
    EXPECT_TRUE(s.missing.empty()) << s.missing.front();
    for (const NetlistElement& e : circuit) {
        const std::string label = e.type == PartType::OpAmp ? e.name : SchematicPartLabel(e);
        EXPECT_EQ(std::count_if(s.labels.begin(), s.labels.end(),
                                [&](const SchematicLabel& l) { return l.text == label; }),
                  1)
            << label;
    }
    const auto passive = std::count_if(circuit.begin(), circuit.end(),
                                       [](const NetlistElement& e) { return e.type != PartType::OpAmp; });
    EXPECT_EQ(std::ptrdiff_t(s.bodies.size()), passive);
    EXPECT_EQ(std::ptrdiff_t(s.amps.size()), std::ptrdiff_t(circuit.size()) - passive);
}

struct Case {
    CascadeElement section;
    Topology topology;
    bool divided;  // H below 1 on a unity-gain topology: an input divider
};

// Every topology on every kind it takes; the unity-gain ones also with a divider.
const Case Cases[] = {
    {{1, 1, 1000, 0, 0}, Topology::FirstOrderBuffer, false},
    {{1, 0.5, 1000, 0, 0}, Topology::FirstOrderBuffer, true},
    {{2, 1, 1000, 0, 0}, Topology::FirstOrderBuffer, false},
    {{2, 0.5, 1000, 0, 0}, Topology::FirstOrderBuffer, true},
    {{3, 1, 1000, 0.5412, 0}, Topology::SallenKey, false},
    {{3, 0.8, 1500, 1.3066, 0}, Topology::SallenKey, true},
    {{4, 1, 300, 0.7071, 0}, Topology::SallenKey, false},
    {{4, 0.5, 300, 0.7071, 0}, Topology::SallenKey, true},
    {{3, 1.5858, 1000, 0.7071, 0}, Topology::SallenKeyEqual, false},
    {{4, 2.2, 3000, 1.25, 0}, Topology::SallenKeyEqual, false},
    {{3, 2, 800, 0.9, 0}, Topology::MultipleFeedback, false},
    {{4, 1, 300, 0.7071, 0}, Topology::MultipleFeedback, false},
    {{5, 1, 2000, 2.5, 0}, Topology::MultipleFeedback, false},
    {{5, 4, 3000, 1.2, 0}, Topology::TowThomas, false},
    {{6, 1, 1000, 3, 1700}, Topology::TowThomas, false},
    {{7, 1, 500, 0, 0}, Topology::FirstOrderAllPass, false},
    {{8, 1, 1000, 2, 0}, Topology::SecondOrderAllPass, false},
};

Realization RealizeAll()
{
    std::vector<CascadeElement> sections;
    RealizeOptions options;
    for (const Case& c : Cases) {
        sections.push_back(c.section);
        options.sectionTopologies.push_back(c.topology);
    }
    return RealizeCascade(sections, options);
}

TEST(SchematicTest, EachSectionDrawsItsNetlist)
{
    const Realization r = RealizeAll();
    ASSERT_EQ(r.sections.size(), std::size(Cases));
    std::map<std::pair<int, int>, std::ptrdiff_t> undivided;
    for (std::size_t i = 0; i < r.sections.size(); ++i) {
        const RealizedSection& s = r.sections[i];
        SCOPED_TRACE(std::to_string(i + 1) + ": kind " + std::to_string(s.target.kind) + " " +
                     std::string(TopologyAt(s.topology).name));
        ASSERT_EQ(s.topology, Cases[i].topology);
        const auto passive = std::count_if(s.circuit.begin(), s.circuit.end(),
                                           [](const NetlistElement& e) { return e.type != PartType::OpAmp; });
        // A divider is one part more than the same stage without (listed just before it).
        const std::pair key{s.target.kind, int(s.topology)};
        if (Cases[i].divided) {
            EXPECT_EQ(passive, undivided[key] + 1);
        } else {
            undivided[key] = passive;
        }
        const Schematic schematic = SectionSchematic(s);
        ExpectEveryPartOnce(schematic, s.circuit);
        ExpectConnectionsAsNetlist(schematic);
        EXPECT_GT(schematic.bounds.width, 0.0);
        EXPECT_GT(schematic.bounds.height, 0.0);
    }
}

TEST(SchematicTest, CascadeJoinsTheSectionsInARow)
{
    const Realization r = RealizeAll();
    const Schematic all = CascadeSchematic(r);
    ExpectEveryPartOnce(all, CascadeNetlist(r));
    ExpectConnectionsAsNetlist(all);
    // The sections side by side: each starts right of where the last one ended.
    double width = 0.0;
    for (const RealizedSection& s : r.sections)
        width += SectionSchematic(s).bounds.width;
    EXPECT_GT(all.bounds.width, width);
    EXPECT_EQ(all.bounds.x, 0.0);
}

}  // namespace
}  // namespace zemplo
