/*
 * Checks DistributeGains, which rewrites the gains H of a cascade of filter sections in place and
 * returns an empty string, or the reason why it could not. After a success the product of the
 * sections up to each one but the last peaks at magnitude 1, and the last section takes up what is
 * left, so the whole response stays the same. The first test measures this on synthesised filters,
 * the second compares the gains with closed forms, and the third checks refused cascades.
 * PrefixPeakLevels takes no arguments, so Load must put the sections into the shared ElementTable
 * before it is called.
 */
#include "GainScaling.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "CalculatorTesting.h"
#include "CascadePeaks.h"
#include "ElementTable.h"
#include "Response.h"
#include "Synthesis.h"

namespace zemplo {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

class GainScalingTest : public zemplo::testing::CalculatorStateTest {
protected:
    // The sections as the element table's elements, their derived tables prepared.
    static void Load(const std::vector<CascadeElement>& sections)
    {
        // Clearing the table first keeps sections of an earlier, longer cascade from staying
        // behind the new ones.
        ElementTable = {};
        ElementTable.ElementCountValue() = double(sections.size());
        WriteElements(ElementTable, sections);
        // This has to come last, since the derived tables are prepared from the elements just
        // written.
        PrepareDerivedTables();
    }
};

// Multiplies the section responses at f, starting from 1. It works on the vector and not on the
// element table, so two cascades can be compared without loading either.
std::complex<double> CascadeAt(const std::vector<CascadeElement>& sections, double f)
{
    std::complex<double> product = 1.0;
    for (const CascadeElement& s : sections)
        product *= SectionResponse(s.kind, {s.h, s.fo, s.q, s.fn}, f);
    return product;
}

// The shapes of synthesised filters with gains of any size and sign: afterwards every
// section's output peaks at 0 dB but the last, whose peak (the cascade's) stays where it was,
// as does the response at every frequency; the signs stay.
TEST_F(GainScalingTest, AnyGainsAreSpreadWithTheResponseKept)
{
    struct Row {
        FilterType type;
        Approximation approximation;
        double ap, as, ws;
    };
    // Four filter types with five approximations each give 20 rows.
    std::vector<Row> rows;
    for (const FilterType type : {FilterType::LowPass, FilterType::HighPass, FilterType::BandPass, FilterType::BandStop}) {
        for (const Approximation approximation : {Approximation::Butterworth, Approximation::Chebyshev,
                                                  Approximation::InverseChebyshev, Approximation::Elliptic})
            rows.push_back({type, approximation, 0.5, 50, 1.5});
        rows.push_back({type, Approximation::Bessel, 3, 20, 3});
    }
    for (const Row& row : rows) {
        SynthesisRequirements r;
        r.type = row.type;
        r.approximation = row.approximation;
        r.ap = row.ap;
        r.as = row.as;
        r.ws = row.ws;
        r.frequency = 1e3;
        r.bandwidth = 300;
        SCOPED_TRACE("type " + std::to_string(int(r.type)) + ", approximation " + std::to_string(int(r.approximation)));
        const SynthesisResult result = Synthesize(r);
        ASSERT_TRUE(result.cascade) << result.error;
        std::vector<CascadeElement> given = result.cascade->sections;
        // Replaces the synthesised gains with ones of mixed size and sign. The term i * 7 % 5 runs
        // through 0, 2, 4, 1, 3, so the exponents run through -2, 0, 2, -1, 1, and every third
        // section from the second on is negative. The first three gains are 0.017, -1.7 and 170.
        for (std::size_t i = 0; i < given.size(); ++i)
            given[i].h = (i % 3 == 1 ? -1.7 : 1.7) * std::pow(10.0, double(int(i * 7 % 5) - 2));
        Load(given);
        // The last prefix is the whole cascade. Its peak must be read now, because loading the
        // spread sections further down overwrites the table.
        const double cascadePeak = zemplo::testing::PrefixPeakLevels().back();

        std::vector<CascadeElement> spread = given;
        ASSERT_EQ(DistributeGains(spread), "");
        for (std::size_t i = 0; i < spread.size(); ++i) {
            // Signs are compared section by section, since two flipped signs would cancel in the
            // product and the response check below would not notice them.
            EXPECT_EQ(std::signbit(spread[i].h), std::signbit(given[i].h)) << "section " << i + 1;
            EXPECT_EQ(spread[i].fo, given[i].fo);
        }
        for (int i = 0; i <= 400; ++i) {
            // 401 points over four decades around the design frequency, here from 10 Hz to 100
            // kHz.
            const double f = r.frequency * std::pow(10.0, -2.0 + i / 100.0);
            const std::complex<double> before = CascadeAt(given, f), after = CascadeAt(spread, f);
            // The bound is relative to the response, so it is as strict deep in a stop band as in
            // the pass band. It is LE and not LT because both sides are 0 where the response is
            // exactly 0.
            EXPECT_LE(std::abs(after - before), 1e-12 * std::abs(before)) << "at " << f << " Hz";
        }
        Load(spread);
        const std::vector<double> peaks = zemplo::testing::PrefixPeakLevels();
        for (std::size_t i = 0; i + 1 < peaks.size(); ++i)
            EXPECT_NEAR(peaks[i], 0.0, 1e-9) << "section " << i + 1;
        EXPECT_NEAR(peaks.back(), cascadePeak, 1e-9);
    }
}

// Peaks with closed forms, at the ends of the frequencies in use, sharp, flat and at 0 Hz or
// infinity. A second-order low- or high-pass of Q > 1/sqrt(2) peaks at Q / sqrt(1 - 1/(4 Q^2));
// a band-pass at fo with H; an all-pass is flat; a notch with Fn = Fo never exceeds H.
TEST_F(GainScalingTest, PeaksOfClosedFormAnywhereInTheRange)
{
    // For q = 5 this is 5 / sqrt(0.99), about 5.025. At q = 0.5 it would divide by zero and there
    // is no resonance to compute, so the Q 0.5 row below gives plain numbers.
    const auto resonance = [](double q) { return q / std::sqrt(1.0 - 1.0 / (4.0 * q * q)); };
    // The closing section of the rows, which collects the gain taken from those before it. Its
    // fields are kind, H, Fo, Q and Fn.
    const CascadeElement after{FirstOrderLowPass, 1.5, 1.0, 0.0, 0.0};
    struct Row {
        const char* what;
        std::vector<CascadeElement> sections;
        std::vector<double> expected;
    };
    // In each row the given and the expected gains have the same product. For the low-pass of Q
    // 50, with r = resonance(50), the first gain falls from 3 to 1 / r, and the last grows from
    // 1.5 to 4.5 r. A negative gain keeps its sign in its own section and passes on only its size:
    // -2 and 1.5 become -1 and 3.
    const Row rows[] = {
        {"sharp band-pass at 1 mHz", {{SecondOrderBandPass, 7, 1e-3, 1000, 0}, after}, {1, 7 * 1.5}},
        {"sharp band-pass at 1 GHz", {{SecondOrderBandPass, -2, 1e9, 1e4, 0}, after}, {-1, 2 * 1.5}},
        {"low-pass Q 50 at 1 GHz", {{SecondOrderLowPass, 3, 1e9, 50, 0}, after},
         {1 / resonance(50), 3 * 1.5 * resonance(50)}},
        {"low-pass Q 1e4 at 1 mHz", {{SecondOrderLowPass, 3, 1e-3, 1e4, 0}, after},
         {1 / resonance(1e4), 3 * 1.5 * resonance(1e4)}},
        {"high-pass Q 30 at 1 GHz", {{SecondOrderHighPass, 0.25, 1e9, 30, 0}, after},
         {1 / resonance(30), 0.25 * 1.5 * resonance(30)}},
        {"high-pass Q 0.5: its infinite-frequency gain", {{SecondOrderHighPass, 4, 1e-3, 0.5, 0}, after}, {1, 6}},
        {"first-order low-pass: its 0 Hz gain", {{FirstOrderLowPass, 2, 1e9, 0, 0}, after}, {1, 3}},
        {"all-pass", {{SecondOrderAllPass, -5, 1e3, 20, 0}, after}, {-1, 7.5}},
        {"notch, zero on the axis", {{SecondOrderNotch, 3, 1e3, 0.1, 1e3}, after}, {1, 4.5}},
        {"sharp notch", {{SecondOrderNotch, 3, 1e3, 200, 1e3}, after}, {1, 4.5}},
        // Two alike: their product peaks at the square.
        {"two resonances alike",
         {{SecondOrderLowPass, 1, 1e3, 5, 0}, {SecondOrderLowPass, 1, 1e3, 5, 0}, after},
         {1 / resonance(5), 1 / resonance(5), 1.5 * resonance(5) * resonance(5)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows are const and DistributeGains changes its argument, so it gets a copy.
        std::vector<CascadeElement> sections = row.sections;
        ASSERT_EQ(DistributeGains(sections), "");
        for (std::size_t i = 0; i < sections.size(); ++i)
            EXPECT_NEAR(sections[i].h, row.expected[i], 1e-12 * std::abs(row.expected[i])) << "section " << i + 1;
    }
}

// Compares bit patterns and not values: with == an untouched NaN would count as changed, and a
// zero that changed its sign would count as the same.
bool Same(const CascadeElement& a, const CascadeElement& b)
{
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    return a.kind == b.kind && bits(a.h) == bits(b.h) && bits(a.fo) == bits(b.fo) && bits(a.q) == bits(b.q) &&
           bits(a.fn) == bits(b.fn);
}

TEST_F(GainScalingTest, ACascadeThatCannotBeScaledIsLeftAsItWasWithTheReason)
{
    // A valid section set beside the bad one. As the first of the pair it would get another gain
    // if anything were written before the whole cascade had been checked.
    const CascadeElement good{SecondOrderLowPass, 2, 1e3, 3, 0};
    struct Row {
        std::vector<CascadeElement> sections;
        const char* reason;
    };
    // Kinds 0 and 9 lie just outside the valid 1 to 8. Only values that a kind uses are refused:
    // the first-order sections have Q and Fn of 0 throughout and are turned down for H or Fo
    // alone.
    const Row rows[] = {
        {{}, "no sections"},
        {{good, {0, 1, 1e3, 1, 0}}, "section 2: the kind 0 is not one of 1 to 8"},
        {{{9, 1, 1e3, 1, 0}, good}, "section 1: the kind 9"},
        {{good, {FirstOrderLowPass, 0, 1e3, 0, 0}}, "section 2: H must be"},
        {{{FirstOrderLowPass, NaN, 1e3, 0, 0}, good}, "section 1: H must be"},
        {{{FirstOrderLowPass, -Infinity, 1e3, 0, 0}, good}, "section 1: H must be"},
        {{{FirstOrderLowPass, 1, 0, 0, 0}, good}, "section 1: Fo must be"},
        {{{FirstOrderLowPass, 1, -1e3, 0, 0}, good}, "section 1: Fo must be"},
        {{{FirstOrderLowPass, 1, Infinity, 0, 0}, good}, "section 1: Fo must be"},
        {{good, {SecondOrderBandPass, 1, 1e3, 0, 0}}, "section 2: Q must be"},
        {{good, {SecondOrderBandPass, 1, 1e3, NaN, 0}}, "section 2: Q must be"},
        {{good, {SecondOrderNotch, 1, 1e3, 1, 0}}, "section 2: Fn must be"},
        {{good, {SecondOrderNotch, 1, 1e3, 1, Infinity}}, "section 2: Fn must be"},
        // A peak of 1e200 would need a gain whose square is 0 in the doubles.
        {{{SecondOrderLowPass, 1, 1e3, 1e200, 0}, good}, "leave the range of the numbers"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        std::vector<CascadeElement> sections = row.sections;
        // The streamed second call runs only if the expectation fails, to show the message that
        // came instead.
        EXPECT_NE(DistributeGains(sections).find(row.reason), std::string::npos) << DistributeGains(sections);
        ASSERT_EQ(sections.size(), row.sections.size());
        for (std::size_t i = 0; i < sections.size(); ++i)
            EXPECT_TRUE(Same(sections[i], row.sections[i])) << "section " << i + 1;
    }
}

}  // namespace
}  // namespace zemplo
