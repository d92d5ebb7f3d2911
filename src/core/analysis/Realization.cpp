/*
 * Turns a chain of target sections into circuits built from standard part values, then evaluates
 * what was built. RealizeCascade works section by section: it settles on a topology, has
 * SearchParts choose the values, lets StageNetlist write the circuit, and solves that circuit
 * again to get the reported values, errors and minimum op-amp bandwidth. The search mixes plain
 * enumeration of some parts with walks over the others, cut short by the best score so far.
 * BuiltResponse and BuiltSampler later evaluate a finished cascade by solving each stage on its
 * own, with its end nodes renamed by SectionAlone, and combining the results.
 */
#include "Realization.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <functional>
#include <limits>
#include <string>

namespace zemplo {

namespace {

// Marks a quantity that a kind does not have or that could not be evaluated; Score and the walks
// test for it explicitly.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();
// Scores, distances and gains closer together than this count as equal, so rounding does not
// decide between candidates.
constexpr double TieResolution = 1e-12;
// Walks stop only where their own error exceeds the best score by this much: the scores of
// tied candidates differ by rounding, far below it.
constexpr double WalkMargin = 1e-9;
// A stage that misses its target by more than this is no realisation of it.
constexpr double UnrealisedError = 0.05;

// Signed: 1020 built for a target of 1000 gives 0.02. A NaN on either side carries through.
double RelativeError(double built, double target) { return built / target - 1.0; }

// A topology's parts with the input part split into a divider where the target's gain
// asks for one: the series part keeps its place, the shunt part (to ground, after it)
// comes last. Its ideal section is the topology's with the divider's Thevenin equivalent.
class Stage {
public:
    // Keeps a reference to the topology, which must outlive the stage. With a divider the stage
    // has one part more than the topology, so value lists passed to it must be that much longer.
    Stage(const TopologyInfo& topology, int kind, bool divided)
        : topology_(topology), kind_(kind), plan_(topology.plan(kind)), divided_(divided)
    {
        const auto base = topology.parts(kind);
        types_.reserve(base.size() + 1);
        for (const TopologyPart& p : base)
            types_.push_back(p.type);
        // The shunt part has the type of the part it splits, and being last it can be reached as
        // values.back().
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

    // Takes values in stage order. For a divider it rebuilds the topology's own list, puts the
    // Thevenin equivalent in the input part's place, and scales the resulting H by the divider
    // ratio k.
    std::optional<SectionValues> Ideal(std::span<const double> values) const
    {
        if (!divided_)
            return topology_.ideal(kind_, values);
        std::vector<double> base(values.begin(), values.end() - 1);
        const double series = values[std::size_t(plan_.inputPart)], shunt = values.back();
        double k;
        // Resistors: 10k in series and 30k to ground act as 7.5k behind a gain of 0.75.
        if (types_.back() == PartType::Resistor) {
            base[std::size_t(plan_.inputPart)] = series * shunt / (series + shunt);
            k = shunt / (series + shunt);
        } else {
            // Capacitor impedance goes as 1/C, so the roles swap: 30 nF in series and 10 nF to
            // ground act as 40 nF behind a gain of 0.75.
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

// Signed relative errors of one candidate; NaN where the target's kind has no such quantity.
struct Errors {
    double h, fo, q, fn;
    // The largest error in magnitude. NaN entries are skipped, so a first-order section is not
    // judged on Q.
    double Score() const
    {
        double s = 0.0;
        for (double e : {h, fo, q, fn})
            if (!std::isnan(e))
                s = std::max(s, std::fabs(e));
        return s;
    }
};

// An all-pass's Q error is the larger of its poles' and its zeros'.
Errors ErrorsOf(const SectionValues& built, const CascadeElement& target)
{
    const int order = ElementKindOrder(target.kind);
    double q = order == 2 ? RelativeError(built.q, target.q) : NaN;
    if (target.kind == SecondOrderAllPass) {
        // The zeros' Q is held to the same target as the poles', since an all-pass needs both
        // pairs to match.
        const double zeros = RelativeError(built.qz, target.q);
        if (std::isnan(zeros))
            q = Infinity;  // zeros that make no all-pass
        else if (!(std::fabs(zeros) <= std::fabs(q)))
            q = zeros;
    }
    // H is compared in magnitude only; whether the stage inverts is recorded separately by
    // RealizeCascade.
    return {RelativeError(built.h, std::fabs(target.h)), RelativeError(built.fo, target.fo), q,
            ElementKindUsesFn(target.kind) ? RelativeError(built.fn, target.fn) : NaN};
}

double ImpedanceDistance(const Stage& stage, std::span<const double> values, const PartWindow& resistorWindow)
{
    // A fixed array avoids an allocation for each candidate; resistors past the sixteenth would
    // not count towards the distance.
    std::array<double, 16> resistors{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < stage.Size() && count < resistors.size(); ++i)
        if (stage.Type(i) == PartType::Resistor)
            resistors[count++] = values[i];
    return DistanceFromMiddle(resistorWindow, std::span(resistors.data(), count));
}

// The index of the value whose quantity lies closest to `target`, for a quantity monotonic
// in the index; nothing where the quantity cannot be evaluated at both ends (the caller
// then walks the whole list).
std::optional<std::size_t> Closest(std::size_t count, const std::function<double(std::size_t)>& quantity,
                                   double target)
{
    // Needs count >= 1, as count - 1 would wrap at zero; SearchParts turns away empty lists
    // beforehand.
    const double first = quantity(0), last = quantity(count - 1);
    if (std::isnan(first) || std::isnan(last))
        return std::nullopt;
    // The direction is read from the two ends, so one bisection serves rising and falling
    // quantities.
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
    // The bisection leaves two neighbours, and the smaller relative error wins. For quantities 1,
    // 2, 4, 8 and a target of 3.5 it ends between 2 and 4, with errors of about 0.43 and 0.14, and
    // returns the index of 4.
    return std::fabs(quantity(lo) / target - 1.0) <= std::fabs(quantity(hi) / target - 1.0) ? lo : hi;
}

// Visits the indices outward from `start` (both directions), each direction ending at the
// first index whose own error exceeds bound(); without a start, every index.
void WalkOutward(std::size_t count, std::optional<std::size_t> start, const std::function<double(std::size_t)>& error,
                 const std::function<double()>& bound, const std::function<void(std::size_t)>& visit)
{
    if (!start) {
        // With no order to rely on, an index over the bound is skipped instead of ending the loop.
        // The negated test lets a NaN error through to visit.
        for (std::size_t i = 0; i < count; ++i)
            if (!(std::fabs(error(i)) > bound()))
                visit(i);
        return;
    }
    // Counts down from start itself to 0; the decrement inside the test keeps the unsigned index
    // from wrapping.
    for (std::size_t i = *start + 1; i-- > 0;) {
        const double e = error(i);
        // bound() is asked again at each index because a visit may have found a better candidate
        // and tightened it.
        if (std::fabs(e) > bound())
            break;
        visit(i);
    }
    // Begins one past start, which the downward loop has already handled.
    for (std::size_t i = *start + 1; i < count; ++i) {
        const double e = error(i);
        if (std::fabs(e) > bound())
            break;
        visit(i);
    }
}

}  // namespace

// Finds the part values whose ideal section comes closest to the target. Parts without a walk are
// enumerated over their full lists; for each such combination the walked parts are set one after
// another, each starting near its own target. The result is empty if the kind is not covered, a
// window holds no values, or nothing scores within UnrealisedError.
std::optional<PartChoice> SearchParts(const TopologyInfo& topology, const CascadeElement& target,
                                      const PartWindows& windows, const std::atomic<bool>* stop)
{
    if (!Covers(topology, target.kind))
        return std::nullopt;
    const double h = std::fabs(target.h);
    // A follower reaches a gain below 1 only through a divider at its input, which needs an input
    // part to split.
    const bool divided = topology.unityGain && h < 1.0 - TieResolution && topology.plan(target.kind).inputPart >= 0;
    if (topology.unityGain && h > 1.0 + TieResolution)
        return std::nullopt;  // a follower cannot amplify
    const Stage stage(topology, target.kind, divided);

    std::vector<std::vector<double>> lists(stage.Size());
    for (std::size_t i = 0; i < stage.Size(); ++i) {
        const PartWindow& w = stage.Type(i) == PartType::Resistor ? windows.resistors : windows.capacitors;
        lists[i] = ESeriesValues(w);
        if (lists[i].empty())
            return std::nullopt;
    }

    std::optional<PartChoice> best;
    double bestDistance = Infinity;
    std::vector<double> values(stage.Size());
    // Nothing beyond the limit is of interest, which bounds the walks from the start.
    auto bound = [&] { return std::min(best ? best->score : Infinity, UnrealisedError) + WalkMargin; };

    // Judges the complete set in `values` and keeps it if it beats the best so far, or ties with
    // it and wins the tie-break.
    auto consider = [&] {
        const auto section = stage.Ideal(values);
        if (!section)
            return;
        const double score = ErrorsOf(*section, target).Score();
        if (!(score <= UnrealisedError))
            return;
        // Clearly worse candidates leave here, before the impedance distance is worked out.
        if (best && score > best->score + TieResolution)
            return;
        const double distance = ImpedanceDistance(stage, values, windows.resistors);
        if (best && !(score < best->score - TieResolution)) {
            // A tie: the impedance level nearer the window's middle, then the lower values.
            if (distance > bestDistance + TieResolution)
                return;
            // The vector comparison is lexicographic: the first part that differs decides.
            if (!(distance < bestDistance - TieResolution) && !(values < best->values))
                return;
        }
        best = PartChoice{values, *section, score, divided};
        bestDistance = distance;
    };

    const std::vector<WalkStep> walks = stage.Walks();
    // A notch's H is its gain at DC where fn > fo, at high frequencies otherwise.
    auto highGain = [](const SectionValues& v) { return v.fn > v.fo ? v.h * (v.fo / v.fn) * (v.fo / v.fn) : v.h; };
    auto quantityOf = [&](const SectionValues& v, Walked w) {
        switch (w) {
        case Walked::Gain: return v.h;
        case Walked::Bandwidth: return v.fo / v.q;
        case Walked::Frequency: return v.fo;
        case Walked::HighFrequencyGain: return highGain(v);
        case Walked::Notch: return v.fn;
        // This walk has no quantity to aim at; the caller handles it before asking for one.
        case Walked::Every: break;
        }
        return NaN;
    };
    // The target in the same form as a built section, so quantityOf derives both sides of a
    // comparison by the same formula.
    const SectionValues goal{h, target.fo, target.q, target.fn};
    const auto targetOf = [&](Walked w) {
        return w == Walked::Bandwidth ? target.fo / target.q : quantityOf(goal, w);
    };
    // With fo and Q within b, fo/Q lies within (1 ± b)/(1 ∓ b) of its target; with H, fo and
    // fn within b, a notch's gain at high frequencies within (1 ± b)³/(1 ∓ b)².
    const auto boundOf = [&](Walked w) {
        // At the starting limit b = 0.05 this allows about 0.105 for the bandwidth and 0.283 for
        // the high-frequency gain. Using b itself would cut off candidates whose separate errors
        // are all within it.
        const double b = bound();
        if (w == Walked::Bandwidth)
            return b < 1.0 ? 2.0 * b / (1.0 - b) + WalkMargin : Infinity;
        if (w == Walked::HighFrequencyGain)
            return b < 1.0 ? (1.0 + b) * (1.0 + b) * (1.0 + b) / ((1.0 - b) * (1.0 - b)) - 1.0 + WalkMargin : Infinity;
        return b;
    };
    // Sets the part of walk j and recurses to the next; once all walks are set, the candidate is
    // complete and goes to consider().
    std::function<void(std::size_t)> walk = [&](std::size_t j) {
        if (j == walks.size()) {
            consider();
            return;
        }
        // Named copies, not a structured binding: clang 14 (the fuzz build) cannot capture one.
        const int part = walks[j].part;
        const Walked walked = walks[j].quantity;
        const auto& list = lists[std::size_t(part)];
        // No quantity guides this part, so its whole list is tried without a bound.
        if (walked == Walked::Every) {
            for (double v : list) {
                values[std::size_t(part)] = v;
                walk(j + 1);
            }
            return;
        }
        auto quantity = [&](std::size_t i) {
            values[std::size_t(part)] = list[i];
            // Parts walked later have no value chosen yet, so they get the first of their lists as
            // a placeholder. This relies on the plan's order: the quantity walked here must not
            // depend on them, or the walk would stop at the wrong place.
            for (std::size_t later = j + 1; later < walks.size(); ++later)
                values[std::size_t(walks[later].part)] = lists[std::size_t(walks[later].part)].front();
            const auto s = stage.Ideal(values);
            return s ? quantityOf(*s, walked) : NaN;
        };
        // Hides the outer goal: here it is the single number this walk aims at.
        const double goal = targetOf(walked);
        auto error = [&](std::size_t i) { return RelativeError(quantity(i), goal); };
        // Starts at the list value closest to the goal and moves outward while this part's own
        // error could still belong to a better candidate.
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
            // The flag is polled once per combination of enumerated parts. Throwing unwinds the
            // whole recursion and keeps a stopped search distinct from one that found nothing.
            // Relaxed order is enough, as no other data is read on the strength of the flag.
            if (stop && stop->load(std::memory_order_relaxed))
                throw RealizeStopped{};
            walk(0);
            return;
        }
        // walk() sets these parts itself; looping over them here would only repeat the same
        // searches.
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

// Writes the circuit for a choice made by SearchParts with the same topology and kind; for a
// divided choice it adds the shunt part that the topology itself does not know.
Netlist StageNetlist(const TopologyInfo& topology, int kind, const PartChoice& choice, const std::string& input,
                     const std::string& output, const std::string& prefix)
{
    if (!choice.divided)
        return topology.netlist(kind, choice.values, input, output, prefix);
    const auto parts = topology.parts(kind);
    const int inputPart = topology.plan(kind).inputPart;
    // Without the shunt value. The input part keeps its real series value here, not the Thevenin
    // equivalent used in the search.
    const std::vector<double> base(choice.values.begin(), choice.values.end() - 1);
    Netlist netlist = topology.netlist(kind, base, input, output, prefix);
    const TopologyPart& series = parts[std::size_t(inputPart)];
    // The new part takes the next free number of its type: beside R1, R2 and R3 it becomes R4.
    // This needs part names of one letter followed by digits, as std::stoi throws otherwise.
    int highest = 0;
    for (const TopologyPart& p : parts)
        if (p.type == series.type)
            highest = std::max(highest, std::stoi(std::string(p.name.substr(1))));
    for (const NetlistElement& e : netlist)
        if (e.name == series.name) {
            // The divider's tap is the end of the series part that is not the stage's input; the
            // shunt part goes from there to ground.
            const std::string& far = e.nodes[0] == input ? e.nodes[1] : e.nodes[0];
            netlist.push_back({std::string(series.name.substr(0, 1)) + std::to_string(highest + 1), series.type,
                               {far, GroundNode}, choice.values.back()});
            // The loop must end here: push_back may have moved the elements, leaving the iterators
            // and `far` dangling.
            break;
        }
    return netlist;
}

// The first topology in the kind's list that reaches this gain and Q, so the list's order is the
// order of preference.
std::optional<Topology> AutomaticTopology(const CascadeElement& section)
{
    for (const Topology t : ElementKindTopologies(section.kind))
        if (TopologyAt(t).reaches(section.kind, section.h, section.q))
            return t;
    return std::nullopt;
}

namespace {

std::string KindText(const RealizedSection& s)
{
    // Each UTF-16 unit is narrowed to one char below, which is right only for ASCII names.
    const std::u16string_view name = ElementKindName(s.target.kind);
    return "section " + std::to_string(s.index) + " (" + std::string(name.begin(), name.end()) + ")";
}

double LevelDb(std::complex<double> h) { return 20.0 * std::log10(std::abs(h)); }

}  // namespace

// The lowest gain-bandwidth product, to about 1 %, that keeps the stage within 0.1 dB of its
// response without an op-amp pole. NaN if the stage does not solve, Infinity if nothing up to
// about 1e15 Hz is enough.
double MinimumGbw(const Netlist& stage, double fo)
{
    constexpr int Points = 201;  // over two decades
    std::vector<double> freqs, ideal;
    for (int i = 0; i < Points; ++i) {
        // Logarithmic steps, 100 to the decade: i = 0 gives fo/10, i = 100 gives fo and i = 200
        // gives 10 fo.
        const double f = fo * std::pow(10.0, -1.0 + 2.0 * i / (Points - 1));
        const auto h = NetlistResponse(stage, OutputNode, f);
        if (!h)
            return NaN;
        freqs.push_back(f);
        ideal.push_back(LevelDb(*h));
    }
    const double peak = *std::max_element(ideal.begin(), ideal.end());
    auto passes = [&](double gbw) {
        // The same A0 as the default model behind `ideal`, so the pole is the only difference
        // measured.
        const OpAmpModel model{1e6, gbw};
        for (int i = 0; i < Points; ++i) {
            // Points more than 20 dB below the peak are left out: near a notch or deep in the
            // stopband a tiny absolute change is already many dB.
            if (!(ideal[std::size_t(i)] >= peak - 20.0))
                continue;
            const auto h = NetlistResponse(stage, OutputNode, freqs[std::size_t(i)], model);
            if (!h || !(std::fabs(LevelDb(*h) - ideal[std::size_t(i)]) <= 0.1))
                return false;
        }
        return true;
    };
    // Grows by factors of 4 until it passes, so when the loop has run, hi / 4 is the last value
    // that failed.
    double hi = fo;
    while (!passes(hi)) {
        hi *= 4.0;
        if (hi > 1e15)
            return Infinity;
    }
    double lo = hi / 4.0;
    // True only if fo itself passed at once. The bracket then moves down until its lower end
    // fails, or until it reaches about a millionth of fo.
    if (passes(lo)) {  // already far above fo
        while (lo > fo * 1e-6 && passes(lo / 4.0))
            lo /= 4.0;
        hi = lo;
        lo /= 4.0;
    }
    // Bisects on a logarithmic scale: a bracket of 4 to 1 closes to 1 % in eight steps. hi stays
    // on the passing side, so it is the one returned.
    while (hi / lo > 1.01) {
        const double mid = std::sqrt(lo * hi);
        (passes(mid) ? hi : lo) = mid;
    }
    return hi;
}

// A copy of the section's circuit with its end nodes renamed to the ones the solver drives and
// reads. In a cascade of three, section 2 has n1 turned into InputNode and n2 into OutputNode.
Netlist SectionAlone(const RealizedSection& section)
{
    Netlist netlist = section.circuit;
    for (NetlistElement& e : netlist)
        for (std::string& n : e.nodes) {
            if (n == section.input)
                n = InputNode;
            else if (n == section.output)
                n = OutputNode;
        }
    return netlist;
}

// Joining the lists is enough to connect the stages, because one section's output node has the
// same name as the next one's input.
Netlist CascadeNetlist(const Realization& realization)
{
    Netlist all;
    for (const RealizedSection& s : realization.sections)
        all.insert(all.end(), s.circuit.begin(), s.circuit.end());
    return all;
}

// Multiplies the stages' separate responses, which takes each stage's output as unloaded by the
// next. Empty as soon as one stage does not solve.
std::optional<std::complex<double>> BuiltResponse(const Realization& realization, double f, const OpAmpModel& opAmp)
{
    std::complex<double> product = 1.0;
    for (const RealizedSection& s : realization.sections) {
        const auto h = NetlistResponse(SectionAlone(s), OutputNode, f, opAmp);
        if (!h)
            return std::nullopt;
        product *= *h;
    }
    return product;
}

BuiltSampler::BuiltSampler(const Realization& realization, const OpAmpModel& opAmp) : opAmp_(opAmp)
{
    for (const RealizedSection& s : realization.sections) {
        // The sampler's own nested Stage, not the search class above.
        Stage stage{SectionAlone(s), s.target.kind, {}, false};
        // The section the stage makes with this model, so that the reference's notch lies
        // where the stage's does; the one it makes with the ideal op-amps where that does not
        // fit, and the target for a value neither has.
        const auto identified = IdentifySection(s.target.kind, stage.alone, OutputNode, s.built.fo, opAmp);
        const SectionValues& values = identified ? identified->values : s.built;
        const bool inverting = identified ? identified->inverting : s.inverting;
        // Replaces a value that could not be identified by the target's, so the reference has no
        // gaps where the target has none.
        const auto known = [](double value, double target) { return std::isnan(value) ? target : value; };
        const double h = std::fabs(known(values.h, s.target.h));
        // The sign comes from the built stage, not from the target, so an inversion is already
        // part of the reference phase.
        stage.reference = {inverting ? -h : h, known(values.fo, s.target.fo), known(values.q, s.target.q),
                           known(values.fn, s.target.fn)};
        // Remembers that the notch's zeros came out with a positive qz; At() needs this to follow
        // the phase past fn.
        stage.zerosRight = ElementKindUsesFn(s.target.kind) && values.qz > 0.0;
        stages_.push_back(std::move(stage));
    }
}

// Accumulates gain, phase and delay over the stages at f. The phase is split into a reference sum
// and a small offset, because std::arg alone loses whole turns.
std::optional<BuiltPoint> BuiltSampler::At(double f) const
{
    constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;
    BuiltPoint point{1.0, 0.0, 0.0, 0.0};
    for (const Stage& stage : stages_) {
        const auto t = NetlistTransferAt(stage.alone, OutputNode, f, opAmp_);
        if (!t)
            return std::nullopt;
        point.h *= t->h;
        double reference = SectionPhaseDelay(stage.kind, stage.reference, f).phaseDeg;
        // Through a notch the phase rises by 180 degrees with zeros just left of the imaginary
        // axis and falls by 180 with zeros just right of it, so above fn the two cases differ by a
        // full turn.
        if (stage.zerosRight && f > stage.reference.fn)
            reference -= 360.0;
        point.sectionsDeg += reference;
        // Only the difference is wrapped, which keeps the turns in the reference. With a reference
        // of -350 and an arg of 12 degrees the difference of 362 becomes 2, and the stage's phase
        // is -348.
        point.offsetDeg += PrincipalPhase(std::arg(t->h) * DegreesPerRadian - reference);
        // The logarithmic derivative of a product is the sum over its factors, so the stages'
        // delays simply add.
        point.delayS -= (t->dhds / t->h).real();
    }
    return point;
}

// Builds the sections in order and throws RealizeError at the first one that cannot be made, or
// RealizeStopped when asked to stop; no partial result is returned.
Realization RealizeCascade(std::span<const CascadeElement> sections, const RealizeOptions& options)
{
    Realization result;
    int resistors = 0, capacitors = 0, opAmps = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (options.stop && options.stop->load(std::memory_order_relaxed))
            throw RealizeStopped{};
        RealizedSection s{};
        s.index = int(i) + 1;
        s.target = sections[i];
        // Three sections run InputNode, n1, n2, OutputNode, each output being the next input.
        s.input = i == 0 ? InputNode : "n" + std::to_string(i);
        s.output = i + 1 == sections.size() ? OutputNode : "n" + std::to_string(i + 1);
        std::optional<Topology> topology = options.topology;
        // A section's own choice overrides the common one; the list may be shorter than the
        // cascade.
        if (i < options.sectionTopologies.size() && options.sectionTopologies[i])
            topology = options.sectionTopologies[i];
        // A requested topology that cannot make this kind is dropped, not treated as an error;
        // fellBack records it and the automatic choice takes over.
        if (topology && !Covers(TopologyAt(*topology), s.target.kind)) {
            s.fellBack = true;
            topology.reset();
        }
        if (!topology)
            topology = AutomaticTopology(s.target);
        if (!topology)
            throw RealizeError(KindText(s) + ": no topology realises this kind yet");
        s.topology = *topology;
        const TopologyInfo& info = TopologyAt(s.topology);
        // SearchParts would refuse this as well, but only with an empty result; testing it here
        // allows a message that names the cause.
        if (info.unityGain && std::fabs(s.target.h) > 1.0 + TieResolution)
            throw RealizeError(KindText(s) + ": " + std::string(info.name) +
                               " cannot give a gain above 1 (mfb can, or the automatic choice)");
        const auto choice = SearchParts(info, s.target, options.windows, options.stop);
        if (!choice)
            throw RealizeError(KindText(s) + ": no parts in the windows make it within 5 % with " +
                               std::string(info.name) +
                               "; a wider resistor or capacitor window would (a higher Q needs a larger ratio)");
        const std::string prefix = "s" + std::to_string(s.index) + "_";
        s.circuit = StageNetlist(info, s.target.kind, *choice, s.input, s.output, prefix);
        // The counters run through the whole cascade, so names stay unique once the stages are
        // joined. Renaming has to follow StageNetlist, which finds the input part by its topology
        // name.
        for (NetlistElement& e : s.circuit)
            e.name = e.type == PartType::Resistor    ? "R" + std::to_string(++resistors)
                     : e.type == PartType::Capacitor ? "C" + std::to_string(++capacitors)
                                                     : "U" + std::to_string(++opAmps);
        const Netlist alone = SectionAlone(s);
        // The reported values come from solving the finished netlist, not from the formulas the
        // search used.
        const auto identified = IdentifySection(s.target.kind, alone, OutputNode, s.target.fo);
        if (!identified)
            throw RealizeError(KindText(s) + ": the built stage does not solve");
        s.built = identified->values;
        s.inverting = identified->inverting;
        const Errors e = ErrorsOf(s.built, s.target);
        s.error = {e.h, e.fo, e.q, e.fn};
        s.gbwMinHz = MinimumGbw(alone, s.built.fo);
        // Flips once for each inverting stage, so two of them cancel.
        if (s.inverting)
            result.sign = -result.sign;
        result.sections.push_back(std::move(s));
    }
    return result;
}

}  // namespace zemplo
