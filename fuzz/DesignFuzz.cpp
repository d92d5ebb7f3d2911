// The design search against a brute force: a circuit, a target frequency (and Q, and a
// gain), the two series and a top count from the fuzzer's bytes, parts fixed until every
// combination of the free ones within the windows is few enough to try (at most 50000,
// 300 for the twin-T, whose every choice is measured as built).
//
// Beyond "no crash, no undefined behaviour": the search either refuses with its error or
// returns exactly as many candidates as the brute force ranks once decade copies are one,
// with the same scores in the same order (ties within the score resolution), each score
// that of its parts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Design.h"
#include "ESeries.h"
#include "FuzzSupport.h"
#include "Network.h"

namespace zemplo::fuzz {
namespace {

double ScoreOf(const DesignRequest& request, const CircuitValues& values, double gain)
{
    const CircuitResult built = ComputeCircuit(request.circuit, values);
    if (CircuitOf(request.circuit).twinT) {
        const TwinTComponents exact = ComputeTwinTComponents(values);
        CircuitValues parts = values;
        parts[static_cast<int>(Field::R2)] = NearestESeriesValue(request.resistors.series, exact.R2);
        parts[static_cast<int>(Field::R3)] = NearestESeriesValue(request.resistors.series, exact.R3);
        parts[static_cast<int>(Field::C2)] = NearestESeriesValue(request.capacitors.series, exact.C2);
        parts[static_cast<int>(Field::C3)] = NearestESeriesValue(request.capacitors.series, exact.C3);
        const double score = std::abs(MeasureNotch(parts, built.F, request.frequency).f / request.frequency - 1.0);
        return std::isnan(score) ? INFINITY : score;
    }
    double score = std::abs(built.F / request.frequency - 1.0);
    if (!std::isnan(request.q))
        score = std::max(score, std::abs(built.Q / request.q - 1.0));
    if (!std::isnan(gain))
        score = std::max(score, std::abs(built.H / gain - 1.0));
    return std::isnan(score) ? INFINITY : score;
}

const PartWindow& WindowOf(const DesignRequest& request, Field field)
{
    return PartKindOf(field) == PartKind::Resistor ? request.resistors : request.capacitors;
}

// Every combination of the free parts' series values, scored; decade copies (resistors 10^k,
// capacitors 10^-k times, no part fixed) counted once; sorted.
std::vector<double> BruteForceScores(const DesignRequest& request, const CircuitValues& fixed,
                                     const std::vector<Field>& free)
{
    bool scalable = true;
    for (int i = 0; i < FieldCount; ++i)
        if (static_cast<Field>(i) != Field::K && !std::isnan(request.fixed[i]))
            scalable = false;
    std::vector<std::vector<double>> values;
    for (const Field field : free)
        values.push_back(ESeriesValues(WindowOf(request, field)));
    const double gain = GainTarget(request);
    std::map<std::vector<long long>, double> groups;
    CircuitValues v = fixed;
    std::function<void(std::size_t)> walk = [&](std::size_t d) {
        if (d == free.size()) {
            std::vector<long long> key;
            const double shift = scalable && !free.empty() ? std::floor(std::log10(v[static_cast<int>(free[0])]) + 1e-9) : 0.0;
            for (const Field f : free)
                key.push_back(std::llround(1e6 * (std::log10(v[static_cast<int>(f)]) +
                                                  (PartKindOf(f) == PartKind::Capacitor ? shift : -shift))));
            groups.emplace(key, ScoreOf(request, v, gain));
            return;
        }
        for (const double value : values[d]) {
            v[static_cast<int>(free[d])] = value;
            walk(d + 1);
        }
    };
    walk(0);
    std::vector<double> scores;
    for (const auto& [key, score] : groups)
        scores.push_back(score);
    std::sort(scores.begin(), scores.end());
    return scores;
}

}  // namespace
}  // namespace zemplo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zemplo;
    using namespace zemplo::fuzz;
    FuzzedDataProvider in(data, size);
    DesignRequest request;
    request.circuit = Circuit(in.ConsumeIntegralInRange(0, CircuitCount - 1));
    request.resistors.series = ESeries(in.ConsumeIntegralInRange(0, 6));
    request.capacitors.series = ESeries(in.ConsumeIntegralInRange(0, 6));
    const bool notches = CircuitOf(request.circuit).twinT;
    request.top = in.ConsumeIntegralInRange(1, notches ? 8 : ESeriesDecade(request.resistors.series).size() > 24 ? 20 : 60);
    // Targets within the parts' reach most of the time: 10^-2 ... 10^8 Hz.
    request.frequency = in.ConsumeBool() ? ConsumeDouble(in) : std::pow(10.0, in.ConsumeFloatingPointInRange(-2.0, 8.0));
    const CircuitInfo& info = CircuitOf(request.circuit);
    if (info.secondOrder && !info.twinT && in.ConsumeBool())
        request.q = in.ConsumeBool() ? ConsumeDouble(in) : in.ConsumeFloatingPointInRange(0.01, 0.5);
    if (info.designsGain && in.ConsumeBool())
        request.gain = in.ConsumeBool() ? ConsumeDouble(in) : in.ConsumeFloatingPointInRange(0.01, 1.0);

    // Parts fixed at series values (or anything) until the brute force is small, and some
    // more at the fuzzer's choice.
    const auto combinations = [&] {
        double count = 1.0;
        for (const Field field : DesignFreeFields(request.circuit, request.fixed))
            count *= double(ESeriesValues(WindowOf(request, field)).size());
        return count;
    };
    const double most = notches ? 300.0 : 50000.0;
    for (const Field field : DesignFreeFields(request.circuit, request.fixed)) {
        if (combinations() <= most && !in.ConsumeBool())
            continue;
        const std::vector<double> values = ESeriesValues(WindowOf(request, field));
        request.fixed[static_cast<int>(field)] = in.ConsumeBool() ? values[in.ConsumeIntegralInRange<std::size_t>(0, values.size() - 1)] : ConsumeDouble(in);
    }
    if (info.twinT && in.ConsumeBool())
        request.fixed[static_cast<int>(Field::K)] = ConsumeDouble(in);
    // A part "fixed" at NaN stays free: the brute force would be too long for the time an
    // input may take.
    if (combinations() > most)
        return 0;

    std::vector<DesignCandidate> found;
    try {
        found = DesignCircuit(request);
    } catch (const DesignError&) {
        return 0;
    }
    CircuitValues fixed = request.fixed;
    if (info.twinT && std::isnan(fixed[static_cast<int>(Field::K)]))
        fixed[static_cast<int>(Field::K)] = 1.0;
    const std::vector<Field> free = DesignFreeFields(request.circuit, request.fixed);
    const std::vector<double> scores = BruteForceScores(request, fixed, free);
    FUZZ_CHECK(found.size() == std::min(scores.size(), std::size_t(request.top)));
    // The search measures the twin-T's notch once per pair of mantissas, the brute force at
    // each choice: they agree to the notch search's closing-in, relatively (a target far off
    // makes scores of 1e84).
    const double resolution = notches ? 1e-9 : DesignScoreResolution;
    const double gain = GainTarget(request);
    for (std::size_t i = 0; i < found.size(); ++i) {
        const double own = ScoreOf(request, found[i].values, gain);
        FUZZ_CHECK(notches ? std::abs(found[i].score - own) <= resolution * std::max(1.0, std::abs(own)) ||
                                 found[i].score == own
                           : SameValue(found[i].score, own));
        FUZZ_CHECK(std::abs(found[i].score - scores[i]) <= resolution * std::max(1.0, scores[i]) ||
                   found[i].score == scores[i]);
        if (i > 0)
            FUZZ_CHECK(found[i - 1].score <= found[i].score + DesignScoreResolution * std::max(1.0, found[i].score));
    }
    return 0;
}
