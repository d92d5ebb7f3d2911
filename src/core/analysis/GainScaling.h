#pragma once
// Gains for dynamic range: a built cascade clips where one stage's output rises far above the
// input and drowns in noise where it falls far below, so the cascade's gain is spread over its
// sections such that every section's output peaks at 0 dB.

#include <span>
#include <string>

#include "ElementTable.h"

namespace zemplo {

// Rescales the sections' H in order: section k (k < n) takes the positive factor that makes
// the peak over all frequencies (0 Hz and the infinite limit included) of the level at its
// output, the cascade of sections 1..k, exactly 0 dB; the last takes the factor that keeps
// the product of all H, so the cascade's response stays as it was. Signs are kept.
// Returns an empty text, or the reason the cascade cannot be scaled and leaves it as it was:
// no sections, a kind outside 1..8, a value that is not finite, H of 0, Fo, Q (where used) or
// Fn (where used) not positive, or gains whose squares leave the doubles.
std::string DistributeGains(std::span<CascadeElement> sections);

}  // namespace zemplo
