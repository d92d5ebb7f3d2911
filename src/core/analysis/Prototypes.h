#pragma once
// Low-pass prototypes of the classical approximations, and the special functions they need.
// A prototype is normalised in rad/s: its passband edge is at 1 (W-T: its stopband edge at
// Ws). Plain doubles throughout: nothing here faults, callers check the results are finite.

#include <complex>
#include <vector>

namespace zemplo {

// Poles and zeros of a low-pass prototype of order n. Each conjugate pair is kept once
// (imaginary part > 0); a real pole has imaginary part exactly 0.
struct LowPassPrototype {
    std::vector<std::complex<double>> poles;
    std::vector<double> zeros;  // frequencies of the zero pairs on the imaginary axis, ascending
    double dcGain = 1.0;        // |H(0)| when the passband maximum is 1
    // Where the stopband guaranteed by the approximation itself begins (the elliptic's 1/k,
    // the inverse Chebyshev's ws); 0 where the order alone decides it.
    double stopbandEdge = 0.0;
};

// 10^(dB/10) - 1 without the loss of digits for small dB: the square of the ripple factor.
double RippleSquared(double decibels);

// The exact (real) orders that meet attenuation ap at the passband edge 1 and as at ws.
double ButterworthExactOrder(double ap, double as, double ws);
double ChebyshevExactOrder(double ap, double as, double ws);  // also the inverse Chebyshev's
double EllipticExactOrder(double ap, double as, double ws);

LowPassPrototype ButterworthPrototype(int n, double ap);
LowPassPrototype ChebyshevPrototype(int n, double ap);
// Attenuation exactly as at ws, zeros in the stopband.
LowPassPrototype InverseChebyshevPrototype(int n, double as, double ws);
// Equiripple ap in the passband up to 1, stopband minimum exactly as.
LowPassPrototype EllipticPrototype(int n, double ap, double as);
// The roots of the reverse Bessel polynomial (unit delay at 0 Hz), scaled so that the
// attenuation at 1 is ap.
LowPassPrototype BesselPrototype(int n, double ap);

// The roots of the reverse Bessel polynomial of order n (1..25): one of each conjugate pair
// and the real root, each polished on the polynomial itself.
std::vector<std::complex<double>> BesselRoots(int n);

// The attenuation of the prototype at w (rad/s) in dB, -20 log10 |H(jw)|, with H(0) = dcGain.
double PrototypeAttenuation(const LowPassPrototype& prototype, double w);

// Complete elliptic integral of the first kind K(k), given the complementary modulus
// k' = sqrt(1 - k^2) (so that k near 1 keeps its digits).
double EllipticKFromComplement(double kc);

// Jacobi elliptic functions sn, cn, dn of u for modulus k, complementary modulus kc.
struct JacobiValues {
    double sn, cn, dn;
};
JacobiValues Jacobi(double u, double k, double kc);

// Carlson's symmetric elliptic integral of the first kind R_F(x, y, z).
double CarlsonRF(double x, double y, double z);

}  // namespace zemplo
