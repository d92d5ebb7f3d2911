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
