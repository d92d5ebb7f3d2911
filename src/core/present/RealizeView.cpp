/*
 * Renders a realized cascade as section texts, table cells, a parts list, a SPICE netlist and
 * response curves, and reads the fields that set the part windows and the op-amp's bandwidth. The
 * parts list and the cascade's netlist both start from CascadeNetlist, so they name the same
 * parts. Section text and table cells show Q and fn only for kinds that use them. Nothing is
 * stored between calls.
 */
#include "RealizeView.h"

#include "Network.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "ElementKinds.h"
#include "Format.h"
#include "Notation.h"
#include "RequestReader.h"
#include "SpiceNetlist.h"
#include "TextFile.h"

namespace zemplo {

namespace {

std::string KindName(int kind) { return Utf16ToUtf8(ElementKindName(kind)); }

// A NaN error gives an empty text instead of a printed nan.
std::string Percent(double error) { return std::isnan(error) ? "" : FormatSignedPercent(error, 3); }

std::string Utf8(std::u16string_view text) { return Utf16ToUtf8(text); }

const char* TypeName(PartType t) { return t == PartType::Resistor ? "R" : t == PartType::Capacitor ? "C" : "opamp"; }

}  // namespace

std::string RealizedPartText(double value) { return FormatEngCompact(value); }

std::string RealizedSectionText(const RealizedSection& s)
{
    const TopologyInfo& t = TopologyAt(s.topology);
    std::string text = "section " + std::to_string(s.index) + ": " + KindName(s.target.kind) + ", " +
                       std::string(t.name) + (t.inverting ? " (inverting)" : "") +
                       (s.fellBack ? " (the topology asked for does not take this kind)" : "") + "\n ";
    // Op-amps are left out because the line lists name=value pairs for resistors and capacitors
    // only.
    for (const NetlistElement& e : s.circuit)
        if (e.type != PartType::OpAmp)
            text += " " + e.name + "=" + RealizedPartText(e.value);
    text += "\n  fo=" + RealizedPartText(s.built.fo) + "Hz (" + Percent(s.error.fo) + ")";
    // Q needs both a kind that uses it and a built value that is a number; fn below depends on the
    // kind alone.
    if (!std::isnan(s.built.q) && ElementKindUsesQ(s.target.kind))
        text += " Q=" + FormatFixed(s.built.q, 0, 4) + " (" + Percent(s.error.q) + ")";
    if (ElementKindUsesFn(s.target.kind))
        text += " fn=" + RealizedPartText(s.built.fn) + "Hz (" + Percent(s.error.fn) + ")";
    text += " H=" + FormatFixed(s.built.h, 0, 4) + " (" + Percent(s.error.h) + ")";
    text += "\n  GBW at least " + RealizedPartText(s.gbwMinHz) + "Hz\n";
    return text;
}

std::string RealizationBom(const Realization& r, const PartWindows& windows)
{
    struct Line {
        PartType type;
        double value;
        std::string designators;
        int count = 0;
    };
    std::vector<Line> lines;
    for (const NetlistElement& e : CascadeNetlist(r)) {
        // Op-amps are all given the value 0 so that they share one line, whatever value their
        // netlist entries carry.
        const double value = e.type == PartType::OpAmp ? 0.0 : e.value;
        // Parts share a line only when their doubles are exactly equal, and lines stay in the
        // order of their first part. R1 and R3 of 10000 with R2 of 4700 between them give one line
        // "R1 R3" with count 2, then one for R2.
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const Line& l) { return l.type == e.type && l.value == value; });
        if (it == lines.end()) {
            lines.push_back({e.type, value, {}, 0});
            // push_back may move the vector's storage, so the iterator is taken afresh.
            it = lines.end() - 1;
        }
        // Blanks separate the names because a comma would start the next CSV field.
        it->designators += (it->count ? " " : "") + e.name;
        ++it->count;
    }
    std::string text = "designator,type,value,series,count\n";
    for (const Line& line : lines) {
        const std::string series = line.type == PartType::Resistor ? std::string(ESeriesName(windows.resistors.series))
                                   : line.type == PartType::Capacitor
                                       ? std::string(ESeriesName(windows.capacitors.series))
                                       : "";
        text += line.designators + "," + TypeName(line.type) + "," +
                (line.type == PartType::OpAmp ? "" : RealizedPartText(line.value)) + "," + series + "," +
                std::to_string(line.count) + "\n";
    }
    return text;
}

std::string RealizationSpice(const Realization& realization, const OpAmpModel& opAmp)
{
    SpiceOptions spice;
    spice.title = "zemplo realize " + std::to_string(realization.sections.size()) + " sections";
    // Starting from infinity and 0 lets the first section set both ends. Sections at 1000 and 5000
    // Hz give a sweep from 100 Hz to 50 kHz.
    double lo = INFINITY, hi = 0;
    for (const RealizedSection& s : realization.sections) {
        lo = std::min(lo, s.target.fo / 10);
        hi = std::max(hi, s.target.fo * 10);
    }
    spice.fMin = lo;
    spice.fMax = hi;
    spice.opAmpGbwHz = opAmp.gbwHz;
    return SpiceNetlist(CascadeNetlist(realization), spice);
}

RealizeReading ReadRealizeFields(const RealizeFields& fields)
{
    RealizeReading reading;
    PartWindows windows;
    const WindowTexts texts{fields.resistorSeries, fields.capacitorSeries, fields.resistorMin,
                            fields.resistorMax,    fields.capacitorMin,    fields.capacitorMax};
    RequestFault fault = ReadPartWindows(texts, windows.resistors, windows.capacitors);
    // The bandwidth is read only when the part windows had no fault, so the first fault is the one
    // reported. A blank field leaves the default in reading.opAmp.
    if (!fault && !Trimmed(fields.gbw).empty()) {
        if (const auto gbw = ReadPositive(fields.gbw, RequestValue::Gbw, fault))
            reading.opAmp.gbwHz = *gbw;
    }
    if (fault) {
        reading.message = RequestMessage(fault, Circuit::LowPass1, texts, MessageAudience::Window,
                                         [](std::u16string_view text) { return Utf8(Trimmed(text)); });
        return reading;
    }
    // Assigned only once every field has passed; the faulty path above returns before it.
    reading.windows = windows;
    return reading;
}

std::string TopologyLabel(Topology topology)
{
    switch (topology) {
    case Topology::FirstOrderBuffer: return "RC＋バッファ";
    case Topology::SallenKey: return "サレン・キー";
    case Topology::SallenKeyEqual: return "サレン・キー（等定数）";
    case Topology::MultipleFeedback: return "多重帰還";
    case Topology::FirstOrderAllPass: return "1次オールパス";
    case Topology::SecondOrderAllPass: return "2次オールパス";
    case Topology::TowThomas: return "トーマス（3 OP アンプ）";
    }
    // A value without a case above gets an empty label.
    return {};
}

std::vector<Topology> TopologiesFor(int kind)
{
    std::vector<Topology> list;
    // The list keeps the order of Topologies() and is empty when none covers the kind.
    for (const TopologyInfo& t : Topologies())
        if (Covers(t, kind))
            list.push_back(t.id);
    return list;
}

std::vector<std::string> RealizedSectionHeadings()
{
    // RealizedSectionCells matches these headings by position, so a column added or moved here
    // must change there too.
    return {"fo (Hz)", "誤差", "Q", "誤差", "fn (Hz)", "誤差", "H", "誤差", "最小 GBW (Hz)"};
}

std::vector<std::string> RealizedSectionCells(const RealizedSection& s)
{
    const bool q = ElementKindUsesQ(s.target.kind) && !std::isnan(s.built.q);
    const bool fn = ElementKindUsesFn(s.target.kind);
    // Values that do not apply become empty strings and keep their place; leaving them out would
    // shift the later cells under the wrong headings.
    return {FormatSignificant(s.built.fo, 5),
            Percent(s.error.fo),
            q ? FormatSignificant(s.built.q, 4) : "",
            q ? Percent(s.error.q) : "",
            fn ? FormatSignificant(s.built.fn, 5) : "",
            fn ? Percent(s.error.fn) : "",
            FormatSignificant(s.built.h, 4),
            Percent(s.error.h),
            RealizedPartText(s.gbwMinHz)};
}

DesignCurves RealizationCurves(const Realization& realization, double fMin, double fMax, int points,
                               const OpAmpModel& opAmp)
{
    DesignCurves curves;
    curves.target = std::numeric_limits<double>::quiet_NaN();
    // The negated comparisons reject NaN bounds as well, and two points are the least because the
    // step divides by points - 1. The caller then gets empty curves whose target is NaN.
    if (!(fMin > 0.0) || !(fMax > fMin) || points < 2 || realization.sections.empty())
        return curves;
    // Points are spaced evenly in the logarithm with both ends included: 10 to 1000 Hz in 5 points
    // has a step of 0.5 decade and gives 10, 31.6, 100, 316 and 1000 Hz.
    const double step = std::log10(fMax / fMin) / (points - 1);
    for (int i = 0; i < points; ++i) {
        const double f = fMin * std::pow(10.0, step * i);
        double ideal = 0.0;
        for (const RealizedSection& s : realization.sections) {
            const CascadeElement& t = s.target;
            // Gains along a chain multiply, so their levels add. This curve uses each section's
            // target values, while BuiltResponse below takes the whole realization and the op-amp
            // model.
            ideal += SectionLevel(t.kind, {t.h, t.fo, t.q, t.fn}, f);
        }
        const auto built = BuiltResponse(realization, f, opAmp);
        curves.freq.push_back(f);
        curves.ideal.push_back(std::max(ideal, ZeroPowerLevel));
        // A missing or zero response has no finite logarithm, so it is set to the level that also
        // bounds the ideal curve from below.
        curves.built.push_back(built && std::abs(*built) > 0.0 ? 20.0 * std::log10(std::abs(*built))
                                                               : ZeroPowerLevel);
    }
    return curves;
}

std::string CircuitSpice(Circuit circuit, const CircuitValues& parts, double Rs, double fMin, double fMax)
{
    SpiceOptions spice;
    spice.title = "zemplo " + std::string(CircuitOf(circuit).commandName);
    // fMax is settled first because fMin is checked against it and may be derived from it: 0 to
    // 20000 Hz becomes a sweep from 20 Hz, three decades.
    spice.fMax = fMax > 0.0 && std::isfinite(fMax) ? fMax : 100e3;
    // A linear axis may start at 0 Hz; a decade sweep cannot.
    spice.fMin = fMin > 0.0 && fMin < spice.fMax ? fMin : spice.fMax / 1000.0;
    return SpiceNetlist(CircuitNetlist(circuit, parts, Rs), spice);
}

}  // namespace zemplo
