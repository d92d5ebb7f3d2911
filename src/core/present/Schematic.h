#pragma once
// The schematic of a realised section (or of the whole cascade, its sections in a row), as
// the circuit window draws it: wires, resistor and capacitor bodies, grounds, op-amp
// triangles with their + and − inputs, junction dots, terminals and every part labelled with
// its name and value. Each topology has its own hand-placed layout; which part goes where is
// found by the nodes it joins in the section's netlist, so the drawing shows exactly the
// parts and connections the netlist has (a divider's shunt part where there is one).
//
// The geometry is plain data in pixels at 1×, drawn on any VectorCanvas; each pin records
// the node it belongs to, so that a test can check the drawing's connections.

#include <string>
#include <vector>

#include "Realization.h"
#include "VectorCanvas.h"

namespace zemplo {

enum class LabelAnchor {
    Above,  // centred on x, its bottom at y (above a horizontal part)
    Right,  // its left edge at x, centred on y (beside a vertical part)
    Left,   // its right edge at x, centred on y (beside the input terminal)
    Centre  // centred on x and y (an op-amp's name inside its triangle)
};

struct SchematicLabel {
    PointF at;
    LabelAnchor anchor;
    std::string text;
};

struct SchematicBody {
    PartType type;  // Resistor or Capacitor
    PointF centre;
    bool vertical;  // the wire through it runs vertically
};

struct SchematicAmp {
    PointF at;      // the middle of the triangle's input side; its output is 60 px right
    bool minusTop;  // the inverting input is the upper one
};

// A point where the drawing meets a node: a part's or op-amp's pin, a ground, a terminal.
struct SchematicPin {
    PointF at;
    std::string node;
};

struct Schematic {
    std::vector<std::pair<PointF, PointF>> wires;
    std::vector<SchematicBody> bodies;
    std::vector<SchematicAmp> amps;
    std::vector<PointF> grounds;    // the top of each ground symbol
    std::vector<PointF> dots;       // junctions
    std::vector<PointF> terminals;  // the section's (or cascade's) ports
    std::vector<SchematicLabel> labels;
    std::vector<SchematicPin> pins;
    // Parts of the netlist no layout step placed: empty for a correct layout.
    std::vector<std::string> missing;
    RectF bounds;  // everything drawn, labels estimated at 7 px a character
};

// A part's label: "R3 10k", "C1 4.7n".
std::string SchematicPartLabel(const NetlistElement& part);

Schematic SectionSchematic(const RealizedSection& section);
// Every section in a row, each output wired to the next section's input.
Schematic CascadeSchematic(const Realization& realization);

// Draws the schematic with its bounds' top-left at (left, top), on white.
void DrawSchematic(VectorCanvas& canvas, const Schematic& schematic, double left, double top);

}  // namespace zemplo
