/*
 * Turns drawing calls in integer pixel coordinates into SVG elements, appended as text to body_ in
 * the order drawn, so later ones cover earlier ones. A line of a wide pen does not go to body_ at
 * once: LineTo gathers joined lines in path_, and ClosePath writes them out as one element.
 * Whatever writes to body_ or changes the pen therefore closes the path first, which keeps the
 * stacking order and the pen the lines were drawn with. Document wraps the finished body in the
 * svg element.
 */
#include "SvgCanvas.h"

#include <QFontInfo>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Format.h"
#include "SvgText.h"

namespace zemplo::render {

namespace {

QString Latin1(const std::string& text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

}  // namespace

SvgCanvas::SvgCanvas(int width, int height, const QFont& font)
    : width_(width), height_(height), font_(font), metrics_(font)
{
}

std::string SvgCanvas::Document()
{
    // A path still being gathered is not in body_ yet and would be missing from the document.
    // body_ itself stays, so drawing can go on and Document can be called again.
    ClosePath();
    const QFontInfo info(font_);
    std::string family = info.family().toStdString();
    // The family stands between apostrophes in the font-family attribute, and SvgEscaped leaves
    // apostrophes as they are, so one in the name would end it early.
    std::erase(family, '\'');
    family = SvgEscaped(family);
    const std::string w = std::to_string(width_), h = std::to_string(height_);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\" xml:space=\"preserve\" shape-rendering=\"crispEdges\"" +
           " font-family=\"'" + family + "', Tahoma, sans-serif\" font-size=\"" +
           std::to_string(info.pixelSize()) + "px\">\n" + body_ + "</svg>\n";
}

void SvgCanvas::SetPenColor(Rgb color)
{
    ClosePath();
    pen_ = color;
}

void SvgCanvas::SetPenWidth(int width)
{
    // The gathered path is written with the width in force when it closes, so it has to close
    // before penWidth_ changes.
    ClosePath();
    // Widths below 1 count as 1: a pen of 0 draws the one-pixel lines of LineTo's first branch.
    penWidth_ = std::max(width, 1);
}

void SvgCanvas::SetPenStyle(PenStyle style)
{
    ClosePath();
    penStyle_ = style;
}

std::string SvgCanvas::StrokeAttributes(Rgb color, int width) const
{
    std::string attributes = " fill=\"none\" stroke=\"" + SvgColor(color) + "\" stroke-width=\"" +
                             std::to_string(width) + "\"";
    if (penStyle_ == PenStyle::Dot)
        attributes += " stroke-dasharray=\"1 1\"";
    return attributes;
}

// A one-pixel outline of the pixels left..right-1, top..bottom-1: on the pixel centres.
void SvgCanvas::Outline(int left, int top, int right, int bottom, Rgb color)
{
    // From 10 to 20 the box starts at 10.5 and is 9 wide, so its one-pixel stroke covers pixels 10
    // to 19.
    body_ += "<rect x=\"" + FormatShortest(left + 0.5) + "\" y=\"" + FormatShortest(top + 0.5) + "\" width=\"" +
             std::to_string(right - left - 1) + "\" height=\"" + std::to_string(bottom - top - 1) + "\"" +
             " fill=\"none\" stroke=\"" + SvgColor(color) + "\" stroke-width=\"1\"/>\n";
}

void SvgCanvas::Rectangle(int left, int top, int right, int bottom)
{
    ClosePath();
    if (right <= left || bottom <= top)
        return;
    body_ += "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(top) + "\" width=\"" +
             std::to_string(right - left) + "\" height=\"" + std::to_string(bottom - top) + "\" fill=\"" +
             SvgColor(brush_) + "\"/>\n";
    Outline(left, top, right, bottom, pen_);
}

void SvgCanvas::FrameRect(int left, int top, int right, int bottom)
{
    ClosePath();
    if (right <= left || bottom <= top)
        return;
    Outline(left, top, right, bottom, brush_);
}

void SvgCanvas::MoveTo(int x, int y)
{
    // The path stays open here: LineTo compares positions and starts a new one only if the pen
    // really moved away.
    x_ = x;
    y_ = y;
}

void SvgCanvas::LineTo(int x, int y)
{
    const int fromX = x_, fromY = y_;
    x_ = x;
    y_ = y;
    if (fromX == x && fromY == y)
        return;  // a line excludes its end point: nothing is left

    if (penWidth_ == 1) {
        ClosePath();
        // Pixel centres from the first pixel to the one before the end point; square caps
        // then cover exactly those pixels.
        const int steps = std::max(std::abs(x - fromX), std::abs(y - fromY));
        // With a single pixel the shortened line would have no length, so the pixel is written as
        // a filled square.
        if (steps == 1) {
            body_ += "<rect x=\"" + std::to_string(fromX) + "\" y=\"" + std::to_string(fromY) +
                     "\" width=\"1\" height=\"1\" fill=\"" + SvgColor(pen_) + "\"/>\n";
            return;
        }
        // From (0, 0) to (10, 5) steps is 10 and k is 0.9, so the line runs from (0.5, 0.5) to
        // (9.5, 5).
        const double k = double(steps - 1) / steps;
        body_ += "<line x1=\"" + FormatShortest(fromX + 0.5) + "\" y1=\"" + FormatShortest(fromY + 0.5) + "\" x2=\"" +
                 FormatShortest(fromX + (x - fromX) * k + 0.5) + "\" y2=\"" + FormatShortest(fromY + (y - fromY) * k + 0.5) +
                 "\"" + StrokeAttributes(pen_, 1) + " stroke-linecap=\"square\"/>\n";
        return;
    }

    // A wide line is centred on the grid line between pixels (even width) or on the
    // pixel centres (odd), with flat ends, as the image canvas draws it.
    const double offset = penWidth_ % 2 ? 0.5 : 0.0;
    if (path_.empty() || pathEndX_ != fromX || pathEndY_ != fromY) {
        ClosePath();
        path_ = 'M' + FormatShortest(fromX + offset);
        path_ += ' ';
        path_ += FormatShortest(fromY + offset);
    }
    path_ += " L";
    path_ += FormatShortest(x + offset);
    path_ += ' ';
    path_ += FormatShortest(y + offset);
    // Kept without the offset, to compare with the integer position where the next line starts.
    pathEndX_ = x;
    pathEndY_ = y;
}

void SvgCanvas::ClosePath()
{
    if (path_.empty())
        return;
    body_ += "<path d=\"" + path_ + "\"" + StrokeAttributes(pen_, penWidth_) +
             " stroke-linejoin=\"round\" shape-rendering=\"auto\"/>\n";
    path_.clear();
}

void SvgCanvas::TextOut(int x, int y, const std::string& text)
{
    ClosePath();
    // As on the image: the text's box filled with the brush, the text on its baseline.
    const int width = TextWidth(text);
    body_ += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
             std::to_string(width) + "\" height=\"" + std::to_string(metrics_.height()) + "\" fill=\"" +
             SvgColor(brush_) + "\"/>\n";
    body_ += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + metrics_.ascent()) +
             "\" fill=\"#000000\">" + SvgEscaped(text) + "</text>\n";
}

int SvgCanvas::TextWidth(const std::string& text) { return metrics_.horizontalAdvance(Latin1(text)); }

int SvgCanvas::TextHeight(const std::string&) { return metrics_.height(); }

}  // namespace zemplo::render
