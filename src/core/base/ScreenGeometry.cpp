#include "ScreenGeometry.h"

#include <algorithm>

namespace zemplo {

ScreenPoint PlaceMessageDialog(ScreenRect owner, int width, int height, ScreenRect workArea)
{
    // Integer division truncates toward zero, as the placement has always done.
    int top = owner.top + (owner.Height() - height) / 2;
    int left = owner.left + (owner.Width() - width) / 2;
    if (top < workArea.top)
        top = workArea.top;
    if (top > workArea.bottom - height)
        top = workArea.bottom - height;
    if (left < workArea.left)
        left = workArea.left;
    if (left > workArea.right - width)
        left = workArea.right - width;
    return {left, top};
}

namespace {

// Slides a window into the area: right and bottom edges first, then left and top, so that
// a window larger than the area keeps its top-left corner (and title bar) on it.
ScreenPoint PushInto(ScreenPoint at, int width, int height, ScreenRect area)
{
    at.left = std::max(std::min(at.left, area.right - width), area.left);
    at.top = std::max(std::min(at.top, area.bottom - height), area.top);
    return at;
}

long long Overlap(ScreenRect a, ScreenRect b)
{
    const long long width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

}  // namespace

ScreenPoint PlaceBeside(ScreenRect owner, ScreenRect keepClear, int width, int height, ScreenRect workArea)
{
    const ScreenPoint sides[] = {
        {owner.right, owner.top},          // right
        {owner.left - width, owner.top},   // left
        {owner.left, owner.bottom},        // below
        {owner.left, owner.top - height},  // above
    };
    const auto inside = [&](ScreenPoint at) {
        return at.left >= workArea.left && at.top >= workArea.top && at.left + width <= workArea.right &&
               at.top + height <= workArea.bottom;
    };
    for (int i = 0; i < 4; ++i) {
        // Slid along the owner's edge only: the side stays the side.
        ScreenPoint at = sides[i];
        if (i < 2)
            at.top = PushInto(at, width, height, workArea).top;
        else
            at.left = PushInto(at, width, height, workArea).left;
        if (inside(at))
            return at;
    }
    // No side has room: of the sides pushed into the area and the area's corners (where the
    // least overlap of two rectangles lies), the first that covers least of the plot.
    const ScreenPoint fallbacks[] = {
        PushInto(sides[0], width, height, workArea),
        PushInto(sides[1], width, height, workArea),
        PushInto(sides[2], width, height, workArea),
        PushInto(sides[3], width, height, workArea),
        PushInto({workArea.left, workArea.top}, width, height, workArea),
        PushInto({workArea.right - width, workArea.top}, width, height, workArea),
        PushInto({workArea.left, workArea.bottom - height}, width, height, workArea),
        PushInto({workArea.right - width, workArea.bottom - height}, width, height, workArea),
    };
    ScreenPoint best = fallbacks[0];
    long long least = -1;
    for (const ScreenPoint at : fallbacks) {
        const long long covered = Overlap({at.left, at.top, at.left + width, at.top + height}, keepClear);
        if (least < 0 || covered < least) {
            best = at;
            least = covered;
        }
    }
    return best;
}

}  // namespace zemplo

#include <cmath>

#include "FpFault.h"

namespace zemplo {

ScreenRect PrintPlacement(double pixelsPerInch, int offsetX, int offsetY, int pageWidth, int pageHeight,
                          int imageWidth, int imageHeight)
{
    // A length that is no number (a resolution of NaN, with faults off) is 0 px.
    const Real ppmm = Real(pixelsPerInch) / 25.4;
    const int top = int(TryRoundToInt(PrintMarginTop * ppmm).value_or(0)) - offsetY;
    const int left = int(TryRoundToInt(PrintMarginLeft * ppmm).value_or(0)) - offsetX;
    // The integer terms first, then the 3 mm allowance in floating point.
    const Real scaleX = (double(pageWidth - left - 2 * offsetX) - 3.0 * ppmm) / double(imageWidth);
    const Real scaleY = (double(pageHeight - top - 2 * offsetY) - 3.0 * ppmm) / double(imageHeight);
    const Real scale = scaleX > scaleY ? scaleY : scaleX;
    const int width = int(TryTruncToInt(double(imageWidth) * scale).value_or(0));
    const int height = int(TryTruncToInt(double(imageHeight) * scale).value_or(0));
    return {left, top, left + width, top + height};
}

}  // namespace zemplo
