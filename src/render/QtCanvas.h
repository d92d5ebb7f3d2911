#pragma once
// The Canvas on a QImage through QPainter. Hides the differences between a pixel canvas
// and QPainter in one place: lines exclude their end point, rectangles are right/bottom
// exclusive, text sits on an opaque background, coordinates stay within what Qt draws.

#include <QFont>
#include <QImage>
#include <QPainter>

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
    void ApplyPen();

    QImage& image_;
    QPainter painter_;
    QColor penColor_ = Qt::black;
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
    PenMode penMode_ = PenMode::Copy;
    QColor brushColor_ = Qt::white;
    QPoint position_;
};

}  // namespace zemplo::render
