#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string_view>

#include "ElementKinds.h"

namespace zemplo {
namespace {

using Complex = std::complex<double>;

TEST(ElementKindsTest, EachRowSaysWhatItsKindIs)
{
    struct Row { int kind; std::u16string_view name; int order; bool q, fn; };
    const Row rows[] = {
        {1, u"1st-Ord LPF", 1, false, false}, {2, u"1st-Ord HPF", 1, false, false},
        {3, u"2nd-Ord LPF", 2, true, false},  {4, u"2nd-Ord HPF", 2, true, false},
        {5, u"2nd-Ord BPF", 2, true, false},  {6, u"2nd-Ord TZF", 2, true, true},
        {7, u"1st-Ord APF", 1, false, false}, {8, u"2nd-Ord APF", 2, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const ElementKindInfo* info = ElementKindAt(row.kind);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->kind, row.kind);
        EXPECT_EQ(info->name, row.name);
        EXPECT_EQ(ElementKindName(row.kind), row.name);
        EXPECT_EQ(ElementKindOrder(row.kind), row.order);
        EXPECT_EQ(ElementKindUsesQ(row.kind), row.q);
        EXPECT_EQ(ElementKindUsesFn(row.kind), row.fn);
        EXPECT_EQ(ElementKindOf(row.name), row.kind);
    }
    for (int code : {0, 9, -1}) {
        EXPECT_EQ(ElementKindAt(code), nullptr);
        EXPECT_EQ(ElementKindName(code), u"");
        EXPECT_EQ(ElementKindOrder(code), 0);
        EXPECT_FALSE(ElementKindUsesQ(code));
        EXPECT_EQ(SectionResponse(code, {1.0, 1.0, 1.0, 1.0}, 1.0), Complex(0.0));
        EXPECT_TRUE(std::isnan(SectionLevel(code, {1.0, 1.0, 1.0, 1.0}, 1.0)));
    }
    EXPECT_EQ(ElementKindOf(u"2nd-ord bpf"), 5);  // letter case ignored
    EXPECT_EQ(ElementKindOf(u"3rd-Ord LPF"), 0);
}

// Far above fo each section is its limit, where the textbook form overflows to NaN or 0:
// with t = f/fo and p = j t, H/(1+p) -> -j H/t, H p/(1+p) -> H, H/(p^2...) -> -H/t^2,
// H p^2/(...) -> H, H (p/Q)/(...) -> -j H/(Q t), the notch -> H', the all-passes -> -H and H.
TEST(ElementKindsTest, SectionsFarAboveFoAreTheirLimits)
{
    struct Row { int kind; SectionValue value; Complex limit; };
    const double t = 1e200;
    const Row rows[] = {
        {FirstOrderLowPass, {2.0, 1.0, 0.0, 0.0}, {0.0, -2e-200}},
        {FirstOrderHighPass, {2.0, 1.0, 0.0, 0.0}, {2.0, 0.0}},
        {SecondOrderLowPass, {2.0, 1.0, 0.7, 0.0}, {0.0, 0.0}},  // -2e-400 is below the double
        {SecondOrderHighPass, {2.0, 1.0, 0.7, 0.0}, {2.0, 0.0}},
        {SecondOrderBandPass, {2.0, 1.0, 4.0, 0.0}, {0.0, -0.5e-200}},
        {SecondOrderNotch, {2.0, 1.0, 0.7, 2.0}, {0.5, 0.0}},  // H' = H/c, c = 4
        {SecondOrderNotch, {2.0, 1.0, 0.7, 0.5}, {2.0, 0.0}},
        {FirstOrderAllPass, {2.0, 1.0, 0.0, 0.0}, {-2.0, 0.0}},
        {SecondOrderAllPass, {2.0, 1.0, 0.5, 0.0}, {2.0, 0.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const Complex value = SectionResponse(row.kind, row.value, t * row.value.fo);
        EXPECT_NEAR(value.real(), row.limit.real(), 1e-12 * std::abs(row.limit));
        EXPECT_NEAR(value.imag(), row.limit.imag(), 1e-12 * std::abs(row.limit));
    }
    EXPECT_NEAR(SectionLevel(SecondOrderHighPass, {1.0, 1.0, 0.7, 0.0}, 1e100), 0.0, 1e-12);
}

// Just below and above fo the two forms of a section meet: the same value from either side.
TEST(ElementKindsTest, SectionIsContinuousAtFo)
{
    const SectionValue value{1.5, 1000.0, 0.8, 1300.0};
    for (int kind = 1; kind <= ElementKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const Complex below = SectionResponse(kind, value, std::nextafter(1000.0, 0.0));
        const Complex above = SectionResponse(kind, value, std::nextafter(1000.0, 2000.0));
        EXPECT_NEAR(std::abs(below - above), 0.0, 1e-12);
    }
}

// Each row's peak against the largest magnitude found on a fine logarithmic grid.
TEST(ElementKindsTest, PeakIsTheLargestMagnitude)
{
    struct Row { int kind; SectionValue value; };
    const Row rows[] = {
        {FirstOrderLowPass, {2.0, 1.0, 0.0, 0.0}},  {FirstOrderHighPass, {-3.0, 1.0, 0.0, 0.0}},
        {SecondOrderLowPass, {1.0, 1.0, 0.5, 0.0}}, {SecondOrderLowPass, {1.0, 1.0, 3.0, 0.0}},
        {SecondOrderHighPass, {2.0, 1.0, 5.0, 0.0}}, {SecondOrderBandPass, {1.0, 1.0, 0.3, 0.0}},
        {SecondOrderNotch, {1.0, 1.0, 2.0, 0.6}},   {SecondOrderNotch, {1.0, 1.0, 2.0, 1.7}},
        {SecondOrderNotch, {1.0, 1.0, 0.4, 3.0}},   {FirstOrderAllPass, {0.5, 1.0, 0.0, 0.0}},
        {SecondOrderAllPass, {1.0, 1.0, 2.0, 0.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "kind " << row.kind << " Q " << row.value.q << " fn " << row.value.fn);
        double largest = 0.0;
        for (int i = 0; i <= 100000; ++i)
            largest = std::max(largest, std::abs(SectionResponse(row.kind, row.value, std::pow(10.0, -4.0 + 8.0 * i / 100000))));
        EXPECT_NEAR(ElementKindAt(row.kind)->peak(row.value), largest, 1e-6 * largest);
    }
}

}  // namespace
}  // namespace zemplo
