/*
 * Reads the list window's header texts into synthesis requirements, puts a failed synthesis into
 * words, finds a plot range around a cascade, and turns the edited grid back into a table that can
 * be checked before saving. ListCascade builds that table and ListCascadeProblem then judges it
 * beside the grid it came from, so both must be given the same grid. FrameCascade works on a table
 * alone: it takes its frequencies from BandEdges and falls back to the elements' own. No state is
 * kept between calls.
 */
#include "ElementListTools.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CascadeFile.h"
#include "Circuits.h"
#include "Format.h"
#include "Notation.h"
#include "PlotTexts.h"
#include "SynthesisRequest.h"
#include "TextFile.h"

namespace zemplo {

namespace {

bool IsBand(FilterType type) { return type == FilterType::BandPass || type == FilterType::BandStop; }

// The frequencies where the passband (attenuation Ap) and the stopband (at least As) begin.
std::vector<double> BandEdges(TElementTable& table)
{
    const int type = RoundedCode(table.FilterTypeCode());
    const double f = table.ReferenceFrequency(), ws = table.Ws(), bw = table.Bandwidth();
    // A ratio of 1 or less, infinite or NaN gives no stopband edges, so the passband edges then
    // stand alone.
    const bool stopband = ws > 1.0 && std::isfinite(ws);
    // Two frequencies a width apart whose geometric mean is the centre.
    const auto around = [&](double width) {
        // With outer² = f² + half², the product (outer - half)(outer + half) is f² whatever the
        // width. For f = 1000 and a width of 1500, half is 750 and outer 1250, which gives 500 and
        // 2000.
        const double half = width / 2.0, outer = std::sqrt(f * f + half * half);
        return std::pair{outer - half, outer + half};
    };
    std::vector<double> edges;
    // The negated comparison also catches NaN. The empty list sends FrameCascade to the element
    // frequencies.
    if (!(f > 0.0) || !std::isfinite(f))
        return edges;
    switch (FilterType(type)) {
    case FilterType::LowPass:
    case FilterType::NormalizedLowPass:
        edges = {f};
        if (stopband)
            edges.push_back(f * ws);
        break;
    case FilterType::HighPass:
        edges = {f};
        // A high-pass stops below its passband, so Ws divides: 1000 Hz with Ws = 2 adds 500 Hz,
        // where the low-pass case adds 2000 Hz.
        if (stopband)
            edges.push_back(f / ws);
        break;
    case FilterType::BandPass:
    case FilterType::BandStop: {
        // Without a usable width the centre is the one edge left, which still gives FrameCascade
        // something to frame.
        if (!(bw > 0.0) || !std::isfinite(bw))
            return {f};
        const auto pass = around(bw);
        edges = {pass.first, pass.second};
        if (stopband) {
            // A band-pass stops outside its passband, so its stopband edges lie further apart by
            // Ws; a band-stop stops inside, so the width shrinks by Ws. With f = 1000, a bandwidth
            // of 1500 and Ws = 2 the widths are 3000 (edges near 303 and 3303 Hz) and 750 (near
            // 693 and 1443 Hz).
            const auto stop = around(FilterType(type) == FilterType::BandPass ? bw * ws : bw / ws);
            edges.push_back(stop.first);
            edges.push_back(stop.second);
        }
        break;
    }
    default:
        break;
    }
    return edges;
}

}  // namespace

// The type and the characteristic are handed on both as a number and as typed. The result holds
// either requirements and an empty message, or a message and no requirements.
RequirementsReading ReadRequirements(const ElementHeaderTexts& header)
{
    // A blank field is a value not given: Ap, As and Ws then take their defaults.
    const auto given = [](const std::u16string& text) {
        return Trimmed(text).empty() ? std::nullopt : std::optional<std::u16string>(text);
    };
    SynthesisTexts texts;
    texts.filterType = FilterTypeOf(header.FilterType);
    texts.approximation = ApproximationOf(header.Approximation);
    texts.filterTypeText = header.FilterType;
    texts.approximationText = header.Approximation;
    texts.values[static_cast<int>(SynthesisValue::Ap)] = given(header.Ap);
    texts.values[static_cast<int>(SynthesisValue::As)] = given(header.As);
    texts.values[static_cast<int>(SynthesisValue::Ws)] = given(header.Ws);
    texts.values[static_cast<int>(SynthesisValue::Frequency)] = given(header.Fo);
    texts.values[static_cast<int>(SynthesisValue::Bandwidth)] = given(header.Fb);
    const SynthesisRequestReading reading = ReadSynthesisRequest(texts);
    if (reading.requirements)
        return {reading.requirements, {}};
    return {std::nullopt,
            SynthesisRequestMessage(reading, MessageAudience::Window, Utf16ToUtf8(Trimmed(reading.text)))};
}

std::string SynthesisMessage(const SynthesisRequirements& r, const SynthesisResult& result)
{
    // Indexed by the type number less 1, so the order must follow FilterType.
    static const char* const TypeNames[] = {"LPF", "HPF", "BPF", "BEF", "Equalizer", "Normalized LPF", "Other"};
    const int type = static_cast<int>(r.type);
    switch (result.failure) {
    case SynthesisFailure::None:
        return {};
    case SynthesisFailure::UnsupportedType:
        // The range check keeps a number outside 1..7 from indexing past the names.
        return std::string("フィルタ形式 ") + (type >= 1 && type <= 7 ? TypeNames[type - 1] : "?") +
               " は設計できません。設計できるのは LPF, HPF, BPF, BEF, Normalized LPF です。";
    case SynthesisFailure::UnsupportedCharacteristic:
        return "振幅特性 Other は設計できません。設計できるのは W-W, T-W, W-T, T-T, Bessel です。";
    case SynthesisFailure::ApNotPositive:
        return "Ap は 0 dB より大きくしてください。";
    case SynthesisFailure::AsNotAboveAp:
        return "As は Ap より大きくしてください（Ap = " + FormatSignificant(r.ap, 6) + " dB）。";
    case SynthesisFailure::WsNotAboveOne:
        return "Ws は 1 より大きくしてください。";
    case SynthesisFailure::AsTooLarge:
        return "As = " + FormatSignificant(r.as, 6) + " dB は大きすぎて計算できません。";
    case SynthesisFailure::FrequencyNotPositive:
        return std::string(IsBand(r.type) ? "fo" : "fc") + " は 0 Hz より大きくしてください。";
    case SynthesisFailure::BandwidthNotPositive:
        return "fb は 0 Hz より大きくしてください。";
    case SynthesisFailure::OrderOutOfRange:
        return "次数は 1～" + std::to_string(result.maxOrder) + " にしてください。";
    case SynthesisFailure::OrderNotComputable:
        return "この値では次数を求められません。Ap, As, Ws を見直してください。";
    case SynthesisFailure::TooManySections: {
        // A section count of 0 gives no figure to quote, so the text then says only that more than
        // 30 are needed.
        const std::string needed = result.neededSections > 0
                                       ? std::to_string(result.neededSections) + " 段（次数 " +
                                             std::to_string(result.neededOrder) + "）"
                                       : std::string("30 段を超える段数");
        return "この仕様を満たすには " + needed + "が必要ですが、素子表は " + std::to_string(MaxElements) +
               " 段までです。Ws を大きくするか As を小さくしてください。";
    }
    case SynthesisFailure::BesselUnreachable:
        // Here neededOrder is the order that reaches the best attenuation, not one that meets the
        // request.
        return "Bessel 特性では次数 " + std::to_string(result.maxOrder) + " までのどれでも、Ws = " +
               FormatSignificant(r.ws, 6) + " で As = " + FormatSignificant(r.as, 6) + " dB に届きません。届くのは最大 " +
               FormatSignificant(result.best, 6) + " dB（次数 " + std::to_string(result.neededOrder) +
               "）です。As を小さくするか Ws を大きくするか、ほかの振幅特性を選んでください。";
    case SynthesisFailure::OutOfRange:
        return "設計結果が数値の範囲を超えます。周波数を見直してください。";
    case SynthesisFailure::PrototypeDegenerate:
        return "この Ap, As, Ws では倍精度の計算で原型フィルタを求められません。値を見直してください。";
    case SynthesisFailure::Inaccurate:
        return "この仕様は倍精度の計算では正確に設計できません（結果が Ap, As, 0 dB の条件を満たしません）。"
               "次数を下げるか Ws を大きくしてください。";
    }
    return {};
}

CascadeFraming FrameCascade(const TElementTable& table)
{
    // BandEdges takes a plain reference, which the caller's const table cannot bind to.
    TElementTable copy = table;
    std::vector<double> edges = BandEdges(copy);
    if (edges.empty()) {
        // No requirements to go by: the frequencies of the elements themselves.
        const int count = std::clamp(RoundedCode(table.Type[1]), 0, MaxElements);
        for (int slot = FirstElementSlot; slot < FirstElementSlot + count; ++slot) {
            edges.push_back(table.Fo[slot]);
            if (ElementKindUsesFn(RoundedCode(table.Type[slot])))
                edges.push_back(table.Fn[slot]);
        }
    }
    // A zero, negative or non-finite frequency would ruin the logarithm below, so such values drop
    // out and the rest still frame the cascade.
    std::erase_if(edges, [](double f) { return !(f > 0.0) || !std::isfinite(f); });
    if (edges.empty())
        return {};
    const auto [lo, hi] = std::minmax_element(edges.begin(), edges.end());
    // The margin on each side is as wide as the span between the edges, but at least half a
    // decade. Edges at 1000 and 2000 Hz span 0.3 decade, so the factor is 10^0.5 = 3.16 and the
    // range runs from about 316 to 6325 Hz; edges at 100 and 10000 Hz give a factor of 100, hence
    // 1 Hz to 1 MHz.
    const double decades = std::max(std::log10(*hi / *lo), 0.5);
    const double margin = std::pow(10.0, decades);
    // Fo of slot 1 is the header's As. The substitute of 40 dB puts the bottom of the plot at -60
    // dB.
    const double as = table.Fo[1] > 0.0 && std::isfinite(table.Fo[1]) ? table.Fo[1] : 40.0;
    const PlotRange range{*lo / margin, *hi * margin, -(as + 20.0), 5.0};
    // The fields are the plot's range: a bound they would print as 0 or as asterisks would
    // not read back (as the pan buttons, the framing never writes one).
    const auto shows = [](const std::string& text, double value, double scale) {
        if (text.find('*') != std::string::npos)
            return false;
        // The text is parsed back and may miss the value by a thousandth of the scale, which
        // leaves room for rounding. A frequency printed as 0 misses by its whole size and fails.
        const double read = ParseValue(std::u16string(text.begin(), text.end()));
        return std::isfinite(read) && std::abs(read - value) <= 1e-3 * scale;
    };
    const bool printable = range.freqMin > 0.0 && std::isfinite(range.freqMax) &&
                           shows(RangeBoundText(range.freqMin), range.freqMin, range.freqMin) &&
                           shows(RangeBoundText(range.freqMax), range.freqMax, range.freqMax) &&
                           shows(LevelBoundText(range.levelMin), range.levelMin, std::max(1.0, std::abs(range.levelMin)));
    // The flag tells this case from a table without a usable frequency, which returns neither
    // range nor flag.
    if (!printable)
        return {std::nullopt, true};
    return {range, false};
}

std::optional<PlotRange> CascadeFrame(const TElementTable& table) { return FrameCascade(table).range; }



TElementTable ListCascade(const TElementGrid& grid, const ElementHeaderTexts& header, const TElementTable& shown)
{
    TElementTable table;
    ReadElementList(grid, header, table);

    // Rendering `shown` again as header texts makes a plain text comparison enough to tell an
    // unchanged field. A field retyped to the same text therefore counts as unchanged.
    const ElementHeaderTexts shownHeader = FillHeaderTexts(shown, FilterTypeOf(header.FilterType));
    const auto keep = [&](const std::u16string& field, const std::u16string& shownField, double& value,
                          double shownValue) {
        // Two empty fields are equal as well, but there the value just read stands.
        if (!field.empty() && field == shownField)
            value = shownValue;
    };
    TElementTable source = shown;
    keep(header.Ap, shownHeader.Ap, table.Ap(), source.Ap());
    keep(header.As, shownHeader.As, table.As(), source.As());
    keep(header.Ws, shownHeader.Ws, table.Ws(), source.Ws());
    keep(header.Fo, shownHeader.Fo, table.ReferenceFrequency(), source.ReferenceFrequency());
    // A bandwidth that was read as 0 stays 0, even where its field still matches the shown one.
    if (table.Bandwidth() != 0.0)
        keep(header.Fb, shownHeader.Fb, table.Bandwidth(), source.Bandwidth());

    TElementGrid shownGrid;
    FillGridRows(shownGrid, shown);
    for (int row = FirstElementRow; row <= LastElementRow; ++row) {
        // A row is compared with all its cells at once: a change to one, say Q, makes the row take
        // its read values in every column. Empty rows are passed over because they also match
        // where `shown` has no element, and would pull in whatever its unused slots hold.
        if (grid.RowEmpty(row) || grid.Cells[row] != shownGrid.Cells[row])
            continue;
        const int slot = SlotOfRow(row);
        for (SlotColumn TElementTable::*column :
             {&TElementTable::Type, &TElementTable::H, &TElementTable::Fo, &TElementTable::Q, &TElementTable::Fn})
            (table.*column)[slot] = (shown.*column)[slot];
    }
    return table;
}

std::optional<std::string> ListCascadeProblem(const TElementGrid& grid, const TElementTable& cascade)
{
    // Rows after the last filled one are simply unused, while an empty row before it is a gap.
    // With rows 1 and 3 filled, lastRow is 3 and row 2 is reported, provided row 1 passes.
    int lastRow = 0;
    for (int row = FirstElementRow; row <= LastElementRow; ++row)
        if (!grid.RowEmpty(row))
            lastRow = row;
    if (lastRow == 0)
        return std::string("素子が 1 つもありません。");
    for (int row = FirstElementRow; row <= lastRow; ++row) {
        const std::string where = std::to_string(row) + " 行目: ";
        if (grid.RowEmpty(row))
            return where + "空の行があります。";
        // Grid rows and table slots correspond directly, with no gaps closed, so `cascade` has to
        // come from this same grid.
        const int slot = SlotOfRow(row);
        const CascadeElement element{RoundedCode(cascade.Type[slot]), cascade.H[slot], cascade.Fo[slot],
                                     cascade.Q[slot], cascade.Fn[slot]};
        // An unknown name was read as kind 0. Testing it before the values lets the message quote
        // the typed text.
        if (element.kind == 0)
            return where + "「" + Utf16ToUtf8(Trimmed(grid.Cell(row, KindColumn))) + "」は素子の種類ではありません。";
        if (const CascadeProblem problem = CheckCascadeElement(element))
            return where + CascadeProblemMessage(problem) + "。";
    }
    return std::nullopt;
}

}  // namespace zemplo
