#include "SvgVectorCanvas.h"

#include <QFontInfo>
#include <QString>
#include <array>
#include <charconv>
#include <cstdio>

#include "SvgText.h"

namespace zemplo::render {

namespace {

std::string Number(double v)
{
    std::array<char, 32> buffer;
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed, 2);
    std::string text(buffer.data(), ec == std::errc() ? end : buffer.data());
    while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.')) {
        const bool point = text.back() == '.';
        text.pop_back();
        if (point)
            break;
    }
    return text.empty() || text == "-0" ? "0" : text;
}

// "x,y x,y ...".
std::string Points(std::span<const PointF> points)
{
    std::string text;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += Number(points[i].x);
        text += ',';
        text += Number(points[i].y);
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
    std::erase(family, '\'');
    std::string closing;
    for (int i = 0; i < openClips_; ++i)
        closing += "</g>\n";
    const std::string w = Number(width_), h = Number(height_);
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
    std::string attributes = " fill=\"none\" stroke=\"" + SvgColor(pen_) + "\" stroke-width=\"" + Number(penWidth_) + "\"";
    if (penStyle_ == PenStyle::Dot)
        attributes += " stroke-dasharray=\"1 2\"";
    attributes += smooth_ ? " stroke-linejoin=\"round\" stroke-linecap=\"round\"" : " shape-rendering=\"crispEdges\"";
    return attributes;
}

void SvgVectorCanvas::Line(PointF from, PointF to)
{
    body_ += "<line x1=\"" + Number(from.x) + "\" y1=\"" + Number(from.y) + "\" x2=\"" + Number(to.x) + "\" y2=\"" +
             Number(to.y) + "\"" + Stroke() + "/>\n";
}

void SvgVectorCanvas::Polyline(std::span<const PointF> points)
{
    body_ += "<polyline points=\"" + Points(points) + '"';
    body_ += Stroke();
    body_ += "/>\n";
}

void SvgVectorCanvas::FillRect(const RectF& rect, Rgb color)
{
    body_ += "<rect x=\"" + Number(rect.x) + "\" y=\"" + Number(rect.y) + "\" width=\"" + Number(rect.width) +
             "\" height=\"" + Number(rect.height) + "\" fill=\"" + SvgColor(color) + "\"/>\n";
}

void SvgVectorCanvas::FillPolygon(std::span<const PointF> points, Rgb color)
{
    body_ += "<polygon points=\"" + Points(points) + "\" fill=\"";
    body_ += SvgColor(color);
    body_ += "\" stroke=\"none\"/>\n";
}

void SvgVectorCanvas::Text(double x, double y, std::string_view text, TextAlign align, Rgb color)
{
    const char* anchor = align == TextAlign::Left ? "start" : align == TextAlign::Centre ? "middle" : "end";
    body_ += "<text x=\"" + Number(x) + "\" y=\"" + Number(y + metrics_.ascent()) + "\" text-anchor=\"" + anchor +
             "\" fill=\"" + SvgColor(color) + "\">" + SvgEscaped(text) + "</text>\n";
}

double SvgVectorCanvas::TextWidth(std::string_view text) { return metrics_.horizontalAdvance(ToText(text)); }

double SvgVectorCanvas::TextHeight() { return metrics_.height(); }

void SvgVectorCanvas::Clip(const RectF& rect)
{
    std::string id = "clip";
    id += std::to_string(++clips_);
    body_ += "<clipPath id=\"" + id + "\"><rect x=\"" + Number(rect.x) + "\" y=\"" + Number(rect.y) + "\" width=\"" +
             Number(rect.width) + "\" height=\"" + Number(rect.height) + "\"/></clipPath>\n<g clip-path=\"url(#" + id +
             ")\">\n";
    ++openClips_;
}

void SvgVectorCanvas::Unclip()
{
    if (openClips_ == 0)
        return;
    body_ += "</g>\n";
    --openClips_;
}

}  // namespace zemplo::render
