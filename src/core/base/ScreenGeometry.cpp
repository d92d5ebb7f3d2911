#include "ScreenGeometry.h"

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
