#pragma once
// The Canvas on a QImage. Hides the differences between a pixel canvas and QPainter in one
// place: lines exclude their end point, rectangles are right/bottom exclusive, text sits on
// an opaque background, coordinates stay within what Qt draws.
//
// The pixels are those QPainter draws for the same calls, but most are written straight
// into the image: rectangles, frames and 1-px lines along a row or a column (copy or XOR),
// and wide lines, whose pixels QPainter draws once per direction (see WideLine). QPainter
// draws the text and whatever else, begun only when first needed and given a pen only when
// it changed.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <optional>

#include "Canvas.h"

namespace zemplo::render {

class QtCanvas : public Canvas {
public:
    QtCanvas(QImage& image, const QFont& font);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    int Width() const override;
    int Height() const override;
    void SetPenColor(Rgb color) override;
    void SetPenWidth(int width) override;
    void SetPenStyle(PenStyle style) override;
    void SetPenMode(PenMode mode) override;
    void SetBrushColor(Rgb color) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FrameRect(int left, int top, int right, int bottom) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;

private:
    struct Pen {
        Rgb color = Black;
        int width = 1;
        PenStyle style = PenStyle::Solid;
        PenMode mode = PenMode::Copy;
        bool operator==(const Pen&) const = default;
    };

    QPainter& Painter();
    void UsePen(const Pen& pen);
    bool DirectPixels() const;
    void FillPixels(QRect area, Rgb color);
    bool StraightLine(QPoint from, QPoint last);
    bool OutlineDirect(int left, int top, int right, int bottom) const;
    bool WideLine(QPoint from, QPoint to);
    const QFontMetrics& Metrics();
    int Advance(const QString& text);

    QImage& image_;
    QFont font_;
    std::optional<QFontMetrics> metrics_;
    QString fontKey_;
    QPainter painter_;
    std::optional<Pen> painterPen_;  // the pen the painter has, once it has one of ours
    std::optional<QPainter::CompositionMode> painterMode_;
    Pen pen_;
    Rgb brush_ = White;
    QPoint position_;
};

}  // namespace zemplo::render
