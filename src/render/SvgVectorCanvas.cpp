/*
 * Writes drawing calls in fractional coordinates as SVG elements, each appended to body_ complete
 * with its attributes, so nothing is held back between calls. SetPen only stores the pen, which
 * Stroke turns into attributes for the lines and polylines that follow; fills and text take their
 * colour as an argument. Clip opens a group that holds what is drawn until the matching Unclip,
 * and Document closes in its result the groups that are still open.
 */
#include "SvgVectorCanvas.h"

#include <QFontInfo>
#include <QString>
#include <cstdio>

#include "Format.h"
#include "SvgText.h"

namespace zemplo::render {

namespace {

// "x,y x,y ...".
std::string Points(std::span<const PointF> points)
{
    std::string text;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += FormatCompact(points[i].x, 2);
        text += ',';
        text += FormatCompact(points[i].y, 2);
    }
    return text;
}

QString ToText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

SvgVectorCanvas::SvgVectorCanvas(double width, double height, const QFont& font)
    : width_(width), height_(height), font_(font), metrics_(font)
{
}

std::string SvgVectorCanvas::Document() const
{
    const QFontInfo info(font_);
    std::string family = info.family().toStdString();
    // An apostrophe would end the quoted family name in the attribute; SvgEscaped does not replace
    // it.
    std::erase(family, '\'');
    // The end tags still due go into the result and not into body_, so drawing can continue inside
    // the open clips afterwards.
    std::string closing;
    for (int i = 0; i < openClips_; ++i)
        closing += "</g>\n";
    const std::string w = FormatCompact(width_, 2), h = FormatCompact(height_, 2);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w +
           " " + h + "\" font-family=\"'" + SvgEscaped(family) + "', sans-serif\" font-size=\"" +
           std::to_string(info.pixelSize()) + "px\">\n" + body_ + closing + "</svg>\n";
}

void SvgVectorCanvas::SetPen(Rgb color, double width, PenStyle style, bool smooth)
{
    pen_ = color;
    penWidth_ = width;
    penStyle_ = style;
    smooth_ = smooth;
}

std::string SvgVectorCanvas::Stroke() const
{
    std::string attributes = " fill=\"none\" stroke=\"" + SvgColor(pen_) + "\" stroke-width=\"" + FormatCompact(penWidth_, 2) + "\"";
    if (penStyle_ == PenStyle::Dot)
        attributes += " stroke-dasharray=\"1 2\"";
    // A smooth pen gets round joins and ends; the other kind asks the viewer for crisp edges
    // instead of antialiasing.
    attributes += smooth_ ? " stroke-linejoin=\"round\" stroke-linecap=\"round\"" : " shape-rendering=\"crispEdges\"";
    return attributes;
}

void SvgVectorCanvas::Line(PointF from, PointF to)
{
    body_ += "<line x1=\"" + FormatCompact(from.x, 2) + "\" y1=\"" + FormatCompact(from.y, 2) + "\" x2=\"" + FormatCompact(to.x, 2) + "\" y2=\"" +
             FormatCompact(to.y, 2) + "\"" + Stroke() + "/>\n";
}

void SvgVectorCanvas::Polyline(std::span<const PointF> points)
{
    body_ += "<polyline points=\"" + Points(points) + '"';
    body_ += Stroke();
    body_ += "/>\n";
}

void SvgVectorCanvas::FillRect(const RectF& rect, Rgb color)
{
    body_ += "<rect x=\"" + FormatCompact(rect.x, 2) + "\" y=\"" + FormatCompact(rect.y, 2) + "\" width=\"" + FormatCompact(rect.width, 2) +
             "\" height=\"" + FormatCompact(rect.height, 2) + "\" fill=\"" + SvgColor(color) + "\"/>\n";
}

void SvgVectorCanvas::FillPolygon(std::span<const PointF> points, Rgb color)
{
    body_ += "<polygon points=\"" + Points(points) + "\" fill=\"";
    body_ += SvgColor(color);
    body_ += "\" stroke=\"none\"/>\n";
}

void SvgVectorCanvas::Text(double x, double y, std::string_view text, TextAlign align, Rgb color)
{
    // SVG's text-anchor makes the viewer align the text about x, so no width is subtracted here.
    const char* anchor = align == TextAlign::Left ? "start" : align == TextAlign::Centre ? "middle" : "end";
    // The caller's y is the top of the text, while SVG places the baseline: the ascent makes up
    // the difference.
    body_ += "<text x=\"" + FormatCompact(x, 2) + "\" y=\"" + FormatCompact(y + metrics_.ascent(), 2) + "\" text-anchor=\"" + anchor +
             "\" fill=\"" + SvgColor(color) + "\">" + SvgEscaped(text) + "</text>\n";
}

double SvgVectorCanvas::TextWidth(std::string_view text) { return metrics_.horizontalAdvance(ToText(text)); }

double SvgVectorCanvas::TextHeight() { return metrics_.height(); }

void SvgVectorCanvas::Clip(const RectF& rect)
{
    std::string id = "clip";
    // Counted apart from openClips_ and not lowered by Unclip: a clip, an unclip and another clip
    // give the ids clip1 and clip2, so each group refers to its own rectangle.
    id += std::to_string(++clips_);
    body_ += "<clipPath id=\"" + id + "\"><rect x=\"" + FormatCompact(rect.x, 2) + "\" y=\"" + FormatCompact(rect.y, 2) + "\" width=\"" +
             FormatCompact(rect.width, 2) + "\" height=\"" + FormatCompact(rect.height, 2) + "\"/></clipPath>\n<g clip-path=\"url(#" + id +
             ")\">\n";
    ++openClips_;
}

void SvgVectorCanvas::Unclip()
{
    // An Unclip without an open group writes nothing; a stray end tag would make the document
    // malformed.
    if (openClips_ == 0)
        return;
    body_ += "</g>\n";
    --openClips_;
}

}  // namespace zemplo::render
