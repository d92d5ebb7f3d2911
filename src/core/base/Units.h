#pragma once
// Constants every layer computes with.

namespace zemplo {

inline constexpr double TwoPi = 6.283185307179586;

}  // namespace zemplo
