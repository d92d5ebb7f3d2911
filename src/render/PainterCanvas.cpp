/*
 * Forwards drawing calls to a borrowed QPainter, converting colours, points and UTF-8 text to Qt's
 * types on the way. The pen and smoothing from SetPen stay in force for later lines, while filled
 * polygons and text save and restore the painter around their own settings. Construction, Clip and
 * Unclip also use the painter's state stack, so they must nest: each Clip needs its Unclip before
 * the canvas is destroyed.
 */
#include "PainterCanvas.h"

#include <QPolygonF>

namespace zemplo::render {

namespace {
QColor ToColor(Rgb c) { return QColor(c.r, c.g, c.b); }
QString ToText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
}  // namespace

// Metrics are taken for the painter's device, so measured widths match the resolution drawn at.
PainterCanvas::PainterCanvas(QPainter& painter, const QFont& font) : painter_(painter), metrics_(font, painter.device())
{
    painter_.save();
    painter_.setFont(font);
}

PainterCanvas::~PainterCanvas() { painter_.restore(); }

void PainterCanvas::SetPen(Rgb color, double width, PenStyle style, bool smooth)
{
    QPen pen(ToColor(color), width, style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine,
             smooth ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
    painter_.setPen(pen);
    painter_.setRenderHint(QPainter::Antialiasing, smooth);
}

void PainterCanvas::Line(PointF from, PointF to) { painter_.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y)); }

void PainterCanvas::Polyline(std::span<const PointF> points)
{
    QPolygonF polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const PointF& p : points)
        polygon << QPointF(p.x, p.y);
    painter_.drawPolyline(polygon);
}

void PainterCanvas::FillRect(const RectF& rect, Rgb color)
{
    painter_.fillRect(QRectF(rect.x, rect.y, rect.width, rect.height), ToColor(color));
}

void PainterCanvas::FillPolygon(std::span<const PointF> points, Rgb color)
{
    QPolygonF polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const PointF& p : points)
        polygon << QPointF(p.x, p.y);
    painter_.save();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToColor(color));
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.drawPolygon(polygon);
    painter_.restore();
}

void PainterCanvas::Text(double x, double y, std::string_view text, TextAlign align, Rgb color)
{
    const QString shown = ToText(text);
    const double width = metrics_.horizontalAdvance(shown);
    // With x = 100 and a width of 30, the text starts at 100, 85 or 70 for left, centre or right.
    const double left = align == TextAlign::Left ? x : align == TextAlign::Centre ? x - width / 2 : x - width;
    painter_.save();
    painter_.setPen(ToColor(color));
    // y is the top of the text, but drawText wants the baseline, hence the ascent.
    painter_.drawText(QPointF(left, y + metrics_.ascent()), shown);
    painter_.restore();
}

double PainterCanvas::TextWidth(std::string_view text) { return metrics_.horizontalAdvance(ToText(text)); }

double PainterCanvas::TextHeight() { return metrics_.height(); }

DeviceColumns PainterCanvas::Columns()
{
    const QTransform toDevice = painter_.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return {};  // rotated or sheared: columns are no longer x
    // Device x is m11 * x + dx: with m11 = 2 and dx = 10, x = 5 lands on 20.
    return {toDevice.m11(), toDevice.dx()};
}

void PainterCanvas::Clip(const RectF& rect)
{
    // Unclip's restore also drops a pen set since this save.
    painter_.save();
    painter_.setClipRect(QRectF(rect.x, rect.y, rect.width, rect.height));
}

void PainterCanvas::Unclip() { painter_.restore(); }

}  // namespace zemplo::render
