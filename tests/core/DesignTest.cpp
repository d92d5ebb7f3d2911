#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Design.h"
#include "DesignView.h"
#include "ESeries.h"
#include "FpFault.h"
#include "Network.h"
#include "Notation.h"

namespace zemplo {
namespace {

constexpr double NoQ = std::numeric_limits<double>::quiet_NaN();

int At(Field field) { return static_cast<int>(field); }

CircuitValues Fixed(std::initializer_list<std::pair<Field, const char16_t*>> parts)
{
    CircuitValues values = DesignRequest::NoValues();
    for (const auto& [field, text] : parts)
        values[At(field)] = ParseValue(text);
    return values;
}

DesignRequest Request(Circuit circuit, double frequency, double q, ESeries series, CircuitValues fixed, int top = 5)
{
    DesignRequest request;
    request.circuit = circuit;
    request.frequency = frequency;
    request.q = q;
    request.SetSeries(series);
    request.fixed = fixed;
    request.top = top;
    return request;
}

// The twin-T's six parts as built: R2 ... C3 derived and snapped to the series.
CircuitValues TwinTAsBuilt(const DesignRequest& r, const CircuitValues& values)
{
    const TwinTComponents exact = ComputeTwinTComponents(values);
    CircuitValues parts = values;
    parts[At(Field::R2)] = NearestESeriesValue(r.resistors.series, exact.R2);
    parts[At(Field::R3)] = NearestESeriesValue(r.resistors.series, exact.R3);
    parts[At(Field::C2)] = NearestESeriesValue(r.capacitors.series, exact.C2);
    parts[At(Field::C3)] = NearestESeriesValue(r.capacitors.series, exact.C3);
    return parts;
}

// The score as the brute force computes it: from the circuit's formulas, the twin-T's from
// its notch as built.
double ScoreOf(const DesignRequest& r, const CircuitValues& values, double gain)
{
    const CircuitResult built = ComputeCircuit(r.circuit, values);
    if (r.circuit == Circuit::TwinTNotch)
        return std::abs(MeasureNotch(TwinTAsBuilt(r, values), built.F, r.frequency).f / r.frequency - 1.0);
    double score = std::abs(built.F / r.frequency - 1.0);
    if (!std::isnan(r.q))
        score = std::max(score, std::abs(built.Q / r.q - 1.0));
    if (!std::isnan(gain))
        score = std::max(score, std::abs(built.H / gain - 1.0));
    return score;
}

// Every combination of series values of the free parts, the test's own enumeration.
void ForEachChoice(const DesignRequest& r, const std::vector<Field>& free,
                   const std::function<void(const CircuitValues&)>& visit)
{
    CircuitValues values = r.fixed;
    if (r.circuit == Circuit::TwinTNotch && std::isnan(values[At(Field::K)]))
        values[At(Field::K)] = 1.0;
    std::function<void(std::size_t)> choose = [&](std::size_t d) {
        if (d == free.size()) {
            visit(values);
            return;
        }
        const bool capacitor = free[d] == Field::C1 || free[d] == Field::C2;
        for (const double v : ESeriesValues(capacitor ? r.capacitors : r.resistors)) {
            values[At(free[d])] = v;
            choose(d + 1);
        }
    };
    choose(0);
}

struct Choice {
    double score;
    CircuitValues values;
    double distance;
    int copies;
};

bool IsCapacitor(int field) { return field == At(Field::C1) || field == At(Field::C2) || field == At(Field::C3); }

// How far the resistors' geometric mean lies from the middle of their window (natural log):
// R1 and R2 of the second-order ladders, R1 of the others (the loads are no level).
double Distance(const DesignRequest& r, const CircuitValues& v)
{
    const bool ladder = r.circuit != Circuit::LowPass1 && r.circuit != Circuit::HighPass1 &&
                        r.circuit != Circuit::TwinTNotch;
    const double level = ladder ? (std::log(v[At(Field::R1)]) + std::log(v[At(Field::R2)])) / 2.0
                                : std::log(v[At(Field::R1)]);
    return std::abs(level - 0.5 * (std::log(r.resistors.min) + std::log(r.resistors.max)));
}

// The brute force's top: every combination scored; decade copies (every resistor 10^k and
// every capacitor 10^-k times another's, no part fixed) grouped, each group standing as its
// member nearest the middle of the resistor window (on a tie the smaller resistors); the
// best `top` by score (steps of the resolution tie), then the deeper notch, the distance
// from the middle, the values in field order.
std::vector<Choice> BruteForce(const DesignRequest& r, const std::vector<Field>& free)
{
    bool scalable = true;
    for (int i = 0; i < FieldCount; ++i)
        if (i != At(Field::K) && !std::isnan(r.fixed[i]))
            scalable = false;
    // A group's key: the values with the first resistor's decade taken out.
    const auto key = [&](const CircuitValues& v) {
        std::vector<long long> k;
        const double shift = scalable ? std::floor(std::log10(v[At(free.front())]) + 1e-9) : 0.0;
        for (const Field f : free)
            k.push_back(std::llround(1e6 * (std::log10(v[At(f)]) + (IsCapacitor(At(f)) ? shift : -shift))));
        return k;
    };
    std::map<std::vector<long long>, Choice> groups;
    const double gain = GainTarget(r);
    ForEachChoice(r, free, [&](const CircuitValues& v) {
        const Choice c{ScoreOf(r, v, gain), v, Distance(r, v), 1};
        auto [at, fresh] = groups.try_emplace(key(v), c);
        if (fresh)
            return;
        Choice& g = at->second;
        const int copies = g.copies + 1;
        if (c.distance < g.distance - 1e-9 ||
            (std::abs(c.distance - g.distance) <= 1e-9 &&
             std::lexicographical_compare(c.values.begin(), c.values.end(), g.values.begin(), g.values.end())))
            g = c;
        g.copies = copies;
    });
    std::vector<Choice> all;
    for (const auto& [k, c] : groups)
        all.push_back(c);
    const auto rank = [](double score) { return std::nearbyint(score / 1e-12); };
    const auto depth = [&](const Choice& c) {
        return r.circuit == Circuit::TwinTNotch
                   ? NetworkResponse(Circuit::TwinTNotch, TwinTAsBuilt(r, c.values), 0.0, r.frequency).levelDb
                   : 0.0;
    };
    std::sort(all.begin(), all.end(), [&](const Choice& a, const Choice& b) {
        if (rank(a.score) != rank(b.score))
            return rank(a.score) < rank(b.score);
        if (depth(a) != depth(b))
            return depth(a) < depth(b);
        if (std::abs(a.distance - b.distance) > 1e-9)
            return a.distance < b.distance;
        // Element by element: an absent load (NaN) compares equal and the next decides (the
        // arrays' own operator stops at it).
        return std::lexicographical_compare(a.values.begin(), a.values.end(), b.values.begin(), b.values.end());
    });
    all.resize(std::min<std::size_t>(r.top, all.size()));
    return all;
}

// Equal values, NaN (absent) matching NaN.
bool Same(const CircuitValues& a, const CircuitValues& b)
{
    for (int i = 0; i < FieldCount; ++i)
        if (a[i] != b[i] && !(std::isnan(a[i]) && std::isnan(b[i])))
            return false;
    return true;
}

std::string Describe(const CircuitValues& values)
{
    std::string text;
    for (int i = 0; i < FieldCount; ++i)
        if (!std::isnan(values[i]))
            text.append(" ").append(std::to_string(i)).append(":").append(FormatEng(values[i], 6, 3));
    return text;
}

TEST(DesignTest, SameAsEveryCombinationTried)
{
    using enum Field;
    DesignRequest gainGiven = Request(Circuit::BandPass2, 1500.0, 0.2, ESeries::E6, Fixed({}));
    gainGiven.gain = 0.5;
    DesignRequest narrow = Request(Circuit::LowPass2, 1000.0, 0.3, ESeries::E24, Fixed({}));
    narrow.resistors = {ESeries::E48, 1e3, 2e4};
    narrow.capacitors = {ESeries::E6, 1e-9, 1e-6};
    const struct {
        const char* what;
        DesignRequest request;
        std::vector<Field> free;
    } rows[] = {
        {"first-order low-pass, two free", Request(Circuit::LowPass1, 1000.0, NoQ, ESeries::E12, Fixed({})), {R1, C1}},
        {"first-order high-pass with a load, one free",
         Request(Circuit::HighPass1, 2500.0, NoQ, ESeries::E24, Fixed({{R2, u"22k"}, {C1, u"10n"}})), {R1}},
        {"low-pass with fo and Q, four free", Request(Circuit::LowPass2, 1000.0, 0.3, ESeries::E6, Fixed({})),
         {R1, R2, C1, C2}},
        {"low-pass in narrow windows of two series", narrow, {R1, R2, C1, C2}},
        {"loaded low-pass, four free without Q (capacitor pairs)",
         Request(Circuit::LowPass2, 777.0, NoQ, ESeries::E6, Fixed({{R3, u"47k"}})), {R1, R2, C1, C2}},
        {"loaded low-pass with Q, four free",
         Request(Circuit::LowPass2, 300.0, 0.2, ESeries::E3, Fixed({{R3, u"10k"}})), {R1, R2, C1, C2}},
        {"high-pass without Q, four free (capacitor pairs)",
         Request(Circuit::HighPass2, 4321.0, NoQ, ESeries::E3, Fixed({})), {R1, R2, C1, C2}},
        {"band-pass with Q and the highest gain, three free",
         Request(Circuit::BandPass2, 1500.0, 0.1, ESeries::E12, Fixed({{R1, u"1k"}})), {R2, C1, C2}},
        {"band-pass with Q and a gain given, four free", gainGiven, {R1, R2, C1, C2}},
        {"band-pass without Q: the highest gain", Request(Circuit::BandPass2, 800.0, NoQ, ESeries::E3, Fixed({})),
         {R1, R2, C1, C2}},
        {"loaded second band-pass with Q, two free",
         Request(Circuit::BandPass2Alt, 1565.0, 0.05, ESeries::E24, Fixed({{R1, u"1k"}, {R3, u"470k"}, {C2, u"4.7n"}})),
         {R2, C1}},
        {"second band-pass with Q, four free", Request(Circuit::BandPass2Alt, 2000.0, 0.4, ESeries::E3, Fixed({})),
         {R1, R2, C1, C2}},
        {"twin-T as built, k fixed", Request(Circuit::TwinTNotch, 50.0, NoQ, ESeries::E12, Fixed({{K, u"2"}}), 7),
         {R1, C1}},
        {"more asked for than there are", Request(Circuit::LowPass1, 100.0, NoQ, ESeries::E3, Fixed({{C1, u"1u"}}), 30),
         {R1}},
        // Reached only by the largest parts: every candidate misses by far, and the capacitor
        // pairs a resistor pair can take are all those above a product, not every pair.
        {"low-pass without Q at the window's lowest frequency",
         Request(Circuit::LowPass2, 0.035, NoQ, ESeries::E6, Fixed({})), {R1, R2, C1, C2}},
        {"low-pass without Q at the very edge of what the window reaches",
         Request(Circuit::LowPass2, 0.016, NoQ, ESeries::E3, Fixed({})), {R1, R2, C1, C2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(DesignFreeFields(row.request.circuit, row.request.fixed), row.free);
        const std::vector<DesignCandidate> found = DesignCircuit(row.request);
        const std::vector<Choice> expected = BruteForce(row.request, row.free);
        ASSERT_EQ(found.size(), expected.size());
        const bool twinT = row.request.circuit == Circuit::TwinTNotch;
        for (std::size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "candidate " << i << Describe(found[i].values));
            const DesignCandidate& c = found[i];
            EXPECT_EQ(c.copies, expected[i].copies);
            if (twinT) {
                // The search measures the notch once per pair of mantissas, the brute force at
                // each choice: the two agree to the search's closing-in, far below any step
                // between candidates.
                EXPECT_NEAR(c.score, expected[i].score, 1e-11);
                EXPECT_TRUE(Same(c.values, expected[i].values)) << "expected" << Describe(expected[i].values);
                continue;
            }
            EXPECT_TRUE(Same(c.values, expected[i].values)) << "expected" << Describe(expected[i].values);
            EXPECT_EQ(c.score, ScoreOf(row.request, c.values, GainTarget(row.request)));
            const CircuitResult built = ComputeCircuit(row.request.circuit, c.values);
            EXPECT_EQ(c.built.F, built.F);
            EXPECT_EQ(c.built.Q, built.Q);
            EXPECT_EQ(c.frequencyError, built.F / row.request.frequency - 1.0);
            if (std::isnan(row.request.q)) {
                EXPECT_TRUE(std::isnan(c.qError));
            } else {
                EXPECT_EQ(c.qError, built.Q / row.request.q - 1.0);
            }
            const double gain = GainTarget(row.request);
            EXPECT_EQ(std::isnan(gain), !CircuitOf(row.request.circuit).designsGain);
            if (!std::isnan(gain)) {
                EXPECT_EQ(c.gainError, built.H / gain - 1.0);
            }
        }
    }
}

// The brute force for R1, R2, C1, C2 free in windows under a decade wide (no decade copies):
// every combination scored, the best `top` kept in the search's order; and the lowest and
// highest Q met on the way.
struct Enumerated {
    std::vector<Choice> best;
    double lowestQ = INFINITY, highestQ = -INFINITY;
};

Enumerated EveryCombination(const DesignRequest& r)
{
    Enumerated e;
    const double gain = GainTarget(r);
    const auto before = [](const Choice& a, const Choice& b) {
        const double ra = std::nearbyint(a.score / 1e-12), rb = std::nearbyint(b.score / 1e-12);
        if (ra != rb)
            return ra < rb;
        if (std::abs(a.distance - b.distance) > 1e-9)
            return a.distance < b.distance;
        return std::lexicographical_compare(a.values.begin(), a.values.end(), b.values.begin(), b.values.end());
    };
    // The four parts' own loops: millions of combinations.
    CircuitValues v = r.fixed;
    const std::vector<double> rs = ESeriesValues(r.resistors), cs = ESeriesValues(r.capacitors);
    for (const double R1 : rs)
    for (const double R2 : rs)
    for (const double C1 : cs)
    for (const double C2 : cs) {
        v[At(Field::R1)] = R1, v[At(Field::R2)] = R2, v[At(Field::C1)] = C1, v[At(Field::C2)] = C2;
        const CircuitResult built = ComputeCircuit(r.circuit, v);
        e.lowestQ = std::min(e.lowestQ, built.Q);
        e.highestQ = std::max(e.highestQ, built.Q);
        double score = std::max(std::abs(built.F / r.frequency - 1.0), std::abs(built.Q / r.q - 1.0));
        if (!std::isnan(gain))
            score = std::max(score, std::abs(built.H / gain - 1.0));
        if (e.best.size() == std::size_t(r.top) && score > e.best.back().score + 1e-9)
            continue;
        const Choice c{score, v, Distance(r, v), 1};
        if (e.best.size() == std::size_t(r.top) && !before(c, e.best.back()))
            continue;
        e.best.insert(std::upper_bound(e.best.begin(), e.best.end(), c, before), c);
        if (e.best.size() > std::size_t(r.top))
            e.best.pop_back();
    }
    return e;
}

TEST(DesignTest, SameAsEveryCombinationTriedNearTheHighestQ)
{
    // Q near its peak 1/(2 sqrt(1 + R1/R2)) (at C2/C1 = u/(u + 1), u = R1/R2; the same for the
    // three ladders) is where the target band in C2/C1 splits in two and closes. E48 windows
    // 1k … 9.76k and 1n … 9.76n reach u = 0.10246, a peak of 0.476204, where no capacitor ratio
    // lies: the highest Q built is 0.475074. The Q up to there are designed (at fo near 16 kHz,
    // where both ratios can be near 10), those above out of reach, the range stated being
    // every combination's.
    const Circuit circuits[] = {Circuit::LowPass2, Circuit::HighPass2, Circuit::BandPass2};
    const struct {
        double fo, q;
        int top;
    } targets[] = {{16.3e3, 0.45, 5}, {15e3, 0.47, 8}, {16e3, 0.475, 5}, {16.5e3, 0.4745, 12}, {16e3, 0.4751, 5},
                   {16e3, 0.4999, 5}};
    for (const Circuit circuit : circuits) {
        for (const auto& t : targets) {
            SCOPED_TRACE(::testing::Message() << CircuitOf(circuit).commandName << " fo " << t.fo << " Q " << t.q);
            DesignRequest r = Request(circuit, t.fo, t.q, ESeries::E48, Fixed({}), t.top);
            r.resistors = {ESeries::E48, 1e3, 9.76e3};
            r.capacitors = {ESeries::E48, 1e-9, 9.76e-9};
            const Enumerated expected = EveryCombination(r);
            if (t.q > expected.highestQ) {
                try {
                    DesignCircuit(r);
                    ADD_FAILURE() << "no error";
                } catch (const QOutOfReach& e) {
                    EXPECT_DOUBLE_EQ(e.minQ, expected.lowestQ);
                    EXPECT_DOUBLE_EQ(e.maxQ, expected.highestQ);
                }
                continue;
            }
            const std::vector<DesignCandidate> found = DesignCircuit(r);
            ASSERT_EQ(found.size(), expected.best.size());
            for (std::size_t i = 0; i < found.size(); ++i) {
                SCOPED_TRACE(::testing::Message() << "candidate " << i << Describe(found[i].values));
                EXPECT_TRUE(Same(found[i].values, expected.best[i].values)) << "expected" << Describe(expected.best[i].values);
                EXPECT_EQ(found[i].score, expected.best[i].score);
                EXPECT_EQ(found[i].copies, 1);
            }
        }
    }
}

TEST(DesignTest, ThePlainFormulasGiveTheCheckedBits)
{
    // The search scores through the formulas in plain doubles where every part lies within
    // 1e-60 … 1e60. There they must be the checked formulas to the bit: over random parts of
    // every size the series take (1e-15 … 1e15), and with faults on at the corners of that
    // range, where no operation may fault.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    const auto expectSame = [&](Circuit circuit, const CircuitValues& v) {
        const CircuitResult checked = ComputeCircuit(circuit, v), plain = ComputeCircuitPlain(circuit, v);
        EXPECT_TRUE(same(checked.F, plain.F) && same(checked.Q, plain.Q) && same(checked.H, plain.H) &&
                    same(checked.Fn, plain.Fn))
            << CircuitOf(circuit).commandName << Describe(v);
    };
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> exponent(-15.0, 15.0), k(-1.0, 1.0);
    for (int i = 0; i < CircuitCount; ++i) {
        const Circuit circuit = static_cast<Circuit>(i);
        for (int n = 0; n < 20000; ++n) {
            CircuitValues v = DesignRequest::NoValues();
            for (const Field f : {Field::R1, Field::R2, Field::C1, Field::C2})
                v[At(f)] = std::pow(10.0, exponent(random));
            v[At(Field::R3)] = n % 2 ? std::pow(10.0, exponent(random)) : NoQ;  // loaded or not
            v[At(Field::K)] = std::pow(10.0, k(random));
            expectSame(circuit, v);
        }
        SetArithmeticFaults(true);
        for (int corner = 0; corner < 64; ++corner) {
            CircuitValues v;
            for (int f = 0; f < 6; ++f)
                v[f] = corner & (1 << f) ? 1e60 : 1e-60;
            v[At(Field::K)] = 1e60;
            EXPECT_NO_THROW(expectSame(circuit, v)) << corner;
        }
        SetArithmeticFaults(false);
    }
}

TEST(DesignTest, TiesGoToTheWindowsMiddleThenToTheSmallerValues)
{
    // Halfway between the frequencies of 1 kΩ and 1.1 kΩ on 100 nF both are equally far off;
    // 1.1k lies nearer the middle of 100 … 1M, 10k.
    const double f1 = 1.0 / ((1000.0 * TwoPi) * 100e-9), f2 = 1.0 / ((1100.0 * TwoPi) * 100e-9);
    const DesignRequest halfway =
        Request(Circuit::LowPass1, (f1 + f2) / 2.0, NoQ, ESeries::E24, Fixed({{Field::C1, u"100n"}}), 2);
    const std::vector<DesignCandidate> both = DesignCircuit(halfway);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].values[At(Field::R1)], 1100.0);
    EXPECT_EQ(both[1].values[At(Field::R1)], 1000.0);
    EXPECT_NEAR(both[0].score, both[1].score, 1e-15);

    // With C1 and C2 fixed the high-pass's fo depends on R1 R2 alone: every pair of the same
    // product ties (1.6k and 160k, 16k and 16k, 160k and 1.6k; 160 and 1.6M leave the
    // window), all at the same level, so in ascending R1; the fourth is worse.
    const DesignRequest swapped =
        Request(Circuit::HighPass2, 1000.0, NoQ, ESeries::E24, Fixed({{Field::C1, u"10n"}, {Field::C2, u"10n"}}), 4);
    const std::vector<DesignCandidate> pairs = DesignCircuit(swapped);
    ASSERT_EQ(pairs.size(), 4u);
    const double r1s[] = {1.6e3, 16e3, 160e3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pairs[i].score, pairs[0].score, 1e-15);
        EXPECT_EQ(pairs[i].values[At(Field::R1)], r1s[i]);
        EXPECT_EQ(pairs[i].values[At(Field::R1)], pairs[2 - i].values[At(Field::R2)]);
        EXPECT_EQ(pairs[i].copies, 1);  // fixed capacitors: no decade copies
    }
    EXPECT_GT(pairs[3].score, pairs[0].score + 1e-6);
}

TEST(DesignTest, DecadeCopiesAreOneCandidateNearestTheMiddle)
{
    // fa = 1 kHz from E12: 4.7 x 3.3 is the nearest product to 1/(2π 1000) in either order.
    // Each order stands for four copies within 100 … 1M and 100p … 10u (470/330n, 4.7k/33n,
    // 47k/3.3n, 470k/330p), and is listed as the copy nearest 10k.
    const std::vector<DesignCandidate> best =
        DesignCircuit(Request(Circuit::LowPass1, 1000.0, NoQ, ESeries::E12, Fixed({}), 3));
    ASSERT_EQ(best.size(), 3u);
    EXPECT_TRUE(Same(best[0].values, Fixed({{Field::R1, u"4.7k"}, {Field::C1, u"33n"}})));
    EXPECT_TRUE(Same(best[1].values, Fixed({{Field::R1, u"3.3k"}, {Field::C1, u"47n"}})));
    EXPECT_EQ(best[0].copies, 4);
    EXPECT_EQ(best[1].copies, 4);
    EXPECT_NEAR(best[0].frequencyError, 1.0 / (TwoPi * 4.7e3 * 33e-9) / 1000.0 - 1.0, 1e-15);
    EXPECT_GT(best[2].score, best[0].score + 1e-6);

    // A resistor window under a decade wide holds one copy of each.
    DesignRequest narrow = Request(Circuit::LowPass1, 1000.0, NoQ, ESeries::E12, Fixed({}), 1);
    narrow.resistors.min = 3e3;
    narrow.resistors.max = 20e3;
    const DesignCandidate one = DesignCircuit(narrow).at(0);
    EXPECT_TRUE(Same(one.values, Fixed({{Field::R1, u"4.7k"}, {Field::C1, u"33n"}})));
    EXPECT_EQ(one.copies, 1);
}

TEST(DesignTest, TheBandPassGainIsATarget)
{
    // The second band-pass has H = 1/(a + b + 1) and Q = sqrt(a b) H (a = C2/C1, b = R1/R2):
    // at a Q its highest gain is 1 - 2Q, at a = b.
    DesignRequest second = Request(Circuit::BandPass2Alt, 1000.0, 0.3, ESeries::E24, Fixed({}), 2);
    second.capacitors.series = ESeries::E12;
    EXPECT_NEAR(HighestGain(second), 0.4, 1e-12);
    // a + b = 3/2 makes H = 0.4 exactly: 10k/12k with 12n/18n, and the same swapped (12k/18k
    // with 10n/12n), whose resistors lie farther from 10k. fo = 988.6 Hz, Q = 0.298.
    const std::vector<DesignCandidate> best = DesignCircuit(second);
    ASSERT_EQ(best.size(), 2u);
    EXPECT_TRUE(Same(best[0].values, Fixed({{Field::R1, u"10k"}, {Field::R2, u"12k"}, {Field::C1, u"18n"}, {Field::C2, u"12n"}})));
    EXPECT_TRUE(Same(best[1].values, Fixed({{Field::R1, u"12k"}, {Field::R2, u"18k"}, {Field::C1, u"12n"}, {Field::C2, u"10n"}})));
    EXPECT_NEAR(best[0].built.H, 0.4, 1e-15);
    EXPECT_NEAR(best[0].gainError, 0.0, 1e-15);
    EXPECT_NEAR(best[0].score, 1.0 - best[0].built.F / 1000.0, 1e-15);  // fo is the worst of the three

    // The first band-pass comes nearest H = 1 at small R1/R2 and large C2/C1: at Q = 0.3
    // within the windows' ratios (1e-4 … 1e4 and 1e-5 … 1e5) it reaches 0.8998988.
    const DesignRequest first = Request(Circuit::BandPass2, 1000.0, 0.3, ESeries::E24, Fixed({}));
    EXPECT_NEAR(HighestGain(first), 0.8998988, 1e-6);
    // Without Q: the corner of the ratios, b = 1e-4 and a = 1e5.
    const DesignRequest noQ = Request(Circuit::BandPass2, 1000.0, NoQ, ESeries::E24, Fixed({}));
    EXPECT_NEAR(HighestGain(noQ), 1.0 / (1e-4 * (1e-5 + 1.0) + 1.0), 1e-15);
    // A gain given is the target as it stands; circuits with a fixed gain take none.
    DesignRequest given = first;
    given.gain = 0.5;
    EXPECT_EQ(GainTarget(given), 0.5);
    EXPECT_TRUE(std::isnan(GainTarget(Request(Circuit::LowPass2, 1000.0, 0.3, ESeries::E24, Fixed({})))));
}

TEST(DesignTest, EveryPartFixedGivesTheOneCandidate)
{
    const DesignRequest request = Request(Circuit::LowPass2, 1500.0, 0.7, ESeries::E24,
                                          Fixed({{Field::R1, u"1.234k"}, {Field::R2, u"1k"}, {Field::C1, u"100n"},
                                                 {Field::C2, u"0.1u"}}));
    const std::vector<DesignCandidate> one = DesignCircuit(request);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].values[At(Field::R1)], 1234.0);  // as given, not snapped
    EXPECT_TRUE(std::isnan(one[0].values[At(Field::R3)]));  // the load stays absent
    EXPECT_EQ(one[0].score, ScoreOf(request, one[0].values, NoQ));
    EXPECT_GT(one[0].qError, -1.0);  // a Q of 0.7 is out of any passive reach, yet nothing is searched
}

TEST(DesignTest, ReachableQIsTheRangeOverEveryCombination)
{
    using enum Field;
    const struct {
        Circuit circuit;
        CircuitValues fixed;
        std::vector<Field> free;
    } rows[] = {
        {Circuit::LowPass2, Fixed({}), {R1, R2, C1, C2}},
        {Circuit::LowPass2, Fixed({{R3, u"2.2k"}}), {R1, R2, C1, C2}},
        {Circuit::HighPass2, Fixed({{R1, u"1k"}, {R2, u"1k"}}), {C1, C2}},
        {Circuit::BandPass2, Fixed({{R3, u"100"}}), {R1, R2, C1, C2}},
        {Circuit::BandPass2Alt, Fixed({{C1, u"1n"}}), {R1, R2, C2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.circuit));
        const DesignRequest r = Request(row.circuit, 1.0, NoQ, ESeries::E3, row.fixed);
        double lowest = INFINITY, highest = -INFINITY;
        ForEachChoice(r, row.free, [&](const CircuitValues& v) {
            const double q = ComputeCircuit(r.circuit, v).Q;
            lowest = std::min(lowest, q);
            highest = std::max(highest, q);
        });
        const QRange range = ReachableQ(row.circuit, row.fixed, r.resistors, r.capacitors);
        EXPECT_DOUBLE_EQ(range.min, lowest);
        EXPECT_DOUBLE_EQ(range.max, highest);
        EXPECT_LT(range.max, 0.5);  // no passive RC ladder reaches 1/2
    }
}

DesignRequest WithGain(DesignRequest r, double gain)
{
    r.gain = gain;
    return r;
}

DesignRequest WithWindow(DesignRequest r, double cMin, double cMax)
{
    r.capacitors.min = cMin;
    r.capacitors.max = cMax;
    return r;
}

TEST(DesignTest, RequestsThatCannotBeDesigned)
{
    using enum Field;
    const struct {
        const char* what;
        DesignRequest request;
        const char* said;
    } rows[] = {
        {"zero frequency", Request(Circuit::LowPass1, 0.0, NoQ, ESeries::E24, Fixed({})), "target frequency"},
        {"negative frequency", Request(Circuit::LowPass2, -1.0, NoQ, ESeries::E24, Fixed({})), "target frequency"},
        {"NaN frequency", Request(Circuit::LowPass2, NoQ, NoQ, ESeries::E24, Fixed({})), "target frequency"},
        {"Q of a first-order circuit", Request(Circuit::HighPass1, 1.0, 0.3, ESeries::E24, Fixed({})), "no Q target"},
        {"Q of the twin-T", Request(Circuit::TwinTNotch, 1.0, 0.3, ESeries::E24, Fixed({})), "no Q target"},
        {"negative Q", Request(Circuit::HighPass2, 1.0, -0.3, ESeries::E24, Fixed({})), "target Q"},
        {"infinite Q", Request(Circuit::HighPass2, 1.0, INFINITY, ESeries::E24, Fixed({})), "target Q"},
        {"no candidates", Request(Circuit::HighPass2, 1.0, NoQ, ESeries::E24, Fixed({}), 0), "at least one"},
        {"a part of 0", Request(Circuit::HighPass2, 1.0, NoQ, ESeries::E24, Fixed({{R1, u"0"}})), "R1 must be"},
        {"a negative load", Request(Circuit::LowPass1, 1.0, NoQ, ESeries::E24, Fixed({{R2, u"-1k"}})), "R2 must be"},
        {"a part not drawn", Request(Circuit::LowPass1, 1.0, NoQ, ESeries::E24, Fixed({{C2, u"1n"}})), "no part C2"},
        {"a derived part", Request(Circuit::TwinTNotch, 1.0, NoQ, ESeries::E24, Fixed({{R3, u"1k"}})), "no part R3"},
        {"Q beyond any passive ladder", Request(Circuit::LowPass2, 1.0, 0.5, ESeries::E24, Fixed({})), "out of reach"},
        // Far beyond what any series values build: stated at once, not searched for seconds.
        {"a frequency below every part", Request(Circuit::LowPass2, 12e-9, NoQ, ESeries::E192, Fixed({})),
         "fo = 1.2e-08 Hz is out of reach: with E192 resistors in 100 … 1M and E192 capacitors in 100p … 10u it "
         "lies between 0.0159155 and"},
        {"a frequency above the fixed parts", Request(Circuit::HighPass1, 1e9, NoQ, ESeries::E24,
                                                      Fixed({{C1, u"1u"}})),
         "fa = 1e+09 Hz is out of reach: with the fixed parts and E24 resistors in 100 … 1M it lies between 0.159155"},
        {"a gain where the circuit has a fixed one", WithGain(Request(Circuit::LowPass2, 1.0, NoQ, ESeries::E24, Fixed({})), 0.5),
         "2nd-lpf takes no gain target"},
        {"a negative gain", WithGain(Request(Circuit::BandPass2, 1.0, NoQ, ESeries::E24, Fixed({})), -0.5),
         "the target gain must be"},
        {"a window without a series value", WithWindow(Request(Circuit::LowPass1, 1.0, NoQ, ESeries::E12, Fixed({})), 5.7e-9, 6.7e-9),
         "the capacitor window 5.7e-09 … 6.7e-09 holds no E12 value"},
        {"a window upside down", WithWindow(Request(Circuit::LowPass1, 1.0, NoQ, ESeries::E12, Fixed({})), 1e-6, 1e-9),
         "the capacitor window"},
        // R1 C1 = 1e400 overflows: fn would read 0 Hz, 100 % off.
        {"fixed parts whose product overflows", Request(Circuit::TwinTNotch, 1.0, NoQ, ESeries::E24,
                                                        Fixed({{R1, u"1e200"}, {C1, u"1e200"}})),
         "the fixed parts (R1 = 1e+200, C1 = 1e+200) put fn out of the range of the numbers"},
        {"fixed parts whose product overflows with the series", Request(Circuit::LowPass2, 1.0, NoQ, ESeries::E24,
                                                                        Fixed({{R1, u"1e300"}, {R2, u"1e300"}})),
         "the fixed parts (R1 = 1e+300, R2 = 1e+300) put fo out of the range of the numbers"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        try {
            DesignCircuit(row.request);
            ADD_FAILURE() << "no error";
        } catch (const DesignError& e) {
            // What zemplo-calc says: the failure's own words, or the range reached.
            const std::string said = DesignFailureMessage(row.request, e, MessageAudience::CommandLine);
            EXPECT_NE(said.find(row.said), std::string::npos) << said;
        }
    }
}

TEST(DesignTest, LargeErrorsRankBySize)
{
    // fa = 2 Hz from E3 values: every high-pass above 1.6 Hz is millions of times off, and
    // those errors still rank by size (7.96e10 came before 3.6e10).
    DesignRequest wide = Request(Circuit::HighPass1, 2.0, NoQ, ESeries::E3, Fixed({}), 1000);
    wide.resistors = {ESeries::E3, 1.0, 10e6};
    wide.capacitors = {ESeries::E3, 1e-12, 10e-6};
    const std::vector<DesignCandidate> candidates = DesignCircuit(wide);
    ASSERT_GT(candidates.size(), 40u);  // every ratio of 1 ... 10M and 1p ... 10u
    EXPECT_GT(candidates.back().score, 1e10);
    for (std::size_t i = 1; i < candidates.size(); ++i)
        ASSERT_LE(candidates[i - 1].score, candidates[i].score + DesignScoreResolution) << "candidate " << i;
}

TEST(DesignTest, AQOutOfReachOfTheFixedPartsStatesTheRange)
{
    // With R1 = R2 and C1 fixed the high-pass has S = sqrt(y) + 2/sqrt(y) >= 2 sqrt(2), y = C1/C2:
    // Q stays below 0.3536 whatever C2 is.
    const DesignRequest request = Request(Circuit::HighPass2, 1000.0, 0.4, ESeries::E24,
                                          Fixed({{Field::R1, u"1k"}, {Field::R2, u"1k"}, {Field::C1, u"100n"}}));
    try {
        DesignCircuit(request);
        ADD_FAILURE() << "no error";
    } catch (const QOutOfReach& e) {
        EXPECT_LE(e.maxQ, 1.0 / (2.0 * std::sqrt(2.0)));
        EXPECT_GT(e.maxQ, 0.35);
        EXPECT_GT(e.minQ, 0.0);
        const std::string said = DesignFailureMessage(request, e, MessageAudience::CommandLine);
        EXPECT_NE(said.find("2nd-hpf"), std::string::npos) << said;
        EXPECT_NE(said.find("with the fixed parts and E24 capacitors in 100p … 10u its Q lies between"),
                  std::string::npos)
            << said;
    }
    // Within the range the design goes on, however poor the best can be.
    const DesignRequest within = Request(Circuit::HighPass2, 1000.0, 0.35, ESeries::E24, request.fixed);
    EXPECT_EQ(DesignCircuit(within).size(), 5u);
}

TEST(DesignTest, TwinTSnapsItsDerivedPartsToTheSeries)
{
    // fn = 1/(2π R1 C1) with R1 and C1 from E12, k = 2: R2 = 2 R1, R3 = 2/3 R1, C2 = C1/2,
    // C3 = 3/2 C1, each snapped to E12.
    const DesignRequest request =
        Request(Circuit::TwinTNotch, 1000.0, NoQ, ESeries::E12, Fixed({{Field::K, u"2"}}), 3);
    for (const DesignCandidate& c : DesignCircuit(request)) {
        SCOPED_TRACE(Describe(c.values));
        EXPECT_EQ(c.values[At(Field::K)], 2.0);
        ASSERT_TRUE(c.derived.has_value());
        const TwinTComponents exact = ComputeTwinTComponents(c.values);
        EXPECT_EQ(c.derived->R2, NearestESeriesValue(ESeries::E12, exact.R2));
        EXPECT_EQ(c.derived->R3, NearestESeriesValue(ESeries::E12, exact.R3));
        EXPECT_EQ(c.derived->C2, NearestESeriesValue(ESeries::E12, exact.C2));
        EXPECT_EQ(c.derived->C3, NearestESeriesValue(ESeries::E12, exact.C3));
        EXPECT_EQ(c.built.Fn, c.built.F);
    }
    // k defaults to 1.
    const std::vector<DesignCandidate> unity =
        DesignCircuit(Request(Circuit::TwinTNotch, 1000.0, NoQ, ESeries::E12, Fixed({}), 1));
    ASSERT_EQ(unity.size(), 1u);
    EXPECT_EQ(unity[0].values[At(Field::K)], 1.0);
}

// The six parts of a twin-T, R2 ... C3 as built.
CircuitValues BuiltTwinT(const DesignCandidate& c)
{
    CircuitValues parts = c.values;
    parts[At(Field::R2)] = c.derived->R2;
    parts[At(Field::R3)] = c.derived->R3;
    parts[At(Field::C2)] = c.derived->C2;
    parts[At(Field::C3)] = c.derived->C3;
    return parts;
}

double LevelOf(const CircuitValues& parts, double f)
{
    return NetworkResponse(Circuit::TwinTNotch, parts, 0.0, f).levelDb;
}

TEST(DesignTest, TwinTNotchAsBuilt)
{
    // Parts exactly in ratio (R3 = R1/2 = 1k and C3 = 2 C1 = 20n are in E24): the network's
    // null lies at 1/(2π R1 C1) and is as deep as the arithmetic allows.
    const double fn = 1.0 / (TwoPi * 2000.0 * 10e-9);
    const std::vector<DesignCandidate> ideal = DesignCircuit(
        Request(Circuit::TwinTNotch, fn, NoQ, ESeries::E24, Fixed({{Field::R1, u"2k"}, {Field::C1, u"10n"}})));
    ASSERT_EQ(ideal.size(), 1u);
    ASSERT_TRUE(ideal[0].notch.has_value());
    EXPECT_NEAR(ideal[0].notch->f / fn, 1.0, 1e-6);
    EXPECT_LT(ideal[0].notch->depthDb, -120.0);

    // From E12 parts the ratios are off (R3 = 2/3 R1 and C3 = 3/2 C1 snap), so the dip is
    // shallower and moved: reported where the level is lowest, its depth at the target.
    const DesignRequest e12 = Request(Circuit::TwinTNotch, 1000.0, NoQ, ESeries::E12, Fixed({{Field::K, u"2"}}), 3);
    for (const DesignCandidate& c : DesignCircuit(e12)) {
        SCOPED_TRACE(Describe(c.values));
        ASSERT_TRUE(c.notch.has_value());
        const CircuitValues parts = BuiltTwinT(c);
        EXPECT_EQ(c.notch->depthDb, LevelOf(parts, 1000.0));
        EXPECT_GT(c.notch->depthDb, -120.0);
        EXPECT_NEAR(c.notch->f / 1000.0, 1.0, 0.2);
        const double atNotch = LevelOf(parts, c.notch->f);
        EXPECT_LE(atNotch, c.notch->depthDb);
        for (const double step : {1e-6, 1e-4, 1e-2, 0.1, 0.5})
            for (const double side : {1.0 + step, 1.0 / (1.0 + step)})
                EXPECT_LE(atNotch, LevelOf(parts, c.notch->f * side) + 1e-9) << step;
    }
}

}  // namespace
}  // namespace zemplo
