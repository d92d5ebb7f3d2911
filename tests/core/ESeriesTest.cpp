/*
 * Checks the tables of preferred part values and what is built on them: names, nesting, the values
 * over a whole part range, and snapping to the nearest one. The decade tables hold whole numbers
 * of two or three digits, which ESeriesValues spreads over the decades as real part values. Those
 * are compared exactly, mostly with what ParseValue makes of the typed text, so a difference in
 * the last bit fails. The tests share only constants and a helper, and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "ESeries.h"
#include "Notation.h"

namespace zemplo {
namespace {

// From coarse to fine. The counts and names further down are matched to this list by index, so the
// order matters: indices 0 to 3 are the two-digit series, 4 to 6 the three-digit ones.
constexpr ESeries AllSeries[] = {ESeries::E3, ESeries::E6, ESeries::E12, ESeries::E24,
                                 ESeries::E48, ESeries::E96, ESeries::E192};

// Copies the table into a vector, which can be compared with a written list and is printed by
// gtest when it differs.
std::vector<int> Decade(ESeries series)
{
    const auto decade = ESeriesDecade(series);
    return {decade.begin(), decade.end()};
}

TEST(ESeriesTest, TheTwoDigitTablesAsListed)
{
    EXPECT_EQ(Decade(ESeries::E3), (std::vector<int>{10, 22, 47}));
    EXPECT_EQ(Decade(ESeries::E6), (std::vector<int>{10, 15, 22, 33, 47, 68}));
    EXPECT_EQ(Decade(ESeries::E12), (std::vector<int>{10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82}));
    EXPECT_EQ(Decade(ESeries::E24), (std::vector<int>{10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                                      33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91}));
}

// Runs through all series by index and checks each table by itself, then against the next finer
// one.
TEST(ESeriesTest, CountsNamesAndNesting)
{
    const int counts[] = {3, 6, 12, 24, 48, 96, 192};
    const char* names[] = {"E3", "E6", "E12", "E24", "E48", "E96", "E192"};
    for (int i = 0; i < ESeriesCount; ++i) {
        SCOPED_TRACE(names[i]);
        const std::vector<int> decade = Decade(AllSeries[i]);
        EXPECT_EQ(int(decade.size()), counts[i]);
        EXPECT_TRUE(std::is_sorted(decade.begin(), decade.end()));
        // Finds equal neighbours. Together with the sorting check this makes the values strictly
        // ascending, so none occurs twice.
        EXPECT_EQ(std::adjacent_find(decade.begin(), decade.end()), decade.end());
        EXPECT_EQ(ESeriesDigits(AllSeries[i]), i < 4 ? 2 : 3);
        EXPECT_EQ(ESeriesName(AllSeries[i]), names[i]);
        EXPECT_EQ(FindESeries(names[i]), AllSeries[i]);
        // Within each family a series is every second value of the next finer one.
        if (i != 3 && i + 1 < ESeriesCount) {
            // Value j of a series is value 2j of the finer one: 22 has index 2 in E6 and index 4
            // in E12. Index 3 is left out because E24 has two digits and E48 three, so 10 would
            // meet 100.
            const std::vector<int> finer = Decade(AllSeries[i + 1]);
            for (std::size_t j = 0; j < decade.size(); ++j)
                EXPECT_EQ(decade[j], finer[2 * j]) << "value " << j;
        }
    }
    // Case does not matter, but otherwise the whole text must match: no blanks around it, no bare
    // number, no further digits.
    EXPECT_EQ(FindESeries("e96"), ESeries::E96);
    for (const char* wrong : {"", "E", "E25", "E1920", "24", " E24", "E24 "})
        EXPECT_FALSE(FindESeries(wrong).has_value()) << '"' << wrong << '"';
}

// Where each table departs from the rounded geometric series 10^(i/n): only the listed
// historical values, which is why the tables are typed rather than computed.
TEST(ESeriesTest, DeparturesFromTheGeometricSeriesAreTheHistoricalValues)
{
    // The departures expected in each series. The sets are compared as a whole, so an additional
    // departure fails just like an absent one.
    const struct {
        ESeries series;
        std::set<int> departures;
    } rows[] = {
        {ESeries::E3, {47}},
        {ESeries::E6, {33, 47}},
        {ESeries::E12, {27, 33, 39, 47, 82}},
        {ESeries::E24, {27, 30, 33, 36, 39, 43, 47, 82}},
        {ESeries::E48, {}},
        {ESeries::E96, {}},
        {ESeries::E192, {920}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(ESeriesName(row.series)));
        const std::vector<int> decade = Decade(row.series);
        // Brings the power of ten to the table's digits. In E12, i = 5 gives 10 x 10^(5/12) =
        // 26.1, rounded to 26, while the table has 27: a departure.
        const double scale = ESeriesDigits(row.series) == 2 ? 10.0 : 100.0;
        std::set<int> departures;
        for (std::size_t i = 0; i < decade.size(); ++i)
            if (decade[i] != std::lround(scale * std::pow(10.0, double(i) / double(decade.size()))))
                departures.insert(decade[i]);
        EXPECT_EQ(departures, row.departures);
    }
    // Spot values of the three-digit tables.
    const auto has = [](ESeries s, int v) { return std::ranges::count(Decade(s), v) == 1; };
    EXPECT_TRUE(has(ESeries::E192, 920));
    // The formula would give 919 where the table has 920, so the one must be absent and the other
    // present.
    EXPECT_FALSE(has(ESeries::E192, 919));
    EXPECT_TRUE(has(ESeries::E96, 499));
    EXPECT_TRUE(has(ESeries::E48, 953));
    EXPECT_TRUE(has(ESeries::E192, 988));
}

TEST(ESeriesTest, ValuesOverThePartRanges)
{
    const struct {
        ESeries series;
        // Seven decades of n values and one for the top end: 7 x 12 + 1 = 85 for E12. Resistors
        // run from 1 to 10M and capacitors from 1p to 10u, both seven decades, so one count serves
        // both.
        int count;  // seven decades and the top end
    } rows[] = {{ESeries::E3, 22}, {ESeries::E12, 85}, {ESeries::E24, 169}, {ESeries::E192, 1345}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(ESeriesName(row.series)));
        for (const PartKind kind : {PartKind::Resistor, PartKind::Capacitor}) {
            const std::vector<double> values = ESeriesValues(row.series, kind);
            ASSERT_EQ(int(values.size()), row.count);
            EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
            EXPECT_EQ(values.front(), kind == PartKind::Resistor ? 1.0 : ParseValue(u"1p"));
            EXPECT_EQ(values.back(), kind == PartKind::Resistor ? ParseValue(u"10M") : ParseValue(u"10u"));
        }
    }
    // Each value is the double of its decimal, as typed.
    const std::vector<double> r = ESeriesValues(ESeries::E24, PartKind::Resistor);
    const std::vector<double> c = ESeriesValues(ESeries::E24, PartKind::Capacitor);
    // An exact match is asked for: a value scaled with a rounding error in the last bit would be
    // counted 0 times.
    for (const char16_t* text : {u"4.7k", u"8.2", u"2.7M", u"4.3k", u"1"})
        EXPECT_EQ(std::ranges::count(r, ParseValue(text)), 1) << ParseValue(text);
    for (const char16_t* text : {u"4.7n", u"3.3p", u"6.8u", u"100n", u"39p", u"9.1n"})
        EXPECT_EQ(std::ranges::count(c, ParseValue(text)), 1) << ParseValue(text);
    const std::vector<double> e192 = ESeriesValues(ESeries::E192, PartKind::Capacitor);
    EXPECT_EQ(std::ranges::count(e192, ParseValue(u"9.20n")), 1);
    EXPECT_EQ(std::ranges::count(e192, ParseValue(u"9.19n")), 0);

    // Every value reads back to its bits from the text the design prints.
    for (const ESeries series : AllSeries) {
        for (const PartKind kind : {PartKind::Resistor, PartKind::Capacitor}) {
            for (const double value : ESeriesValues(series, kind)) {
                // The text is widened character by character, which is right only because it is
                // plain ASCII.
                const std::string text = FormatEng(value, 6, 3);
                ASSERT_EQ(ParseValue(std::u16string(text.begin(), text.end())), value) << text;
            }
        }
    }

    // This form takes the two ends instead of a kind of part, and both ends belong to the range. A
    // range between two neighbours (4.7k and 6.8k), a negative lower end and reversed ends all
    // give an empty list, not an error.
    EXPECT_EQ(ESeriesValues(ESeries::E6, 1000.0, 4700.0), (std::vector<double>{1000, 1500, 2200, 3300, 4700}));
    EXPECT_TRUE(ESeriesValues(ESeries::E6, 5000.0, 6000.0).empty());
    EXPECT_TRUE(ESeriesValues(ESeries::E6, -1.0, 6000.0).empty());
    EXPECT_TRUE(ESeriesValues(ESeries::E6, 10.0, 1.0).empty());
}

TEST(ESeriesTest, SnapsToTheNearestValueInRelativeTerms)
{
    // The border between two neighbours is their geometric mean, not the middle. 3.3k shows the
    // difference: it is 1.1k from 2.2k and 1.4k from 4.7k, but lies above sqrt(2.2 x 4.7) = 3.216k
    // and so goes to 4.7k.
    const struct {
        ESeries series;
        PartKind kind;
        const char16_t* value;
        const char16_t* snapped;  // nullptr: NaN
    } rows[] = {
        {ESeries::E12, PartKind::Resistor, u"500", u"470"},   // 500/470 < 560/500
        {ESeries::E12, PartKind::Resistor, u"516", u"560"},   // above the geometric mean 513.0
        {ESeries::E12, PartKind::Resistor, u"2.7k", u"2.7k"},
        {ESeries::E3, PartKind::Resistor, u"3.3k", u"4.7k"},  // sqrt(2.2 * 4.7) = 3.216
        {ESeries::E3, PartKind::Resistor, u"3.2k", u"2.2k"},
        {ESeries::E24, PartKind::Capacitor, u"200n", u"200n"},
        {ESeries::E24, PartKind::Capacitor, u"66.67n", u"68n"},
        {ESeries::E192, PartKind::Capacitor, u"9.195n", u"9.20n"},
        {ESeries::E24, PartKind::Resistor, u"0.5", u"1"},     // below the range: its end
        {ESeries::E24, PartKind::Resistor, u"50M", u"10M"},
        {ESeries::E24, PartKind::Capacitor, u"1", u"10u"},
        {ESeries::E24, PartKind::Resistor, u"0", nullptr},
        {ESeries::E24, PartKind::Resistor, u"-1k", nullptr},
        {ESeries::E24, PartKind::Resistor, u"abc", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.value, row.value + std::char_traits<char16_t>::length(row.value)));
        // Zero, negative numbers and unreadable texts have no nearest value in relative terms and
        // give NaN. A positive value outside the range goes to the nearer end instead.
        const double snapped = SnapToESeries(row.series, row.kind, ParseValue(row.value));
        if (row.snapped)
            EXPECT_EQ(snapped, ParseValue(row.snapped));
        else
            EXPECT_TRUE(std::isnan(snapped));
    }
}

}  // namespace
}  // namespace zemplo
