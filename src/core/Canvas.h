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

}  // namespace zemplo
