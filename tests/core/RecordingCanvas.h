/*
 * Pen colour, width and mode are kept as current state, and LineTo copies them with both end
 * points into a list that a test reads back afterwards. Rectangles, frames and texts go to lists
 * of their own without pen state, so the order between two lists is not kept. Coordinates are
 * stored as given, with no clipping to the canvas size.
 */
#pragma once
// A Canvas that records what is drawn, with fixed text metrics (6 px per character,
// 12 px high), so plot tests can assert exact coordinates.

#include <string>
#include <vector>

#include "Canvas.h"

namespace zemplo::testing {

struct RecordedLine {
    int x1, y1, x2, y2;
    Rgb color;
    int width;
    PenMode mode;
};

struct RecordedText {
    int x, y;
    std::string text;
};

class RecordingCanvas : public Canvas {
public:
    RecordingCanvas(int width = 497, int height = 332) : width_(width), height_(height) {}

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetPenColor(Rgb color) override { pen_ = color; }
    void SetPenWidth(int width) override { penWidth_ = width; }
    // The style is dropped, so a dashed and a solid line record alike.
    void SetPenStyle(PenStyle) override {}
    void SetPenMode(PenMode mode) override { mode_ = mode; }
    void SetBrushColor(Rgb color) override { brush_ = color; }
    void Rectangle(int left, int top, int right, int bottom) override
    {
        rectangles.push_back({left, top, right, bottom});
    }
    void FrameRect(int left, int top, int right, int bottom) override
    {
        frames.push_back({left, top, right, bottom});
    }
    void MoveTo(int x, int y) override { x_ = x, y_ = y; }
    // The end point becomes the next start: MoveTo(1, 2), LineTo(5, 2), LineTo(5, 9) records 1,2
    // to 5,2 and then 5,2 to 5,9.
    void LineTo(int x, int y) override
    {
        lines.push_back({x_, y_, x, y, pen_, penWidth_, mode_});
        x_ = x, y_ = y;
    }
    void TextOut(int x, int y, const std::string& text) override { texts.push_back({x, y, text}); }
    // size() counts bytes, so a character that takes three bytes in UTF-8 measures 18 px, not 6.
    int TextWidth(const std::string& text) override { return 6 * int(text.size()); }
    int TextHeight(const std::string&) override { return 12; }

    struct Box { int left, top, right, bottom; };
    std::vector<Box> rectangles, frames;
    std::vector<RecordedLine> lines;
    std::vector<RecordedText> texts;

    // Lines of one colour, in drawing order.
    std::vector<RecordedLine> LinesOf(Rgb color) const
    {
        std::vector<RecordedLine> out;
        for (const RecordedLine& line : lines)
            if (line.color == color)
                out.push_back(line);
        return out;
    }

private:
    int width_, height_;
    Rgb pen_{}, brush_{};
    int penWidth_ = 1;
    PenMode mode_ = PenMode::Copy;
    int x_ = 0, y_ = 0;
};

}  // namespace zemplo::testing
