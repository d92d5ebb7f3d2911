#pragma once
// The arithmetic-fault mode. Until SetArithmeticFaults(true) (the last step of start-up)
// every operation gives its IEEE default result. From then on an invalid operation,
// a division by zero or an overflow throws ArithmeticFault at the operation itself,
// which abandons the running event handler; the UI's guard reports it once.
// Denormals, underflow and inexact results stay silent always.
//
// No hardware traps: the checks are explicit, so Qt's own arithmetic never trips them,
// and testing or comparing NaN never faults.

#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>

namespace zemplo {

enum class FaultKind { InvalidOperation, DivisionByZero, Overflow };

class ArithmeticFault : public std::exception {
public:
    explicit ArithmeticFault(FaultKind kind) noexcept : kind_(kind) {}
    FaultKind kind() const noexcept { return kind_; }
    const char* what() const noexcept override;

private:
    FaultKind kind_;
};

void SetArithmeticFaults(bool on) noexcept;
bool ArithmeticFaultsOn() noexcept;

// Raises `kind` when faults are on; otherwise returns and the caller keeps the IEEE result.
void RaiseFault(FaultKind kind);

// Whether one IEEE operation a op b = result raised an invalid operation (a NaN out of
// non-NaN operands) or an overflow or division by zero (an infinity out of finite operands).
inline bool FaultingResult(double result, double a, double b = 0.0)
{
    if (std::isnan(result))
        return !std::isnan(a) && !std::isnan(b);
    return std::isinf(result) && std::isfinite(a) && std::isfinite(b);
}

// Raises the fault of one IEEE operation's outcome, if it has one. Returns `result`.
inline double CheckResult(double result, double a, double b = 0.0)
{
    if (FaultingResult(result, a, b))
        RaiseFault(std::isnan(result) ? FaultKind::InvalidOperation : FaultKind::Overflow);
    return result;
}

inline double Add(double a, double b) { return CheckResult(a + b, a, b); }
inline double Sub(double a, double b) { return CheckResult(a - b, a, b); }
inline double Mul(double a, double b) { return CheckResult(a * b, a, b); }

inline double Div(double a, double b)
{
    if (b == 0.0 && std::isfinite(a) && a != 0.0)
        RaiseFault(FaultKind::DivisionByZero);
    return CheckResult(a / b, a, b);
}

inline double Sqrt(double x) { return CheckResult(std::sqrt(x), x); }

// Natural and decimal logarithm: log of 0 is a division by zero, of a negative number invalid.
inline double Ln(double x)
{
    if (x == 0.0)
        RaiseFault(FaultKind::DivisionByZero);
    return CheckResult(std::log(x), x);
}

inline double Log10(double x)
{
    if (x == 0.0)
        RaiseFault(FaultKind::DivisionByZero);
    return CheckResult(std::log10(x), x);
}

inline double Exp(double x) { return CheckResult(std::exp(x), x); }
inline double Pow(double x, double y) { return CheckResult(std::pow(x, y), x, y); }

// Conversions to a 64-bit integer: NaN or a value outside the int64 range is invalid.
// The checked forms give nothing then, so no caller can compute with a made-up integer.
std::optional<std::int64_t> TryRoundToInt(double x);  // to nearest, ties to even
std::optional<std::int64_t> TryTruncToInt(double x);  // toward zero

// The same with the IEEE default, the "integer indefinite" INT64_MIN, for an invalid value:
// only for results that are compared or switched on, never for arithmetic (INT64_MIN * 5
// or INT64_MIN - 6 is undefined).
std::int64_t RoundToInt(double x);
std::int64_t TruncToInt(double x);

// A double that checks every arithmetic operation, so formulas read as written and still
// fault at the operation that fails. Each operator is exactly one IEEE operation.
struct Real {
    double v = 0.0;
    constexpr Real() = default;
    constexpr Real(double value) : v(value) {}  // NOLINT: implicit by design
    constexpr operator double() const { return v; }  // NOLINT
};

inline Real operator+(Real a, Real b) { return Add(a.v, b.v); }
inline Real operator-(Real a, Real b) { return Sub(a.v, b.v); }
inline Real operator*(Real a, Real b) { return Mul(a.v, b.v); }
inline Real operator/(Real a, Real b) { return Div(a.v, b.v); }
inline Real operator-(Real a) { return -a.v; }
inline Real operator+(Real a, double b) { return Add(a.v, b); }
inline Real operator-(Real a, double b) { return Sub(a.v, b); }
inline Real operator*(Real a, double b) { return Mul(a.v, b); }
inline Real operator/(Real a, double b) { return Div(a.v, b); }
inline Real operator+(double a, Real b) { return Add(a, b.v); }
inline Real operator-(double a, Real b) { return Sub(a, b.v); }
inline Real operator*(double a, Real b) { return Mul(a, b.v); }
inline Real operator/(double a, Real b) { return Div(a, b.v); }
inline Real Sqrt(Real x) { return Sqrt(x.v); }

}  // namespace zemplo
