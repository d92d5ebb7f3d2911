// Step and impulse responses against closed forms, at every sample, and their measures.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

#include "ElementKinds.h"
#include "MatrixExponential.h"
#include "TimeResponse.h"

namespace zemplo {
namespace {

constexpr double Pi = std::numbers::pi;
using Cascade = std::vector<CascadeElement>;

CascadeElement Element(int kind, double h, double fo, double q = 0.0, double fn = 0.0)
{
    return {kind, h, fo, q, fn};
}

// Step and impulse at every sample within 1e-9 of the step's scale (|final|, or the
// peak where that is 0) and of the impulse's largest magnitude.
void ExpectClosedForm(const std::vector<CascadeElement>& cascade, double span, int points,
                      const std::function<double(double)>& step, const std::function<double(double)>& impulse)
{
    const CascadeTimeResponse response(cascade);
    const TimeSamples s = response.Sample(span, points);
    ASSERT_EQ(s.t.size(), std::size_t(points));
    double stepScale = std::abs(response.Final()), impulseScale = 0.0;
    for (const double t : s.t) {
        if (response.Final() == 0.0)
            stepScale = std::max(stepScale, std::abs(step(t)));
        impulseScale = std::max(impulseScale, std::abs(impulse(t)));
    }
    double stepError = 0.0, impulseError = 0.0;
    for (std::size_t k = 0; k < s.t.size(); ++k) {
        EXPECT_DOUBLE_EQ(s.t[k], span * double(k) / double(points - 1));
        stepError = std::max(stepError, std::abs(s.step[k] - step(s.t[k])));
        impulseError = std::max(impulseError, std::abs(s.impulse[k] - impulse(s.t[k])));
    }
    EXPECT_LT(stepError, 1e-9 * stepScale);
    EXPECT_LT(impulseError, 1e-9 * impulseScale);
}

TEST(MatrixExponential, AgreesWithClosedForms)
{
    // A rotation generator: e^[0 w; -w 0] = [cos w, sin w; -sin w, cos w], with a norm that
    // needs squaring; and a Jordan block: e^[a 1; 0 a] = e^a [1 1; 0 1].
    SquareMatrix rotation(2);
    rotation(0, 1) = 40.0;
    rotation(1, 0) = -40.0;
    const SquareMatrix r = MatrixExponential(rotation);
    EXPECT_NEAR(r(0, 0), std::cos(40.0), 1e-13);
    EXPECT_NEAR(r(0, 1), std::sin(40.0), 1e-13);
    EXPECT_NEAR(r(1, 0), -std::sin(40.0), 1e-13);
    SquareMatrix jordan(2);
    jordan(0, 0) = jordan(1, 1) = -3.0;
    jordan(0, 1) = 1.0;
    const SquareMatrix j = MatrixExponential(jordan);
    EXPECT_NEAR(j(0, 0), std::exp(-3.0), 4e-16);
    EXPECT_NEAR(j(0, 1), std::exp(-3.0), 4e-16);
    EXPECT_EQ(j(1, 0), 0.0);
}

TEST(TimeResponse, EachKindsStateSpaceIsItsSection)
{
    // c (jw I - a)^-1 b + d in normalised frequency w = f / Fo, against the kind's section.
    const SectionValue value{-1.7, 1000.0, 0.8, 1500.0}, below{2.5, 1000.0, 3.0, 600.0};
    for (int kind = 1; kind <= ElementKindCount; ++kind) {
        for (const SectionValue& v : {value, below}) {
            for (const double f : {0.0, 300.0, 1000.0, 1500.0, 7000.0}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " Fn " << v.fn << " f " << f);
                const SectionStateSpace ss = SectionStateSpaceOf(kind, v);
                ASSERT_EQ(ss.order, ElementKindOrder(kind));
                const std::complex<double> s(0.0, f / v.fo);
                std::complex<double> h = ss.d;
                if (ss.order == 1) {
                    h += ss.c[0] * ss.b[0] / (s - ss.a[0][0]);
                } else {
                    // (sI - a)^-1 = [s - a11, a01; a10, s - a00] / det
                    const std::complex<double> det = (s - ss.a[0][0]) * (s - ss.a[1][1]) - ss.a[0][1] * ss.a[1][0];
                    const std::complex<double> x0 = ((s - ss.a[1][1]) * ss.b[0] + ss.a[0][1] * ss.b[1]) / det;
                    const std::complex<double> x1 = (ss.a[1][0] * ss.b[0] + (s - ss.a[0][0]) * ss.b[1]) / det;
                    h += ss.c[0] * x0 + ss.c[1] * x1;
                }
                const std::complex<double> section = SectionResponse(kind, v, f);
                EXPECT_NEAR(h.real(), section.real(), 1e-12 * std::abs(v.h));
                EXPECT_NEAR(h.imag(), section.imag(), 1e-12 * std::abs(v.h));
                if (f == 0.0) {
                    EXPECT_EQ(ss.dcGain, section.real());
                }
            }
        }
    }
    EXPECT_EQ(SectionStateSpaceOf(9, value).order, 0);
    EXPECT_EQ(SectionStateSpaceOf(9, value).d, 0.0);
}

TEST(TimeResponse, FirstOrderLowPassIsOneMinusExponential)
{
    const double fo = 1000.0, tau = 1.0 / (2.0 * Pi * fo), h = 2.5;
    ExpectClosedForm({Element(1, h, fo)}, 8.0 * tau, 1000,
                     [&](double t) { return h * (1.0 - std::exp(-t / tau)); },
                     [&](double t) { return h / tau * std::exp(-t / tau); });

    const StepMeasures m = CascadeTimeResponse(Cascade{Element(1, h, fo)}).Measure(12.0 * tau, 1000);
    EXPECT_EQ(m.final, 2.5);
    EXPECT_EQ(m.direct, 0.0);
    ASSERT_TRUE(m.rise && m.delay && m.settling && m.overshootPercent);
    EXPECT_NEAR(*m.rise, tau * std::log(9.0), 1e-12 * tau);      // 10 % .. 90 %
    EXPECT_NEAR(*m.delay, tau * std::log(2.0), 1e-12 * tau);     // 50 %
    EXPECT_NEAR(*m.settling, tau * std::log(50.0), 1e-12 * tau);  // within 2 %
    EXPECT_EQ(*m.overshootPercent, 0.0);
    EXPECT_FALSE(m.peak);
    EXPECT_FALSE(m.peakTime);
    EXPECT_TRUE(m.settled);
}

TEST(TimeResponse, SecondOrderLowPassForSeveralQ)
{
    const double fo = 50.0, w0 = 2.0 * Pi * fo;
    // Q = 2000: its first peaks differ by less than sampling would miss them by.
    for (const double q : {0.3, 0.5, 0.70710678118654757, 1.0, 5.0, 50.0, 2000.0}) {
        SCOPED_TRACE(q);
        std::function<double(double)> step, impulse;
        if (q > 0.5) {
            // 1 - e^(-st) (cos wd t + s/wd sin wd t), s = w0 / 2Q, wd = w0 sqrt(1 - 1/4Q^2)
            const double s = w0 / (2.0 * q), wd = w0 * std::sqrt(1.0 - 1.0 / (4.0 * q * q));
            step = [=](double t) { return 1.0 - std::exp(-s * t) * (std::cos(wd * t) + s / wd * std::sin(wd * t)); };
            impulse = [=](double t) { return w0 * w0 / wd * std::exp(-s * t) * std::sin(wd * t); };
        } else if (q == 0.5) {
            step = [=](double t) { return 1.0 - std::exp(-w0 * t) * (1.0 + w0 * t); };
            impulse = [=](double t) { return w0 * w0 * t * std::exp(-w0 * t); };
        } else {
            // poles -p1, -p2: 1 - (p2 e^(-p1 t) - p1 e^(-p2 t)) / (p2 - p1)
            const double d = std::sqrt(1.0 / (4.0 * q * q) - 1.0);
            const double p1 = w0 * (1.0 / (2.0 * q) - d), p2 = w0 * (1.0 / (2.0 * q) + d);
            step = [=](double t) { return 1.0 - (p2 * std::exp(-p1 * t) - p1 * std::exp(-p2 * t)) / (p2 - p1); };
            impulse = [=](double t) { return p1 * p2 * (std::exp(-p1 * t) - std::exp(-p2 * t)) / (p2 - p1); };
        }
        const double span = 3.0 * std::max(q, 1.0 / q) / fo;
        ExpectClosedForm({Element(3, 1.0, fo, q)}, span, 1000, step, impulse);

        const StepMeasures m = CascadeTimeResponse(Cascade{Element(3, 1.0, fo, q)}).Measure(span, 1000);
        ASSERT_TRUE(m.overshootPercent);
        if (q > 0.5) {
            // Overshoot exp(-pi / sqrt(4Q^2 - 1)) at the first peak, t = pi / wd.
            EXPECT_NEAR(*m.overshootPercent, 100.0 * std::exp(-Pi / std::sqrt(4.0 * q * q - 1.0)), 1e-9);
            ASSERT_TRUE(m.peakTime && m.peak);
            EXPECT_NEAR(*m.peakTime, Pi / (w0 * std::sqrt(1.0 - 1.0 / (4.0 * q * q))), 1e-9 / fo);
        } else {
            EXPECT_EQ(*m.overshootPercent, 0.0);
            EXPECT_FALSE(m.peak);
        }
    }
}

TEST(TimeResponse, ButterworthOvershoot)
{
    // Butterworth sections: Q_k = 1 / (2 sin((2k - 1) pi / 2n)).
    const std::vector<std::pair<int, double>> cases{{2, 4.321}, {4, 10.83}, {6, 14.25}};
    for (const auto& [order, percent] : cases) {
        SCOPED_TRACE(order);
        std::vector<CascadeElement> cascade;
        for (int k = 1; k <= order / 2; ++k)
            cascade.push_back(Element(3, 1.0, 1000.0, 1.0 / (2.0 * std::sin((2 * k - 1) * Pi / (2.0 * order)))));
        const CascadeTimeResponse response(cascade);
        const StepMeasures m = response.Measure(response.DefaultSpan(), 1000);
        ASSERT_TRUE(m.overshootPercent);
        EXPECT_NEAR(*m.overshootPercent, percent, 0.005);
        EXPECT_TRUE(m.settled);
    }
}

TEST(TimeResponse, RepeatedPoles)
{
    // Two equal first-order sections: 1 - e^(-x) (1 + x), x = t / tau.
    const double tau = 1.0 / (2.0 * Pi * 200.0);
    ExpectClosedForm({Element(1, 1.0, 200.0), Element(1, 1.0, 200.0)}, 10.0 * tau, 1000,
                     [&](double t) { return 1.0 - std::exp(-t / tau) * (1.0 + t / tau); },
                     [&](double t) { return t / (tau * tau) * std::exp(-t / tau); });

    // Thirty: 1 - e^(-x) sum_{k<30} x^k / k!, impulse x^29 e^(-x) / (29! tau); the partial
    // fractions of this cascade cancel by about 10^12. At 10^5 points, so that rounding
    // accumulated along the samples shows.
    const std::vector<CascadeElement> thirty(30, Element(1, 1.0, 200.0));
    const auto poisson = [&](double t) {
        const double x = t / tau;
        double term = std::exp(-x), sum = 0.0;
        for (int k = 0; k < 30; ++k) {
            sum += term;
            term *= x / (k + 1);
        }
        return sum;
    };
    ExpectClosedForm(thirty, 80.0 * tau, 100000, [&](double t) { return 1.0 - poisson(t); },
                     [&](double t) {
                         const double x = t / tau;
                         return std::exp(29.0 * std::log(x) - x - std::lgamma(30.0)) / tau;
                     });
}

TEST(TimeResponse, AllPassImpulseAndJumps)
{
    // First order: H (1 - p) / (1 + p) = H (-1 + 2 / (1 + p)): a Dirac part of weight -H,
    // then (2H / tau) e^(-t/tau); the step jumps to -H.
    const double tau = 1.0 / (2.0 * Pi * 1000.0), h = 1.5;
    ExpectClosedForm({Element(7, h, 1000.0)}, 8.0 * tau, 500,
                     [&](double t) { return h * (1.0 - 2.0 * std::exp(-t / tau)); },
                     [&](double t) { return 2.0 * h / tau * std::exp(-t / tau); });
    EXPECT_EQ(CascadeTimeResponse(Cascade{Element(7, h, 1000.0)}).Direct(), -1.5);

    // Second order: 1 - 2 (p/Q) / (p^2 + p/Q + 1): weight 1, then -2 (w0/Q) e^(-st)
    // (cos wd t - s/wd sin wd t).
    const double q = 2.0, w0 = 2.0 * Pi * 1000.0, s = w0 / (2.0 * q), wd = w0 * std::sqrt(1.0 - 1.0 / (4.0 * q * q));
    ExpectClosedForm({Element(8, 1.0, 1000.0, q)}, 10.0 / 1000.0, 2000,
                     [&](double t) { return 1.0 - 2.0 * w0 / (q * wd) * std::exp(-s * t) * std::sin(wd * t); },
                     [&](double t) {
                         return -2.0 * w0 / q * std::exp(-s * t) * (std::cos(wd * t) - s / wd * std::sin(wd * t));
                     });
    EXPECT_EQ(CascadeTimeResponse(Cascade{Element(8, 1.0, 1000.0, q)}).Direct(), 1.0);
}

TEST(TimeResponse, FinalValueZeroMeasuresFromThePeak)
{
    // A first-order high-pass: H e^(-t/tau), its peak the jump at t = 0; settling to 2 % of it.
    const double tau = 1.0 / (2.0 * Pi * 1000.0);
    const StepMeasures m = CascadeTimeResponse(Cascade{Element(2, -2.0, 1000.0)}).Measure(10.0 * tau, 1000);
    EXPECT_EQ(m.final, 0.0);
    EXPECT_EQ(m.direct, -2.0);
    EXPECT_FALSE(m.overshootPercent);
    EXPECT_FALSE(m.rise);
    EXPECT_FALSE(m.delay);
    ASSERT_TRUE(m.peak && m.peakTime && m.settling);
    EXPECT_EQ(*m.peak, -2.0);
    EXPECT_EQ(*m.peakTime, 0.0);
    EXPECT_NEAR(*m.settling, tau * std::log(50.0), 1e-12 * tau);

    // A band-pass: (w0/Q)/wd e^(-st) sin wd t peaks where tan wd t = wd / s.
    const double q = 3.0, w0 = 2.0 * Pi * 1000.0, s = w0 / (2.0 * q), wd = w0 * std::sqrt(1.0 - 1.0 / (4.0 * q * q));
    const StepMeasures bp = CascadeTimeResponse(Cascade{Element(5, 1.0, 1000.0, q)}).Measure(0.02, 1000);
    const double peakTime = std::atan2(wd, s) / wd;
    ASSERT_TRUE(bp.peak && bp.peakTime);
    EXPECT_NEAR(*bp.peakTime, peakTime, 1e-12);
    EXPECT_NEAR(*bp.peak, w0 / (q * wd) * std::exp(-s * peakTime) * std::sin(wd * peakTime), 1e-12);
}

TEST(TimeResponse, NotchJumpsAboveItsFinalValue)
{
    // Fn < Fo: H is the gain at high frequencies; the step jumps to H and falls towards H c.
    const StepMeasures m = CascadeTimeResponse(Cascade{Element(6, 1.0, 1000.0, 0.7, 500.0)}).Measure(0.01, 1000);
    EXPECT_EQ(m.direct, 1.0);
    EXPECT_EQ(m.final, 0.25);
    ASSERT_TRUE(m.peak && m.peakTime && m.overshootPercent);
    EXPECT_EQ(*m.peak, 1.0);
    EXPECT_EQ(*m.peakTime, 0.0);
    EXPECT_EQ(*m.overshootPercent, 300.0);
    EXPECT_EQ(*m.delay, 0.0);
    // Fn > Fo: H is the DC gain.
    EXPECT_EQ(CascadeTimeResponse(Cascade{Element(6, 1.0, 1000.0, 0.7, 2000.0)}).Final(), 1.0);
    EXPECT_EQ(CascadeTimeResponse(Cascade{Element(6, 1.0, 1000.0, 0.7, 2000.0)}).Direct(), 0.25);
}

TEST(TimeResponse, DefaultSpanAndSettled)
{
    // First order: within 0.1 % from tau ln 1000 on, which is two thirds of the span.
    const double tau = 1.0 / (2.0 * Pi * 1000.0);
    const CascadeTimeResponse response(Cascade{Element(1, 1.0, 1000.0)});
    EXPECT_NEAR(response.DefaultSpan(), 1.5 * tau * std::log(1000.0), 1e-11 * tau);
    EXPECT_TRUE(response.Measure(response.DefaultSpan(), 1000).settled);

    // A span too short to settle says so, and has no settling time within it.
    const StepMeasures short_ = response.Measure(5.0 * tau, 1000);
    EXPECT_FALSE(short_.settled);
    EXPECT_TRUE(short_.settling.has_value());  // within 2 % from tau ln 50 < 5 tau
    const StepMeasures shorter = response.Measure(3.0 * tau, 1000);
    EXPECT_FALSE(shorter.settled);
    EXPECT_FALSE(shorter.settling.has_value());

    // Q = 1000: |y - 1| has the envelope e^(-st) / sqrt(1 - 1/4Q^2); its last exit from
    // 0.1 % lies within the period before the envelope reaches 0.1 %, though the samples
    // rarely catch the ringing at its crest.
    const double q = 1000.0, decay = 2.0 * Pi * 1000.0 / (2.0 * q);
    const double envelope = std::log(1000.0 / std::sqrt(1.0 - 1.0 / (4.0 * q * q))) / decay;
    const CascadeTimeResponse ringing(Cascade{Element(3, 1.0, 1000.0, q)});
    const double span = ringing.DefaultSpan();
    EXPECT_LE(span / 1.5, envelope);
    EXPECT_GE(span / 1.5, envelope - 1e-3);
    EXPECT_TRUE(ringing.Measure(span, 1000).settled);

    // No elements: a gain of 1, no time scale of its own.
    const CascadeTimeResponse none(std::vector<CascadeElement>{});
    EXPECT_EQ(none.DefaultSpan(), 1.0);
    const TimeSamples s = none.Sample(1.0, 3);
    EXPECT_EQ(s.step, (std::vector<double>{1.0, 1.0, 1.0}));
    EXPECT_EQ(s.impulse, (std::vector<double>{0.0, 0.0, 0.0}));
}

TEST(TimeResponse, ElementsWithoutAResponse)
{
    const double nan = std::nan("");
    const std::vector<std::pair<std::vector<CascadeElement>, const char*>> cases{
        {{Element(1, 1.0, 0.0)}, "element 1: Fo must be a positive number for a time response"},
        {{Element(1, 1.0, 1.0), Element(3, 1.0, 10.0, -1.0)}, "element 2: Q must be a positive number for a time response"},
        {{Element(5, 1.0, 10.0, 0.0)}, "element 1: Q must be a positive number for a time response"},
        {{Element(2, nan, 10.0)}, "element 1: H is not a finite number"},
        {{Element(6, 1.0, 10.0, 1.0, INFINITY)}, "element 1: Fn is not a finite number"},
        {{Element(1, 1.0, 1e308)}, "element 1: Fo or Q is too large for a time response"},
        {{Element(4, 1.0, 1e300, 1e-10)}, "element 1: Fo or Q is too large for a time response"},
    };
    for (const auto& [cascade, reason] : cases) {
        SCOPED_TRACE(reason);
        EXPECT_EQ(TimeResponseProblem(cascade), reason);
    }
    // A first-order element's Q is not read; a kind outside 1..8 is a zero, as its level is.
    EXPECT_EQ(TimeResponseProblem(Cascade{Element(1, 1.0, 10.0, -1.0), Element(0, 0.0, 0.0)}), std::nullopt);
    const CascadeTimeResponse zero(Cascade{Element(1, 1.0, 10.0), Element(9, 1.0, 10.0)});
    const TimeSamples s = zero.Sample(1.0, 4);
    EXPECT_EQ(s.step, (std::vector<double>(4, 0.0)));
    EXPECT_EQ(zero.Final(), 0.0);
    const StepMeasures m = zero.Measure(1.0, 4);
    EXPECT_FALSE(m.peak);
    EXPECT_EQ(m.settling, 0.0);
}

TEST(TimeResponse, TableElementsReadsTheCountedSlots)
{
    TElementTable table;
    table.Type[1] = 2.0;
    table.Type[2] = 3.0;
    table.H[2] = 2.0;
    table.Fo[2] = 100.0;
    table.Q[2] = 0.5;
    table.Type[3] = 7.0000001;
    table.H[3] = 1.0;
    table.Fo[3] = 10.0;
    table.Type[4] = 1.0;  // beyond the count
    EXPECT_EQ(TableElements(table),
              (std::vector<CascadeElement>{{3, 2.0, 100.0, 0.5, 0.0}, {7, 1.0, 10.0, 0.0, 0.0}}));
}

}  // namespace
}  // namespace zemplo
