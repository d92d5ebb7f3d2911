// Synthesis against references computed here (closed-form poles, the order formulas, the
// closed-form elliptic rational functions of orders 2 and 3) and published tables (Bessel),
// and every cascade checked through the element table as the plot evaluates it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "CalculatorTesting.h"
#include "CascadePeaks.h"
#include "ElementTable.h"
#include "Prototypes.h"
#include "Response.h"
#include "Synthesis.h"

namespace zemplo {
namespace {

constexpr double Pi = std::numbers::pi;
// As Ap this makes the ripple factor exactly 1 up to rounding, so Butterworth poles then lie on
// the unit circle and the passband edge is the -3 dB point.
constexpr double HalfPower = 3.0102999566398120;  // 10 log10(2)

using enum FilterType;
// Both enumerations have an Other, so a second using enum would clash with the first. A bare Other
// below is the filter type's; the characteristic's is written out in full.
constexpr Approximation Butterworth = Approximation::Butterworth, Chebyshev = Approximation::Chebyshev,
                        InverseChebyshev = Approximation::InverseChebyshev, Elliptic = Approximation::Elliptic,
                        Bessel = Approximation::Bessel;

// The enumerators count from 1, hence the subtraction: W-W is 1 and reads Names[0]. The argument
// must be a named enumerator, as 0 has no entry.
const char* Name(Approximation a)
{
    static const char* const Names[] = {"W-W", "T-W", "W-T", "T-T", "Bessel", "Other"};
    return Names[static_cast<int>(a) - 1];
}

const char* Name(FilterType t)
{
    static const char* const Names[] = {"LPF", "HPF", "BPF", "BEF", "Equalizer", "Normalized LPF", "Other"};
    return Names[static_cast<int>(t) - 1];
}

// Band types are centred on 10 kHz, the others have their corner at 1 kHz. The bandwidth is that
// of the passband edges: 2 kHz for a band-pass, 4 kHz for a band-stop. Order 0 leaves Synthesize
// to find the smallest order that meets As at Ws; a positive order is forced and need not meet As.
SynthesisRequirements Requirements(FilterType type, Approximation approximation, double ap, double as, double ws,
                                   int order = 0)
{
    SynthesisRequirements r;
    r.type = type;
    r.approximation = approximation;
    r.ap = ap;
    r.as = as;
    r.ws = ws;
    r.frequency = type == BandPass || type == BandStop ? 10e3 : 1e3;
    r.bandwidth = type == BandPass ? 2e3 : type == BandStop ? 4e3 : 0.0;
    r.order = order;
    return r;
}

// A refusal is recorded as a test failure but does not stop the test: the caller goes on with a
// default cascade. Tests that index sections directly therefore assert the section count first, or
// they could read past the end.
SynthesisCascade Designed(const SynthesisRequirements& r)
{
    const SynthesisResult result = Synthesize(r);
    EXPECT_TRUE(result.cascade.has_value()) << result.error;
    EXPECT_EQ(result.error, "");
    return result.cascade.value_or(SynthesisCascade{});
}

// TotalLevel takes no cascade: it measures whatever the global element table holds. Load has to
// run before Attenuation, TotalLevel or Sweep, and a second Load in the same test replaces the
// first design.
class SynthesisTest : public zemplo::testing::CalculatorStateTest {
protected:
    // The cascade into the element table and its derived tables, as a redraw prepares them.
    static void Load(const SynthesisCascade& cascade)
    {
        // The derived tables come from the element table, so the write has to precede their
        // preparation; the other way round, the levels would belong to the previous design.
        WriteCascade(cascade, ElementTable);
        PrepareDerivedTables();
    }
    // Turns a level in dB into a positive loss, so it compares directly with Ap and As.
    static double Attenuation(double f) { return -TotalLevel(f); }
};

// Pole pairs of a normalised low-pass as (w0, Q), first-order poles with Q 0, sorted.
std::vector<std::pair<double, double>> PoleSections(const SynthesisCascade& c)
{
    // Sections hold fo in hertz while the reference poles are in rad/s, hence the factor 2 pi. The
    // Qs within one of the prototypes compared here all differ, so sorting by Q lines up both
    // lists whatever order they were built in.
    std::vector<std::pair<double, double>> poles;
    for (const SynthesisSection& s : c.sections)
        poles.push_back({s.fo * 2 * Pi, s.q});
    std::sort(poles.begin(), poles.end(), [](auto a, auto b) { return a.second < b.second; });
    return poles;
}

// The pole frequency is compared relatively. Q is compared relatively above 1 and absolutely below
// it, because a first-order pole has Q 0 and a purely relative tolerance would shrink to nothing
// there.
void ExpectPoles(std::vector<std::pair<double, double>> expected, const SynthesisCascade& c, double tolerance)
{
    std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return a.second < b.second; });
    const auto actual = PoleSections(c);
    // Stops the index loop from running past the shorter list. The assertion returns from this
    // helper alone, so the calling test continues with its next order.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, tolerance * expected[i].first) << "section " << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, tolerance * std::max(expected[i].second, 1.0))
            << "section " << i;
    }
}

// The squared ripple factor: an attenuation of db means 1 + eps^2 = 10^(db/10). 3.0103 dB gives 1
// and 40 dB gives 9999. It serves for Ap and As alike, and the ratio of the two sets the order.
double Ripple(double db) { return std::pow(10.0, db / 10.0) - 1.0; }

TEST_F(SynthesisTest, ButterworthAndChebyshevPolesAreTheClosedForms)
{
    for (const double ap : {HalfPower, 0.5, 0.1, 2.0}) {
        for (int n = 1; n <= 9; ++n) {
            SCOPED_TRACE("Ap " + std::to_string(ap) + " order " + std::to_string(n));
            const double eps = std::sqrt(Ripple(ap));
            std::vector<std::pair<double, double>> butterworth, chebyshev;
            // The Chebyshev poles lie on an ellipse with half-axes sinh(a) and cosh(a). A smaller
            // ripple makes a larger, which moves the poles away from the imaginary axis.
            const double a = std::asinh(1.0 / eps) / n;
            // Visits one pole of each conjugate pair, with theta measured from the imaginary axis
            // up to 90 degrees. For n = 3, k = 1 gives 30 degrees, a pair, and k = 2 gives 90
            // degrees, the real pole; for n = 2 the loop ends after k = 1 at 45 degrees.
            for (int k = 1; 2 * k - 1 <= n; ++k) {
                const double theta = (2 * k - 1) * Pi / (2 * n);
                // The radius where eps^2 w^(2n) reaches 1. It is chosen so that the attenuation is
                // exactly Ap at w = 1 rather than 3 dB there; with eps = 1 it is 1 for any order.
                const double w0 = std::pow(eps, -1.0 / n);
                const double sigma = std::sinh(a) * std::sin(theta), omega = std::cosh(a) * std::cos(theta);
                // The real pole is recognised by integers. At theta = pi/2 the computed cosine is
                // about 6e-17, not 0, so a comparison on omega would miss it.
                if (2 * k - 1 == n) {
                    butterworth.push_back({w0, 0.0});
                    chebyshev.push_back({sigma, 0.0});
                } else {
                    // Q is w0 / (2 sigma) with sigma = w0 sin(theta), so the radius cancels. For n
                    // = 2 theta is 45 degrees and Q is 0.7071.
                    butterworth.push_back({w0, 1.0 / (2.0 * std::sin(theta))});
                    const double radius = std::hypot(sigma, omega);
                    chebyshev.push_back({radius, radius / (2.0 * sigma)});
                }
            }
            // The order is forced, so As = 100 and Ws = 2 play no part in the reference: an order
            // 1 could never lose 100 dB at Ws = 2, and it is still designed.
            ExpectPoles(butterworth, Designed(Requirements(NormalizedLowPass, Butterworth, ap, 100, 2, n)), 1e-12);
            ExpectPoles(chebyshev, Designed(Requirements(NormalizedLowPass, Chebyshev, ap, 100, 2, n)), 1e-12);
        }
    }
}

TEST_F(SynthesisTest, InverseChebyshevPolesAndZerosAreTheClosedForms)
{
    for (const double ws : {1.5, 3.0}) {
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE("Ws " + std::to_string(ws) + " order " + std::to_string(n));
            const double as = 50.0;
            // Reciprocals of the Chebyshev poles for the ripple factor 1/eps_s, scaled to Ws.
            const double a = std::asinh(std::sqrt(Ripple(as))) / n;
            std::vector<std::pair<double, double>> poles;
            std::vector<double> zeros;
            for (int k = 1; 2 * k - 1 <= n; ++k) {
                const double theta = (2 * k - 1) * Pi / (2 * n);
                const double sigma = std::sinh(a) * std::sin(theta), omega = std::cosh(a) * std::cos(theta);
                const double radius = std::hypot(sigma, omega);
                // Taking the reciprocal of a pole inverts its radius but keeps its angle, so Q is
                // the same as that of the Chebyshev pole and only the frequency changes to Ws /
                // radius.
                poles.push_back({ws / radius, 2 * k - 1 == n ? 0.0 : radius / (2.0 * sigma)});
                // The transmission zeros sit at or beyond the stopband edge: for n = 2 and Ws =
                // 1.5, 1.5 / cos(45 degrees) = 2.1213. The real pole of an odd order has its zero
                // at infinity, so nothing is added for it.
                if (2 * k - 1 != n)
                    zeros.push_back(ws / std::cos(theta));
            }
            const SynthesisCascade c = Designed(Requirements(NormalizedLowPass, InverseChebyshev, 0.5, as, ws, n));
            ExpectPoles(poles, c, 1e-12);
            std::vector<double> fn;
            // Picks the sections that have a finite zero. An odd order also holds a first-order
            // section, which has no counterpart in the reference zeros.
            for (const SynthesisSection& s : c.sections)
                if (s.kind == SecondOrderNotch)
                    fn.push_back(s.fn * 2 * Pi);
            std::sort(fn.begin(), fn.end());
            std::sort(zeros.begin(), zeros.end());
            ASSERT_EQ(fn.size(), zeros.size());
            for (std::size_t i = 0; i < fn.size(); ++i)
                EXPECT_NEAR(fn[i], zeros[i], 1e-12 * zeros[i]);
        }
    }
}

TEST_F(SynthesisTest, BesselMatchesPublishedTables)
{
    // Roots of the reverse Bessel polynomials (unit delay), as the tables print them.
    struct RootRow {
        // The rows list one root of each conjugate pair, the one with imag >= 0, so order 3 has
        // two entries: the real root and one complex root.
        int n;
        std::vector<std::complex<double>> roots;
    };
    const RootRow rootRows[] = {
        {2, {{-1.5, 0.866025}}},
        {3, {{-2.322185, 0.0}, {-1.838907, 1.754381}}},
        {4, {{-2.896211, 0.867234}, {-2.103789, 2.657418}}},
        {5, {{-3.646739, 0.0}, {-3.351956, 1.742661}, {-2.324674, 3.571023}}},
    };
    for (const RootRow& row : rootRows) {
        SCOPED_TRACE(row.n);
        std::vector<std::complex<double>> roots = BesselRoots(row.n);
        // Ascending imaginary part puts the real root first and matches the order of the rows. The
        // count check that follows keeps the loop inside both lists.
        std::sort(roots.begin(), roots.end(), [](auto a, auto b) { return a.imag() < b.imag(); });
        ASSERT_EQ(roots.size(), row.roots.size());
        for (std::size_t i = 0; i < roots.size(); ++i) {
            // The tables print six decimals, so a correct root can differ from them by up to 5e-7.
            EXPECT_NEAR(roots[i].real(), row.roots[i].real(), 1e-6);
            EXPECT_NEAR(roots[i].imag(), row.roots[i].imag(), 1e-6);
        }
    }

    // Sections normalised to the -3 dB frequency, as 1 + a s (+ b s^2), to four decimals.
    struct SectionRow {
        int n;
        std::vector<std::pair<double, double>> ab;  // ascending Q; b = 0 for the real pole
    };
    const SectionRow sectionRows[] = {
        {2, {{1.3617, 0.6180}}},
        {3, {{0.7560, 0.0}, {0.9996, 0.4772}}},
        {4, {{1.3397, 0.4889}, {0.7743, 0.3890}}},
        {5, {{0.6656, 0.0}, {1.1402, 0.4128}, {0.6216, 0.3245}}},
        {6, {{1.2217, 0.3887}, {0.9686, 0.3505}, {0.5131, 0.2756}}},
    };
    for (const SectionRow& row : sectionRows) {
        SCOPED_TRACE(row.n);
        // The order is forced, so As has no more to do than lie above Ap: 3.1 is just over the
        // half-power 3.0103. That Ap puts the -3 dB frequency at 1 rad/s, which is the
        // normalisation the rows use.
        const SynthesisCascade c = Designed(Requirements(NormalizedLowPass, Bessel, HalfPower, 3.1, 2, row.n));
        ASSERT_EQ(c.sections.size(), row.ab.size());
        for (std::size_t i = 0; i < c.sections.size(); ++i) {
            const SynthesisSection& s = c.sections[i];
            const double w0 = s.fo * 2 * Pi;
            const bool pair = s.kind == SecondOrderLowPass;
            // A pair has the denominator 1 + s / (w0 Q) + s^2 / w0^2, which gives a and b. Order 2
            // with a = 1.3617 and b = 0.6180 is w0 = 1.2720 and Q = 0.5773. The tolerance is a
            // little over half a unit of the fourth decimal. Sections are compared by position, so
            // this also relies on the cascade being in ascending Q.
            EXPECT_NEAR(pair ? 1.0 / (w0 * s.q) : 1.0 / w0, row.ab[i].first, 6e-5) << "section " << i;
            EXPECT_NEAR(pair ? 1.0 / (w0 * w0) : 0.0, row.ab[i].second, 6e-5) << "section " << i;
        }
    }
}

TEST_F(SynthesisTest, BesselRootsReproduceThePolynomialUpToOrder25)
{
    // Coefficients (2n - k)! / (2^(n-k) k! (n-k)!) against the product of the root factors,
    // whose terms are all positive (left half plane), so the product keeps its digits.
    for (int n = 1; n <= MaxBesselOrder; ++n) {
        SCOPED_TRACE(n);
        // Coefficients are held in ascending powers of s, starting from the constant polynomial 1.
        std::vector<double> product{1.0};
        const std::vector<std::complex<double>> roots = BesselRoots(n);
        for (const std::complex<double>& p : roots) {
            // A real root p gives s - p; a complex one stands for its pair and gives s^2 - 2 Re(p)
            // s + |p|^2, std::norm being the squared magnitude. The order 2 root -1.5 + 0.866j
            // gives 3 + 3s + s^2. The real root must have an imaginary part of exactly 0, or it
            // would be counted as a pair and the degree would come out one too high.
            const std::vector<double> factor = p.imag() == 0.0 ? std::vector<double>{-p.real(), 1.0}
                                                               : std::vector<double>{std::norm(p), -2.0 * p.real(), 1.0};
            // Multiplying polynomials convolves their coefficients, and the degrees add, so the
            // new length is the sum of both lengths less one.
            std::vector<double> next(product.size() + factor.size() - 1, 0.0);
            for (std::size_t i = 0; i < product.size(); ++i)
                for (std::size_t j = 0; j < factor.size(); ++j)
                    next[i + j] += product[i] * factor[j];
            product = next;
        }
        ASSERT_EQ(product.size(), std::size_t(n + 1));
        // Runs downwards from the leading coefficient. For n = 2 it gives 1, then 1 * 2 * 3 / 2 =
        // 3, then 3 * 1 * 4 / 4 = 3, the product above. The step after k = 0 yields 0 and is not
        // used.
        long double coefficient = 1.0L;  // of s^n; c(k-1) = c(k) k (2n - k + 1) / (2 (n - k + 1))
        for (int k = n; k >= 0; --k) {
            // Compared as a ratio because the coefficients differ enormously in size: the constant
            // term for order 25 is about 5.8e31 while the leading one is 1.
            EXPECT_NEAR(product[k] / double(coefficient), 1.0, 1e-12) << "s^" << k;
            coefficient = coefficient * k * (2.0L * n - k + 1.0L) / (2.0L * (n - k + 1.0L));
        }
    }
}

TEST_F(SynthesisTest, EllipticOrderTwoAndThreeAreTheClosedFormRationalFunctions)
{
    // R2(xi, x) = ((t + 1) x^2 - 1) / ((t - 1) x^2 + 1), t = sqrt(1 - 1/xi^2), whose
    // discrimination R2(xi, xi) = (1 + t) / (1 - t) equals eps_s / eps_p for the design.
    // R3(xi, x) = x (1 - xp^2)(x^2 - xz^2) / ((1 - xz^2)(x^2 - xp^2)) with
    // G = sqrt(4 xi^2 + (4 xi^2 (xi^2 - 1))^(2/3)),
    // xp^2 = 2 xi^2 sqrt(G) / (sqrt(8 xi^2 (xi^2 + 1) + 12 G xi^2 - G^3) - sqrt(G^3)), xz^2 = xi^2 / xp^2.
    const auto r3Poles = [](double xi) {
        const double xi2 = xi * xi;
        const double g = std::sqrt(4 * xi2 + std::cbrt(std::pow(4 * xi2 * (xi2 - 1), 2.0)));
        const double xp2 = 2 * xi2 * std::sqrt(g) / (std::sqrt(8 * xi2 * (xi2 + 1) + 12 * g * xi2 - g * g * g) - std::sqrt(g * g * g));
        return std::pair{xp2, xi2 / xp2};
    };
    // The factors in 1 - xp2 and 1 - xz2 scale R3 to 1 at x = 1, so the attenuation at the
    // passband edge is exactly Ap. At x = xi it is the discrimination.
    const auto r3 = [&](double xi, double x) {
        const auto [xp2, xz2] = r3Poles(xi);
        return x * (1 - xp2) * (x * x - xz2) / ((1 - xz2) * (x * x - xp2));
    };
    const std::pair<double, double> rows[] = {{0.5, 40}, {1, 30}, {0.1, 60}, {3, 70}};
    for (const auto& [ap, as] : rows) {
        SCOPED_TRACE("Ap " + std::to_string(ap) + " As " + std::to_string(as));
        // The discrimination is eps_s / eps_p. For Ap 0.5 and As 40 it is 99.995 / 0.3493, about
        // 286.
        const double ep = std::sqrt(Ripple(ap)), discrimination = std::sqrt(Ripple(as)) / ep;

        // With the order forced, Ap and As fix the whole filter and the stopband edge falls where
        // it must, so Ws = 10 does not enter the reference.
        const SynthesisCascade two = Designed(Requirements(NormalizedLowPass, Elliptic, ap, as, 10, 2));
        ASSERT_EQ(two.sections.size(), 1u);
        // Solves (1 + t) / (1 - t) = discrimination for t. A discrimination of 286 gives t of
        // about 0.993.
        const double t = (discrimination - 1) / (discrimination + 1);
        const std::complex<double> j(0, 1);
        // The poles are where 1 + eps_p^2 R2^2 = 0, hence R2 = j / eps_p. R2 is a ratio of two
        // terms linear in x^2, so that equation is solved for x^2 directly.
        const std::complex<double> x2 = (1.0 + j / ep) / ((t + 1) - j * (t - 1) / ep);  // R2 = j / eps_p
        // s = j x makes s^2 = -x^2. The principal square root has a real part of 0 or more, so
        // negating it picks the stable pole.
        const std::complex<double> pole = -std::sqrt(-x2);  // s = j x, in the left half plane
        const double w0 = std::abs(pole);
        const SynthesisSection& s = two.sections[0];
        EXPECT_EQ(s.kind, SecondOrderNotch);
        EXPECT_NEAR(s.fo * 2 * Pi, w0, 1e-10 * w0);
        EXPECT_NEAR(s.q, w0 / (2 * std::abs(pole.real())), 1e-10 * s.q);
        // The notch is where the denominator of R2 vanishes: (t - 1) x^2 + 1 = 0.
        EXPECT_NEAR(s.fn * 2 * Pi, 1 / std::sqrt(1 - t), 1e-10 * s.fn * 2 * Pi);
        Load(two);
        // R2 is -1 at x = 0, so an even order starts at the bottom of its ripple, Ap below the
        // maximum.
        EXPECT_NEAR(TotalLevel(0.0), -ap, 1e-9);
        EXPECT_NEAR(TotalLevel(1 / std::sqrt(1 + t) / (2 * Pi)), 0.0, 1e-9);  // the reflection zero

        // Order 3: find xi from R3(xi, xi) = eps_s / eps_p by bisection.
        double low = 1.0 + 1e-12, high = 1e3;
        // R3(xi, xi) grows with xi, so low stays on the side below the target. The geometric mean
        // halves the interval on a logarithmic scale, which suits a range from 1 to 1000; 200
        // halvings go beyond what a double can resolve.
        for (int i = 0; i < 200; ++i) {
            const double middle = std::sqrt(low * high);
            (r3(middle, middle) < discrimination ? low : high) = middle;
        }
        const auto [xp2, xz2] = r3Poles(low);
        const SynthesisCascade three = Designed(Requirements(NormalizedLowPass, Elliptic, ap, as, 10, 3));
        ASSERT_EQ(three.sections.size(), 2u);
        // The real pole has Q 0 and so comes first in ascending Q.
        EXPECT_EQ(three.sections[0].kind, FirstOrderLowPass);
        EXPECT_EQ(three.sections[1].kind, SecondOrderNotch);
        EXPECT_NEAR(three.sections[1].fn * 2 * Pi, std::sqrt(xp2), 1e-9 * std::sqrt(xp2));
        Load(three);
        // R3 contains the factor x and vanishes at 0, so an odd order starts at the 0 dB maximum.
        // The zero xz, checked next, is the other frequency without loss.
        EXPECT_NEAR(TotalLevel(0.0), 0.0, 1e-9);
        EXPECT_NEAR(TotalLevel(std::sqrt(xz2) / (2 * Pi)), 0.0, 1e-9);
        EXPECT_NEAR(Attenuation(1 / (2 * Pi)), ap, 1e-9);
        EXPECT_NEAR(Attenuation(low / (2 * Pi)), as, 1e-7);  // the stopband starts at xi
    }
}

TEST_F(SynthesisTest, OrdersAreTheOrderFormulas)
{
    struct Row {
        double ap, as, ws;
        int butterworth, chebyshev, elliptic;
    };
    // The columns are Ap, As, Ws and then the expected Butterworth, Chebyshev and elliptic orders.
    // Several orders are too large for the table on purpose, to reach the refusals below.
    const Row rows[] = {
        {3.0103, 40, 2, 7, 5, 3},    {0.5, 60, 3, 8, 5, 4},     {1, 30, 1.3, 16, 7, 4},
        {0.5, 40, 2, 9, 5, 4},       {0.1, 60, 1.5, 22, 10, 7}, {3, 50, 1.2, 32, 11, 6},
        {0.5, 60, 1.5, 20, 9, 6},    {1, 80, 3, 9, 7, 5},       {0.1, 80, 1.2, 61, 19, 10},
        {1, 60, 1.05, 156, 27, 10},  {2, 30, 3, 4, 3, 3},       {0.01, 100, 1.1, 153, 35, 15},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("Ap " + std::to_string(row.ap) + " As " + std::to_string(row.as) + " Ws " + std::to_string(row.ws));
        // The formulas, with the standard library's complete elliptic integral.
        const double d = Ripple(row.as) / Ripple(row.ap);
        // k is the selectivity modulus and k1 the discrimination modulus. The elliptic order is a
        // ratio of the complete integrals of these two and of their complements.
        const double k = 1 / row.ws, k1 = 1 / std::sqrt(d);
        const auto bigK = [](double m) { return std::comp_ellint_1(m); };
        // The first row has d = 9999, so the Butterworth value is 9.2102 / 1.3863 = 6.64 and
        // rounds up to 7. Its Chebyshev value is 5.2983 / 1.3170 = 4.02, which already needs 5.
        // These lines check the table's own numbers before the synthesis is compared with them.
        EXPECT_EQ(std::ceil(std::log(d) / (2 * std::log(row.ws))), row.butterworth);
        EXPECT_EQ(std::ceil(std::acosh(std::sqrt(d)) / std::acosh(row.ws)), row.chebyshev);
        EXPECT_EQ(std::ceil(bigK(k) * bigK(std::sqrt(1 - k1 * k1)) / (bigK(std::sqrt(1 - k * k)) * bigK(k1))), row.elliptic);

        // The inverse Chebyshev has the same order formula as the Chebyshev, so the two share a
        // column.
        const std::pair<Approximation, int> expected[] = {
            {Butterworth, row.butterworth}, {Chebyshev, row.chebyshev}, {InverseChebyshev, row.chebyshev}, {Elliptic, row.elliptic}};
        for (const auto& [approximation, order] : expected) {
            SCOPED_TRACE(Name(approximation));
            const SynthesisResult low = Synthesize(Requirements(LowPass, approximation, row.ap, row.as, row.ws));
            // A low-pass pairs its poles, so order n takes n / 2 sections rounded up. Order 61
            // needs 31 and is refused by a table of 30, although 60 would fit.
            if ((order + 1) / 2 <= MaxElements) {
                ASSERT_TRUE(low.cascade) << low.error;
                EXPECT_EQ(low.cascade->order, order);
            } else {
                EXPECT_FALSE(low.cascade);
                EXPECT_NE(low.error.find("need " + std::to_string((order + 1) / 2) + " sections"), std::string::npos) << low.error;
            }
            // A band transformation doubles the poles, so order n takes n second-order sections.
            // Order 32 fits as a low-pass with 16 sections but is refused here.
            const SynthesisResult band = Synthesize(Requirements(BandPass, approximation, row.ap, row.as, row.ws));
            if (order <= MaxElements) {
                ASSERT_TRUE(band.cascade) << band.error;
                EXPECT_EQ(band.cascade->order, order);
            } else {
                EXPECT_NE(band.error.find("need " + std::to_string(order) + " sections"), std::string::npos) << band.error;
            }
        }
    }
}

// The edges of a band of `width` geometrically centred on `centre`.
std::pair<double, double> BandEdges(double centre, double width)
{
    // Follows from upper - lower = width and upper * lower = centre^2. A centre of 10 kHz and a
    // width of 2 kHz give 9049.88 and 11049.88 Hz, not 9 and 11 kHz.
    const double upper = width / 2 + std::sqrt(width * width / 4 + centre * centre);
    return {upper - width, upper};
}

// How the loaded cascade meets the requirements, on a dense sweep through both bands.
struct Verdict {
    double passExcess = -1e300;     // largest attenuation above Ap in the passband
    double stopShortfall = -1e300;  // largest attenuation below As in the stopband
    double maxLevel = -1e300;       // over every frequency swept
    double passMaxLevel = -1e300;   // over the passband
    std::vector<double> passEdges, stopEdges;

    // The slack is needed because a design touches Ap or As exactly at its edges, where rounding
    // can fall on either side.
    bool Meets() const { return passExcess <= 1e-6 && stopShortfall <= 1e-6; }
};

// Measures the table that is loaded, not r: r supplies just the band edges and the limits, so Load
// must have run with the cascade designed for it.
Verdict Sweep(const SynthesisRequirements& r)
{
    Verdict v;
    // The normalised low-pass has its edge at 1 rad/s, about 0.159 Hz, whatever frequency the
    // requirements carry.
    const double f = r.type == NormalizedLowPass ? 1 / (2 * Pi) : r.frequency;
    std::vector<double> frequencies;
    // Covers three decades on both sides of f with 4000 steps to a decade: i = 0 is f / 1000 and i
    // = 24000 is 1000 f.
    for (int i = 0; i <= 24000; ++i)
        frequencies.push_back(f * std::pow(10.0, -3.0 + i / 4000.0));
    // Even steps are added for the band types, whose ripples and notches crowd into a narrow range
    // near the centre that the logarithmic grid covers thinly.
    const auto addLinear = [&](double from, double to) {
        for (int i = 0; i <= 20000; ++i)
            frequencies.push_back(from + (to - from) * i / 20000);
    };
    std::function<int(double)> region;  // 1 passband, 2 stopband, 0 between
    switch (r.type) {
    case HighPass:
        v.passEdges = {f};
        v.stopEdges = {f / r.ws};
        // A high-pass mirrors the low-pass, so its stopband ends at f / Ws, below the corner.
        region = [=](double x) { return x >= f ? 1 : x <= f / r.ws ? 2 : 0; };
        break;
    case BandPass: {
        const auto [p1, p2] = BandEdges(f, r.bandwidth);
        // For a band-pass Ws widens the band: 2 kHz with Ws = 2 puts the stopband edges 4 kHz
        // apart, still centred geometrically.
        const auto [s1, s2] = BandEdges(f, r.bandwidth * r.ws);
        v.passEdges = {p1, p2};
        v.stopEdges = {s1, s2};
        addLinear(p1, p2);
        addLinear(s1 / 2, s2 * 2);
        region = [=](double x) { return x >= p1 && x <= p2 ? 1 : x <= s1 || x >= s2 ? 2 : 0; };
        break;
    }
    case BandStop: {
        const auto [p1, p2] = BandEdges(f, r.bandwidth);
        // For a band-stop the stopband lies inside, so Ws divides: 4 kHz with Ws = 2 leaves 2 kHz
        // to hold at As.
        const auto [s1, s2] = BandEdges(f, r.bandwidth / r.ws);
        v.passEdges = {p1, p2};
        v.stopEdges = {s1, s2};
        addLinear(s1, s2);
        addLinear(p1 / 2, p2 * 2);
        region = [=](double x) { return x <= p1 || x >= p2 ? 1 : x >= s1 && x <= s2 ? 2 : 0; };
        break;
    }
    default:
        v.passEdges = {f};
        v.stopEdges = {f * r.ws};
        region = [=](double x) { return x <= f ? 1 : x >= f * r.ws ? 2 : 0; };
        break;
    }
    // The grids need not hit the edges, which are the critical points of a design, so they are
    // added as exact values. The comparisons in region include equality so that they count as part
    // of their band.
    frequencies.insert(frequencies.end(), v.passEdges.begin(), v.passEdges.end());
    frequencies.insert(frequencies.end(), v.stopEdges.begin(), v.stopEdges.end());
    for (const double x : frequencies) {
        const double level = TotalLevel(x);
        // Taken before the region is looked at, so a peak in the transition band is seen as well.
        v.maxLevel = std::max(v.maxLevel, level);
        switch (region(x)) {
        case 1:
            // The level is negative attenuation, so this is attenuation minus Ap; the stopband
            // line is As minus attenuation.
            v.passExcess = std::max(v.passExcess, -level - r.ap);
            v.passMaxLevel = std::max(v.passMaxLevel, level);
            break;
        case 2:
            v.stopShortfall = std::max(v.stopShortfall, r.as + level);
            break;
        default:
            break;
        }
    }
    return v;
}

// Runs each row through five filter types with one expected order, since the order is that of the
// low-pass prototype and the transformations keep it. The design is swept against its limits, its
// sections are checked, and the next lower order must then fail the same sweep.
TEST_F(SynthesisTest, EveryTypeAndCharacteristicMeetsItsRequirementsWithTheSmallestOrder)
{
    struct Row {
        Approximation approximation;
        double ap, as, ws;
        int order;
    };
    const Row rows[] = {
        {Butterworth, 3.0103, 40, 2, 7},  {Butterworth, 0.5, 60, 3, 8},       {Butterworth, 1, 30, 1.3, 16},
        {Chebyshev, 0.5, 40, 2, 5},       {Chebyshev, 0.1, 60, 1.5, 10},      {Chebyshev, 3, 50, 1.2, 11},
        {InverseChebyshev, 3.0103, 40, 2, 5}, {InverseChebyshev, 0.5, 60, 1.5, 9}, {InverseChebyshev, 1, 80, 3, 7},
        {Elliptic, 0.5, 40, 2, 4},        {Elliptic, 0.1, 80, 1.2, 10},       {Elliptic, 1, 60, 1.05, 10},
        {Elliptic, 2, 30, 3, 3},          {Bessel, 3.0103, 10, 2, 3},  {Bessel, 1, 15, 4, 3},
        {Bessel, 0.5, 40, 8, 9},
    };
    for (const FilterType type : {LowPass, HighPass, BandPass, BandStop, NormalizedLowPass}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(Name(type)) + " " + Name(row.approximation) + " Ap " + std::to_string(row.ap) +
                         " As " + std::to_string(row.as) + " Ws " + std::to_string(row.ws));
            const SynthesisRequirements r = Requirements(type, row.approximation, row.ap, row.as, row.ws);
            const SynthesisCascade c = Designed(r);
            ASSERT_EQ(c.order, row.order);
            Load(c);
            const Verdict v = Sweep(r);
            EXPECT_TRUE(v.Meets()) << "passband excess " << v.passExcess << ", stopband shortfall " << v.stopShortfall;

            // Exactly Ap at the passband edges; W-T instead exactly As at the stopband edges.
            for (const double edge : v.passEdges) {
                // Rounding the order up leaves spare attenuation. The inverse Chebyshev is fixed
                // at its stopband edge, so the surplus shows as less loss at the passband edge;
                // the others are fixed at Ap there and gain in the stopband.
                if (row.approximation == InverseChebyshev) {
                    EXPECT_LE(Attenuation(edge), row.ap + 1e-6) << "at " << edge;
                } else {
                    EXPECT_NEAR(Attenuation(edge), row.ap, 1e-6) << "at " << edge;
                }
            }
            if (row.approximation == InverseChebyshev) {
                for (const double edge : v.stopEdges)
                    EXPECT_NEAR(Attenuation(edge), row.as, 1e-6) << "at " << edge;
            }

            // A passband maximum of 0 dB; an even-order ripple starts from its bottom.
            EXPECT_LE(v.maxLevel, 1e-9);
            // Looser than the upper limit because the sweep may step past the exact top of a
            // ripple.
            EXPECT_GE(v.passMaxLevel, -1e-5);
            const bool rippleBottom = (row.approximation == Chebyshev || row.approximation == Elliptic) && c.order % 2 == 0;
            // The frequency that corresponds to 0 on the prototype: the centre for a band-pass, 0
            // for a low-pass or band-stop, and infinity for a high-pass, for which 1e9 Hz is a
            // million times the corner.
            const double reference = type == HighPass ? 1e9 : type == BandPass ? r.frequency : 0.0;
            EXPECT_NEAR(TotalLevel(reference), rippleBottom ? -row.ap : 0.0, 1e-6);

            // The sections: kinds by type, ascending Q; the level at every section's output
            // peaks at 0 dB (the last one's is the filter's maximum, checked above).
            const std::vector<double> peaks = zemplo::testing::PrefixPeakLevels();
            ASSERT_EQ(peaks.size(), c.sections.size());
            const bool band = type == BandPass || type == BandStop;
            EXPECT_EQ(c.totalOrder, band ? 2 * c.order : c.order);
            EXPECT_EQ(c.elementCount, double(c.sections.size()));
            for (std::size_t i = 0; i < c.sections.size(); ++i) {
                const SynthesisSection& s = c.sections[i];
                SCOPED_TRACE("section " + std::to_string(i));
                const bool zeros = row.approximation == InverseChebyshev || row.approximation == Elliptic;
                switch (type) {
                case HighPass:
                    EXPECT_TRUE(s.kind == FirstOrderHighPass || s.kind == (zeros ? SecondOrderNotch : SecondOrderHighPass));
                    // The zeros belong to the stopband, so a high-pass notch lies below its pole
                    // frequency and a low-pass notch above it.
                    if (s.kind == SecondOrderNotch) {
                        EXPECT_LT(s.fn, s.fo);
                    }
                    break;
                case BandPass:
                    // With finite zeros both kinds may occur: the real pole of an odd prototype
                    // has no finite zero and becomes a plain band-pass section.
                    EXPECT_TRUE(s.kind == SecondOrderBandPass || (zeros && s.kind == SecondOrderNotch));
                    break;
                case BandStop:
                    // A band-stop has a notch in all its sections even without prototype zeros,
                    // because zeros at infinity move to the centre frequency.
                    EXPECT_EQ(s.kind, SecondOrderNotch);
                    break;
                default:
                    EXPECT_TRUE(s.kind == FirstOrderLowPass || s.kind == (zeros ? SecondOrderNotch : SecondOrderLowPass));
                    if (s.kind == SecondOrderNotch) {
                        EXPECT_GT(s.fn, s.fo);
                    }
                    break;
                }
                if (i > 0) {
                    // Ascending Q; Q within a relative 1e-9 is a tie, ordered by ascending fo.
                    const SynthesisSection& before = c.sections[i - 1];
                    if (std::abs(s.q - before.q) <= 1e-9 * before.q)
                        EXPECT_GT(s.fo, before.fo);
                    else
                        EXPECT_GT(s.q, before.q);
                }
                // Leaves out the last section, whose output is the whole filter and already has
                // its limits above.
                if (i + 1 < c.sections.size()) {
                    EXPECT_NEAR(peaks[i], 0.0, 1e-9);
                }
            }

            // One order less does not meet them.
            if (c.order > 1) {
                SynthesisRequirements less = r;
                // The forced order is still designed although it misses the requirements, so
                // Designed succeeds and the failure has to show in the sweep.
                less.order = c.order - 1;
                Load(Designed(less));
                const Verdict lower = Sweep(less);
                EXPECT_FALSE(lower.Meets()) << "order " << less.order << " meets them too";
            }
        }
    }
}

// Designs that once put all their gain in one section: a T-W band-stop whose last section
// carried +37.5 dB of passband gain and a +54.8 dB peak, and a T-T band-pass whose last
// section had H 155.8. No section's output rises above 0 dB now, and each reaches it.
TEST_F(SynthesisTest, NoSectionOutputRisesAboveZeroDecibels)
{
    struct Row {
        FilterType type;
        Approximation approximation;
        double ap, as, ws, frequency, bandwidth;
    };
    const Row rows[] = {{BandStop, Chebyshev, 0.5, 40, 2, 1e3, 500}, {BandPass, Elliptic, 0.5, 60, 1.3, 1e3, 200}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(Name(row.type)) + " " + Name(row.approximation));
        // The helper's default centre and width are replaced before the design. The reported peaks
        // belong to these particular bands.
        SynthesisRequirements r = Requirements(row.type, row.approximation, row.ap, row.as, row.ws);
        r.frequency = row.frequency;
        r.bandwidth = row.bandwidth;
        Load(Designed(r));
        for (const double peak : zemplo::testing::PrefixPeakLevels())
            EXPECT_NEAR(peak, 0.0, 1e-9);
    }
}

// Where the exact order is a whole number, rounding may put the computed one a few ulps above
// it: the order is still that number. Butterworth: n = log(eps_s^2 / eps_p^2) / (2 log Ws), so
// As = 10 log10(1 + eps_p^2 Ws^(2n)) asks for exactly order n.
TEST_F(SynthesisTest, AnOrderMetToRoundingIsMet)
{
    struct Row { double ap, ws; };
    for (const Row& row : {Row{0.5, 2.0}, Row{1.0, 10.0}, Row{3.0102999566398120, 1.5}, Row{0.1, 3.0}}) {
        for (int n = 1; n <= 12; ++n) {
            // For Ap 0.5, Ws 2 and n = 1 this is 10 log10(1 + 0.12202 * 4) = 1.726 dB. Going back,
            // the ratio of the ripples is 4 and log 4 / (2 log 2) is 1. A bare ceil would turn a
            // computed 1.0000000000000002 into 2.
            const double as = 10.0 * std::log10(1.0 + Ripple(row.ap) * std::pow(row.ws, 2.0 * n));
            SCOPED_TRACE(::testing::Message() << "Ap " << row.ap << " Ws " << row.ws << " n " << n << " As " << as);
            const SynthesisResult result = Synthesize(Requirements(LowPass, Butterworth, row.ap, as, row.ws));
            ASSERT_TRUE(result.cascade) << result.error;
            EXPECT_EQ(result.cascade->order, n);
        }
    }
}

// Mirrored band-pass pole pairs share one Q in exact arithmetic; rounding must not order them.
// Butterworth n = 4 at 1 kHz, 200 Hz wide: two Qs, each with a pole pair below and above the
// centre, in ascending fo within each Q. Reference: the roots of s^2 - 0.2 p s + 1 for the
// prototype poles p = r e^(j(pi/2 + (2k-1) pi/8)), r = (10^0.3 - 1)^(-1/8): Q 5.41275 at
// 962.284 and 1039.195 Hz, Q 13.1136 at 911.760 and 1096.780 Hz.
TEST_F(SynthesisTest, BandPassSectionsOfOneQAscendInFrequency)
{
    // The order is not forced: (10^2 - 1) / (10^0.3 - 1) is about 99.5, and its logarithm over 2
    // log 2 is 3.32, so 4 is chosen.
    SynthesisRequirements r = Requirements(BandPass, Butterworth, 3, 20, 2);
    r.frequency = 1e3;
    r.bandwidth = 200;
    const SynthesisCascade c = Designed(r);
    ASSERT_EQ(c.sections.size(), 4u);
    // Mirrored pairs multiply to the centre squared: 962.28 * 1039.19 is 1000^2, and so is 911.76
    // * 1096.78. The lower Q comes first, and within it the lower frequency.
    const double expectedFo[] = {962.2836495, 1039.1946288, 911.7598603, 1096.7800224};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(c.sections[i].fo, expectedFo[i], 1e-6) << "section " << i + 1;
    // The same relative 1e-9 counts as a tie in the order check of the sections above.
    EXPECT_NEAR(c.sections[0].q, c.sections[1].q, 1e-9 * c.sections[0].q);
    EXPECT_NEAR(c.sections[2].q, c.sections[3].q, 1e-9 * c.sections[2].q);
    EXPECT_NEAR(c.sections[0].q, 5.412747136, 1e-8);
    EXPECT_NEAR(c.sections[2].q, 13.113632323, 1e-8);
}

TEST_F(SynthesisTest, RequirementsThatCannotBeMetSayWhy)
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Inf = std::numeric_limits<double>::infinity();
    struct Row {
        SynthesisRequirements r;
        const char* said;
    };
    // Takes the requirements by value, so a row alters its own copy and lpf and bpf stay valid for
    // the rows after it.
    const auto with = [](SynthesisRequirements r, auto change) {
        change(r);
        return r;
    };
    const SynthesisRequirements lpf = Requirements(LowPass, Butterworth, 1, 40, 2);
    const SynthesisRequirements bpf = Requirements(BandPass, Elliptic, 1, 40, 2);
    // Besides plain bad values the rows cover the borders: As equal to Ap and Ws equal to 1 are
    // refused. NaN compares false with everything, so a check phrased as ap <= 0 would let it
    // pass. An infinite As is above Ap but still gets that message, and As = 5000 would need
    // 10^500, which no double holds.
    const Row rows[] = {
        {Requirements(Equalizer, Butterworth, 1, 40, 2), "Equalizer is not synthesised"},
        {Requirements(Other, Butterworth, 1, 40, 2), "filter type Other is not synthesised"},
        {Requirements(LowPass, Approximation::Other, 1, 40, 2), "characteristic Other is not synthesised"},
        {with(lpf, [](auto& r) { r.ap = 0; }), "Ap must be greater than 0"},
        {with(lpf, [](auto& r) { r.ap = -1; }), "Ap must be greater than 0"},
        {with(lpf, [&](auto& r) { r.ap = NaN; }), "Ap must be greater than 0"},
        {with(lpf, [](auto& r) { r.as = 1; }), "As must be greater than Ap"},
        {with(lpf, [&](auto& r) { r.as = Inf; }), "As must be greater than Ap"},
        {with(lpf, [](auto& r) { r.as = 5000; }), "too large"},
        {with(lpf, [](auto& r) { r.ws = 1; }), "Ws must be greater than 1"},
        {with(lpf, [&](auto& r) { r.ws = NaN; }), "Ws must be greater than 1"},
        {with(lpf, [](auto& r) { r.frequency = 0; }), "corner frequency must be greater than 0"},
        {with(bpf, [&](auto& r) { r.frequency = -Inf; }), "centre frequency must be greater than 0"},
        {with(bpf, [](auto& r) { r.bandwidth = 0; }), "bandwidth must be greater than 0"},
        {with(bpf, [](auto& r) { r.order = 31; }), "order must be from 1 to 30"},
        {with(lpf, [](auto& r) { r.order = 61; }), "order must be from 1 to 60"},
        {with(lpf, [](auto& r) { r.order = -2; }), "order must be from 1 to 60"},
        {Requirements(LowPass, Bessel, 1, 10, 2, 26), "order must be from 1 to 25 for Bessel"},
        {Requirements(LowPass, Butterworth, 0.1, 80, 1.2), "the requirements need 31 sections (order 61); the table holds 30"},
        {Requirements(BandStop, Chebyshev, 0.01, 100, 1.1), "the requirements need 35 sections"},
        // At the half-power point Bessel's attenuation at Ws 2 peaks near 14 dB.
        {Requirements(LowPass, Bessel, 3.0103, 40, 2),
         "no Bessel order up to 25 reaches As = 40 dB at Ws = 2: the most is 14.1721 dB (order 6)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.said);
        const SynthesisResult result = Synthesize(row.r);
        EXPECT_FALSE(result.cascade);
        // Looks for a fragment, so the wording around it may change; the full text is shown when
        // it is not found.
        EXPECT_NE(result.error.find(row.said), std::string::npos) << result.error;
    }
}

TEST_F(SynthesisTest, ExtremeValuesGiveACascadeOfFiniteNumbersOrAReason)
{
    const double values[] = {1e-300, 1e-9, 0.5, 1.0000001, 3, 1e9, 1e300};
    int cascades = 0;
    // The ranges run one past the named enumerators at both ends: 0 and 8 are no filter type, 0
    // and 7 no characteristic. Such values must come back as a reason too.
    for (int type = 0; type <= 8; ++type) {
        for (int approximation = 0; approximation <= 7; ++approximation) {
            for (const double ap : {1e-300, 0.5, 1e3}) {
                for (const double as : values) {
                    for (const double ws : values) {
                        for (const double f : {1e-300, 1e300}) {
                            // The fields are set by position, so this depends on their order in
                            // the struct. f is used for both the frequency and the bandwidth, and
                            // the final 0 leaves the order to be found.
                            SynthesisRequirements r{FilterType(type), Approximation(approximation), ap, as, ws, f, f, 0};
                            const SynthesisResult result = Synthesize(r);
                            // Exactly one of the two must be present: a cascade with an empty
                            // error, or no cascade with a reason.
                            EXPECT_NE(result.cascade.has_value(), !result.error.empty());
                            if (!result.cascade)
                                continue;
                            ++cascades;
                            // Q and fn are checked for being finite and not for being positive,
                            // since first-order sections have Q 0.
                            for (const SynthesisSection& s : result.cascade->sections)
                                EXPECT_TRUE(std::isfinite(s.h) && s.h > 0 && std::isfinite(s.fo) && s.fo > 0 &&
                                            std::isfinite(s.q) && std::isfinite(s.fn));
                        }
                    }
                }
            }
        }
    }
    // Without this the test would pass even if all the combinations were refused and no section
    // was ever looked at.
    EXPECT_GT(cascades, 0);
}

TEST_F(SynthesisTest, DegeneratePrototypesAreRefusedNotPaired)
{
    // Ap of a few ulps above 0 leaves the Butterworth and Chebyshev poles at infinity, whose
    // reciprocals the band-stop pairs with more centre notches than pole pairs.
    for (const Approximation approximation : {Butterworth, Chebyshev}) {
        // The smallest positive double and twice that value. Divided by 10 both round to 0, so
        // 10^(Ap/10) is exactly 1, the ripple factor is 0 and its reciprocal is infinite. They
        // still count as greater than 0, so the check on Ap does not catch them.
        for (const double ap : {5e-324, 1e-323}) {
            for (const int order : {2, 3, 8}) {
                SynthesisRequirements r = Requirements(BandStop, approximation, ap, 40, 2, order);
                r.frequency = 1000;
                r.bandwidth = 100;
                SCOPED_TRACE(std::string(Name(approximation)) + " Ap " + std::to_string(ap) + " n " +
                             std::to_string(order));
                const SynthesisResult result = Synthesize(r);
                EXPECT_FALSE(result.cascade);
                EXPECT_EQ(result.failure, SynthesisFailure::PrototypeDegenerate);
                EXPECT_NE(result.error.find("degenerates"), std::string::npos) << result.error;
            }
        }
    }
}

TEST_F(SynthesisTest, ForcedOrdersAreReturnedOnlyWhenTheyHoldTheirPassband)
{
    // An elliptic filter of a forced order keeps Ap at its passband edge and a 0 dB maximum
    // (its stopband edge moves instead): every order it returns does, measured on the loaded
    // table, and the orders whose modulus double precision cannot hold are refused.
    int returned = 0, refused = 0;
    for (int order = 1; order <= 60; ++order) {
        SCOPED_TRACE("order " + std::to_string(order));
        const SynthesisRequirements r = Requirements(LowPass, Elliptic, 3, 20, 2, order);
        const SynthesisResult result = Synthesize(r);
        if (!result.cascade) {
            ++refused;
            // Accepts these two reasons alone; a refusal for too many sections would be wrong, as
            // order 60 fits in 30.
            EXPECT_TRUE(result.failure == SynthesisFailure::Inaccurate ||
                        result.failure == SynthesisFailure::PrototypeDegenerate)
                << result.error;
            continue;
        }
        ++returned;
        Load(*result.cascade);
        EXPECT_NEAR(Attenuation(r.frequency), 3, 0.01);
        // Looks at the maximum and not at Meets, because a forced order does not promise As at Ws.
        EXPECT_LE(Sweep(r).maxLevel, 0.01);
    }
    // Order 30 read +2.60 dB at the edge, order 50 +77.6 dB.
    EXPECT_GE(returned, 20);
    // Together with the line before, this makes sure both branches of the loop have run, so
    // neither can go untested unnoticed.
    EXPECT_GE(refused, 1);
    const SynthesisResult thirty = Synthesize(Requirements(LowPass, Elliptic, 3, 20, 2, 30));
    EXPECT_EQ(thirty.failure, SynthesisFailure::Inaccurate);
    EXPECT_NE(thirty.error.find("the elliptic modulus is too close to 1 for double precision"), std::string::npos)
        << thirty.error;
}

TEST_F(SynthesisTest, AStopbandEdgeAHairAboveOneIsRefusedNotMissed)
{
    // Ws = 1 + 4.4e-16 asks an elliptic order 45 that read -6.52 dB at the edge, +1.85 dB at
    // its maximum and 39.79 dB in the stopband.
    const SynthesisResult result = Synthesize(Requirements(LowPass, Elliptic, 3, 40, 1.000000000000001));
    EXPECT_FALSE(result.cascade);
    EXPECT_EQ(result.failure, SynthesisFailure::Inaccurate);
    EXPECT_NE(result.error.find("cannot be computed accurately"), std::string::npos) << result.error;
}

TEST_F(SynthesisTest, CascadeFillsTheWholeTableWithTheHeaderInPlace)
{
    // Marks all five columns first, so a cell that WriteCascade leaves alone is still 7 and fails
    // one of the checks below.
    for (SlotColumn* column : {&ElementTable.Type, &ElementTable.H, &ElementTable.Fo, &ElementTable.Q, &ElementTable.Fn})
        column->fill(7.0);
    const SynthesisCascade band = Designed(Requirements(BandPass, Elliptic, 0.5, 40, 2));
    WriteCascade(band, ElementTable);
    EXPECT_EQ(ElementTable.Type[0], 8.0);  // TotalOrder: the prototype's 4 poles doubled
    EXPECT_EQ(ElementTable.Type[1], 4.0);  // ElementCount
    EXPECT_EQ(ElementTable.H[0], 4.0);     // T-T
    EXPECT_EQ(ElementTable.H[1], 0.5);
    EXPECT_EQ(ElementTable.Fo[0], 3.0);    // BPF
    EXPECT_EQ(ElementTable.Fo[1], 40.0);
    EXPECT_EQ(ElementTable.Q[0], 10e3);
    EXPECT_EQ(ElementTable.Q[1], 2.0);
    EXPECT_EQ(ElementTable.Fn[0], 2e3);
    EXPECT_EQ(ElementTable.Fn[1], 0.0);
    // The first two slots are the header, so section i goes into slot 2 + i.
    for (int i = 0; i < 4; ++i) {
        const SynthesisSection& s = band.sections[i];
        EXPECT_EQ(ElementTable.Type[2 + i], s.kind);
        EXPECT_EQ(ElementTable.H[2 + i], s.h);
        EXPECT_EQ(ElementTable.Fo[2 + i], s.fo);
        EXPECT_EQ(ElementTable.Q[2 + i], s.q);
        EXPECT_EQ(ElementTable.Fn[2 + i], s.fn);
    }
    // Two header slots and four sections fill slots 0 to 5. A slot left untouched would add up to
    // 35 instead of 0.
    for (int slot = 6; slot < SlotCount; ++slot)
        EXPECT_EQ(ElementTable.Type[slot] + ElementTable.H[slot] + ElementTable.Fo[slot] + ElementTable.Q[slot] +
                      ElementTable.Fn[slot],
                  0.0);

    // The normalised low-pass ignores the frequency given: 1 rad/s, no bandwidth.
    SynthesisRequirements normalized = Requirements(NormalizedLowPass, Butterworth, 3.0103, 40, 2);
    normalized.frequency = 5e3;
    normalized.bandwidth = 1e3;
    // Written over the band-pass without clearing the table. Order 7 needs four sections, and the
    // real pole of the odd order takes the first slot after the header.
    WriteCascade(Designed(normalized), ElementTable);
    EXPECT_EQ(ElementTable.Type[0], 7.0);
    EXPECT_EQ(ElementTable.Type[1], 4.0);
    EXPECT_EQ(ElementTable.H[0], 1.0);
    EXPECT_EQ(ElementTable.Fo[0], 6.0);
    EXPECT_EQ(ElementTable.Q[0], 1 / (2 * Pi));
    EXPECT_EQ(ElementTable.Fn[0], 0.0);
    EXPECT_EQ(ElementTable.Type[2], FirstOrderLowPass);
}

TEST(EllipticFunctionsTest, AgreeWithTheStandardLibraryAndClosedForms)
{
    // k = 0 is the circular case, where K is pi/2 and sn is the sine; 0.999999 is close to the
    // other end, where K grows without bound.
    for (const double k : {0.0, 0.1, 0.5, 0.9, 0.999999}) {
        SCOPED_TRACE(k);
        // The complementary modulus k' is passed along with k, because recomputing it from a k
        // near 1 loses digits.
        const double kc = std::sqrt(1 - k * k);
        const double bigK = std::comp_ellint_1(k);
        EXPECT_NEAR(EllipticKFromComplement(kc), bigK, 1e-14 * bigK);
        // sn(K) = 1; at K/2: sn = 1/sqrt(1 + k'), cn = sqrt(k'/(1 + k')), dn = sqrt(k').
        EXPECT_NEAR(Jacobi(bigK, k, kc).sn, 1.0, 1e-14);
        const JacobiValues half = Jacobi(bigK / 2, k, kc);
        EXPECT_NEAR(half.sn, 1 / std::sqrt(1 + kc), 1e-14);
        EXPECT_NEAR(half.cn, std::sqrt(kc / (1 + kc)), 1e-14);
        EXPECT_NEAR(half.dn, std::sqrt(kc), 1e-14);
        for (const double phi : {0.1, 1.0, 1.5}) {
            const double s = std::sin(phi), c = std::cos(phi);
            // Legendre's incomplete integral in Carlson's form: F(phi, k) = sin(phi)
            // RF(cos^2(phi), 1 - k^2 sin^2(phi), 1). The angles stay below pi/2, where this form
            // holds; 1.5 comes close to it and makes the first argument small.
            EXPECT_NEAR(s * CarlsonRF(c * c, 1 - k * k * s * s, 1), std::ellint_1(k, phi), 1e-14);
        }
    }
}

}  // namespace
}  // namespace zemplo
