#pragma once
// The seven circuit diagrams of the input panel and the eight arrow glyphs of the
// plot's navigation buttons, drawn in code from small tables of parts.

#include <QImage>

#include "Circuits.h"

class QPainter;

namespace zemplo::ui {

inline constexpr int DiagramWidth = 280;
inline constexpr int DiagramHeight = 120;
inline constexpr int DiagramCount = CircuitCount;

// The diagram of circuit 0..6 in catalogue order ("1次のLPF" ... "2次のBEF"), 280 x 120.
// An index outside 0..6 gives a null image.
QImage CircuitDiagram(int circuitIndex);

// Draws the same diagram, background included, into the area (0, 0, 280, 120) of the
// painter's user space, e.g. straight onto a widget at a high device-pixel ratio.
// Does nothing for an index outside 0..6.
void DrawCircuitDiagram(QPainter& painter, int circuitIndex);

enum class ArrowGlyph {
    Up,                 // BitBtnL1: level range up
    Down,               // BitBtnL2: level range down
    ApartVertical,      // BitBtnL3: level range wider
    TogetherVertical,   // BitBtnL4: level range narrower
    Right,              // BitBtnF1
    Left,               // BitBtnF2
    ApartHorizontal,    // BitBtnF3
    TogetherHorizontal  // BitBtnF4
};

// A small black arrow glyph on a transparent background, sized for 20 x 23 / 24 x 23 buttons.
QImage ArrowGlyphImage(ArrowGlyph glyph);

}  // namespace zemplo::ui
