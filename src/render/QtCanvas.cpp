#include "QtCanvas.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

namespace zemplo::render {

namespace {

// Far beyond any image, well inside what QPainter's fixed-point rasteriser takes.
constexpr int CoordinateLimit = 1 << 20;
int Clamp(int v) { return std::clamp(v, -CoordinateLimit, CoordinateLimit); }

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

int Sign(int v) { return (v > 0) - (v < 0); }

QString Latin1(const std::string& text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

QPen LinePen(Rgb color, int width, PenStyle style)
{
    QPen pen(ToQColor(color));
    pen.setWidth(width);
    pen.setStyle(style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    // A 1-px line is drawn end point included (square cap) and LineTo steps back one pixel;
    // wider lines use a flat cap, which leaves off the far end by itself.
    pen.setCapStyle(width == 1 ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Qt's drawing (its AVX code paths) can leave the upper halves of the vector registers in
// use. Until they are cleared, this kind of processor runs every later SSE instruction, all
// of the response's arithmetic among them, at a fraction of its speed (a 30-section sweep
// after drawing the labels: 205 us instead of 83 us). Clearing them is one instruction.
void ReleaseUpperVectorState()
{
#if defined(__GNUC__) && defined(__x86_64__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        asm volatile("vzeroupper");
#endif
}

// The pixels QPainter sets for a solid wide line of one width and direction, as row spans
// relative to the line's start. Without antialiasing they move with the start pixel for
// pixel, so each direction is drawn once, into a scratch image, and stamped from then on.
struct Span {
    std::int16_t dy, left, right;
};

constexpr int LargestStampedDelta = 1024;

const std::vector<Span>& WideLineSpans(int width, QPoint delta)
{
    static std::map<std::tuple<int, int, int>, std::vector<Span>> strokes;
    const auto key = std::make_tuple(width, delta.x(), delta.y());
    if (const auto found = strokes.find(key); found != strokes.end())
        return found->second;
    if (strokes.size() >= 4096)
        strokes.clear();  // far more directions than a plot has; start over rather than grow

    const int margin = width + 2;
    const QPoint origin(margin + std::max(-delta.x(), 0), margin + std::max(-delta.y(), 0));
    QImage scratch(std::abs(delta.x()) + 2 * margin + 1, std::abs(delta.y()) + 2 * margin + 1,
                   QImage::Format_RGB32);
    scratch.fill(Qt::white);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(LinePen(Black, width, PenStyle::Solid));
        painter.drawLine(origin, origin + delta);
    }
    ReleaseUpperVectorState();
    std::vector<Span> spans;
    for (int y = 0; y < scratch.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            if (row[x] == 0xFFFFFFFFu)
                continue;
            const int left = x;
            while (x + 1 < scratch.width() && row[x + 1] != 0xFFFFFFFFu)
                ++x;
            spans.push_back({std::int16_t(y - origin.y()), std::int16_t(left - origin.x()),
                             std::int16_t(x - origin.x())});
        }
    }
    return strokes.emplace(key, std::move(spans)).first->second;
}

// Text widths by font and text: a redraw measures the same few labels every time, and every
// measurement shapes the text anew.
int CachedAdvance(const QString& fontKey, const QFontMetrics& metrics, const QString& text)
{
    static QHash<QString, int> widths;
    const QString key = fontKey + QChar(0) + text;
    if (const auto found = widths.constFind(key); found != widths.constEnd())
        return *found;
    if (widths.size() >= 4096)
        widths.clear();
    const int width = metrics.horizontalAdvance(text);
    ReleaseUpperVectorState();
    widths.insert(key, width);
    return width;
}

}  // namespace

QtCanvas::QtCanvas(QImage& image, const QFont& font) : image_(image), font_(font) { ReleaseUpperVectorState(); }

QtCanvas::~QtCanvas() = default;

int QtCanvas::Width() const { return image_.width(); }
int QtCanvas::Height() const { return image_.height(); }

QPainter& QtCanvas::Painter()
{
    if (!painter_.isActive()) {
        painter_.begin(&image_);
        painter_.setFont(font_);
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
        painterPen_.reset();
        painterMode_.reset();
    }
    return painter_;
}

void QtCanvas::UsePen(const Pen& pen)
{
    QPainter& painter = Painter();
    if (painterPen_ != pen) {
        painter.setPen(LinePen(pen.color, pen.width, pen.style));
        painterPen_ = pen;
    }
    const QPainter::CompositionMode mode = pen.mode == PenMode::Xor ? QPainter::RasterOp_SourceXorDestination
                                                                     : QPainter::CompositionMode_SourceOver;
    if (painterMode_ != mode) {
        painter.setCompositionMode(mode);
        painterMode_ = mode;
    }
}

// Opaque colours in copy mode are the same pixel in every 32-bit format; XOR is written
// straight only where the image has no alpha to keep.
bool QtCanvas::DirectPixels() const
{
    switch (image_.format()) {
    case QImage::Format_RGB32:
        return true;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return pen_.mode == PenMode::Copy;
    default:
        return false;
    }
}

void QtCanvas::FillPixels(QRect area, Rgb color)
{
    area &= image_.rect();
    if (area.isEmpty())
        return;
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const QRgb pixel = qRgb(color.r, color.g, color.b);
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + area.left(), area.width(), pixel);
}

// A 1-px solid line along a row or a column, both ends included, in copy or XOR mode.
bool QtCanvas::StraightLine(QPoint from, QPoint last)
{
    if (pen_.width != 1 || pen_.style != PenStyle::Solid || (from.x() != last.x() && from.y() != last.y()) ||
        !DirectPixels())
        return false;
    // Both ends included, whichever way the line runs (QRect::normalized would drop them).
    const QRect line(QPoint(std::min(from.x(), last.x()), std::min(from.y(), last.y())),
                     QPoint(std::max(from.x(), last.x()), std::max(from.y(), last.y())));
    if (pen_.mode == PenMode::Copy) {
        FillPixels(line, pen_.color);
        return true;
    }
    const QRect area = line & image_.rect();
    if (area.isEmpty())
        return true;
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const QRgb mask = qRgb(pen_.color.r, pen_.color.g, pen_.color.b) & RGB_MASK;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
        for (int x = area.left(); x <= area.right(); ++x)
            row[x] ^= mask;
    }
    return true;
}

// A solid wide line in copy mode, stamped from the pixels QPainter draws for its direction,
// where all of them fall inside the image.
bool QtCanvas::WideLine(QPoint from, QPoint to)
{
    const QPoint delta = to - from;
    if (pen_.width < 2 || pen_.style != PenStyle::Solid || pen_.mode != PenMode::Copy || !DirectPixels() ||
        std::abs(delta.x()) > LargestStampedDelta || std::abs(delta.y()) > LargestStampedDelta)
        return false;
    const std::vector<Span>& spans = WideLineSpans(pen_.width, delta);
    const QRect image = image_.rect();
    for (const Span& span : spans) {
        if (!image.contains(from.x() + span.left, from.y() + span.dy) ||
            !image.contains(from.x() + span.right, from.y() + span.dy))
            return false;
    }
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const QRgb pixel = qRgb(pen_.color.r, pen_.color.g, pen_.color.b);
    for (const Span& span : spans)
        std::fill_n(reinterpret_cast<QRgb*>(bits + (from.y() + span.dy) * stride) + from.x() + span.left,
                    span.right - span.left + 1, pixel);
    return true;
}

// Whether a rectangle's outline is its outer pixels as QPainter draws it: in copy mode, at
// least 2 px each way and wholly inside the image (QPainter leaves out a corner of a clipped one).
bool QtCanvas::OutlineDirect(int left, int top, int right, int bottom) const
{
    return pen_.mode == PenMode::Copy && DirectPixels() && right - left >= 2 && bottom - top >= 2 &&
           image_.rect().contains(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void QtCanvas::SetPenColor(Rgb color) { pen_.color = color; }

void QtCanvas::SetPenWidth(int width) { pen_.width = std::max(width, 1); }

void QtCanvas::SetPenStyle(PenStyle style) { pen_.style = style; }

void QtCanvas::SetPenMode(PenMode mode) { pen_.mode = mode; }

void QtCanvas::SetBrushColor(Rgb color) { brush_ = color; }

void QtCanvas::Rectangle(int left, int top, int right, int bottom)
{
    left = Clamp(left), top = Clamp(top), right = Clamp(right), bottom = Clamp(bottom);
    if (right <= left || bottom <= top)
        return;
    if (OutlineDirect(left, top, right, bottom)) {
        // The brush inside, the pen's 1-px outline on the rectangle's outer pixels.
        FillPixels(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), brush_);
        for (const QRect edge : {QRect(left, top, right - left, 1), QRect(left, bottom - 1, right - left, 1),
                                 QRect(left, top, 1, bottom - top), QRect(right - 1, top, 1, bottom - top)})
            FillPixels(edge, pen_.color);
        return;
    }
    UsePen(pen_);
    painter_.fillRect(left, top, right - left, bottom - top, ToQColor(brush_));
    QPen outline(ToQColor(pen_.color));
    outline.setWidth(1);
    painter_.setPen(outline);
    painterPen_.reset();
    painter_.drawRect(left, top, right - left - 1, bottom - top - 1);
    ReleaseUpperVectorState();
}

void QtCanvas::FrameRect(int left, int top, int right, int bottom)
{
    left = Clamp(left), top = Clamp(top), right = Clamp(right), bottom = Clamp(bottom);
    if (right <= left || bottom <= top)
        return;
    if (OutlineDirect(left, top, right, bottom)) {
        for (const QRect edge : {QRect(left, top, right - left, 1), QRect(left, bottom - 1, right - left, 1),
                                 QRect(left, top, 1, bottom - top), QRect(right - 1, top, 1, bottom - top)})
            FillPixels(edge, brush_);
        return;
    }
    UsePen(pen_);
    QPen frame(ToQColor(brush_));
    frame.setWidth(1);
    painter_.setPen(frame);
    painterPen_.reset();
    painter_.drawRect(left, top, right - left - 1, bottom - top - 1);
    ReleaseUpperVectorState();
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
    if (pen_.width == 1) {
        // QPainter includes the end point; step back one pixel along the major axis.
        if (std::abs(dx) >= std::abs(dy))
            last = QPoint(to.x() - Sign(dx), from.y() + (dx == 0 ? 0 : int(qint64(dy) * (std::abs(dx) - 1) / std::abs(dx))));
        else
            last = QPoint(from.x() + int(qint64(dx) * (std::abs(dy) - 1) / std::abs(dy)), to.y() - Sign(dy));
        if (StraightLine(from, last))
            return;
    } else if (WideLine(from, to)) {
        return;
    }
    UsePen(pen_);
    if (last == from)
        painter_.drawPoint(from);
    else
        painter_.drawLine(from, last);
    ReleaseUpperVectorState();
}

const QFontMetrics& QtCanvas::Metrics()
{
    if (!metrics_)
        metrics_.emplace(font_, &image_);
    return *metrics_;
}

int QtCanvas::Advance(const QString& text)
{
    if (fontKey_.isEmpty())
        fontKey_ = font_.key();
    return CachedAdvance(fontKey_, Metrics(), text);
}

void QtCanvas::TextOut(int x, int y, const std::string& text)
{
    const QString s = Latin1(text);
    const QRect box(Clamp(x), Clamp(y), Advance(s), Metrics().height());
    QPainter& painter = Painter();
    if (painterMode_ != QPainter::CompositionMode_SourceOver) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painterMode_ = QPainter::CompositionMode_SourceOver;
    }
    if (image_.format() == QImage::Format_RGB32)
        FillPixels(box, brush_);
    else
        painter.fillRect(box, ToQColor(brush_));
    painter.setPen(QColor(Qt::black));  // the font colour
    painterPen_.reset();
    painter.drawText(box.left(), box.top() + Metrics().ascent(), s);
    ReleaseUpperVectorState();
}

int QtCanvas::TextWidth(const std::string& text) { return Advance(Latin1(text)); }

int QtCanvas::TextHeight(const std::string&) { return Metrics().height(); }

}  // namespace zemplo::render
