#pragma once
// Window placement arithmetic in screen pixels, kept apart from the windowing code so the
// order of the clamps (which decides the result when a window is larger than the area) is tested.

namespace zemplo {

// A rectangle with exclusive right and bottom edges, as the system reports work areas.
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct ScreenPoint {
    int left = 0, top = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// A dialog of width x height centred on `owner`, then clamped into `workArea`: top, bottom,
// left, right in that order, so a dialog larger than the area ends flush with its bottom/right.
ScreenPoint PlaceMessageDialog(ScreenRect owner, int width, int height, ScreenRect workArea);

// Where a tool window whose frame is width x height opens beside its owner's frame: right of
// it, left of it, below, above (aligned with the owner's top or left edge, slid along that
// edge into the area), the first of these that lies wholly inside `workArea`. Where none
// does, the place inside the area that covers least of `keepClear` (the owner's plot). The top edge is clamped last, so the title bar stays reachable even when
// the window is taller than the area.
ScreenPoint PlaceBeside(ScreenRect owner, ScreenRect keepClear, int width, int height, ScreenRect workArea);

}  // namespace zemplo

namespace zemplo {

// The print margins, in millimetres from the paper's edge.
inline constexpr double PrintMarginTop = 20.0;
inline constexpr double PrintMarginLeft = 18.0;

// Where a captured window image goes on the page: from the margin corner, uniformly scaled to
// the printable area's far edges (page less twice the physical offset) less 3 mm, on whichever
// axis runs out first. All in printer pixels; coordinates relative to the printable area.
ScreenRect PrintPlacement(double pixelsPerInch, int offsetX, int offsetY, int pageWidth, int pageHeight,
                          int imageWidth, int imageHeight);

}  // namespace zemplo
