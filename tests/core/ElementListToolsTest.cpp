// The element list's whole-cascade tools: requirements from the header fields, the window's
// messages for a requirement no cascade meets, the range that frames a cascade, and the
// cascade the list saves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ElementGrid.h"
#include "ElementListTools.h"
#include "ElementTable.h"
#include "Synthesis.h"

namespace zemplo {
namespace {

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The texts of a header row are, in order, the filter type, the approximation, Ap, As, Ws, the
// frequency and the bandwidth. A blank Ap, As or Ws falls back to 3.0103, 40 or 2. A blank
// frequency is refused for HPF but reads as 0 for the normalized low-pass, and a blank bandwidth
// is refused for BEF but not for LPF.
TEST(ElementListToolsTest, HeaderFieldsReadAsRequirementsWithTheSynthesisDefaults)
{
    struct Row {
        ElementHeaderTexts header;
        bool read;
        FilterType type;
        Approximation approximation;
        double ap, as, ws, f, bw;
        const char* message;  // a part of it, when nothing reads
    };
    using enum FilterType;
    using A = Approximation;
    const Row rows[] = {
        {{u"LPF", u"W-W", u"", u"", u"", u"1k", u""}, true, LowPass, A::Butterworth, 3.0103, 40, 2, 1000, 0, ""},
        {{u"bpf", u"T-T", u"  0.5000", u" 60.000", u" 3.00000", u"   1.00000k", u" 200.00000 "}, true, BandPass,
         A::Elliptic, 0.5, 60, 3, 1000, 200, ""},
        {{u"Normalized LPF", u"Bessel", u"", u"", u"", u"", u""}, true, NormalizedLowPass, A::Bessel, 3.0103, 40, 2,
         0, 0, ""},
        // Not synthesised: the synthesis says so, whatever the fields hold.
        {{u"Equalizer", u"W-W", u"x", u"", u"", u"", u""}, true, Equalizer, A::Butterworth, 3.0103, 40, 2, 0, 0, ""},
        {{u"", u"W-W", u"", u"", u"", u"1k", u""}, false, {}, {}, 0, 0, 0, 0, 0, "フィルタ形式を選んで"},
        {{u"HPF", u"Chebyshev", u"", u"", u"", u"1k", u""}, false, {}, {}, 0, 0, 0, 0, 0, "振幅特性を選んで"},
        {{u"HPF", u"T-W", u"abc", u"", u"", u"1k", u""}, false, {}, {}, 0, 0, 0, 0, 0, "Ap の値「abc」"},
        {{u"HPF", u"T-W", u"", u"", u"", u"", u""}, false, {}, {}, 0, 0, 0, 0, 0, "fc（遮断周波数）を入力"},
        {{u"BEF", u"T-W", u"", u"", u"", u"1k", u""}, false, {}, {}, 0, 0, 0, 0, 0, "fb（通過域の帯域幅）を入力"},
        {{u"BEF", u"T-W", u"", u"", u"", u"1k", u"--"}, false, {}, {}, 0, 0, 0, 0, 0, "fb の値「--」"},
    };
    for (const Row& row : rows) {
        // Copying char16_t units into a std::string narrows each one, which loses nothing here
        // because the filter names in the rows are ASCII.
        SCOPED_TRACE(std::string(row.header.FilterType.begin(), row.header.FilterType.end()) + " " + row.message);
        const RequirementsReading reading = ReadRequirements(row.header);
        // Fatal on mismatch, because the optional is dereferenced below; the reading's own message
        // then tells why it was refused.
        ASSERT_EQ(reading.requirements.has_value(), row.read) << reading.message;
        if (!row.read) {
            EXPECT_TRUE(Contains(reading.message, row.message)) << reading.message;
            continue;
        }
        const SynthesisRequirements& r = *reading.requirements;
        EXPECT_EQ(r.type, row.type);
        EXPECT_EQ(r.approximation, row.approximation);
        EXPECT_EQ(r.ap, row.ap);
        EXPECT_EQ(r.as, row.as);
        EXPECT_EQ(r.ws, row.ws);
        EXPECT_EQ(r.frequency, row.f);
        EXPECT_EQ(r.bandwidth, row.bw);
        // None of the header texts gives an order, so it stays 0 in each row that reads.
        EXPECT_EQ(r.order, 0);
    }
}

TEST(ElementListToolsTest, AnUnmetRequirementIsToldWithWhatIsPossible)
{
    // Only the approximation and the frequency are set, so As keeps its default of 40 dB, the
    // figure the message has to quote.
    SynthesisRequirements bessel;
    bessel.approximation = Approximation::Bessel;
    bessel.frequency = 1000;
    const SynthesisResult unreachable = Synthesize(bessel);
    ASSERT_EQ(unreachable.failure, SynthesisFailure::BesselUnreachable);
    const std::string told = SynthesisMessage(bessel, unreachable);
    EXPECT_TRUE(Contains(told, "As = 40 dB に届きません")) << told;
    EXPECT_TRUE(Contains(told, "次数 25 まで")) << told;
    // Near 14 dB is the most a Bessel low-pass attenuates at twice its half-power frequency.
    EXPECT_GT(unreachable.best, 13.0);
    EXPECT_LT(unreachable.best, 15.0);

    // Reaching 300 dB at 1.001 times the edge frequency takes more than the 30 sections allowed.
    // The failed result still carries the number needed, so the message can state both that number
    // and the limit.
    SynthesisRequirements steep;
    steep.as = 300;
    steep.ws = 1.001;
    steep.frequency = 1000;
    const SynthesisResult tooLong = Synthesize(steep);
    ASSERT_EQ(tooLong.failure, SynthesisFailure::TooManySections);
    EXPECT_GT(tooLong.neededSections, 30);
    const std::string says = SynthesisMessage(steep, tooLong);
    EXPECT_TRUE(Contains(says, (std::to_string(tooLong.neededSections) + " 段").c_str())) << says;
    EXPECT_TRUE(Contains(says, "30 段まで")) << says;

    SynthesisRequirements other;
    other.type = FilterType::Other;
    other.frequency = 1000;
    EXPECT_TRUE(Contains(SynthesisMessage(other, Synthesize(other)), "フィルタ形式 Other は設計できません"));
    // As is set to 2 dB, below the Ap that is left at its default, so the requirement contradicts
    // itself before any order is sought.
    SynthesisRequirements flat;
    flat.as = 2;
    flat.frequency = 1000;
    EXPECT_TRUE(Contains(SynthesisMessage(flat, Synthesize(flat)), "As は Ap より大きく"));
}

TEST(ElementListToolsTest, TheFrameSpansTheBandEdgesAndReachesBelowAs)
{
    struct Row {
        const char* name;
        double filterType, f, ws, bw, as;
        // An initializer_list only refers to its array. That array lives as long as rows because
        // Row is an aggregate filled with braces; with a constructor taking the list, it would be
        // gone before the loop reads it.
        std::initializer_list<double> elementFrequencies;  // Fo of first-order elements
        double freqMin, freqMax, levelMin;
    };
    const double halfDecade = std::sqrt(10.0);
    // The margin on each side is the larger of half a decade and the ratio of the two edges. For
    // LPF 1000 to 2000 the ratio 2 is below 3.162, so half a decade is used; for HPF 250 to 1000
    // the ratio 4 is larger, giving 250/4 = 62.5 and 1000*4 = 4000. Band edges are sqrt(f^2 +
    // (b/2)^2) -+ b/2, so their product is f^2: the BPF takes b = Ws*bw = 400, about 819.8 and
    // 1219.8, and the BEF b = bw = 200, about 905 and 1105. The lowest level is 20 dB below -As.
    const Row rows[] = {
        {"LPF: fc to Ws fc, half a decade beyond", 1, 1000, 2, 0, 60, {}, 1000 / halfDecade, 2000 * halfDecade, -80},
        {"HPF: fc/Ws to fc, as wide again beyond", 2, 1000, 4, 0, 40, {}, 62.5, 4000, -60},
        {"BPF: the stopband edges are the outer ones", 3, 1000, 2, 200, 40, {},
         (std::sqrt(1040000.0) - 200) / halfDecade, (std::sqrt(1040000.0) + 200) * halfDecade, -60},
        {"BEF: the passband edges are the outer ones", 4, 1000, 2, 200, 40, {},
         (std::sqrt(1010000.0) - 100) / halfDecade, (std::sqrt(1010000.0) + 100) * halfDecade, -60},
        {"LPF wider than a decade: as wide again", 1, 100, 100, 0, 40, {}, 1, 1e6, -60},
        {"no requirements: the elements, As taken as 40", 0, 0, 0, 0, 0, {100, 1e4}, 1, 1e6, -60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TElementTable table;
        table.FilterTypeCode() = row.filterType;
        table.ReferenceFrequency() = row.f;
        table.Ws() = row.ws;
        table.Bandwidth() = row.bw;
        table.As() = row.as;
        // slot moves on only after Fo is written, the last column set for an element, so its
        // distance from FirstElementSlot is the element count, 0 for the rows that frame by
        // requirements alone.
        int slot = FirstElementSlot;
        for (double f : row.elementFrequencies) {
            table.Type[slot] = FirstOrderLowPass;
            table.H[slot] = 1;
            table.Fo[slot++] = f;
        }
        table.ElementCountValue() = slot - FirstElementSlot;
        const std::optional<PlotRange> frame = CascadeFrame(table);
        ASSERT_TRUE(frame);
        // The tolerance scales with the expected bound, since the bounds run from 1 Hz to 1e6 Hz.
        EXPECT_NEAR(frame->freqMin, row.freqMin, row.freqMin * 1e-12);
        EXPECT_NEAR(frame->freqMax, row.freqMax, row.freqMax * 1e-12);
        EXPECT_EQ(frame->levelMin, row.levelMin);
        EXPECT_EQ(frame->levelMax, 5.0);
    }
    // With neither requirements nor elements there is no frequency to frame by, so the result is
    // empty rather than some default range.
    EXPECT_FALSE(CascadeFrame(TElementTable{}));
}

TEST(ElementListToolsTest, ACascadeTheRangeFieldsCannotShowIsNotFramed)
{
    // A bound below what the fields print would read "0.0000p"; one beyond them "******".
    struct Row { const char* name; double fo; bool framed; };
    const Row rows[] = {
        {"1 Hz", 1.0, true},
        {"1e-300 Hz", 1e-300, false},
        {"1e300 Hz", 1e300, false},
    };
    // No requirements are set, so the single element's Fo alone decides the range, and the extreme
    // values put its bounds outside what the fields can print.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TElementTable table;
        table.Type[FirstElementSlot] = FirstOrderLowPass;
        table.H[FirstElementSlot] = 1;
        table.Fo[FirstElementSlot] = row.fo;
        table.ElementCountValue() = 1;
        // For these tables the two results are opposites, because each has an element to frame by.
        // An empty range alone does not mean that the fields are too narrow; beyondFields tells
        // the cases apart.
        const CascadeFraming framing = FrameCascade(table);
        EXPECT_EQ(framing.range.has_value(), row.framed);
        EXPECT_EQ(framing.beyondFields, !row.framed);
    }
    EXPECT_FALSE(FrameCascade(TElementTable{}).beyondFields);  // nothing to frame by is not beyond
}

TEST(ElementListToolsTest, TheSavedCascadeKeepsTheDigitsOfWhatTheListStillShows)
{
    TElementTable shown;
    shown.FilterTypeCode() = 1;
    shown.ApproximationCode() = 4;
    shown.Ap() = 0.123456789;
    shown.As() = 40;
    shown.ReferenceFrequency() = 1234.56789;
    // Each row holds kind, H, Fo, Q and Fn with more digits than the list prints, so a value read
    // back from its text would differ from the one stored. The orders 1 + 2 + 2 make the total of
    // 5 set below.
    const double digits[][5] = {{1, 1, 470.00658823344219, 0, 0},
                                {6, 0.8558936292988929, 799.50774168513033, 1.4499348058564887, 1312.6047636776973},
                                {6, 1.1683694863100595, 1014.3955592241363, 7.6748095099689015, 1879.9561652780781}};
    for (int i = 0; i < 3; ++i) {
        shown.Type[2 + i] = digits[i][0];
        shown.H[2 + i] = digits[i][1];
        shown.Fo[2 + i] = digits[i][2];
        shown.Q[2 + i] = digits[i][3];
        shown.Fn[2 + i] = digits[i][4];
    }
    shown.TotalOrder() = 5;
    shown.ElementCountValue() = 3;

    TElementGrid grid;
    FillGridRows(grid, shown);
    ElementHeaderTexts header = FillHeaderTexts(shown, 1);
    // Nothing has been edited, so the whole table must come back equal, bit for bit in its values:
    // a text that still matches what shown would print yields the stored number, not the rounded
    // one.
    EXPECT_EQ(ListCascade(grid, header, shown), shown);

    // An edited row and an edited field take what the list shows.
    grid.Cell(2, HColumn) = u"2";
    header.As = u"50";
    // Grid row 2 is table slot 3. Editing its H alone makes the whole row read from its texts, so
    // Fo drops from 799.50774168513033 to 799.50774 and Q from 1.4499348... to 1.44993, while row
    // 3 in slot 4 keeps its digits. Header fields are judged one by one: a new As leaves Ap at
    // 0.123456789.
    TElementTable edited = ListCascade(grid, header, shown);
    EXPECT_EQ(edited.H[3], 2.0);
    EXPECT_EQ(edited.Fo[3], 799.50774e0);  // the text's digits: 5 decimals of the mantissa
    EXPECT_EQ(edited.Q[3], 1.44993);
    EXPECT_EQ(edited.As(), 50.0);
    EXPECT_EQ(edited.Fo[4], shown.Fo[4]);
    EXPECT_EQ(edited.Ap(), shown.Ap());
    EXPECT_FALSE(ListCascadeProblem(grid, edited));
}

TEST(ElementListToolsTest, AListThatWouldNotReadBackIsRefusedNamingTheRow)
{
    struct Row {
        const char* name;
        // Columns run kind, H, Fo, Q, Fn. Rows left out of an initializer are empty strings, and
        // blank rows after the last filled one are no gap: the "no Q" case has two and is still
        // reported at row 1.
        std::u16string cells[3][5];
        const char* message;
    };
    const Row rows[] = {
        {"nothing to save", {}, "素子が 1 つもありません"},
        {"a kind the list does not know",
         {{u"1st-Ord LPF", u"1", u"1k", u"", u""}, {u"3rd-Ord LPF", u"1", u"1k", u"", u""}}, "2 行目: 「3rd-Ord LPF」は"},
        {"a gap", {{u"1st-Ord LPF", u"1", u"1k", u"", u""}, {}, {u"1st-Ord HPF", u"1", u"1k", u"", u""}}, "2 行目: 空の行"},
        {"no Q", {{u"2nd-Ord BPF", u"1", u"1k", u"", u""}}, "1 行目: Q が 0 です"},
        {"no fo", {{u"1st-Ord APF", u"1", u"", u"", u""}}, "1 行目: FO が 0 です"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TElementGrid grid;
        // Grid rows count from 1, as do the row numbers in the messages.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                grid.Cell(r + 1, KindColumn + c) = row.cells[r][c];
        // The blank header and table leave no stored values to fall back on, so the cascade comes
        // from the cell texts. The grid is passed to the check as well, since an unknown kind's
        // name, which the message quotes, exists only there.
        const TElementTable cascade = ListCascade(grid, {}, TElementTable{});
        const std::optional<std::string> problem = ListCascadeProblem(grid, cascade);
        ASSERT_TRUE(problem);
        EXPECT_TRUE(Contains(*problem, row.message)) << *problem;
    }
}

}  // namespace
}  // namespace zemplo
