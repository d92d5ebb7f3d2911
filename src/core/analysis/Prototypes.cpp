#include "Prototypes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zemplo {

namespace {

constexpr double Pi = std::numbers::pi;

// acosh(x) for x >= 1 without the loss of digits just above 1.
double AcoshAboveOne(double x)
{
    const double d = x - 1.0;
    return std::log1p(d + std::sqrt(d * (2.0 + d)));
}

// sqrt(1 - x^2) for 0 <= x <= 1, exact in the factors.
double Complement(double x) { return std::sqrt((1.0 - x) * (1.0 + x)); }

double ArithmeticGeometricMean(double a, double b)
{
    for (int i = 0; i < 64 && std::abs(a - b) > 1e-16 * a; ++i) {
        const double mean = 0.5 * (a + b);
        b = std::sqrt(a * b);
        a = mean;
    }
    return 0.5 * (a + b);
}

// Jacobi's theta functions theta2 and theta3 of the nome q (0 <= q <= exp(-pi) here, where
// a few terms reach full precision). theta2 is given without its factor 2 q^(1/4).
struct ThetaSums {
    double theta2Sum, theta3;
};

ThetaSums Theta(double q)
{
    double sum2 = 1.0, sum3 = 1.0;
    double term2 = 1.0, term3 = 1.0;  // q^(m(m+1)) and q^(m^2)
    for (int m = 1; m < 200; ++m) {
        term2 *= std::pow(q, 2.0 * m);
        term3 *= std::pow(q, 2.0 * m - 1.0);
        sum2 += term2;
        sum3 += 2.0 * term3;
        if (term3 < 1e-18 * sum3)
            break;
    }
    return {sum2, sum3};
}

// The modulus k = theta2^2 / theta3^2 of the nome exp(logQ), and K(k) = pi/2 theta3^2.
struct ModulusAndK {
    double k, K;
};

ModulusAndK ModulusOfNome(double logQ)
{
    const ThetaSums t = Theta(std::exp(logQ));
    const double theta2 = 2.0 * std::exp(0.25 * logQ) * t.theta2Sum;
    const double ratio = theta2 / t.theta3;
    return {ratio * ratio, 0.5 * Pi * t.theta3 * t.theta3};
}

using Complex = std::complex<double>;
using LongComplex = std::complex<long double>;

// The reverse Bessel polynomial of order n and its derivative at s, by the three-term
// recurrence theta_k = (2k - 1) theta_(k-1) + s^2 theta_(k-2), which keeps more digits near
// the roots than Horner's scheme on the (large) coefficients.
void ReverseBessel(int n, LongComplex s, LongComplex& value, LongComplex& derivative)
{
    LongComplex previous = 1.0L, previousDerivative = 0.0L;
    LongComplex current = s + 1.0L, currentDerivative = 1.0L;
    if (n == 0) {
        value = previous;
        derivative = previousDerivative;
        return;
    }
    const LongComplex s2 = s * s;
    for (int k = 2; k <= n; ++k) {
        const long double a = 2.0L * k - 1.0L;
        const LongComplex next = a * current + s2 * previous;
        const LongComplex nextDerivative = a * currentDerivative + 2.0L * s * previous + s2 * previousDerivative;
        previous = current;
        previousDerivative = currentDerivative;
        current = next;
        currentDerivative = nextDerivative;
    }
    value = current;
    derivative = currentDerivative;
}

// Double-double numbers (about 32 digits) for the last Newton steps on the Bessel roots:
// the roots near the real axis of the higher orders are ill-conditioned, and long double
// leaves them good to only seven digits at order 25.
struct DoubleDouble {
    double hi = 0.0, lo = 0.0;
};

DoubleDouble Normalised(double hi, double lo)
{
    const double sum = hi + lo;
    return {sum, lo - (sum - hi)};
}

DoubleDouble operator+(DoubleDouble a, DoubleDouble b)
{
    const double sum = a.hi + b.hi;
    const double back = sum - a.hi;
    const double error = (a.hi - (sum - back)) + (b.hi - back);
    return Normalised(sum, error + a.lo + b.lo);
}

DoubleDouble operator-(DoubleDouble a) { return {-a.hi, -a.lo}; }
DoubleDouble operator-(DoubleDouble a, DoubleDouble b) { return a + -b; }

DoubleDouble operator*(DoubleDouble a, DoubleDouble b)
{
    const double product = a.hi * b.hi;
    const double error = std::fma(a.hi, b.hi, -product);
    return Normalised(product, error + (a.hi * b.lo + a.lo * b.hi));
}

struct ComplexDD {
    DoubleDouble re, im;
};

ComplexDD operator+(const ComplexDD& a, const ComplexDD& b) { return {a.re + b.re, a.im + b.im}; }
ComplexDD operator*(const ComplexDD& a, const ComplexDD& b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
ComplexDD operator*(double a, const ComplexDD& b) { return {DoubleDouble{a} * b.re, DoubleDouble{a} * b.im}; }

// One Newton step on the reverse Bessel polynomial in double-double.
void NewtonStep(int n, ComplexDD& s)
{
    ComplexDD previous{{1.0}, {}}, previousDerivative{};
    ComplexDD current = s + ComplexDD{{1.0}, {}}, currentDerivative{{1.0}, {}};
    const ComplexDD s2 = s * s;
    for (int k = 2; k <= n; ++k) {
        const double a = 2.0 * k - 1.0;
        const ComplexDD next = a * current + s2 * previous;
        const ComplexDD nextDerivative = a * currentDerivative + 2.0 * (s * previous) + s2 * previousDerivative;
        previous = current;
        previousDerivative = currentDerivative;
        current = next;
        currentDerivative = nextDerivative;
    }
    const Complex value(current.re.hi + current.re.lo, current.im.hi + current.im.lo);
    const Complex derivative(currentDerivative.re.hi, currentDerivative.im.hi);
    if (derivative == 0.0)
        return;
    const Complex step = value / derivative;
    s.re = s.re - DoubleDouble{step.real()};
    s.im = s.im - DoubleDouble{step.imag()};
}

// |H(jw)| of the prototype with H(0) = 1, as a product of its factors.
double PrototypeMagnitude(const LowPassPrototype& prototype, double w)
{
    double magnitude = 1.0;
    for (const Complex& p : prototype.poles) {
        const double w0Squared = std::norm(p);
        if (p.imag() == 0.0) {
            magnitude *= -p.real() / std::hypot(w, p.real());
        } else {
            const double realPart = w0Squared - w * w;
            const double imagPart = -2.0 * p.real() * w;
            magnitude *= w0Squared / std::hypot(realPart, imagPart);
        }
    }
    for (const double z : prototype.zeros)
        magnitude *= std::abs(z * z - w * w) / (z * z);
    return magnitude;
}

}  // namespace

double RippleSquared(double decibels) { return std::expm1(decibels * (std::numbers::ln10 / 10.0)); }

double ButterworthExactOrder(double ap, double as, double ws)
{
    return (std::log(RippleSquared(as)) - std::log(RippleSquared(ap))) / (2.0 * std::log(ws));
}

double ChebyshevExactOrder(double ap, double as, double ws)
{
    return std::acosh(std::sqrt(RippleSquared(as) / RippleSquared(ap))) / AcoshAboveOne(ws);
}

double EllipticExactOrder(double ap, double as, double ws)
{
    // Degree equation: n = K(k) K'(k1) / (K'(k) K(k1)), k = 1/ws, k1 = eps_p / eps_s.
    const double k = 1.0 / ws;
    const double kc = std::sqrt((ws - 1.0) * (ws + 1.0)) / ws;
    const double k1 = std::sqrt(RippleSquared(ap) / RippleSquared(as));
    return EllipticKFromComplement(kc) * EllipticKFromComplement(k1) /
           (EllipticKFromComplement(k) * EllipticKFromComplement(Complement(k1)));
}

LowPassPrototype ButterworthPrototype(int n, double ap)
{
    LowPassPrototype prototype;
    const double radius = std::pow(RippleSquared(ap), -0.5 / n);
    for (int k = 1; 2 * k - 1 <= n; ++k) {
        const double theta = (2 * k - 1) * Pi / (2 * n);
        if (2 * k - 1 == n)
            prototype.poles.emplace_back(-radius, 0.0);
        else
            prototype.poles.emplace_back(-radius * std::sin(theta), radius * std::cos(theta));
    }
    return prototype;
}

LowPassPrototype ChebyshevPrototype(int n, double ap)
{
    LowPassPrototype prototype;
    const double epsilonSquared = RippleSquared(ap);
    const double a = std::asinh(1.0 / std::sqrt(epsilonSquared)) / n;
    for (int k = 1; 2 * k - 1 <= n; ++k) {
        const double theta = (2 * k - 1) * Pi / (2 * n);
        if (2 * k - 1 == n)
            prototype.poles.emplace_back(-std::sinh(a), 0.0);
        else
            prototype.poles.emplace_back(-std::sinh(a) * std::sin(theta), std::cosh(a) * std::cos(theta));
    }
    // Even orders start the ripple at its bottom.
    prototype.dcGain = n % 2 == 0 ? 1.0 / std::sqrt(1.0 + epsilonSquared) : 1.0;
    return prototype;
}

LowPassPrototype InverseChebyshevPrototype(int n, double as, double ws)
{
    // The reciprocals of the Chebyshev poles for ripple factor 1/eps_s, stopband edge at ws.
    LowPassPrototype prototype;
    const double a = std::asinh(std::sqrt(RippleSquared(as))) / n;
    for (int k = 1; 2 * k - 1 <= n; ++k) {
        const double theta = (2 * k - 1) * Pi / (2 * n);
        if (2 * k - 1 == n) {
            prototype.poles.emplace_back(-ws / std::sinh(a), 0.0);
        } else {
            const Complex chebyshev(-std::sinh(a) * std::sin(theta), -std::cosh(a) * std::cos(theta));
            prototype.poles.push_back(ws / chebyshev);
            prototype.zeros.push_back(ws / std::cos(theta));
        }
    }
    std::sort(prototype.zeros.begin(), prototype.zeros.end());
    prototype.stopbandEdge = ws;
    return prototype;
}

LowPassPrototype EllipticPrototype(int n, double ap, double as)
{
    LowPassPrototype prototype;
    const double epSquared = RippleSquared(ap);
    const double k1 = std::sqrt(epSquared / RippleSquared(as));
    const double k1c = Complement(k1);
    const double bigK1 = EllipticKFromComplement(k1c);
    // K'(k)/K(k) of the selectivity k from the degree equation; its nome and the complementary
    // one give k and k' without cancellation: take the smaller nome for each.
    const double ratio = EllipticKFromComplement(k1) / (n * bigK1);
    double k = 0.0, kc = 0.0, bigK = 0.0;
    if (ratio >= 1.0) {
        const ModulusAndK m = ModulusOfNome(-Pi * ratio);
        k = m.k;
        kc = Complement(k);
        bigK = m.K;
    } else {
        const ModulusAndK m = ModulusOfNome(-Pi / ratio);
        kc = m.k;
        k = Complement(kc);
        bigK = m.K / ratio;
    }

    // v0 = sc^-1(1/eps_p, k1') / (n K1), the imaginary shift that puts the ripple at ap.
    const double sinPhi = 1.0 / std::sqrt(1.0 + epSquared);
    const double cosPhi = std::sqrt(epSquared) * sinPhi;
    const double v0 = sinPhi * CarlsonRF(cosPhi * cosPhi, cosPhi * cosPhi + k1 * k1 * sinPhi * sinPhi, 1.0) / (n * bigK1);
    const JacobiValues shift = Jacobi(v0 * bigK, kc, k);  // of v0 K for the modulus k'

    for (int i = 1; 2 * i <= n; ++i) {
        const double u = double(2 * i - 1) / n;
        const JacobiValues j = Jacobi(u * bigK, k, kc);
        // Zero at 1 / (k cd(uK)).
        prototype.zeros.push_back(j.dn / (k * j.cn));
        // Pole at i cd((u - i v0) K), by the addition theorem of sn, cn, dn.
        const Complex cn(j.cn * shift.cn, j.sn * j.dn * shift.sn * shift.dn);
        const Complex dn(j.dn * shift.cn * shift.dn, k * k * j.sn * j.cn * shift.sn);
        const Complex pole = Complex(0.0, 1.0) * cn / dn;
        prototype.poles.emplace_back(-std::abs(pole.real()), std::abs(pole.imag()));
    }
    if (n % 2 == 1)
        prototype.poles.emplace_back(-shift.sn / shift.cn, 0.0);
    std::sort(prototype.zeros.begin(), prototype.zeros.end());
    prototype.dcGain = n % 2 == 0 ? 1.0 / std::sqrt(1.0 + epSquared) : 1.0;
    prototype.stopbandEdge = 1.0 / k;
    return prototype;
}

std::vector<std::complex<double>> BesselRoots(int n)
{
    // Aberth's simultaneous iteration in long double from points on a left half circle whose
    // radius is the roots' geometric mean, then Newton steps on each root alone in
    // double-double.
    long double constant = 1.0L;  // theta_n(0) = (2n - 1)!!
    for (int k = 2; k <= n; ++k)
        constant *= 2.0L * k - 1.0L;
    const long double radius = std::pow(constant, 1.0L / n);
    std::vector<LongComplex> roots(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        roots[k] = std::polar(radius, static_cast<long double>(Pi / 2 + (2 * k + 1) * Pi / (2 * n)));

    long double previousStep = 1.0L;
    for (int iteration = 0; iteration < 500; ++iteration) {
        long double largestStep = 0.0L;
        for (int i = 0; i < n; ++i) {
            LongComplex value, derivative;
            ReverseBessel(n, roots[i], value, derivative);
            if (value == 0.0L)
                continue;
            const LongComplex ratio = value / derivative;
            LongComplex repulsion = 0.0L;
            for (int j = 0; j < n; ++j)
                if (j != i)
                    repulsion += 1.0L / (roots[i] - roots[j]);
            const LongComplex step = ratio / (1.0L - ratio * repulsion);
            roots[i] -= step;
            largestStep = std::max(largestStep, std::abs(step) / std::abs(roots[i]));
        }
        // Converged, or down to the noise of long double near the ill-conditioned roots: the
        // double-double steps below take it from there.
        if (largestStep < 1e-12L || (largestStep < 1e-4L && largestStep > 0.5L * previousStep))
            break;
        previousStep = largestStep;
    }
    std::vector<std::complex<double>> result;
    for (const LongComplex& root : roots) {
        const double re0 = static_cast<double>(root.real()), im0 = static_cast<double>(root.imag());
        ComplexDD polished{Normalised(re0, static_cast<double>(root.real() - re0)),
                           Normalised(im0, static_cast<double>(root.imag() - im0))};
        for (int step = 0; step < 4; ++step)
            NewtonStep(n, polished);
        const double re = polished.re.hi + polished.re.lo, im = polished.im.hi + polished.im.lo;
        if (std::abs(im) <= 1e-9 * std::abs(re))
            result.emplace_back(re, 0.0);  // the real root of an odd order
        else if (im > 0.0)
            result.emplace_back(re, im);
    }
    return result;
}

double PrototypeAttenuation(const LowPassPrototype& prototype, double w)
{
    return -20.0 * std::log10(prototype.dcGain * PrototypeMagnitude(prototype, w));
}

LowPassPrototype BesselPrototype(int n, double ap)
{
    LowPassPrototype prototype;
    prototype.poles = BesselRoots(n);
    // The attenuation rises monotonically: bracket the frequency of ap, then bisect it.
    double low = 0.0, high = 1.0;
    while (PrototypeAttenuation(prototype, high) < ap && high < 1e300) {
        low = high;
        high *= 2.0;
    }
    for (int i = 0; i < 200 && high - low > 1e-16 * high; ++i) {
        const double middle = 0.5 * (low + high);
        (PrototypeAttenuation(prototype, middle) < ap ? low : high) = middle;
    }
    const double edge = 0.5 * (low + high);
    for (Complex& pole : prototype.poles)
        pole /= edge;
    return prototype;
}

double EllipticKFromComplement(double kc) { return 0.5 * Pi / ArithmeticGeometricMean(1.0, kc); }

JacobiValues Jacobi(double u, double k, double kc)
{
    // Descending Landen transformation (the AGM of 1 and k'), then back up the phases.
    constexpr int MaxSteps = 40;
    double a[MaxSteps + 1], c[MaxSteps + 1];
    a[0] = 1.0;
    c[0] = k;
    double b = kc;
    int steps = 0;
    while (steps < MaxSteps && std::abs(c[steps]) > 1e-17 * a[steps]) {
        a[steps + 1] = 0.5 * (a[steps] + b);
        c[steps + 1] = 0.5 * (a[steps] - b);
        b = std::sqrt(a[steps] * b);
        ++steps;
    }
    double phi = std::ldexp(a[steps] * u, steps);
    double above = phi;
    for (int i = steps; i >= 1; --i) {
        above = phi;
        phi = 0.5 * (phi + std::asin(c[i] / a[i] * std::sin(phi)));
    }
    const double sn = std::sin(phi), cn = std::cos(phi);
    const double dn = steps == 0 ? std::sqrt(1.0 - k * k * sn * sn) : cn / std::cos(above - phi);
    return {sn, cn, dn};
}

double CarlsonRF(double x, double y, double z)
{
    for (int i = 0; i < 100; ++i) {
        const double mean = (x + y + z) / 3.0;
        const double dx = 1.0 - x / mean, dy = 1.0 - y / mean, dz = 1.0 - z / mean;
        if (std::max({std::abs(dx), std::abs(dy), std::abs(dz)}) < 1e-4) {
            const double e2 = dx * dy - dz * dz, e3 = dx * dy * dz;
            return (1.0 - e2 / 10.0 + e3 / 14.0 + e2 * e2 / 24.0 - 3.0 * e2 * e3 / 44.0) / std::sqrt(mean);
        }
        const double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
        const double lambda = sx * sy + sx * sz + sy * sz;
        x = 0.25 * (x + lambda);
        y = 0.25 * (y + lambda);
        z = 0.25 * (z + lambda);
    }
    return std::nan("");
}

}  // namespace zemplo
