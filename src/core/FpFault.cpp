/*
 * Holds the one switch that decides whether a failed operation throws or continues, and converts
 * doubles to 64-bit integers under that rule. RaiseFault returns when the switch is off, so its
 * callers need a fallback result.
 */
#include "FpFault.h"

#include <limits>

namespace zemplo {

namespace {
bool faultsOn = false;
}

const char* ArithmeticFault::what() const noexcept
{
    switch (kind_) {
    case FaultKind::InvalidOperation: return "Invalid floating point operation";
    case FaultKind::DivisionByZero: return "Floating point division by zero";
    case FaultKind::Overflow: return "Floating point overflow";
    }
    return "Floating point error";
}

void SetArithmeticFaults(bool on) noexcept { faultsOn = on; }
bool ArithmeticFaultsOn() noexcept { return faultsOn; }

void RaiseFault(FaultKind kind)
{
    if (faultsOn)
        throw ArithmeticFault(kind);
}

namespace {
// Doubles in [-2^63, 2^63) convert; 2^63 itself does not fit.
constexpr double TwoPow63 = 9223372036854775808.0;

std::int64_t ToInt(double x)
{
    // Written as a negated range test so that NaN is caught too; casting such values would be
    // undefined behaviour.
    if (!(x >= -TwoPow63 && x < TwoPow63)) {
        RaiseFault(FaultKind::InvalidOperation);
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(x);
}
}  // namespace

std::int64_t RoundToInt(double x) { return ToInt(std::nearbyint(x)); }
std::int64_t TruncToInt(double x) { return ToInt(std::trunc(x)); }

}  // namespace zemplo
