#include "Realization.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace zemplo {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double TieResolution = 1e-12;
// Walks stop only where their own error exceeds the best score by this much: the scores of
// tied candidates differ by rounding, far below it.
constexpr double WalkMargin = 1e-9;

double RelativeError(double built, double target) { return built / target - 1.0; }

// A topology's parts with the input part split into a divider where the target's gain
// asks for one: the series part keeps its place, the shunt part (to ground, after it)
// comes last. Its ideal section is the topology's with the divider's Thevenin equivalent.
class Stage {
public:
    Stage(const TopologyInfo& topology, int kind, bool divided)
        : topology_(topology), kind_(kind), plan_(topology.plan(kind)), divided_(divided)
    {
        const auto base = topology.parts(kind);
        types_.reserve(base.size() + 1);
        for (const TopologyPart& p : base)
            types_.push_back(p.type);
        if (divided_)
            types_.push_back(types_[std::size_t(plan_.inputPart)]);
    }

    std::size_t Size() const { return types_.size(); }
    PartType Type(std::size_t i) const { return types_[i]; }

    // The walks in order; a divider's shunt part is walked first, for H.
    std::vector<WalkStep> Walks() const
    {
        std::vector<WalkStep> walks;
        if (divided_)
            walks.push_back({int(types_.size()) - 1, Walked::Gain});
        walks.insert(walks.end(), plan_.walks.begin(), plan_.walks.begin() + plan_.walkCount);
        return walks;
    }

    std::optional<SectionValues> Ideal(std::span<const double> values) const
    {
        if (!divided_)
            return topology_.ideal(kind_, values);
        std::vector<double> base(values.begin(), values.end() - 1);
        const double series = values[std::size_t(plan_.inputPart)], shunt = values.back();
        double k;
        if (types_.back() == PartType::Resistor) {
            base[std::size_t(plan_.inputPart)] = series * shunt / (series + shunt);
            k = shunt / (series + shunt);
        } else {
            base[std::size_t(plan_.inputPart)] = series + shunt;
            k = series / (series + shunt);
        }
        auto section = topology_.ideal(kind_, base);
        if (section)
            section->h *= k;
        return section;
    }

private:
    const TopologyInfo& topology_;
    int kind_;
    SearchPlan plan_;
    bool divided_;
    std::vector<PartType> types_;
};

struct Errors {
    double h, fo, q, fn;
    double Score() const
    {
        double s = 0.0;
        for (double e : {h, fo, q, fn})
            if (!std::isnan(e))
                s = std::max(s, std::fabs(e));
        return s;
    }
};

Errors ErrorsOf(const SectionValues& built, const CascadeElement& target)
{
    const int order = ElementKindOrder(target.kind);
    return {RelativeError(built.h, std::fabs(target.h)), RelativeError(built.fo, target.fo),
            order == 2 ? RelativeError(built.q, target.q) : NaN,
            target.kind == SecondOrderNotch ? RelativeError(built.fn, target.fn) : NaN};
}

double ImpedanceDistance(const Stage& stage, std::span<const double> values, double middleLog)
{
    double sum = 0.0;
    int count = 0;
    for (std::size_t i = 0; i < stage.Size(); ++i)
        if (stage.Type(i) == PartType::Resistor) {
            sum += std::log(values[i]);
            ++count;
        }
    return count ? std::fabs(sum / count - middleLog) : 0.0;
}

// The index of the value whose quantity lies closest to `target`, for a quantity monotonic
// in the index; nothing where the quantity cannot be evaluated at both ends (the caller
// then walks the whole list).
std::optional<std::size_t> Closest(std::size_t count, const std::function<double(std::size_t)>& quantity,
                                   double target)
{
    const double first = quantity(0), last = quantity(count - 1);
    if (std::isnan(first) || std::isnan(last))
        return std::nullopt;
    const bool rising = last >= first;
    std::size_t lo = 0, hi = count - 1;  // invariant: target between quantity(lo) and quantity(hi), or beyond an end
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        const double q = quantity(mid);
        if (std::isnan(q))
            return std::nullopt;
        if ((q < target) == rising)
            lo = mid;
        else
            hi = mid;
    }
    return std::fabs(quantity(lo) / target - 1.0) <= std::fabs(quantity(hi) / target - 1.0) ? lo : hi;
}

// Visits the indices outward from `start` (both directions), each direction ending at the
// first index whose own error exceeds bound(); without a start, every index.
void WalkOutward(std::size_t count, std::optional<std::size_t> start, const std::function<double(std::size_t)>& error,
                 const std::function<double()>& bound, const std::function<void(std::size_t)>& visit)
{
    if (!start) {
        for (std::size_t i = 0; i < count; ++i)
            if (!(std::fabs(error(i)) > bound()))
                visit(i);
        return;
    }
    for (std::size_t i = *start + 1; i-- > 0;) {
        const double e = error(i);
        if (std::fabs(e) > bound())
            break;
        visit(i);
    }
    for (std::size_t i = *start + 1; i < count; ++i) {
        const double e = error(i);
        if (std::fabs(e) > bound())
            break;
        visit(i);
    }
}

}  // namespace

std::optional<PartChoice> SearchParts(const TopologyInfo& topology, const CascadeElement& target,
                                      const PartWindows& windows)
{
    if (!Covers(topology, target.kind))
        return std::nullopt;
    const double h = std::fabs(target.h);
    const bool divided = topology.unityGain && h < 1.0 - TieResolution && topology.plan(target.kind).inputPart >= 0;
    if (topology.unityGain && h > 1.0 + TieResolution)
        return std::nullopt;  // a follower cannot amplify
    const Stage stage(topology, target.kind, divided);

    std::vector<std::vector<double>> lists(stage.Size());
    for (std::size_t i = 0; i < stage.Size(); ++i) {
        const PartWindow& w = stage.Type(i) == PartType::Resistor ? windows.resistors : windows.capacitors;
        lists[i] = ESeriesValues(w.series, w.min, w.max);
        if (lists[i].empty())
            return std::nullopt;
    }
    const double middleLog = 0.5 * (std::log(windows.resistors.min) + std::log(windows.resistors.max));

    std::optional<PartChoice> best;
    double bestDistance = Infinity;
    std::vector<double> values(stage.Size());
    auto bound = [&] { return best ? best->score + WalkMargin : Infinity; };

    auto consider = [&] {
        const auto section = stage.Ideal(values);
        if (!section)
            return;
        const double score = ErrorsOf(*section, target).Score();
        if (std::isnan(score))
            return;
        if (best && score > best->score + TieResolution)
            return;
        const double distance = ImpedanceDistance(stage, values, middleLog);
        if (best && !(score < best->score - TieResolution)) {
            // A tie: the impedance level nearer the window's middle, then the lower values.
            if (distance > bestDistance + TieResolution)
                return;
            if (!(distance < bestDistance - TieResolution) && !(values < best->values))
                return;
        }
        best = PartChoice{values, *section, score};
        bestDistance = distance;
    };

    const std::vector<WalkStep> walks = stage.Walks();
    auto quantityOf = [](const SectionValues& v, Walked w) {
        return w == Walked::Gain ? v.h : w == Walked::Bandwidth ? v.fo / v.q : v.fo;
    };
    const auto targetOf = [&](Walked w) {
        return w == Walked::Gain ? h : w == Walked::Bandwidth ? target.fo / target.q : target.fo;
    };
    // With fo and Q within b, fo/Q lies within (1 ± b)/(1 ∓ b) of its target.
    const auto boundOf = [&](Walked w) {
        const double b = bound();
        if (w != Walked::Bandwidth)
            return b;
        return b < 1.0 ? 2.0 * b / (1.0 - b) + WalkMargin : Infinity;
    };
    std::function<void(std::size_t)> walk = [&](std::size_t j) {
        if (j == walks.size()) {
            consider();
            return;
        }
        const auto [part, walked] = walks[j];
        const auto& list = lists[std::size_t(part)];
        auto quantity = [&](std::size_t i) {
            values[std::size_t(part)] = list[i];
            for (std::size_t later = j + 1; later < walks.size(); ++later)
                values[std::size_t(walks[later].part)] = lists[std::size_t(walks[later].part)].front();
            const auto s = stage.Ideal(values);
            return s ? quantityOf(*s, walked) : NaN;
        };
        const double goal = targetOf(walked);
        auto error = [&](std::size_t i) { return RelativeError(quantity(i), goal); };
        WalkOutward(list.size(), Closest(list.size(), quantity, goal), error, [&] { return boundOf(walked); },
                    [&](std::size_t i) {
                        values[std::size_t(part)] = list[i];
                        walk(j + 1);
                    });
    };
    auto walked = [&](std::size_t i) {
        for (const WalkStep& w : walks)
            if (std::size_t(w.part) == i)
                return true;
        return false;
    };
    // Every other part enumerated, in part order.
    std::function<void(std::size_t)> enumerate = [&](std::size_t i) {
        if (i == stage.Size()) {
            walk(0);
            return;
        }
        if (walked(i)) {
            enumerate(i + 1);
            return;
        }
        for (double v : lists[i]) {
            values[i] = v;
            enumerate(i + 1);
        }
    };
    enumerate(0);
    return best;
}

}  // namespace zemplo
