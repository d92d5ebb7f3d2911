#pragma once
// The VectorCanvas as an SVG document, text measured with a Qt font so that labels stand
// where the window puts them.

#include <QFont>
#include <QFontMetricsF>
#include <string>

#include "VectorCanvas.h"

namespace zemplo::render {

class SvgVectorCanvas : public VectorCanvas {
public:
    SvgVectorCanvas(double width, double height, const QFont& font);

    // The complete document of what has been drawn so far.
    std::string Document() const;

    void SetPen(Rgb color, double width, PenStyle style, bool smooth) override;
    void Line(PointF from, PointF to) override;
    void Polyline(std::span<const PointF> points) override;
    void FillRect(const RectF& rect, Rgb color) override;
    void FillPolygon(std::span<const PointF> points, Rgb color) override;
    void Text(double x, double y, std::string_view text, TextAlign align, Rgb color) override;
    double TextWidth(std::string_view text) override;
    double TextHeight() override;
    void Clip(const RectF& rect) override;
    void Unclip() override;

private:
    std::string Stroke() const;

    double width_, height_;
    QFont font_;
    QFontMetricsF metrics_;
    std::string body_;
    Rgb pen_ = Black;
    double penWidth_ = 1.0;
    PenStyle penStyle_ = PenStyle::Solid;
    bool smooth_ = false;
    int clips_ = 0, openClips_ = 0;
};

}  // namespace zemplo::render
