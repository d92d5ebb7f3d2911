// The design search against a brute force: a circuit, a target frequency (and Q), a series
// and a top count from the fuzzer's bytes, parts fixed until every combination of the free
// ones is few enough to try (at most 200000: E48 and up with two free parts at most, and a
// top list of at most 20; 8 for the twin-T, which measures each candidate's notch).
//
// Beyond "no crash, no undefined behaviour": the search either refuses with its error or
// returns exactly as many candidates as the brute force ranks, with the same scores in the
// same order (ties within the score resolution), each score that of its parts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "Design.h"
#include "ESeries.h"
#include "FuzzSupport.h"

namespace zemplo::fuzz {
namespace {

double ScoreOf(const DesignRequest& request, const CircuitValues& values)
{
    const CircuitResult built = ComputeCircuit(request.circuit, values);
    double score = std::abs(built.F / request.frequency - 1.0);
    if (!std::isnan(request.q))
        score = std::max(score, std::abs(built.Q / request.q - 1.0));
    return std::isnan(score) ? INFINITY : score;
}

// Every combination of the free parts' series values, scored and sorted.
std::vector<double> BruteForceScores(const DesignRequest& request, const CircuitValues& fixed,
                                     const std::vector<Field>& free)
{
    std::vector<std::vector<double>> values;
    for (const Field field : free)
        values.push_back(ESeriesValues(request.series, PartKindOf(field)));
    std::vector<double> scores;
    CircuitValues v = fixed;
    std::function<void(std::size_t)> walk = [&](std::size_t d) {
        if (d == free.size()) {
            scores.push_back(ScoreOf(request, v));
            return;
        }
        for (const double value : values[d]) {
            v[static_cast<int>(free[d])] = value;
            walk(d + 1);
        }
    };
    walk(0);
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
    request.series = ESeries(in.ConsumeIntegralInRange(0, 6));
    // The twin-T measures the notch of every candidate it returns: a short list.
    const bool notches = CircuitOf(request.circuit).twinT;
    request.top = in.ConsumeIntegralInRange(1, notches ? 8 : ESeriesDecade(request.series).size() > 24 ? 20 : 60);
    // Targets within the parts' reach most of the time: 10^-2 ... 10^8 Hz.
    request.frequency = in.ConsumeBool() ? ConsumeDouble(in) : std::pow(10.0, in.ConsumeFloatingPointInRange(-2.0, 8.0));
    const CircuitInfo& info = CircuitOf(request.circuit);
    if (info.secondOrder && !info.twinT && in.ConsumeBool())
        request.q = in.ConsumeBool() ? ConsumeDouble(in) : in.ConsumeFloatingPointInRange(0.01, 0.5);

    // Parts fixed at series values (or anything) until the brute force is small, and some
    // more at the fuzzer's choice.
    const auto combinations = [&] {
        double count = 1.0;
        for (const Field field : DesignFreeFields(request.circuit, request.fixed))
            count *= double(ESeriesValues(request.series, PartKindOf(field)).size());
        return count;
    };
    for (const Field field : DesignFreeFields(request.circuit, request.fixed)) {
        if (combinations() <= 200000.0 && !in.ConsumeBool())
            continue;
        const std::vector<double> values = ESeriesValues(request.series, PartKindOf(field));
        request.fixed[static_cast<int>(field)] = in.ConsumeBool() ? values[in.ConsumeIntegralInRange<std::size_t>(0, values.size() - 1)] : ConsumeDouble(in);
    }
    if (info.twinT && in.ConsumeBool())
        request.fixed[static_cast<int>(Field::K)] = ConsumeDouble(in);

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
    for (std::size_t i = 0; i < found.size(); ++i) {
        FUZZ_CHECK(SameValue(found[i].score, ScoreOf(request, found[i].values)));
        FUZZ_CHECK(std::abs(found[i].score - scores[i]) <= DesignScoreResolution * std::max(1.0, scores[i]) ||
                   found[i].score == scores[i]);
        if (i > 0)
            FUZZ_CHECK(found[i - 1].score <= found[i].score + DesignScoreResolution * std::max(1.0, found[i].score));
    }
    return 0;
}
