// The design window's reading of its fields, its messages, its table, what it writes into
// the main window and the curves of its small plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Design.h"
#include "DesignView.h"
#include "Format.h"
#include "Network.h"
#include "Notation.h"
#include "Presentation.h"
#include "TextFile.h"

namespace zemplo {
namespace {

// NaN marks a number that is absent. The hand-made candidates further down hold it for the values
// they do not give, and a load R3 of NaN is written out as ∞.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The messages are UTF-8 and are searched byte by byte, so a test can name just the telling part
// of a longer sentence.
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The main window's texts by Field.
std::array<std::u16string, FieldCount> MainTexts(std::u16string r1, std::u16string r2, std::u16string r3,
                                                 std::u16string c1, std::u16string c2, std::u16string k = u"1.0")
{
    // The order must be that of Field, because the tests index the result with int(Field::...).
    // The slot between C2 and k stays empty, and a test that is not about k gets 1.0.
    return {r1, r2, r3, c1, c2, u"", k};
}

// Sets only these three texts and leaves everything else at the defaults of DesignFields: nothing
// fixed, no tolerances, the default series and windows. A test then changes just the field it is
// about.
DesignFields Fields(std::u16string frequency, std::u16string q = u"", std::u16string k = u"")
{
    DesignFields fields;
    fields.frequency = frequency;
    fields.q = q;
    fields.k = k;
    return fields;
}

// ReadDesign gives either a request or a message. The first three blocks take readings that must
// succeed, the table after them takes one wrong field at a time. The values of ticked parts come
// from the main window's texts, everything else from the design window.
TEST(DesignViewTest, TheFieldsReadAsARequestOrSayWhatIsWrong)
{
    // C2 holds "x" on purpose. It does no harm as long as C2 is not ticked, so the readings below
    // succeed, and the one row that ticks C2 must fail on it.
    const auto main = MainTexts(u"2.2k", u"10k", u"∞", u"100n", u"x");
    {
        // The blanks around 0.4, and around 1u further down, are no error: both must read as plain
        // numbers.
        DesignFields fields = Fields(u"1k", u" 0.4 ");
        fields.fixed[int(Field::R1)] = true;
        fields.fixed[int(Field::R3)] = true;  // the load as it stands: absent
        fields.toleranceR = u"1";
        fields.toleranceC = u"5%";
        fields.resistorSeries = ESeries::E96;
        fields.capacitorSeries = ESeries::E6;
        fields.resistorMin = u"1k";
        fields.capacitorMax = u" 1u ";
        const DesignReading r = ReadDesign(Circuit::LowPass2, fields, main, 7);
        ASSERT_TRUE(r.request) << r.message;
        EXPECT_EQ(r.request->frequency, 1000.0);
        EXPECT_EQ(r.request->q, 0.4);
        EXPECT_EQ(r.request->fixed[int(Field::R1)], 2200.0);
        // R2 reads 10k in the main window but is not ticked, so it stays free and comes through as
        // NaN. R3 is ticked, yet its ∞ gives NaN as well: a request shows no difference between a
        // free part and a load fixed as absent.
        EXPECT_TRUE(std::isnan(r.request->fixed[int(Field::R2)]));
        EXPECT_TRUE(std::isnan(r.request->fixed[int(Field::R3)]));
        EXPECT_EQ(r.request->resistors.series, ESeries::E96);
        EXPECT_EQ(r.request->resistors.min, 1000.0);
        // Only the lower end was typed for the resistors and only the upper end for the
        // capacitors. The other ends keep their defaults, 1M here and 100p below.
        EXPECT_EQ(r.request->resistors.max, 1e6);
        EXPECT_EQ(r.request->capacitors.series, ESeries::E6);
        EXPECT_EQ(r.request->capacitors.min, 100e-12);
        EXPECT_EQ(r.request->capacitors.max, 1e-6);
        // An empty gain field is no error: NaN means that no gain was asked for.
        EXPECT_TRUE(std::isnan(r.request->gain));
        // The number of candidates is no field of the window: it is the last argument of
        // ReadDesign, passed on unchanged.
        EXPECT_EQ(r.request->top, 7);
        // The fields take percent, with or without the sign, and the reading holds fractions: "1"
        // becomes 0.01 and "5%" becomes 0.05.
        EXPECT_EQ(r.tolerances.resistor, 0.01);
        EXPECT_EQ(r.tolerances.capacitor, 0.05);
    }
    {
        DesignFields fields = Fields(u"50", u"9", u"2");  // the twin-T takes no Q: ignored
        const DesignReading r = ReadDesign(Circuit::TwinTNotch, fields, main, 5);
        ASSERT_TRUE(r.request) << r.message;
        // This k comes from the design window's own field. The main window's 1.0 would be read as
        // 1.
        EXPECT_EQ(r.request->fixed[int(Field::K)], 2.0);
        EXPECT_TRUE(std::isnan(r.request->q));
    }
    {
        DesignFields fields = Fields(u"1k");
        // Which resistor is the load depends on the circuit: R3 in the second-order reading above,
        // R2 here.
        fields.fixed[int(Field::R2)] = true;  // a first-order load fixed at 10k
        const DesignReading r = ReadDesign(Circuit::LowPass1, fields, main, 5);
        ASSERT_TRUE(r.request) << r.message;
        EXPECT_EQ(r.request->fixed[int(Field::R2)], 10000.0);
    }

    struct Row {
        Circuit circuit;
        DesignFields fields;
        // The part to tick before reading. Field::K stands for "tick nothing", so no row can tick
        // k itself.
        Field fixed;
        const char* message;
    };
    // Each of these starts from a good frequency, so that the one bad field is what the message is
    // about.
    DesignFields badTolerance = Fields(u"1k");
    badTolerance.toleranceR = u"150";
    DesignFields badGain = Fields(u"1k");
    badGain.gain = u"-1";
    DesignFields emptyWindow = Fields(u"1k");
    // The window lies wholly between the E12 neighbours 5.6n and 6.8n. E24 would have 6.2n inside
    // it, so the row also depends on E12 being the capacitors' default series.
    emptyWindow.capacitorMin = u"5.7n";
    emptyWindow.capacitorMax = u"6.7n";  // no E12 value between
    DesignFields badWindow = Fields(u"1k");
    badWindow.resistorMax = u"lots";
    // The first three rows also show that the frequency goes by the circuit's own name in the
    // messages: fo, fa or fn.
    const Row rows[] = {
        {Circuit::LowPass2, Fields(u""), Field::K, "目標の fo（Hz）を入力してください"},
        {Circuit::HighPass1, Fields(u"abc"), Field::K, "fa の値「abc」を数値として読めません"},
        {Circuit::TwinTNotch, Fields(u"-50"), Field::K, "fn は正の数にしてください"},
        {Circuit::BandPass2, Fields(u"1k", u"0"), Field::K, "Q は正の数にしてください"},
        {Circuit::TwinTNotch, Fields(u"50", u"", u"k"), Field::K, "k の値「k」を数値として読めません"},
        {Circuit::LowPass2, Fields(u"1k"), Field::C2, "主ウィンドウの C2 の値「x」を数値として読めません"},
        {Circuit::LowPass2, badTolerance, Field::K, "許容差 R の値「150」は 0 以上 100 未満"},
        {Circuit::BandPass2Alt, badGain, Field::K, "H は正の数にしてください"},
        {Circuit::LowPass2, emptyWindow, Field::K, "C の範囲 5.7n ～ 6.7n に E12 の値がありません"},
        {Circuit::LowPass2, badWindow, Field::K, "R の上限 の値「lots」を数値として読めません"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        DesignFields fields = row.fields;
        if (row.fixed != Field::K)
            fields.fixed[int(row.fixed)] = true;
        const DesignReading r = ReadDesign(row.circuit, fields, main, 5);
        // A refused reading must carry no request at all, so that a caller can test for it before
        // designing anything.
        EXPECT_FALSE(r.request);
        EXPECT_TRUE(Contains(r.message, row.message)) << r.message;
    }
}

// DesignCircuit must throw here, and the exception is then turned into text together with the
// request it was thrown for. FAIL inside the try block ends the test if the call returns, and an
// exception of another type is not caught, which gtest reports as a failure.
TEST(DesignViewTest, AQOutOfReachIsToldWithTheRangeThatIsPossible)
{
    DesignRequest request;
    request.circuit = Circuit::LowPass2;
    request.frequency = 1000;
    request.q = 0.707;
    try {
        DesignCircuit(request);
        FAIL() << "a passive RC low-pass has no Q of 0.707";
    } catch (const QOutOfReach& error) {
        const std::string message = DesignFailureMessage(request, error, MessageAudience::Window);
        EXPECT_TRUE(Contains(message, "Q = 0.707 は受動回路の 2次のLPF では実現できません")) << message;
        // The highest Q lies just below 1/2: told rounded down, so that it is reachable. The
        // lowest, 1e-7, is written as a field takes it, not as "1e-07".
        // The lowest: 1/Q >= sqrt(R1 C2/(R2 C1)) ... at the windows' ends, 1e-4 (R) and 1e-5 (C).
        EXPECT_TRUE(Contains(message, "E24 の R（100 ～ 1M）と E12 の C（100p ～ 10u）で実現できる Q は")) << message;
        EXPECT_TRUE(Contains(message, " ～ 0.4999 です")) << message;
    }
    // The request still asks for Q = 0.707. With R1 at 1 kOhm and C1 at 100 nF fixed, the range in
    // the message depends on them too, so the sentence has to name the fixed parts beside the two
    // series.
    request.fixed[int(Field::R1)] = 1000;
    request.fixed[int(Field::C1)] = 1e-7;
    try {
        DesignCircuit(request);
        FAIL();
    } catch (const QOutOfReach& error) {
        EXPECT_TRUE(Contains(DesignFailureMessage(request, error, MessageAudience::Window), "E24 の R（100 ～ 1M）と E12 の C（100p ～ 10u）と固定した部品で"));
    }
}

// The whole sentence is compared, which pins the rounding of both ends. The lowest corner, 1/(2 pi
// 1e6 1e-5) = 0.0159155 Hz, is rounded up to 0.01592. The highest, 1.59155e7 Hz, is rounded down
// to 1.591e+07, although 1.592e+07 would be nearer. Rounded inwards like this, both printed ends
// can really be reached.
TEST(DesignViewTest, AFrequencyOutOfReachIsToldWithTheRangeThatIsPossible)
{
    DesignRequest request;
    request.circuit = Circuit::LowPass1;
    request.frequency = 12e-9;
    try {
        DesignCircuit(request);
        FAIL() << "no parts make a low-pass of 12 nHz";
    } catch (const DesignError& error) {
        // 1 / (2 pi 1 MOhm 10 uF) to 1 / (2 pi 100 Ohm 100 pF).
        EXPECT_EQ(DesignFailureMessage(request, error, MessageAudience::Window),
                  "fa = 1.2e-08 Hz は 1次のLPF では作れません。E24 の R（100 ～ 1M）と E12 の C（100p ～ 10u）で作れる fa は "
                  "0.01592 ～ 1.591e+07 Hz です。");
    }
}

// Fixed parts whose product leaves the numbers' range: told in the window's words, with
// the parts, as zemplo-calc tells it in its own.
TEST(DesignViewTest, FixedPartsBeyondTheNumbersAreToldInEachAudiencesWords)
{
    DesignRequest request;
    request.circuit = Circuit::TwinTNotch;
    request.frequency = 1.0;
    // Each value fits into a double by itself. Only the product, 1e400, goes past the largest
    // double of about 1.8e308, so checking the parts one by one would find nothing.
    request.fixed[int(Field::R1)] = 1e200;
    request.fixed[int(Field::C1)] = 1e200;
    try {
        DesignCircuit(request);
        FAIL() << "R1 C1 = 1e400 overflows";
    } catch (const PartsOverflow& error) {
        // One exception serves both audiences: the last argument alone selects the Japanese
        // sentence for the window or the English one for the command line.
        EXPECT_EQ(DesignFailureMessage(request, error, MessageAudience::Window),
                  "固定した部品（R1 = 1e+200, C1 = 1e+200）では fn が数の範囲を超えます。");
        EXPECT_EQ(DesignFailureMessage(request, error, MessageAudience::CommandLine),
                  "the fixed parts (R1 = 1e+200, C1 = 1e+200) put fn out of the range of the numbers");
    }
}

// Headings and cells come from two functions that must agree in number and order of columns for
// each circuit. The three designs cover a first-order circuit, the twin-T with its derived parts,
// and a band-pass with the additional H columns.
TEST(DesignViewTest, TheTableShowsPartsBuiltValuesAndErrors)
{
    DesignRequest lowPass;
    lowPass.circuit = Circuit::LowPass1;
    lowPass.frequency = 1000;
    // Sets the series for resistors and capacitors together. The expected cells below hold for E12
    // only.
    lowPass.SetSeries(ESeries::E12);
    lowPass.top = 1;
    // R1 C1 = 4.7k x 33n = 1.551e-4 s puts the corner at 1026.1 Hz, 2.614 % above the target. The
    // last cell counts the copies with the same product inside the windows: 470 with 330n, 4.7k
    // with 33n, 47k with 3.3n and 470k with 330p, so 4. R2 reads ∞ because no load was fixed.
    const DesignCandidate best = DesignCircuit(lowPass).at(0);
    EXPECT_EQ(CandidateHeadings(Circuit::LowPass1, false),
              (std::vector<std::string>{"R1", "R2", "C1", "fa", "誤差", "同比"}));
    // 4.7 x 3.3 (or 3.3 x 4.7) is E12's nearest product to 1/(2 pi 1000): of the copies in the
    // windows, 4.7k lies nearest the resistors' middle, 10k.
    EXPECT_EQ(CandidateCells(Circuit::LowPass1, best, false),
              (std::vector<std::string>{"4.7k", "∞", "33n", "1.026k", "+2.614%", "4"}));

    DesignRequest notch;
    notch.circuit = Circuit::TwinTNotch;
    notch.frequency = 50;
    // With k fixed, R1 and C1 are the parts left to choose; R2, R3, C2 and C3 are read from the
    // candidate's derived values.
    notch.fixed[int(Field::K)] = 2;
    notch.SetSeries(ESeries::E12);
    notch.top = 1;
    const DesignCandidate twinT = DesignCircuit(notch).at(0);
    // The notch as built, its error and depth first: what the candidate is ranked by.
    EXPECT_EQ(CandidateHeadings(Circuit::TwinTNotch, false),
              (std::vector<std::string>{"R1", "C1", "R2", "R3", "C2", "C3", "ノッチ", "誤差", "深さ", "fn", "Q", "同比"}));
    const std::vector<std::string> cells = CandidateCells(Circuit::TwinTNotch, twinT, false);
    // The iterators below reach up to cell 10 and would run past the end of a shorter row, so a
    // wrong size has to stop the test here.
    ASSERT_EQ(cells.size(), 12u);
    // Both are dereferenced below, so the test must stop if either is empty.
    ASSERT_TRUE(twinT.notch && twinT.derived);
    // Cells 2 to 9 are the four derived parts, the notch as built, its error, its depth and fn.
    // The expected texts are made with the same formatting functions, so the check is about which
    // value stands in which column, not about the numbers themselves.
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 2, cells.begin() + 10),
              (std::vector<std::string>{PartText(twinT.derived->R2), PartText(twinT.derived->R3),
                                        PartText(twinT.derived->C2), PartText(twinT.derived->C3),
                                        BareResultText(twinT.notch->f), FormatSignedPercent(twinT.notch->f / 50 - 1, 3),
                                        FormatDecimals(twinT.notch->depthDb, 2) + " dB", BareResultText(twinT.built.Fn)}));

    DesignRequest bandPass;
    bandPass.circuit = Circuit::BandPass2Alt;
    bandPass.frequency = 1000;
    // No gain is asked for, so the error of H is measured against the highest gain possible at
    // this Q: 1 - 2 x 0.3 = 0.4.
    bandPass.q = 0.3;
    bandPass.top = 1;
    const DesignCandidate band = DesignCircuit(bandPass).at(0);
    EXPECT_EQ(CandidateHeadings(Circuit::BandPass2Alt, true),
              (std::vector<std::string>{"R1", "R2", "R3", "C1", "C2", "fo", "誤差", "Q", "Q 誤差", "H", "H 誤差", "同比"}));
    const std::vector<std::string> bandCells = CandidateCells(Circuit::BandPass2Alt, band, true);
    ASSERT_EQ(bandCells.size(), 12u);
    EXPECT_EQ(bandCells[9], BareResultText(band.built.H));
    EXPECT_EQ(bandCells[10], FormatSignedPercent(band.built.H / 0.4 - 1, 3));  // the highest at Q 0.3: 1 - 2Q
}

// A part's text must give back the very same double, since the comparison is exact. The few rows
// pin the form: a prefix chosen so that the number stays short, all digits of a three-digit value
// kept (1020 is 1.02k), and no trailing zeros.
TEST(DesignViewTest, PartTextsReadBackAsEverySeriesValue)
{
    const struct {
        double value;
        const char* text;
    } rows[] = {{4.7e-9, "4.7n"}, {1020, "1.02k"}, {976, "976"}, {1e-12, "1p"}, {1e7, "10M"}, {1e-7, "100n"}, {1, "1"}};
    for (const auto& row : rows)
        EXPECT_EQ(PartText(row.value), row.text);
    // PartText gives UTF-8 and ParseValue takes UTF-16, hence the conversion. ASSERT stops at the
    // first value that does not read back, instead of reporting a long list of them.
    for (const ESeries series : DesignSeriesChoices)
        for (const PartKind kind : {PartKind::Resistor, PartKind::Capacitor})
            for (const double value : ESeriesValues(series, kind))
                ASSERT_EQ(ParseValue(Utf8ToUtf16(PartText(value))), value) << PartText(value);
}

TEST(DesignViewTest, ApplyingWritesTheChosenPartsAndLeavesTheFixedOnes)
{
    DesignCandidate candidate;
    // The order is that of Field: R1, R2, R3, C1, C2, the slot after it, and k.
    candidate.values = {1500, NaN, NaN, 4.7e-9, 22e-9, NaN, NaN};
    DesignFields fields;
    fields.fixed[int(Field::C1)] = true;
    const auto main = MainTexts(u"1k", u"1k", u"10k", u"4.7n", u"10n");
    // The result has one text for each field, and an empty one means that the main window's field
    // is to be left as it is. It is not an instruction to clear the field.
    const auto texts = AppliedTexts(Circuit::LowPass2, candidate, fields, main);
    EXPECT_EQ(texts[int(Field::R1)], u"1.5k");
    EXPECT_EQ(texts[int(Field::R3)], u"∞");  // designed without a load
    EXPECT_EQ(texts[int(Field::C1)], u"");   // fixed: the main window's text stays
    EXPECT_EQ(texts[int(Field::C2)], u"22n");

    DesignCandidate twinT;
    twinT.values = {470, NaN, NaN, 6.8e-6, NaN, NaN, 2.0};
    DesignFields none;
    // The main window holds k = 1.0, so the candidate's 2 has to be written.
    EXPECT_EQ(AppliedTexts(Circuit::TwinTNotch, twinT, none, main)[int(Field::K)], u"2");
    // The comparison goes by value: "2.0" already means 2, so nothing is written and the text
    // stays as typed. A comparison of texts would replace it with "2".
    const auto withK2 = MainTexts(u"1k", u"", u"", u"1u", u"", u"2.0");
    EXPECT_EQ(AppliedTexts(Circuit::TwinTNotch, twinT, none, withK2)[int(Field::K)], u"");  // already 2
}

// The curves run over two decades, spaced evenly in the logarithm from a tenth of the target to
// ten times it. With an odd number of points the middle one falls on the target itself: index 100
// of 201, index 25 of 51.
TEST(DesignViewTest, TheCurvesShowTheIdealTheBuiltAndTheToleranceBand)
{
    DesignRequest request;
    request.circuit = Circuit::LowPass1;
    request.frequency = 1000;
    request.SetSeries(ESeries::E12);
    const DesignCandidate best = DesignCircuit(request).at(0);
    // Empty braces stand for tolerances of zero, for which no band is made: low stays empty.
    const DesignCurves plain = CandidateCurves(request, best, {}, 201);
    ASSERT_EQ(plain.freq.size(), 201u);
    EXPECT_NEAR(plain.freq.front(), 100.0, 1e-9);
    EXPECT_NEAR(plain.freq[100], 1000.0, 1e-9);
    EXPECT_NEAR(plain.ideal[100], -3.0102999566398120, 1e-9);  // half power at exactly the target
    // As built the corner is 2.6 % higher: at the target it has not yet fallen 3 dB.
    EXPECT_NEAR(plain.built[100], 10 * std::log10(1 / (1 + std::pow(1000 / best.built.F, 2))), 1e-9);
    // With the corner at 1026.1 Hz the built curve is at about -2.90 dB at 1000 Hz, above the
    // ideal -3.01 dB.
    EXPECT_GT(plain.built[100], plain.ideal[100]);
    EXPECT_TRUE(plain.low.empty());

    // Resistors within 1 % and capacitors within 5 %, given as fractions in that order.
    const DesignCurves band = CandidateCurves(request, best, {0.01, 0.05}, 51);
    ASSERT_EQ(band.low.size(), 51u);
    for (std::size_t i = 0; i < band.freq.size(); ++i) {
        // The built curve has to lie inside the band at every frequency. The 1e-12 only allows for
        // rounding where the curves meet.
        EXPECT_LE(band.low[i], band.built[i] + 1e-12);
        EXPECT_GE(band.high[i], band.built[i] - 1e-12);
    }
    // Near the corner the level changes by about 4.2 dB for each unit of ln(RC). The band spans
    // about 0.12 of that, which gives some 0.5 dB, well above the limit.
    EXPECT_GT(band.high[25] - band.low[25], 0.3);  // about ±6 % in RC at the corner
}

// Records what the small plot draws.
class RecordingCanvas : public VectorCanvas {
public:
    // Pens, filled rectangles, texts and clipping are dropped. Only calls that draw lines, curves
    // or shaded areas are counted.
    void SetPen(Rgb, double, PenStyle, bool) override {}
    void Line(PointF, PointF) override { ++lines; }
    void Polyline(std::span<const PointF>) override { ++polylines; }
    void FillRect(const RectF&, Rgb) override {}
    void FillPolygon(std::span<const PointF>, Rgb) override { ++polygons; }
    void Text(double, double, std::string_view, TextAlign, Rgb) override {}
    // Measured per byte, so a Japanese character of three bytes is 18 wide here. That is enough
    // for counting, but not for checking the layout, so the next class measures anew.
    double TextWidth(std::string_view text) override { return 6.0 * double(text.size()); }
    double TextHeight() override { return 12.0; }
    void Clip(const RectF&) override {}
    void Unclip() override {}
    int lines = 0, polylines = 0, polygons = 0;
};

// Where every text of the small plot lies; a Japanese character twice as wide as a Latin one.
class TextBoxCanvas : public RecordingCanvas {
public:
    double TextWidth(std::string_view text) override
    {
        double width = 0.0;
        // The text is UTF-8. An ASCII byte counts 6, the leading byte of a longer character 12 and
        // its following bytes nothing, so each character is counted once: レベル [dB] is 3 x 12 + 5 x
        // 6 = 66 wide.
        for (const char c : text)
            width += (c & 0x80) == 0 ? 6.0 : (c & 0xC0) == 0xC0 ? 12.0 : 0.0;
        return width;
    }
    void Text(double x, double y, std::string_view text, TextAlign align, Rgb) override
    {
        const double width = TextWidth(text);
        // x is the left end, the middle or the right end of the text, depending on the alignment.
        // It is turned into the left edge so that all boxes can be compared alike; y is taken as
        // the top.
        const double left = align == TextAlign::Left ? x : align == TextAlign::Centre ? x - width / 2 : x - width;
        // The text is copied into a string, because a string_view need not stay valid after the
        // call.
        boxes.push_back({std::string(text), RectF{left, y, width, TextHeight()}});
    }
    std::vector<std::pair<std::string, RectF>> boxes;
};

// Draws whole charts on a canvas that only notes text boxes. The wanted labels must be there, each
// box must lie inside the plot, and no two may overlap. The widths are those of TextBoxCanvas, so
// the result does not depend on installed fonts.
TEST(DesignViewTest, TheSmallPlotsLabelsNeverOverlapAndTellTheirUnits)
{
    struct Case {
        Circuit circuit;
        double frequency, q;
        DesignChartMode mode;
        double width, height;
        std::vector<const char*> texts;  // among the labels
    };
    const Case cases[] = {
        // Two decades from the left edge: 100 Hz to 10 kHz, the level from 0 dB down.
        {Circuit::LowPass2, 1000, 0.4, DesignChartMode::Level, 300, 200, {"100", "10k", "0", "Hz", "レベル [dB]"}},
        {Circuit::LowPass2, 1000, 0.4, DesignChartMode::Deviation, 300, 200, {"100", "10k", "0", "Hz", "理想との差 [dB]"}},
        // The widest frequency label at the right edge, beside the unit.
        {Circuit::HighPass2, 50e3, 0.4, DesignChartMode::Level, 300, 200, {"5k", "500k", "Hz"}},
        {Circuit::BandPass2, 50e3, 0.3, DesignChartMode::Deviation, 300, 200, {"500k", "Hz"}},
        // At the window's smallest plot, too narrow for the whole title: its unit is left.
        {Circuit::LowPass2, 1000, 0.4, DesignChartMode::Deviation, 250, 160, {"Hz", "[dB]"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(CircuitOf(row.circuit).commandName) + " at " + std::to_string(row.frequency) +
                     (row.mode == DesignChartMode::Deviation ? " as deviations" : "") + ", width " +
                     std::to_string(row.width));
        DesignRequest request;
        request.circuit = row.circuit;
        request.frequency = row.frequency;
        request.q = row.q;
        // Each case designs its own circuit, so the curves and their level range are those of real
        // candidates.
        const DesignCandidate best = DesignCircuit(request).at(0);
        TextBoxCanvas canvas;
        DrawDesignChart(canvas, CandidateCurves(request, best, {0.05, 0.05}, 100), row.width, row.height, row.mode);
        // Compares the whole text of a label, so "100" is not satisfied by a longer label that
        // contains it.
        const auto has = [&](const char* text) {
            return std::any_of(canvas.boxes.begin(), canvas.boxes.end(), [&](const auto& box) { return box.first == text; });
        };
        for (const char* text : row.texts)
            EXPECT_TRUE(has(text)) << text;
        // A small negative number rounded for a label would give "-0"; zero must read "0".
        EXPECT_FALSE(has("-0"));
        for (std::size_t i = 0; i < canvas.boxes.size(); ++i) {
            const RectF& a = canvas.boxes[i].second;
            EXPECT_TRUE(a.x >= 0.0 && a.Right() <= row.width && a.y >= 0.0 && a.Bottom() <= row.height)
                << canvas.boxes[i].first << " outside";
            // Starting at i + 1 takes each pair once and never compares a box with itself.
            for (std::size_t j = i + 1; j < canvas.boxes.size(); ++j) {
                const RectF& b = canvas.boxes[j].second;
                // The comparisons are strict, so boxes that merely touch at an edge do not count
                // as overlapping.
                EXPECT_FALSE(a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom())
                    << canvas.boxes[i].first << " over " << canvas.boxes[j].first;
            }
        }
    }
}

// The band is the only polygon in the plot, so counting polygons tells whether it was shaded. The
// two curves must be there either way.
TEST(DesignViewTest, TheSmallPlotShadesTheBandOnlyWithTolerances)
{
    DesignRequest request;
    request.circuit = Circuit::BandPass2;
    request.frequency = 1000;
    const DesignCandidate best = DesignCircuit(request).at(0);
    RecordingCanvas plain, banded;
    DrawDesignChart(plain, CandidateCurves(request, best, {}, 100), 300, 200);
    // A tolerance of the resistors alone is enough for a band.
    DrawDesignChart(banded, CandidateCurves(request, best, {0.01, 0.0}, 100), 300, 200);
    EXPECT_EQ(plain.polylines, 2);  // the ideal and the built curve
    EXPECT_EQ(plain.polygons, 0);
    EXPECT_EQ(banded.polylines, 2);
    EXPECT_EQ(banded.polygons, 1);
    RecordingCanvas none;
    // Empty curves must leave the canvas without any curve and even without grid lines. Neither
    // count can be negative, so a sum of 0 means that both are 0.
    DrawDesignChart(none, DesignCurves{}, 300, 200);
    EXPECT_EQ(none.polylines + none.lines, 0);
}

}  // namespace
}  // namespace zemplo
