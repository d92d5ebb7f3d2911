#pragma once
// A drawing surface with the operations the plot needs, so the plot is drawn by the core
// without knowing Qt: the window draws on an image, tests record the calls.
//
// Semantics are those of a classic pixel canvas: a line excludes its end point, a rectangle
// is outlined with the pen and filled with the brush (right and bottom exclusive), a frame
// rectangle is one pixel of the brush colour, text is drawn on an opaque brush background.

#include <cstdint>
#include <string>

namespace zemplo {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb GridGrey{160, 160, 160};

enum class PenMode { Copy, Xor };
enum class PenStyle { Solid, Dot };

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    virtual void SetPenColor(Rgb color) = 0;
    virtual void SetPenWidth(int width) = 0;
    virtual void SetPenStyle(PenStyle style) = 0;
    virtual void SetPenMode(PenMode mode) = 0;
    virtual void SetBrushColor(Rgb color) = 0;

    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void FrameRect(int left, int top, int right, int bottom) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;

    // Text is ASCII (numbers with a prefix letter).
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual int TextWidth(const std::string& text) = 0;
    virtual int TextHeight(const std::string& text) = 0;
};

// Draws nothing and measures every text as empty: a redraw on it still loads the plot state
// and faults exactly where a drawn one would, since no fault depends on what is measured.
class NullCanvas : public Canvas {
public:
    NullCanvas(int width, int height) : width_(width), height_(height) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetPenColor(Rgb) override {}
    void SetPenWidth(int) override {}
    void SetPenStyle(PenStyle) override {}
    void SetPenMode(PenMode) override {}
    void SetBrushColor(Rgb) override {}
    void Rectangle(int, int, int, int) override {}
    void FrameRect(int, int, int, int) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void TextOut(int, int, const std::string&) override {}
    int TextWidth(const std::string&) override { return 0; }
    int TextHeight(const std::string&) override { return 0; }

private:
    int width_, height_;
};

}  // namespace zemplo
