#pragma once
// A Canvas that writes SVG, for documents. Text is measured with a Qt font, so the plot
// code places every label where it places it on the window's image; lines and rectangles
// cover the pixels the image canvas fills.

#include <QFont>
#include <QFontMetrics>
#include <string>

#include "Canvas.h"

namespace zemplo::render {

class SvgCanvas : public Canvas {
public:
    SvgCanvas(int width, int height, const QFont& font);

    // The complete document of what has been drawn so far.
    std::string Document();

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetPenColor(Rgb color) override;
    void SetPenWidth(int width) override;
    void SetPenStyle(PenStyle style) override;
    // SVG has no XOR; the plot uses it only for the readout lines, never in a redraw.
    void SetPenMode(PenMode) override {}
    void SetBrushColor(Rgb color) override { brush_ = color; }
    void Rectangle(int left, int top, int right, int bottom) override;
    void FrameRect(int left, int top, int right, int bottom) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;

private:
    void ClosePath();
    std::string StrokeAttributes(Rgb color, int width) const;
    void Outline(int left, int top, int right, int bottom, Rgb color);

    int width_, height_;
    QFont font_;
    QFontMetrics metrics_;
    std::string body_;
    Rgb pen_ = Black, brush_ = White;
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
    int x_ = 0, y_ = 0;
    // Consecutive lines of a wide pen (the curve) become one path, joined at their ends.
    std::string path_;
    int pathEndX_ = 0, pathEndY_ = 0;
};

}  // namespace zemplo::render
