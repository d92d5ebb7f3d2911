/*
 * Collects the step options as typed, then writes the responses of the cascade held in the global
 * ElementTable. TakeStepOption fills a StepTexts while the command line is read, and the texts are
 * turned into numbers only in WriteStepResponse, so a malformed value is reported there. The table
 * must be filled before that call. Results are checked for NaN and infinity before the first byte
 * goes out, so a failed calculation leaves standard output empty.
 */
#include "StepResponse.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "ElementTable.h"
#include "Exit.h"
#include "Format.h"
#include "FpFault.h"
#include "Notation.h"
#include "Text.h"
#include "TimeResponse.h"

namespace zemplo::cli {

namespace {

double ReadSpan(const std::string& text)
{
    // Any text that ParseValue reads as NaN, an infinity, zero or a negative number ends in the
    // InputError below.
    const double span = ParseValue(ToUtf16(text));
    if (!(std::isfinite(span) && span > 0.0))
        throw InputError("--time T = " + Quoted(text) + " is not a time above 0 (seconds, e.g. 10m)");
    return span;
}

int ReadPoints(const std::string& text)
{
    int count = 0;
    // The whole text must be consumed: "1e3" stops after the 1 and is refused, as is "+5", because
    // from_chars takes no plus sign. A number too large for int is reported through ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (ec != std::errc() || end != text.data() + text.size() || count < 2 || count > MaxStepPoints)
        throw InputError("--points N = " + Quoted(text) + " is not a whole number from 2 to " +
                         std::to_string(MaxStepPoints));
    return count;
}

void RequireFinite(double value)
{
    if (!std::isfinite(value))
        throw ArithmeticFault(FaultKind::Overflow);
}

// JSON has no NaN or infinity: a measure that is not a number is null, as an absent one.
std::string JsonMeasure(const std::optional<double>& value)
{
    return value && std::isfinite(*value) ? FormatRoundTrip(*value) : "null";
}

std::string MeasuresJson(const StepMeasures& m)
{
    // final and direct have no null fallback, so the caller must have refused measures that are
    // not finite.
    return "{\"final\": " + FormatRoundTrip(m.final) + ", \"direct\": " + FormatRoundTrip(m.direct) +
           ", \"overshoot_pct\": " + JsonMeasure(m.overshootPercent) + ", \"rise_s\": " + JsonMeasure(m.rise) +
           ", \"delay_s\": " + JsonMeasure(m.delay) + ", \"settling_s\": " + JsonMeasure(m.settling) +
           ", \"peak_s\": " + JsonMeasure(m.peakTime) + ", \"peak\": " + JsonMeasure(m.peak) +
           ", \"settled\": " + (m.settled ? "true" : "false") + "}\n";
}

void Write(std::string_view text)
{
    // Does not flush; WriteStepResponse flushes once after its last write.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        throw OutputError("cannot write standard output");
}

}  // namespace

bool TakeStepOption(const std::vector<std::string>& args, std::size_t& i, StepTexts& step)
{
    const std::string& arg = args[i];
    if (arg == "--step") {
        step.requested = true;
        return true;
    }
    if (arg != "--time" && arg != "--points")
        return false;
    if (i + 1 >= args.size())
        throw UsageError(arg + " needs a value");
    std::optional<std::string>& slot = arg == "--time" ? step.time : step.points;
    if (slot)
        throw UsageError(arg + " given twice");
    // i is left on the value, so the caller's own loop increment moves on to the next argument.
    slot = args[++i];
    return true;
}

void CheckStepOptions(const StepTexts& step)
{
    if ((step.time || step.points) && !step.requested)
        throw UsageError("--time and --points belong to --step");
}

void WriteStepResponse(const StepTexts& step, bool json)
{
    const int points = step.points ? ReadPoints(*step.points) : DefaultStepPoints;
    const std::optional<double> givenSpan = step.time ? std::optional(ReadSpan(*step.time)) : std::nullopt;
    const std::vector<CascadeElement> cascade = TableElements(ElementTable);
    // Asked before the response object is built, so that a cascade without a time response is
    // refused with its reason.
    if (const std::optional<std::string> problem = TimeResponseProblem(cascade))
        throw InputError(*problem);
    const CascadeTimeResponse response(cascade);
    RequireFinite(response.Final());
    RequireFinite(response.Direct());
    const double span = givenSpan ? *givenSpan : response.DefaultSpan();
    RequireFinite(span);

    if (json) {
        const StepMeasures measures = response.Measure(span, points);
        if (!measures.finite)
            throw ArithmeticFault(FaultKind::Overflow);
        Write(MeasuresJson(measures));
    } else {
        const TimeSamples samples = response.Sample(span, points);
        // A separate pass over all samples: checking inside the writing loop could fail after
        // earlier rows had gone out.
        for (std::size_t k = 0; k < samples.t.size(); ++k) {
            RequireFinite(samples.t[k]);
            RequireFinite(samples.step[k]);
            RequireFinite(samples.impulse[k]);
        }
        std::string text = "t_s,step,impulse_per_s\n";
        for (std::size_t k = 0; k < samples.t.size(); ++k) {
            text += FormatRoundTrip(samples.t[k]);
            text += ',';
            text += FormatRoundTrip(samples.step[k]);
            text += ',';
            text += FormatRoundTrip(samples.impulse[k]);
            text += '\n';
            // Rows go out in pieces of about 64 KiB, so a million points do not build up into one
            // huge string.
            if (text.size() > 65536) {
                Write(text);
                text.clear();
            }
        }
        Write(text);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw OutputError("cannot write standard output");
}

}  // namespace zemplo::cli
