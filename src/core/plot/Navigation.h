#pragma once
// Pan and zoom of both plot axes, and the cross-hair readout over the plot.

#include <functional>
#include <optional>
#include <string>

#include "Canvas.h"

namespace zemplo {

// The button's direction: its Tag (1..4), pans swapped when the reverse option is on.
int DirectionCode(int tag, bool reverse);

// The frequency step that sets a logarithmic button's factor 1 + step / lo: the decade at or
// below lo when the range spans a decade, else the power of ten g with 10 <= (hi - lo)/g <= 100.
// Faults where there is none (hi <= lo, NaN); NaN then when faults are off.
double LogStep(double hi, double lo);

struct FrequencyRange {
    double min, max;
};
struct LevelRange {
    double min, max;
};

// The range after a frequency button with direction d, from PlotState's range and scale.
// Faults (a range the step cannot be computed for) come before anything changes.
FrequencyRange FrequencyButton(int d);
LevelRange LevelButton(int d);

// Whether the mouse is in the strip right of the plot, which grows 10 px per element.
bool InRightStrip(int mouseX, int mouseY, int imageWidth);

// Removes the cross-hair lines now on the canvas (drawn again in XOR, they vanish).
void EraseCrossHair(Canvas& canvas);

// Where the readout text goes: the window's label. Told "" when there is no readout.
using ReadoutLabel = std::function<void(const std::string& text)>;

// Moves the cross-hair to column x: erases the old lines and, when x is inside the plot and a
// result is on show, shows the readout text and then draws the vertical line at x and the
// horizontal one at the total level there, returning the text. Nothing (no text, no lines)
// elsewhere. The label is told before the step that can fault (the level's row), so a fault
// keeps it. The pen is left in copy mode and black, and ReadoutBusy cleared, however it ends.
std::optional<std::string> MoveCrossHair(Canvas& canvas, int x, const ReadoutLabel& label = {});

}  // namespace zemplo
