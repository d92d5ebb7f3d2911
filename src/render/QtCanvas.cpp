#include "QtCanvas.h"

#include <QFontMetrics>
#include <algorithm>

namespace zemplo::render {

namespace {

// Far beyond any image, well inside what QPainter's fixed-point rasteriser takes.
constexpr int CoordinateLimit = 1 << 20;
int Clamp(int v) { return std::clamp(v, -CoordinateLimit, CoordinateLimit); }

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

QtCanvas::QtCanvas(QImage& image, const QFont& font) : image_(image), painter_(&image)
{
    painter_.setFont(font);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    ApplyPen();
}

QtCanvas::~QtCanvas() = default;

int QtCanvas::Width() const { return image_.width(); }
int QtCanvas::Height() const { return image_.height(); }

void QtCanvas::ApplyPen()
{
    QPen pen(penColor_);
    pen.setWidth(penWidth_);
    pen.setStyle(penStyle_ == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    // A 1-px line is drawn end point included (square cap) and LineTo steps back one pixel;
    // wider lines use a flat cap, which leaves off the far end by itself.
    pen.setCapStyle(penWidth_ == 1 ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
    painter_.setCompositionMode(penMode_ == PenMode::Xor
                                    ? QPainter::RasterOp_SourceXorDestination
                                    : QPainter::CompositionMode_SourceOver);
}

void QtCanvas::SetPenColor(Rgb color)
{
    penColor_ = ToQColor(color);
    ApplyPen();
}

void QtCanvas::SetPenWidth(int width)
{
    penWidth_ = std::max(width, 1);
    ApplyPen();
}

void QtCanvas::SetPenStyle(PenStyle style)
{
    penStyle_ = style;
    ApplyPen();
}

void QtCanvas::SetPenMode(PenMode mode)
{
    penMode_ = mode;
    ApplyPen();
}

void QtCanvas::SetBrushColor(Rgb color) { brushColor_ = ToQColor(color); }

void QtCanvas::Rectangle(int left, int top, int right, int bottom)
{
    left = Clamp(left), top = Clamp(top), right = Clamp(right), bottom = Clamp(bottom);
    if (right <= left || bottom <= top)
        return;
    painter_.fillRect(left, top, right - left, bottom - top, brushColor_);
    QPen outline(penColor_);
    outline.setWidth(1);
    painter_.setPen(outline);
    painter_.drawRect(left, top, right - left - 1, bottom - top - 1);
    ApplyPen();
}

void QtCanvas::FrameRect(int left, int top, int right, int bottom)
{
    left = Clamp(left), top = Clamp(top), right = Clamp(right), bottom = Clamp(bottom);
    if (right <= left || bottom <= top)
        return;
    QPen frame(brushColor_);
    frame.setWidth(1);
    painter_.setPen(frame);
    painter_.drawRect(left, top, right - left - 1, bottom - top - 1);
    ApplyPen();
}

void QtCanvas::MoveTo(int x, int y) { position_ = QPoint(Clamp(x), Clamp(y)); }

void QtCanvas::LineTo(int x, int y)
{
    const QPoint from = position_;
    const QPoint to(Clamp(x), Clamp(y));
    position_ = to;
    if (from == to)
        return;  // a line excludes its end point: nothing is left to draw
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    QPoint last = to;
    if (penWidth_ == 1) {
        // QPainter includes the end point; step back one pixel along the major axis.
        if (std::abs(dx) >= std::abs(dy))
            last = QPoint(to.x() - Sign(dx), from.y() + (dx == 0 ? 0 : int(qint64(dy) * (std::abs(dx) - 1) / std::abs(dx))));
        else
            last = QPoint(from.x() + int(qint64(dx) * (std::abs(dy) - 1) / std::abs(dy)), to.y() - Sign(dy));
    }
    if (last == from)
        painter_.drawPoint(from);
    else
        painter_.drawLine(from, last);
}

void QtCanvas::TextOut(int x, int y, const std::string& text)
{
    const QString s = QString::fromLatin1(text.data(), qsizetype(text.size()));
    const QFontMetrics metrics(painter_.font());
    const QRect box(Clamp(x), Clamp(y), metrics.horizontalAdvance(s), metrics.height());
    const QPainter::CompositionMode mode = painter_.compositionMode();
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.fillRect(box, brushColor_);
    painter_.setPen(QColor(Qt::black));  // the font colour
    painter_.drawText(box.left(), box.top() + metrics.ascent(), s);
    painter_.setCompositionMode(mode);
    ApplyPen();
}

int QtCanvas::TextWidth(const std::string& text)
{
    return QFontMetrics(painter_.font())
        .horizontalAdvance(QString::fromLatin1(text.data(), qsizetype(text.size())));
}

int QtCanvas::TextHeight(const std::string&) { return QFontMetrics(painter_.font()).height(); }

}  // namespace zemplo::render
