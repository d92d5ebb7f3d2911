// Synthesis through its core entry with arbitrary doubles: type and characteristic codes,
// Ap, As, Ws, frequency, bandwidth and a forced order (or none).
//
// Beyond "no crash, no undefined behaviour": a result is a cascade or a reason, never both;
// a cascade's numbers are finite; and where the requirement is within the range the element
// table evaluates exactly (frequencies and bandwidths of ordinary size), the cascade loaded
// into the table meets it as measured there, independently of the synthesis's own check:
// Ap at the passband edge (W-T: at most Ap), no level above 0 dB at the output or at any
// section's (the gains are spread for dynamic range), at least As from Ws on when the order
// was found.
#include <cmath>
#include <cstdint>

#include "ElementTable.h"
#include "FuzzSupport.h"
#include "Response.h"
#include "Synthesis.h"

namespace zemplo::fuzz {
namespace {

constexpr double Tolerance = 0.02;  // dB, above the synthesis's own 0.01

bool Ordinary(double value, double low, double high) { return value >= low && value <= high; }

// The attenuation the table shows at f.
double Attenuation(double f) { return -TotalLevel(f); }

void Check(const SynthesisRequirements& r, const SynthesisCascade& cascade)
{
    WriteCascade(cascade, ElementTable);
    PrepareDerivedTables();
    const double f = cascade.referenceFrequency, b = cascade.bandwidth;
    // The passband edges and, from Ws, the stopband edges of the requirement.
    double pass[2] = {f, f}, stop[2] = {f * r.ws, f * r.ws};
    switch (r.type) {
    case FilterType::HighPass:
        pass[0] = pass[1] = f;
        stop[0] = stop[1] = f / r.ws;
        break;
    case FilterType::BandPass:
    case FilterType::BandStop: {
        const double width[2] = {b, r.type == FilterType::BandPass ? b * r.ws : b / r.ws};
        double* edges[2] = {pass, stop};
        for (int i = 0; i < 2; ++i) {
            const double upper = width[i] / 2 + std::sqrt(width[i] * width[i] / 4 + f * f);
            edges[i][0] = upper - width[i];
            edges[i][1] = upper;
        }
        break;
    }
    default:
        break;
    }
    for (const double edge : pass) {
        const double a = Attenuation(edge);
        if (r.approximation == Approximation::InverseChebyshev)
            FUZZ_CHECK(r.order != 0 ? a >= -Tolerance : a <= r.ap + Tolerance && a >= -Tolerance);
        else
            FUZZ_CHECK(std::abs(a - r.ap) <= Tolerance);
    }
    if (r.order == 0)
        for (const double edge : stop)
            FUZZ_CHECK(Attenuation(edge) >= std::min(r.as, 999.0) - Tolerance);
    // No level above 0 dB, over four decades around the centre, after any section.
    for (int i = -40; i <= 40; ++i) {
        const double x = f * std::pow(10.0, i / 20.0);
        FUZZ_CHECK(Attenuation(x) >= -Tolerance);
        double level = 0.0;
        for (int k = 0; k < ElementCount(); ++k) {
            level += ElementLevel(FirstElementSlot + k, x);
            FUZZ_CHECK(level <= Tolerance);
        }
    }
}

}  // namespace
}  // namespace zemplo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zemplo;
    using namespace zemplo::fuzz;
    FuzzedDataProvider in(data, size);
    SynthesisRequirements r;
    r.type = FilterType(in.ConsumeIntegralInRange(0, 8));
    r.approximation = Approximation(in.ConsumeIntegralInRange(0, 7));
    r.ap = ConsumeDouble(in);
    r.as = ConsumeDouble(in);
    r.ws = ConsumeDouble(in);
    r.frequency = ConsumeDouble(in);
    r.bandwidth = ConsumeDouble(in);
    r.order = in.ConsumeBool() ? 0 : in.ConsumeIntegralInRange(-2, 70);

    const SynthesisResult result = Synthesize(r);
    FUZZ_CHECK(result.cascade.has_value() == result.error.empty());
    if (!result.cascade)
        return 0;
    for (const SynthesisSection& s : result.cascade->sections)
        FUZZ_CHECK(std::isfinite(s.h) && s.h > 0 && std::isfinite(s.fo) && s.fo > 0 && std::isfinite(s.q) &&
                   std::isfinite(s.fn));
    // Where the table's sections evaluate without overflow: the band within a few decades of
    // its edges, and edges far from the ends of the doubles.
    const bool band = r.type == FilterType::BandPass || r.type == FilterType::BandStop;
    const double f = result.cascade->referenceFrequency;
    if (Ordinary(f, 1e-6, 1e12) && Ordinary(r.ws, 1.0001, 1e3) && (!band || Ordinary(r.bandwidth / f, 1e-3, 1e3)) &&
        Ordinary(r.ap, 1e-6, 1e3) && Ordinary(r.as, 0.0, 1e3))
        Check(r, *result.cascade);
    return 0;
}
