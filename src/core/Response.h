#pragma once
// The response of the element table: power and level of one element, level of the cascade.
// On the redraw's hot path: no allocation, no exception.

namespace zemplo {

// Decimal logarithm as ln(x) * log10(e); NaN where the logarithm fails (x <= 0).
double SafeLog10(double x) noexcept;

// The squared magnitude of the element in `slot` at frequency f (Hz). A computation that
// faults stops there and returns what it had: 0, or D for second-order kinds.
double ElementPower(int slot, double f) noexcept;

// 10 log10 of the power; an exact zero power reads -999.99 dB.
double ElementLevel(int slot, double f) noexcept;

// The sum of the element levels of slots 2..ElementCount+1; 0.0 dB for an empty table.
double TotalLevel(double f) noexcept;

inline constexpr double ZeroPowerLevel = -999.99;

}  // namespace zemplo
