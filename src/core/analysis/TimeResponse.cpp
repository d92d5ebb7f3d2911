#include "TimeResponse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "Units.h"

namespace zemplo {

namespace {

SectionStateSpace SectionOf(const CascadeElement& e)
{
    return SectionStateSpaceOf(e.kind, {e.h, e.fo, e.q, e.fn});
}

// The decay rate of the slower pole of a section, in units of w0.
double SlowestRate(const SectionStateSpace& f, double q)
{
    if (f.order == 1)
        return 1.0;
    if (q > 0.5)
        return 0.5 / q;
    // The smaller root of p^2 + p/Q + 1, without cancellation: 2Q / (1 + sqrt(1 - 4Q^2)).
    return 2.0 * q / (1.0 + std::sqrt(1.0 - 4.0 * q * q));
}

// The fastest rate of a section, in units of w0: its natural frequency, or the faster of
// two real poles.
double FastestRate(const SectionStateSpace& f, double q)
{
    if (f.order == 2 && q < 0.5)
        return (1.0 + std::sqrt(1.0 - 4.0 * q * q)) / (2.0 * q);
    return 1.0;
}

double Sign(double v) { return v > 0.0 ? 1.0 : v < 0.0 ? -1.0 : 0.0; }

// The largest side * y between two samples, from the cubic through the values and the
// slopes at both (the impulse response is the step's exact derivative): its error is
// about (w dt)^4 / 384 of the swing, where the samples alone miss up to (w dt)^2 / 8.
double HermiteMax(double y0, double y1, double d0, double d1, double dt, double side)
{
    // p(u) = y0 + m0 u + c2 u^2 + c3 u^3 on [0, 1]
    const double m0 = d0 * dt, m1 = d1 * dt, dy = y1 - y0;
    const double c2 = 3.0 * dy - 2.0 * m0 - m1, c3 = m0 + m1 - 2.0 * dy;
    const auto p = [&](double u) { return side * (y0 + u * (m0 + u * (c2 + u * c3))); };
    double best = std::max(p(0.0), p(1.0));
    // p'(u) = m0 + 2 c2 u + 3 c3 u^2
    const double a = 3.0 * c3, b = 2.0 * c2, c = m0;
    if (a == 0.0) {
        if (b != 0.0 && -c / b > 0.0 && -c / b < 1.0)
            best = std::max(best, p(-c / b));
    } else if (const double disc = b * b - 4.0 * a * c; disc >= 0.0) {
        const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
        for (const double u : {q / a, q != 0.0 ? c / q : 0.0})
            if (u > 0.0 && u < 1.0)
                best = std::max(best, p(u));
    }
    return best;
}

}  // namespace

std::optional<std::string> TimeResponseProblem(std::span<const CascadeElement> elements)
{
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const CascadeElement& e = elements[i];
        if (e.kind < 1 || e.kind > ElementKindCount)
            continue;
        const std::string element = "element " + std::to_string(i + 1) + ": ";
        if (!std::isfinite(e.h))
            return element + "H is not a finite number";
        if (!(std::isfinite(e.fo) && e.fo > 0.0))
            return element + "Fo must be a positive number for a time response";
        if (ElementKindUsesQ(e.kind) && !(std::isfinite(e.q) && e.q > 0.0))
            return element + "Q must be a positive number for a time response";
        if (e.kind == SecondOrderNotch && !std::isfinite(e.fn))
            return element + "Fn is not a finite number";
        // The state matrix holds 2 pi Fo and 2 pi Fo / Q.
        const double w0 = TwoPi * e.fo;
        if (!std::isfinite(w0) || (ElementKindUsesQ(e.kind) && !std::isfinite(w0 / e.q)))
            return element + "Fo or Q is too large for a time response";
    }
    return std::nullopt;
}

std::vector<CascadeElement> TableElements(const TElementTable& table)
{
    const int count = std::clamp(RoundedCode(table.Type[1]), 0, MaxElements);
    std::vector<CascadeElement> elements;
    for (int s = FirstElementSlot; s < FirstElementSlot + count; ++s)
        elements.push_back({RoundedCode(table.Type[s]), table.H[s], table.Fo[s], table.Q[s], table.Fn[s]});
    return elements;
}

CascadeTimeResponse::CascadeTimeResponse(std::span<const CascadeElement> elements)
{
    std::vector<SectionStateSpace> forms;
    for (const CascadeElement& e : elements) {
        forms.push_back(SectionOf(e));
        n_ += forms.back().order;
    }
    a_ = SquareMatrix(n_);
    b_.assign(std::size_t(n_), 0.0);
    rowEnd_.assign(std::size_t(n_), 0);

    // The signal between sections as (row . x) + direct * u, from the input onwards.
    std::vector<double> row(std::size_t(n_), 0.0);
    double direct = 1.0, dc = 1.0;
    double slowest = std::numeric_limits<double>::infinity(), fastest = 0.0;
    int offset = 0;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const SectionStateSpace& f = forms[i];
        const double w0 = TwoPi * elements[i].fo;
        for (int r = 0; r < f.order; ++r) {
            for (int col = 0; col < offset; ++col)
                a_(offset + r, col) = w0 * f.b[std::size_t(r)] * row[std::size_t(col)];
            for (int cc = 0; cc < f.order; ++cc)
                a_(offset + r, offset + cc) = w0 * f.a[std::size_t(r)][std::size_t(cc)];
            b_[std::size_t(offset + r)] = w0 * f.b[std::size_t(r)] * direct;
            rowEnd_[std::size_t(offset + r)] = offset + f.order;
        }
        for (int col = 0; col < offset; ++col)
            row[std::size_t(col)] *= f.d;
        for (int r = 0; r < f.order; ++r)
            row[std::size_t(offset + r)] = f.c[std::size_t(r)];
        direct *= f.d;
        dc *= f.dcGain;
        if (f.order > 0) {
            slowest = std::min(slowest, w0 * SlowestRate(f, elements[i].q));
            fastest = std::max(fastest, w0 * FastestRate(f, elements[i].q));
        }
        offset += f.order;
    }
    c_ = row;
    direct_ = direct;
    final_ = dc;
    slowestRate_ = std::isfinite(slowest) ? slowest : 0.0;
    fastestRate_ = fastest;
}

CascadeTimeResponse::Propagator CascadeTimeResponse::Propagate(double h) const
{
    // e^(M h) of M = [A B; 0 0] holds e^(A h) and the integral of e^(A t) B beside it.
    const int n = n_;
    SquareMatrix m(n + 1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < rowEnd_[std::size_t(i)]; ++j)
            m(i, j) = a_(i, j) * h;
        m(i, n) = b_[std::size_t(i)] * h;
    }
    const SquareMatrix e = MatrixExponential(m);
    Propagator p;
    p.phi.assign(std::size_t(n) * std::size_t(n), 0.0);
    p.gamma.assign(std::size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
        // The cascade feeds forward only: what lies above its block is zero, not rounding.
        for (int j = 0; j < rowEnd_[std::size_t(i)]; ++j)
            p.phi[std::size_t(i) * std::size_t(n) + std::size_t(j)] = e(i, j);
        p.gamma[std::size_t(i)] = e(i, n);
    }
    return p;
}

void CascadeTimeResponse::Advance(const Propagator& p, const State& from, State& to) const
{
    const std::size_t n = std::size_t(n_);
    to.x.resize(n);
    to.z.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double* phi = p.phi.data() + i * n;
        double sx = p.gamma[i], sz = 0.0;
        for (std::size_t j = 0; j < std::size_t(rowEnd_[i]); ++j) {
            sx += phi[j] * from.x[j];
            sz += phi[j] * from.z[j];
        }
        to.x[i] = sx;
        to.z[i] = sz;
    }
}

void CascadeTimeResponse::Advance(const Propagator& p, State& s) const
{
    State next;
    Advance(p, s, next);
    s = std::move(next);
}

double CascadeTimeResponse::Output(const std::vector<double>& x) const
{
    double y = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
        y += c_[i] * x[i];
    return y;
}

TimeSamples CascadeTimeResponse::SampleWithAnchors(double span, int points, int stride,
                                                   std::vector<State>* anchors) const
{
    // Short runs of fine steps from anchors that coarse steps reach: rounding accumulates
    // over about 2 sqrt(points) steps instead of `points`.
    const double dt = span / double(points - 1);
    const Propagator fine = Propagate(dt);
    const Propagator coarse = Propagate(dt * double(stride));
    TimeSamples samples;
    samples.t.resize(std::size_t(points));
    samples.step.resize(std::size_t(points));
    samples.impulse.resize(std::size_t(points));
    State anchor{std::vector<double>(std::size_t(n_), 0.0), b_};
    State current, next;
    for (int k = 0; k < points; ++k) {
        if (k % stride == 0) {
            if (k > 0)
                Advance(coarse, anchor);
            current = anchor;
            if (anchors)
                anchors->push_back(anchor);
        } else {
            Advance(fine, current, next);
            std::swap(current, next);
        }
        samples.t[std::size_t(k)] = k == points - 1 ? span : span * double(k) / double(points - 1);
        samples.step[std::size_t(k)] = Output(current.x) + direct_;
        samples.impulse[std::size_t(k)] = Output(current.z);
    }
    return samples;
}

TimeSamples CascadeTimeResponse::Sample(double span, int points) const
{
    return SampleWithAnchors(span, points, int(std::ceil(std::sqrt(double(points)))), nullptr);
}

CascadeTimeResponse::Grid CascadeTimeResponse::MakeGrid(double span, int requested) const
{
    // Four points per radian of the fastest section, so that no excursion of it falls
    // between two samples unseen.
    const double resolving = std::ceil(span * fastestRate_ * 4.0) + 1.0;
    Grid g;
    g.points = resolving > double(requested) ? int(std::min(resolving, double(MaxMeasurePoints))) : requested;
    g.stride = int(std::ceil(std::sqrt(double(g.points))));
    g.dt = span / double(g.points - 1);
    g.samples = SampleWithAnchors(span, g.points, g.stride, &g.anchors);
    g.fine = Propagate(g.dt);
    return g;
}

CascadeTimeResponse::State CascadeTimeResponse::StateAt(const Grid& g, double time) const
{
    const int k = std::clamp(int(time / g.dt), 0, g.points - 1);
    State s = g.anchors[std::size_t(k / g.stride)];
    for (int i = 0; i < k % g.stride; ++i)
        Advance(g.fine, s);
    if (time > g.samples.t[std::size_t(k)])
        Advance(Propagate(time - g.samples.t[std::size_t(k)]), s);
    return s;
}

template <class G>
double CascadeTimeResponse::Crossing(const State& at, double t0, double h, G g) const
{
    const auto value = [&](double delta) {
        if (delta == 0.0)
            return g(Output(at.x) + direct_, Output(at.z));
        State s = at;
        Advance(Propagate(delta), s);
        return g(Output(s.x) + direct_, Output(s.z));
    };
    // Regula falsi with the Illinois modification: superlinear, and never leaves the bracket.
    double lo = 0.0, hi = h, glo = value(lo), ghi = value(hi);
    if (glo == 0.0)
        return t0;
    if (ghi == 0.0 || Sign(glo) == Sign(ghi))
        return t0 + h;
    int side = 0;
    for (int i = 0; i < 200 && hi - lo > 4.0 * std::numeric_limits<double>::epsilon() * (t0 + hi); ++i) {
        double mid = (lo * ghi - hi * glo) / (ghi - glo);
        if (!(mid > lo && mid < hi))
            mid = 0.5 * (lo + hi);
        const double gm = value(mid);
        if (gm == 0.0)
            return t0 + mid;
        if (Sign(gm) == Sign(ghi)) {
            hi = mid;
            ghi = gm;
            if (side == -1)
                glo *= 0.5;
            side = -1;
        } else {
            lo = mid;
            glo = gm;
            if (side == 1)
                ghi *= 0.5;
            side = 1;
        }
    }
    return t0 + 0.5 * (lo + hi);
}

double CascadeTimeResponse::StepAt(const Grid& g, double time) const { return Output(StateAt(g, time).x) + direct_; }

std::pair<double, double> CascadeTimeResponse::ExtremeIn(const Grid& g, int k, double side) const
{
    const auto& t = g.samples.t;
    const auto& y = g.samples.step;
    const double h0 = side * g.samples.impulse[std::size_t(k)], h1 = side * g.samples.impulse[std::size_t(k + 1)];
    std::pair<double, double> best{t[std::size_t(k)], y[std::size_t(k)]};
    if (side * y[std::size_t(k + 1)] > side * best.second)
        best = {t[std::size_t(k + 1)], y[std::size_t(k + 1)]};
    if (h0 > 0.0 && h1 <= 0.0) {
        const double when = Crossing(StateAt(g, t[std::size_t(k)]), t[std::size_t(k)], g.dt,
                                     [&](double, double d) { return side * d; });
        const double value = StepAt(g, when);
        if (side * value > side * best.second)
            best = {when, value};
    }
    return best;
}

std::optional<std::pair<double, double>> CascadeTimeResponse::Peak(const Grid& g) const
{
    const auto& y = g.samples.step;
    const auto& d = g.samples.impulse;
    const double sign = Sign(final_), magnitude = std::abs(final_);
    const auto estimate = [&](int k, double side) {
        return HermiteMax(y[std::size_t(k)], y[std::size_t(k + 1)], d[std::size_t(k)], d[std::size_t(k + 1)], g.dt,
                          side);
    };
    // Where F is 0, the direction of the larger excursion.
    double direction = sign;
    if (sign == 0.0) {
        double up = 0.0, down = 0.0;
        for (int k = 0; k + 1 < g.points; ++k) {
            up = std::max(up, estimate(k, 1.0));
            down = std::max(down, estimate(k, -1.0));
        }
        if (up == 0.0 && down == 0.0)
            return std::nullopt;
        direction = up >= down ? 1.0 : -1.0;
    }
    // The cubic between each two samples estimates the largest excursion there; the
    // intervals whose estimate comes close to the highest are searched exactly (the nearly
    // equal peaks of a high Q among them).
    std::vector<std::pair<double, int>> close;
    close.reserve(std::size_t(g.points));
    double best = -std::numeric_limits<double>::infinity();
    for (int k = 0; k + 1 < g.points; ++k) {
        close.emplace_back(estimate(k, direction), k);
        best = std::max(best, close.back().first);
    }
    if (sign != 0.0 && !(best > magnitude))
        return std::nullopt;
    const double step = fastestRate_ * g.dt;
    const double margin = std::max(step * step * step * step / 64.0 * (std::abs(best) + magnitude),
                                   1e-12 * std::abs(best));
    std::erase_if(close, [&](const auto& e) { return !(e.first >= best - margin); });
    // The 16 highest, equal ones in time order: a flat stretch of a million close estimates
    // is selected, not sorted.
    const std::size_t kept = std::min<std::size_t>(close.size(), 16);
    std::partial_sort(close.begin(), close.begin() + std::ptrdiff_t(kept), close.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
    close.resize(kept);
    std::optional<std::pair<double, double>> peak;
    for (const auto& candidate : close) {
        const auto [when, value] = ExtremeIn(g, candidate.second, direction);
        if (!peak || direction * value > direction * peak->second || (value == peak->second && when < peak->first))
            peak = std::pair(when, value);
    }
    if (peak && sign != 0.0 && !(sign * peak->second > magnitude))
        return std::nullopt;
    return peak;
}

std::optional<double> CascadeTimeResponse::LastExit(const Grid& g, double band) const
{
    const auto& y = g.samples.step;
    const auto& d = g.samples.impulse;
    const auto& t = g.samples.t;
    const auto outside = [&](double v, double) { return std::abs(v - final_) - band; };
    int last = -1;
    for (int k = 0; k < g.points; ++k)
        if (!(std::abs(y[std::size_t(k)] - final_) <= band))
            last = k;
    if (last == g.points - 1)
        return std::nullopt;

    // A later excursion may lie between two samples inside the band: the intervals after
    // the last sample outside whose cubic comes close to the band are searched exactly,
    // the latest first.
    const double step = fastestRate_ * g.dt;
    const double margin = step * step * step * step / 64.0 * band;
    int searched = 0;
    for (int k = g.points - 2; k > last && searched < 256; --k) {
        for (const double side : {1.0, -1.0}) {
            const double e = HermiteMax(y[std::size_t(k)] - final_, y[std::size_t(k + 1)] - final_, d[std::size_t(k)],
                                        d[std::size_t(k + 1)], g.dt, side);
            if (!(e > band - margin))
                continue;
            ++searched;
            const auto [when, value] = ExtremeIn(g, k, side);
            if (std::abs(value - final_) > band)
                return Crossing(StateAt(g, when), when, t[std::size_t(k + 1)] - when, outside);
        }
    }
    if (last < 0)
        return 0.0;
    return Crossing(StateAt(g, t[std::size_t(last)]), t[std::size_t(last)], g.dt, outside);
}

double CascadeTimeResponse::Reference(const Grid& g) const
{
    if (final_ != 0.0)
        return std::abs(final_);
    const auto peak = Peak(g);
    return peak ? std::abs(peak->second) : 0.0;
}

double CascadeTimeResponse::DefaultSpan() const
{
    // A pure gain has no time scale of its own.
    if (slowestRate_ <= 0.0)
        return 1.0;
    double span = 10.0 / slowestRate_;
    // Each attempt resolves the fastest section over the whole span: a stiff cascade that
    // never settles would look at a million points 200 times (seconds in the phase window).
    // Its work is bounded instead; the span it reached is the answer, as at the last attempt.
    long long looked = 0;
    for (int attempt = 0; attempt < 200 && looked < 4LL * MaxMeasurePoints; ++attempt) {
        const Grid g = MakeGrid(span, 4001);
        looked += g.points;
        const std::optional<double> settle = LastExit(g, SpanSettleFraction * Reference(g));
        // Settled well inside what was looked at: the span is then checked to twice its end.
        if (settle && *settle <= span / 3.0)
            return *settle > 0.0 ? 1.5 * *settle : 10.0 / slowestRate_;
        if (!std::isfinite(g.samples.step.back()) || !std::isfinite(span * 2.0))
            return span;
        span *= 2.0;
    }
    return span;
}

StepMeasures CascadeTimeResponse::Measure(double span, int points) const
{
    const Grid g = MakeGrid(span, points);
    const auto& y = g.samples.step;
    const auto& t = g.samples.t;

    StepMeasures m;
    m.final = final_;
    m.direct = direct_;
    for (int k = 0; k < g.points; ++k)
        m.finite = m.finite && std::isfinite(y[std::size_t(k)]) &&
                   std::isfinite(g.samples.impulse[std::size_t(k)]) && std::isfinite(t[std::size_t(k)]);
    const double sign = Sign(final_), magnitude = std::abs(final_);

    // First times s*y reaches a fraction of |F|.
    const auto firstReach = [&](double fraction) -> std::optional<double> {
        const double level = fraction * magnitude;
        for (int k = 0; k < g.points; ++k) {
            if (sign * y[std::size_t(k)] >= level) {
                if (k == 0)
                    return 0.0;
                return Crossing(StateAt(g, t[std::size_t(k - 1)]), t[std::size_t(k - 1)], g.dt,
                                [&](double v, double) { return sign * v - level; });
            }
        }
        return std::nullopt;
    };
    if (sign != 0.0) {
        const std::optional<double> t10 = firstReach(0.1), t90 = firstReach(0.9);
        m.delay = firstReach(0.5);
        if (t10 && t90)
            m.rise = *t90 - *t10;
    }

    if (const auto peak = Peak(g)) {
        m.peakTime = peak->first;
        m.peak = peak->second;
    }
    if (sign != 0.0)
        m.overshootPercent = m.peak ? (*m.peak - final_) / final_ * 100.0 : 0.0;

    const double reference = Reference(g);
    m.settling = LastExit(g, SettlingFraction * reference);
    const std::optional<double> unsettled = LastExit(g, SpanSettleFraction * reference);
    m.settled = unsettled && *unsettled <= span * (2.0 / 3.0) * (1.0 + 1e-9);
    return m;
}

}  // namespace zemplo
