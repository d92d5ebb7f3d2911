/*
 * Holds the switch for the fault mode and the checked conversions from double to 64-bit integer.
 * RaiseFault throws only while the switch is on; with it off, ToInt returns an empty optional for
 * a bad value, which RoundToInt and TruncToInt turn into INT64_MIN.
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

std::optional<std::int64_t> ToInt(double x)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too; casting NaN or an out-of-range value is undefined.
    if (!(x >= -TwoPow63 && x < TwoPow63)) {
        RaiseFault(FaultKind::InvalidOperation);
        return std::nullopt;
    }
    return static_cast<std::int64_t>(x);
}
constexpr std::int64_t IntegerIndefinite = std::numeric_limits<std::int64_t>::min();
}  // namespace

std::optional<std::int64_t> TryRoundToInt(double x) { return ToInt(std::nearbyint(x)); }
std::optional<std::int64_t> TryTruncToInt(double x) { return ToInt(std::trunc(x)); }
std::int64_t RoundToInt(double x) { return TryRoundToInt(x).value_or(IntegerIndefinite); }
std::int64_t TruncToInt(double x) { return TryTruncToInt(x).value_or(IntegerIndefinite); }

}  // namespace zemplo
