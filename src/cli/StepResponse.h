#pragma once
// --step: the step and impulse responses of the element table's cascade instead of its
// level table, as CSV over time or, with --json, as the step's measures.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zemplo::cli {

// --step [--time T] [--points N], as typed.
struct StepTexts {
    bool requested = false;
    std::optional<std::string> time, points;
};

// Takes args[i] when it is --step, --time or --points (and their values, moving i past
// them); returns whether it took it. A missing value or an option given twice throws
// UsageError.
bool TakeStepOption(const std::vector<std::string>& args, std::size_t& i, StepTexts& step);

// --time or --points without --step throw UsageError.
void CheckStepOptions(const StepTexts& step);

inline constexpr int DefaultStepPoints = 1000;
inline constexpr int MaxStepPoints = 1000000;

// The responses of the cascade in ElementTable on standard output: CSV t_s,step,impulse_per_s
// or the measures as one JSON object. A --time or --points that does not read, or a
// cascade without a time response, throws InputError; a response too large for a double
// throws ArithmeticFault; a failed write OutputError. Nothing is written before all is
// computed.
void WriteStepResponse(const StepTexts& step, bool json);

inline constexpr std::string_view StepHelpText =
    "  --step [--time T] [--points N]\n"
    "                 CSV t_s,step,impulse_per_s of the cascade (the circuit's element, the\n"
    "                 --elements file or the synth cascade) from t = 0: N points (default\n"
    "                 1000, 2 ... 1000000) evenly over T seconds (default: until the step\n"
    "                 has stayed within 0.1 % of its final value for a third of the span).\n"
    "                 The impulse column leaves out a Dirac part at t = 0 (the gain at\n"
    "                 infinite frequency). With --json: final, direct, overshoot_pct,\n"
    "                 rise_s, delay_s, settling_s, peak_s, peak, settled (see the README)\n";

}  // namespace zemplo::cli
