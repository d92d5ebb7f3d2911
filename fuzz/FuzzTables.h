#pragma once
// The element table as a fuzz input fills it, and a vector canvas that checks what a chart
// draws; shared by the targets that drive the plots and the tool windows.
#include <cmath>
#include <span>
#include <string_view>

#include "ElementKinds.h"
#include "ElementTable.h"
#include "FuzzSupport.h"
#include "Response.h"
#include "VectorCanvas.h"

namespace zemplo::fuzz {

// A picture's size as a widget, an image or an SVG document gives it (any fraction).
inline double ConsumePictureSize(FuzzedDataProvider& in)
{
    return in.ConsumeBool() ? double(in.ConsumeIntegralInRange(0, 5200)) / 2.0
                            : std::ldexp(double(in.ConsumeIntegralInRange(0, 1 << 24)), -10);
}

// Any count and values, kinds mostly valid: what a cascade file, the list or a synthesis can
// leave in the table, and more.
inline void FillElementTable(FuzzedDataProvider& in)
{
    ElementTable = {};
    GainSquared = {};
    NotchRatioSquared = {};
    ElementTable.ElementCountValue() =
        in.ConsumeBool() ? double(in.ConsumeIntegralInRange(0, MaxElements)) : ConsumeDouble(in);
    ElementTable.ReferenceFrequency() = ConsumeDouble(in);
    const int count = ElementCount();
    for (int slot = FirstElementSlot; slot < FirstElementSlot + count; ++slot) {
        ElementTable.Type[slot] =
            in.ConsumeBool() ? double(in.ConsumeIntegralInRange(1, ElementKindCount)) : ConsumeDouble(in);
        ElementTable.H[slot] = ConsumeDouble(in);
        ElementTable.Fo[slot] = ConsumeDouble(in);
        ElementTable.Q[slot] = ConsumeDouble(in);
        ElementTable.Fn[slot] = ConsumeDouble(in);
    }
}

// Draws nothing; measures text at a fixed width per byte; checks that every coordinate is a
// number a painter can take (a NaN or a huge value stalls or breaks the raster engines), and
// that clips nest as the charts pair them.
class CheckedVectorCanvas : public VectorCanvas {
public:
    CheckedVectorCanvas(double width, double height, DeviceColumns columns)
        : width_(width), height_(height), columns_(columns) {}
    ~CheckedVectorCanvas() override { FUZZ_CHECK(!clipped_); }

    void SetPen(Rgb, double width, PenStyle, bool) override { FUZZ_CHECK(std::isfinite(width) && width >= 0.0); }
    void Line(PointF from, PointF to) override
    {
        Check(from);
        Check(to);
    }
    void Polyline(std::span<const PointF> points) override
    {
        for (PointF p : points)
            Check(p);
    }
    void FillRect(const RectF& rect, Rgb) override
    {
        Check({rect.x, rect.y});
        Check({rect.Right(), rect.Bottom()});
    }
    void FillPolygon(std::span<const PointF> points, Rgb) override { Polyline(points); }
    void Text(double x, double y, std::string_view, TextAlign, Rgb) override { Check({x, y}); }
    double TextWidth(std::string_view text) override { return 6.0 * double(text.size()); }
    double TextHeight() override { return 12.0; }
    DeviceColumns Columns() override { return columns_; }
    void Clip(const RectF& rect) override
    {
        FUZZ_CHECK(!clipped_);
        clipped_ = true;
        FillRect(rect, {});
    }
    void Unclip() override { clipped_ = false; }

private:
    // Far outside the picture is allowed (a clip cuts it), unbounded is not.
    void Check(PointF p) const
    {
        const double reach = 1e6 + 100.0 * (width_ + height_);
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
        FUZZ_CHECK(std::abs(p.x) <= reach && std::abs(p.y) <= reach);
    }
    double width_, height_;
    DeviceColumns columns_;
    bool clipped_ = false;
};

}  // namespace zemplo::fuzz
