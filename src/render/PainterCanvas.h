#pragma once
// The VectorCanvas on a QPainter: a widget, an image of any pixel density, a printer. The
// painter's device decides the resolution; the drawing is the same calls at every size.

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include "VectorCanvas.h"

namespace zemplo::render {

class PainterCanvas : public VectorCanvas {
public:
    // Draws with `painter` (already begun on its device) in `font`.
    PainterCanvas(QPainter& painter, const QFont& font);
    ~PainterCanvas() override;
    PainterCanvas(const PainterCanvas&) = delete;
    PainterCanvas& operator=(const PainterCanvas&) = delete;

    void SetPen(Rgb color, double width, PenStyle style, bool smooth) override;
    void Line(PointF from, PointF to) override;
    void Polyline(std::span<const PointF> points) override;
    void FillRect(const RectF& rect, Rgb color) override;
    void FillPolygon(std::span<const PointF> points, Rgb color) override;
    void Text(double x, double y, std::string_view text, TextAlign align, Rgb color) override;
    double TextWidth(std::string_view text) override;
    double TextHeight() override;
    DeviceColumns Columns() override;
    void Clip(const RectF& rect) override;
    void Unclip() override;

private:
    QPainter& painter_;
    QFontMetricsF metrics_;
};

}  // namespace zemplo::render
