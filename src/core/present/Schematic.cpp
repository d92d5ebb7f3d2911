/*
 * Turns realised filter sections into circuit drawings and paints them. SectionSchematic picks a
 * layout function by topology; it places parts on a grid by the nodes they join, and Layout finds
 * each part in the section's netlist, marks it as used and records its geometry in pixels. What
 * was asked for but not found, or found but never placed, ends up in the schematic's missing list.
 * CascadeSchematic sets the sections side by side and links each output to the next input, for
 * which it needs each layout to add its input terminal first and its output terminal last.
 * DrawSchematic then paints the geometry in an order in which later white fills cover earlier
 * wires.
 */
#include "Schematic.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Format.h"

namespace zemplo {

namespace {

// Layouts are written on a grid of 12 px; the symbols keep the main window's diagrams'
// sizes and line weights.
constexpr double Unit = 12.0;
constexpr double ResistorLength = 24.0, ResistorWidth = 8.0;
constexpr double PlateLength = 17.0, PlateGap = 5.0;
constexpr double TerminalRadius = 3.0, DotRadius = 2.5;
// In grid units so that the pins meet the layouts' wires: an amp at {13, 7.5} has its inputs at
// rows 6 and 9 and its output at {18, 7.5}. Changing a size here means moving the wires in the
// layouts.
constexpr double AmpLength = 5 * Unit, AmpHalfHeight = 2.5 * Unit, AmpInputOffset = 1.5 * Unit;
constexpr double LabelGap = 3.0;          // from a body to its label
// Bounds are worked out without a canvas, so text sizes can only be estimated; the drawing itself
// uses the canvas's own text height.
constexpr double CharWidth = 7.0;         // the estimate the bounds use
constexpr double EstimatedTextHeight = 14.0;
constexpr double SectionGap = 3 * Unit;   // between the sections of a cascade

// How far from the centre the leads stop: 12 px for a resistor, 4.5 px for a capacitor. The latter
// is the outer edge of plates drawn 3.5 px from the centre with a 2 px pen.
double HalfAlong(PartType type) { return type == PartType::Resistor ? ResistorLength / 2 : PlateGap / 2 + 2; }
double HalfAcross(PartType type) { return type == PartType::Resistor ? ResistorWidth / 2 : PlateLength / 2; }

// A point in grid units, kept apart from PointF, which is in pixels; Layout::P converts between
// them.
struct Pt {
    double x, y;
};

// Collects one section's drawing. Each netlist element can be claimed once, so a second call with
// the same nodes finds the next parallel part, and the order of calls in a layout decides which
// part goes where. It keeps a reference to the section, which must outlive it.
class Layout {
public:
    explicit Layout(const RealizedSection& section)
        : section_(section), prefix_("s" + std::to_string(section.index) + "_"), used_(section.circuit.size(), false)
    {
    }

    // A node by its letter within the stage: "in", "out", "0" or the topology's own letter.
    std::string Node(const std::string& local) const
    {
        if (local == "in")
            return section_.input;
        if (local == "out")
            return section_.output;
        if (local == "0")
            return GroundNode;
        // In the section with index 2, "a" becomes "s2_a". This has to agree with the netlist's
        // own naming, or lookups fail and the parts are listed as missing.
        return prefix_ + local;
    }

    // Sees only parts not yet placed, so the answer changes as Part is called: after one shunt is
    // drawn, it tells whether there is a second.
    bool Has(const std::string& a, const std::string& b) const { return Find(a, b) >= 0; }

    // The first part not yet placed that joins nodes a and b, drawn from `from` (node a) to
    // `to` (node b) along one axis: leads to the body in the middle, the label beside it.
    void Part(const std::string& a, const std::string& b, Pt from, Pt to)
    {
        const int index = Find(a, b);
        // A failed lookup draws nothing, not even the leads, and the layout carries on; the node
        // pair, such as "a-b", is noted instead.
        if (index < 0) {
            out_.missing.push_back(a + "-" + b);
            return;
        }
        used_[std::size_t(index)] = true;
        const NetlistElement& e = section_.circuit[std::size_t(index)];
        const PointF p1 = P(from), p2 = P(to);
        // The exact comparison holds because equal grid columns are scaled by the same factor.
        const bool vertical = p1.x == p2.x;
        const PointF c{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
        const double half = HalfAlong(e.type);
        // The sign of the drawing direction keeps the near end on the side of `from`, even for
        // parts drawn leftwards. For a resistor from column 49 to column 9, the centre is at x =
        // 348 and s is -1, so near is at 360 and far at 336.
        const double s = vertical ? (p2.y > p1.y ? 1.0 : -1.0) : (p2.x > p1.x ? 1.0 : -1.0);
        const PointF near = vertical ? PointF{c.x, c.y - s * half} : PointF{c.x - s * half, c.y};
        const PointF far = vertical ? PointF{c.x, c.y + s * half} : PointF{c.x + s * half, c.y};
        out_.wires.push_back({p1, near});
        out_.wires.push_back({far, p2});
        out_.bodies.push_back({e.type, c, vertical});
        // The label clears the body by LabelGap: 7 px from the centre line for a resistor, 11.5 px
        // for a capacitor.
        const double across = HalfAcross(e.type) + LabelGap;
        out_.labels.push_back(vertical ? SchematicLabel{{c.x + across, c.y}, LabelAnchor::Right, SchematicPartLabel(e)}
                                       : SchematicLabel{{c.x, c.y - across}, LabelAnchor::Above, SchematicPartLabel(e)});
        // Pins tie a drawn point to its full netlist node name. DrawSchematic does not paint them,
        // but they have to move with the rest.
        out_.pins.push_back({p1, Node(a)});
        out_.pins.push_back({p2, Node(b)});
    }

    // Splits a path into two-point segments. The wires carry no node names, so nothing here checks
    // that a path joins the right nodes.
    void Wire(std::initializer_list<Pt> points)
    {
        const Pt* prev = nullptr;
        for (const Pt& p : points) {
            if (prev)
                out_.wires.push_back({P(*prev), P(p)});
            prev = &p;
        }
    }

    void Ground(Pt at)
    {
        out_.grounds.push_back(P(at));
        out_.pins.push_back({P(at), GroundNode});
    }
    void Dot(Pt at) { out_.dots.push_back(P(at)); }
    // The order of calls matters: CascadeSchematic takes the first terminal as the section's input
    // and the last as its output.
    void Terminal(Pt at, const std::string& local, bool input)
    {
        const PointF p = P(at);
        out_.terminals.push_back(p);
        out_.pins.push_back({p, Node(local)});
        const double gap = TerminalRadius + LabelGap;
        // The label sits on the outer side of the circle and shows the netlist's node name, not
        // the local one.
        out_.labels.push_back(input ? SchematicLabel{{p.x - gap, p.y}, LabelAnchor::Left, Node(local)}
                                    : SchematicLabel{{p.x + gap, p.y}, LabelAnchor::Right, Node(local)});
    }

    // The op-amp whose inputs and output are these nodes, its input side's middle at `at`.
    void Amp(Pt at, bool minusTop, const std::string& plus, const std::string& minus, const std::string& output)
    {
        // Unlike Find, this needs the nodes in the exact order plus, minus, output, since swapping
        // the inputs would make another circuit. minusTop affects just the drawing, not the
        // search.
        int index = -1;
        for (std::size_t i = 0; i < section_.circuit.size() && index < 0; ++i) {
            const NetlistElement& e = section_.circuit[i];
            if (e.type == PartType::OpAmp && !used_[i] && e.nodes.size() == 3 && e.nodes[0] == Node(plus) &&
                e.nodes[1] == Node(minus) && e.nodes[2] == Node(output))
                index = int(i);
        }
        if (index < 0) {
            out_.missing.push_back("amp " + plus + " " + minus + " " + output);
            return;
        }
        used_[std::size_t(index)] = true;
        const PointF p = P(at);
        out_.amps.push_back({p, minusTop});
        const double top = p.y - AmpInputOffset, bottom = p.y + AmpInputOffset;
        // The pins follow minusTop, so each node name stays with the input that DrawSchematic
        // marks with the matching sign.
        out_.pins.push_back({{p.x, minusTop ? bottom : top}, Node(plus)});
        out_.pins.push_back({{p.x, minusTop ? top : bottom}, Node(minus)});
        out_.pins.push_back({{p.x + AmpLength, p.y}, Node(output)});
        // 25 px in from the input side, a little left of the middle, where the triangle is taller
        // and leaves the name more room.
        out_.labels.push_back({{p.x + AmpLength * 0.42, p.y}, LabelAnchor::Centre, section_.circuit[std::size_t(index)].name});
    }

    // Call it once, last: it moves the result out. Parts no call claimed are listed by name, so an
    // empty missing list means the drawing and the netlist agree on the parts.
    Schematic Finish()
    {
        for (std::size_t i = 0; i < used_.size(); ++i)
            if (!used_[i])
                out_.missing.push_back(section_.circuit[i].name);
        return std::move(out_);
    }

private:
    static PointF P(Pt p) { return {p.x * Unit, p.y * Unit}; }

    // Nodes match in either order, as these parts have two interchangeable ends. Of several
    // parallel parts, the first unused one in netlist order wins.
    int Find(const std::string& a, const std::string& b) const
    {
        const std::string na = Node(a), nb = Node(b);
        for (std::size_t i = 0; i < section_.circuit.size(); ++i) {
            const NetlistElement& e = section_.circuit[i];
            if (e.type == PartType::OpAmp || used_[i] || e.nodes.size() != 2)
                continue;
            if ((e.nodes[0] == na && e.nodes[1] == nb) || (e.nodes[0] == nb && e.nodes[1] == na))
                return int(i);
        }
        return -1;
    }

    const RealizedSection& section_;
    std::string prefix_;
    // One flag for each element of section_.circuit, under the same index.
    std::vector<bool> used_;
    Schematic out_;
};

// RC into a buffer (+ at the RC's node, − tied to the output); a divider's shunt beside the
// RC's own.
void BufferLayout(Layout& l)
{
    l.Terminal({0, 6}, "in", true);
    l.Part("in", "a", {0, 6}, {7, 6});
    l.Dot({7, 6});
    l.Part("a", "0", {7, 6}, {7, 11});
    l.Ground({7, 11});
    double amp = 13;
    // The first shunt is already claimed, so this is true only for a second part from a to ground.
    // The amp then moves from column 13 to column 18 to make room for it.
    if (l.Has("a", "0")) {
        l.Part("a", "0", {12, 6}, {12, 11});
        l.Ground({12, 11});
        l.Dot({12, 6});
        amp = 18;
    }
    l.Wire({{7, 6}, {amp, 6}});
    l.Amp({amp, 7.5}, false, "a", "out", "out");
    // From the − input at row 9, under the amp and up to the output line one column right of the
    // amp's tip.
    l.Wire({{amp, 9}, {amp - 1, 9}, {amp - 1, 11}, {amp + 6, 11}, {amp + 6, 7.5}});
    l.Wire({{amp + 5, 7.5}, {amp + 8, 7.5}});
    l.Dot({amp + 6, 7.5});
    l.Terminal({amp + 8, 7.5}, "out", false);
}

// Sallen–Key: two series parts to the + input, the first node fed back from the output over
// the top, the second to ground; the equal-component form's gain divider R3/R4 below.
void SallenKeyLayout(Layout& l, bool gain)
{
    // The amp's tip is at column 26; the feedback over the top and the return to the − input both
    // meet the output in this column.
    const double x = gain ? 28 : 27;  // the output's column
    l.Terminal({0, 6}, "in", true);
    l.Part("in", "a", {0, 6}, {7, 6});
    l.Dot({7, 6});
    l.Part("a", "b", {7, 6}, {14, 6});
    l.Dot({14, 6});
    l.Part("b", "0", {14, 6}, {14, 11});
    l.Ground({14, 11});
    l.Wire({{7, 6}, {7, 2}});
    l.Part("a", "out", {7, 2}, {x, 2});
    l.Wire({{x, 2}, {x, 7.5}});
    // Nothing has claimed a part from a to ground yet, so this asks whether the section has one at
    // all.
    if (l.Has("a", "0")) {
        l.Part("a", "0", {7, 6}, {7, 11});
        l.Ground({7, 11});
    }
    l.Wire({{14, 6}, {21, 6}});
    if (gain) {
        // With gain, the − input goes to the divider's middle node m; without it, straight to the
        // output. The node names must say so too, or the amp is not found in the netlist.
        l.Amp({21, 7.5}, false, "b", "m", "out");
        l.Wire({{21, 9}, {20, 9}, {20, 13}});
        l.Part("out", "m", {x, 13}, {20, 13});
        l.Wire({{x, 7.5}, {x, 13}});
        l.Dot({20, 13});
        l.Part("m", "0", {20, 13}, {20, 18});
        l.Ground({20, 18});
    } else {
        l.Amp({21, 7.5}, false, "b", "out", "out");
        l.Wire({{21, 9}, {20, 9}, {20, 11}, {x, 11}, {x, 7.5}});
    }
    l.Wire({{26, 7.5}, {x + 2, 7.5}});
    l.Dot({x, 7.5});
    l.Terminal({x + 2, 7.5}, "out", false);
}

// Multiple feedback: the input part to node a, its shunt to ground, a to the − input through
// the third part, and two feedback paths from the output over the top.
void MultipleFeedbackLayout(Layout& l)
{
    l.Terminal({0, 6}, "in", true);
    l.Part("in", "a", {0, 6}, {7, 6});
    l.Dot({7, 6});
    l.Part("a", "0", {7, 6}, {7, 11});
    l.Ground({7, 11});
    l.Part("a", "m", {7, 6}, {14, 6});
    l.Dot({14, 6});
    l.Wire({{14, 6}, {18, 6}});
    // The − input is on top, at row 6, level with the signal line; the + input at row 9 is wired
    // to ground below.
    l.Amp({18, 7.5}, true, "0", "m", "out");
    l.Wire({{18, 9}, {17, 9}, {17, 11}});
    l.Ground({17, 11});
    l.Wire({{14, 6}, {14, 3}});
    // The two feedback paths start at different nodes, m and a, so they run on separate rows, 3
    // and 0, and meet in column 25.
    l.Part("m", "out", {14, 3}, {25, 3});
    l.Wire({{7, 6}, {7, 0}});
    l.Part("a", "out", {7, 0}, {25, 0});
    l.Wire({{25, 0}, {25, 7.5}});
    l.Dot({25, 3});
    l.Wire({{23, 7.5}, {27, 7.5}});
    l.Dot({25, 7.5});
    l.Terminal({27, 7.5}, "out", false);
}

// First-order all-pass: the input to − through R1 (R2 back from the output), and to + through
// the RC.
void FirstOrderAllPassLayout(Layout& l)
{
    l.Terminal({0, 9}, "in", true);
    l.Wire({{0, 9}, {2, 9}});
    l.Dot({2, 9});
    // The input forks here: up to row 3 for the path to the − input, straight on along row 9 for
    // the path to the + input.
    l.Wire({{2, 9}, {2, 3}});
    l.Part("in", "m", {2, 3}, {11, 3});
    l.Dot({11, 3});
    l.Part("m", "out", {11, 3}, {23, 3});
    l.Wire({{23, 3}, {23, 7.5}});
    l.Wire({{11, 3}, {11, 6}, {16, 6}});
    l.Part("in", "p", {2, 9}, {9, 9});
    l.Wire({{9, 9}, {16, 9}});
    l.Dot({12, 9});
    l.Part("p", "0", {12, 9}, {12, 14});
    l.Ground({12, 14});
    l.Amp({16, 7.5}, true, "p", "m", "out");
    l.Wire({{21, 7.5}, {25, 7.5}});
    l.Dot({23, 7.5});
    l.Terminal({25, 7.5}, "out", false);
}

// Second-order all-pass: the multiple-feedback band-pass without its shunt, and the input's
// divider R4/R5 to the + input below.
void SecondOrderAllPassLayout(Layout& l)
{
    l.Terminal({0, 6}, "in", true);
    l.Wire({{0, 6}, {1, 6}});
    l.Dot({1, 6});
    l.Part("in", "a", {1, 6}, {8, 6});
    l.Dot({8, 6});
    l.Part("a", "m", {8, 6}, {15, 6});
    l.Dot({15, 6});
    l.Wire({{15, 6}, {20, 6}});
    l.Amp({20, 7.5}, true, "p", "m", "out");
    l.Wire({{15, 6}, {15, 3}});
    l.Part("m", "out", {15, 3}, {27, 3});
    l.Wire({{8, 6}, {8, 0}});
    l.Part("a", "out", {8, 0}, {27, 0});
    l.Wire({{27, 0}, {27, 7.5}});
    l.Dot({27, 3});
    // The second branch of the input drops to row 13, below the amp, and its divider's middle node
    // comes back up to the + input at row 9.
    l.Wire({{1, 6}, {1, 13}});
    l.Part("in", "p", {1, 13}, {9, 13});
    l.Wire({{9, 13}, {17, 13}, {17, 9}, {20, 9}});
    l.Dot({13, 13});
    l.Part("p", "0", {13, 13}, {13, 18});
    l.Ground({13, 18});
    l.Wire({{25, 7.5}, {29, 7.5}});
    l.Dot({27, 7.5});
    l.Terminal({29, 7.5}, "out", false);
}

// Tow–Thomas: the lossy integrator U1 (the section's output), the integrator U2, the
// inverter U3, and R1 from U3 back to U1's input over the top; the notch's R6 from the input
// to U2's input along the bottom.
void TowThomasLayout(Layout& l)
{
    l.Terminal({0, 8}, "in", true);
    l.Wire({{0, 8}, {1, 8}});
    l.Part("in", "a", {1, 8}, {9, 8});
    // Column 9 is U1's − node: the input part, both feedback parts and the return from U3 all join
    // it. It rises to row -1, so the bounds start above the grid's origin.
    l.Wire({{9, -1}, {9, 8}, {12, 8}});
    l.Dot({9, 8});
    l.Amp({12, 9.5}, true, "0", "a", "out");
    l.Wire({{12, 11}, {11, 11}, {11, 13}});
    l.Ground({11, 13});
    // Two parallel parts between the same nodes: the first in the netlist lands on row 5, the
    // second on row 2.
    l.Part("a", "out", {9, 5}, {19, 5});
    l.Part("a", "out", {9, 2}, {19, 2});
    l.Dot({9, 5});
    l.Dot({9, 2});
    l.Wire({{19, 2}, {19, 9.5}, {17, 9.5}});
    l.Dot({19, 5});
    l.Dot({19, 8});
    l.Part("out", "b", {19, 8}, {25, 8});
    l.Wire({{25, 5}, {25, 8}, {27, 8}});
    l.Dot({25, 8});
    l.Amp({27, 9.5}, true, "0", "b", "d");
    l.Wire({{27, 11}, {26, 11}, {26, 13}});
    l.Ground({26, 13});
    l.Part("b", "d", {25, 5}, {34, 5});
    l.Wire({{34, 5}, {34, 9.5}, {32, 9.5}});
    l.Dot({34, 8});
    l.Part("d", "c", {34, 8}, {40, 8});
    l.Wire({{40, 5}, {40, 8}, {42, 8}});
    l.Dot({40, 8});
    l.Amp({42, 9.5}, true, "0", "c", "e");
    l.Wire({{42, 11}, {41, 11}, {41, 13}});
    l.Ground({41, 13});
    l.Part("c", "e", {40, 5}, {49, 5});
    l.Wire({{49, -1}, {49, 9.5}, {47, 9.5}});
    l.Dot({49, 5});
    // Drawn from right to left, because the part leads from U3's output back to the first amp.
    l.Part("e", "a", {49, -1}, {9, -1});
    if (l.Has("in", "b")) {
        // The dot belongs to the branch alone; without the part to b, the input line has no
        // junction here.
        l.Dot({1, 8});
        l.Wire({{1, 8}, {1, 16}});
        l.Part("in", "b", {1, 16}, {25, 16});
        l.Wire({{25, 16}, {25, 8}});
    }
    l.Dot({19, 9.5});
    // The output is the first amp's, in the middle of the drawing, so it is led below everything
    // to a terminal on the right, where a following section expects it. It crosses the row 16 path
    // without a dot, as the two are not joined.
    l.Wire({{19, 9.5}, {19, 19}, {51, 19}});
    l.Terminal({51, 19}, "out", false);
}

// The first point replaces the rectangle with an empty one at that point, so the default
// rectangle's origin does not count as part of the drawing.
void Include(RectF& r, bool& any, double x, double y)
{
    if (!any) {
        r = {x, y, 0, 0};
        any = true;
        return;
    }
    const double left = std::min(r.x, x), top = std::min(r.y, y);
    const double right = std::max(r.Right(), x), bottom = std::max(r.Bottom(), y);
    r = {left, top, right - left, bottom - top};
}

RectF BoundsOf(const Schematic& s)
{
    RectF r;
    bool any = false;
    const double margin = DotRadius + 2;
    for (const auto& [a, b] : s.wires) {
        Include(r, any, a.x - margin, a.y - margin);
        Include(r, any, b.x + margin, b.y + margin);
    }
    for (const PointF& g : s.grounds)
        Include(r, any, g.x, g.y + 8);
    for (const SchematicAmp& a : s.amps) {
        Include(r, any, a.at.x, a.at.y - AmpHalfHeight);
        Include(r, any, a.at.x + AmpLength, a.at.y + AmpHalfHeight);
    }
    for (const SchematicLabel& l : s.labels) {
        // An estimate from the text's length: six characters give 42 px, so a label above a part
        // reaches 21 px to either side of it.
        const double w = CharWidth * double(l.text.size()), h = EstimatedTextHeight;
        switch (l.anchor) {
        case LabelAnchor::Above: Include(r, any, l.at.x - w / 2, l.at.y - h); Include(r, any, l.at.x + w / 2, l.at.y); break;
        case LabelAnchor::Right: Include(r, any, l.at.x + w, l.at.y - h / 2); Include(r, any, l.at.x + w, l.at.y + h / 2); break;
        case LabelAnchor::Left: Include(r, any, l.at.x - w, l.at.y - h / 2); break;
        // Centred labels are the op-amp names, which lie inside the triangle already counted
        // above.
        case LabelAnchor::Centre: break;
        }
    }
    return r;
}

// Moves each list that holds coordinates, and the bounds with them. A new list of points in
// Schematic has to be added here and to the appends in CascadeSchematic, or it stays behind when
// sections are joined.
void Shift(Schematic& s, double dx, double dy)
{
    const auto move = [&](PointF& p) {
        p.x += dx;
        p.y += dy;
    };
    for (auto& [a, b] : s.wires) {
        move(a);
        move(b);
    }
    for (SchematicBody& b : s.bodies) move(b.centre);
    for (SchematicAmp& a : s.amps) move(a.at);
    for (PointF& p : s.grounds) move(p);
    for (PointF& p : s.dots) move(p);
    for (PointF& p : s.terminals) move(p);
    for (SchematicLabel& l : s.labels) move(l.at);
    for (SchematicPin& p : s.pins) move(p.at);
    s.bounds.x += dx;
    s.bounds.y += dy;
}

std::vector<PointF> Circle(PointF c, double radius, int sides)
{
    std::vector<PointF> points;
    // Runs to i == sides so that the first point is repeated at the end and Polyline closes the
    // ring: 12 sides give 13 points.
    for (int i = 0; i <= sides; ++i) {
        const double a = 2 * 3.14159265358979323846 * i / sides;
        points.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    return points;
}

}  // namespace

std::string SchematicPartLabel(const NetlistElement& part) { return part.name + " " + FormatEngCompact(part.value); }

Schematic SectionSchematic(const RealizedSection& section)
{
    Layout layout(section);
    switch (section.topology) {
    case Topology::FirstOrderBuffer: BufferLayout(layout); break;
    case Topology::SallenKey: SallenKeyLayout(layout, false); break;
    case Topology::SallenKeyEqual: SallenKeyLayout(layout, true); break;
    case Topology::MultipleFeedback: MultipleFeedbackLayout(layout); break;
    case Topology::FirstOrderAllPass: FirstOrderAllPassLayout(layout); break;
    case Topology::SecondOrderAllPass: SecondOrderAllPassLayout(layout); break;
    case Topology::TowThomas: TowThomasLayout(layout); break;
    }
    Schematic s = layout.Finish();
    // Still in layout coordinates, so the corner need not be at 0, 0; callers subtract it when
    // they place the drawing.
    s.bounds = BoundsOf(s);
    return s;
}

Schematic CascadeSchematic(const Realization& realization)
{
    Schematic all;
    bool first = true;
    PointF lastOutput{};
    for (const RealizedSection& section : realization.sections) {
        Schematic s = SectionSchematic(section);
        // Puts the first section's left edge at 0 and each later one 36 px past the right edge so
        // far. With that edge at 400 and a section starting at -20, dx is 456 and the section
        // begins at 436.
        const double dx = first ? -s.bounds.x : all.bounds.Right() + SectionGap - s.bounds.x;
        Shift(s, dx, 0.0);
        // Read after the shift, so that the link ends at the terminal's final place.
        const PointF input = s.terminals.front();
        if (!first) {
            // The link turns halfway between the terminals, since an output and the next input are
            // often on different rows: sections are shifted sideways only.
            const double middle = (lastOutput.x + input.x) / 2;
            all.wires.push_back({lastOutput, {middle, lastOutput.y}});
            all.wires.push_back({{middle, lastOutput.y}, {middle, input.y}});
            all.wires.push_back({{middle, input.y}, input});
        }
        lastOutput = s.terminals.back();
        const auto append = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
        append(all.wires, s.wires);
        append(all.bodies, s.bodies);
        append(all.amps, s.amps);
        append(all.grounds, s.grounds);
        append(all.dots, s.dots);
        append(all.terminals, s.terminals);
        append(all.labels, s.labels);
        append(all.pins, s.pins);
        append(all.missing, s.missing);
        if (first)
            all.bounds = s.bounds;
        else {
            // Set to true so that Include extends the bounds instead of starting afresh; two
            // opposite corners are enough to cover the section.
            bool any = true;
            Include(all.bounds, any, s.bounds.x, s.bounds.y);
            Include(all.bounds, any, s.bounds.Right(), s.bounds.Bottom());
        }
        first = false;
    }
    return all;
}

void DrawSchematic(VectorCanvas& canvas, const Schematic& s, double left, double top)
{
    // Maps the top left corner of the bounds to left, top, wherever the layout's own origin lies.
    const double dx = left - s.bounds.x, dy = top - s.bounds.y;
    const auto at = [&](PointF p) { return PointF{p.x + dx, p.y + dy}; };
    // Strokes through pixel centres, as the diagrams of the main window draw them.
    const auto px = [&](PointF p) { return PointF{std::floor(p.x + dx) + 0.5, std::floor(p.y + dy) + 0.5}; };
    canvas.SetPen(Black, 1.0, PenStyle::Solid, false);
    for (const auto& [a, b] : s.wires)
        canvas.Line(px(a), px(b));
    for (const PointF& g : s.grounds) {
        const PointF p = px(g);
        // Three bars 12, 6 and 2 px wide, 3 px apart, the widest at the wire's end.
        constexpr double halfWidths[] = {6, 3, 1};
        for (int i = 0; i < 3; ++i)
            canvas.Line({p.x - halfWidths[i], p.y + 3 * i}, {p.x + halfWidths[i], p.y + 3 * i});
    }
    for (const SchematicBody& b : s.bodies) {
        const PointF c = px(b.centre);
        if (b.type == PartType::Resistor) {
            // Length and width change places when the part stands upright.
            const double hl = ResistorLength / 2, hw = ResistorWidth / 2;
            const double w = b.vertical ? hw : hl, h = b.vertical ? hl : hw;
            canvas.FillRect({c.x - w, c.y - h, 2 * w, 2 * h}, White);
            canvas.SetPen(Black, 1.0, PenStyle::Solid, false);
            const PointF box[] = {{c.x - w, c.y - h}, {c.x + w, c.y - h}, {c.x + w, c.y + h}, {c.x - w, c.y + h},
                                  {c.x - w, c.y - h}};
            canvas.Polyline(box);
        } else {
            canvas.SetPen(Black, 2.0, PenStyle::Solid, false);
            // With the 2 px pen, plates centred 3.5 px from the middle have their inner edges 2.5
            // px from it, which leaves the 5 px of PlateGap open.
            const double mid = PlateGap / 2 + 1, half = PlateLength / 2;
            for (const double side : {-1.0, 1.0}) {
                if (b.vertical)
                    canvas.Line({c.x - half, c.y + side * mid}, {c.x + half, c.y + side * mid});
                else
                    canvas.Line({c.x + side * mid, c.y - half}, {c.x + side * mid, c.y + half});
            }
            // Back to the thin pen, so the plates' weight does not carry over to what is drawn
            // next.
            canvas.SetPen(Black, 1.0, PenStyle::Solid, false);
        }
    }
    for (const SchematicAmp& a : s.amps) {
        const PointF p = px(a.at);
        const PointF triangle[] = {{p.x, p.y - AmpHalfHeight}, {p.x + AmpLength, p.y}, {p.x, p.y + AmpHalfHeight},
                                   {p.x, p.y - AmpHalfHeight}};
        canvas.FillPolygon(triangle, White);
        canvas.SetPen(Black, 1.0, PenStyle::Solid, true);
        canvas.Polyline(triangle);
        canvas.SetPen(Black, 1.0, PenStyle::Solid, false);
        // The signs just inside the inputs: − a bar, + a cross.
        const double signX = p.x + 7, arm = 3;
        // Must mirror the choice in Layout::Amp, or the signs would contradict the wiring.
        const double minusY = a.minusTop ? p.y - AmpInputOffset : p.y + AmpInputOffset;
        const double plusY = a.minusTop ? p.y + AmpInputOffset : p.y - AmpInputOffset;
        canvas.Line({signX - arm, minusY}, {signX + arm, minusY});
        canvas.Line({signX - arm, plusY}, {signX + arm, plusY});
        canvas.Line({signX, plusY - arm}, {signX, plusY + arm});
    }
    for (const PointF& d : s.dots)
        canvas.FillPolygon(Circle(px(d), DotRadius, 12), Black);
    // After the wires, so that the white disc hides the wire's end inside the ring.
    for (const PointF& t : s.terminals) {
        const std::vector<PointF> ring = Circle(px(t), TerminalRadius, 16);
        canvas.FillPolygon(ring, White);
        canvas.SetPen(Black, 1.0, PenStyle::Solid, true);
        canvas.Polyline(ring);
    }
    const double h = canvas.TextHeight();
    for (const SchematicLabel& l : s.labels) {
        const PointF p = at(l.at);
        switch (l.anchor) {
        // The vertical position is corrected by the canvas's real text height: the whole of it for
        // a label above a part, half of it for the others.
        case LabelAnchor::Above: canvas.Text(p.x, p.y - h, l.text, TextAlign::Centre, Black); break;
        case LabelAnchor::Right: canvas.Text(p.x, p.y - h / 2, l.text, TextAlign::Left, Black); break;
        case LabelAnchor::Left: canvas.Text(p.x, p.y - h / 2, l.text, TextAlign::Right, Black); break;
        case LabelAnchor::Centre: canvas.Text(p.x, p.y - h / 2, l.text, TextAlign::Centre, Black); break;
        }
    }
}

}  // namespace zemplo
