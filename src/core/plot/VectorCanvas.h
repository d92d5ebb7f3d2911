#pragma once
// A drawing surface in fractional coordinates for pictures that scale with their window
// (the phase and delay chart): drawn on a widget, an image of any pixel density or an SVG
// document, each time from the same calls. The plot of the main window keeps its pixel
// Canvas.

#include <cmath>
#include <span>
#include <string_view>

#include "Canvas.h"

namespace zemplo {

struct PointF {
    double x = 0.0, y = 0.0;
};

struct RectF {
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
    double Right() const { return x + width; }
    double Bottom() const { return y + height; }
    bool Contains(double px, double py) const { return px >= x && px <= Right() && py >= y && py <= Bottom(); }
};

enum class TextAlign { Left, Centre, Right };

// The pixel columns of a raster device: x lies in column floor(x * scale + offset). A scale
// of 0: a vector surface, which has none.
struct DeviceColumns {
    double scale = 0.0, offset = 0.0;
    double Of(double x) const { return std::floor(x * scale + offset); }
};

class VectorCanvas {
public:
    virtual ~VectorCanvas() = default;

    // A pen `width` units wide. Smooth lines are antialiased (curves); the others fall on
    // whole device pixels, so that grid lines and frames stay sharp at any density.
    virtual void SetPen(Rgb color, double width, PenStyle style, bool smooth) = 0;
    virtual void Line(PointF from, PointF to) = 0;
    virtual void Polyline(std::span<const PointF> points) = 0;
    virtual void FillRect(const RectF& rect, Rgb color) = 0;
    virtual void FillPolygon(std::span<const PointF> points, Rgb color) = 0;
    // Text (UTF-8) with its top at y; x is its left edge, centre or right edge.
    virtual void Text(double x, double y, std::string_view text, TextAlign align, Rgb color) = 0;
    virtual double TextWidth(std::string_view text) = 0;
    virtual double TextHeight() = 0;
    // Where x falls among the device's pixel columns; no columns on a vector surface.
    virtual DeviceColumns Columns() { return {}; }
    // Drawing is kept inside `rect` until Unclip.
    virtual void Clip(const RectF& rect) = 0;
    virtual void Unclip() = 0;
};

}  // namespace zemplo
