/*
 * Runs the realize command: the arguments become a line of raw texts, then search options and an
 * op-amp model, and the cascade file becomes a realization that one of the outputs prints. The
 * options and the model are checked before the file is read, so a bad argument fails first. JSON,
 * parts list, netlist, level table and plain report are alternatives, each ending the run. The
 * level table also needs the element table loaded, because its ideal column is computed from there
 * while the built column comes from the realization.
 */
#include "RealizeCommand.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "CommandLine.h"
#include "ElementFile.h"
#include "ElementTable.h"
#include "Exit.h"
#include "Format.h"
#include "FpFault.h"
#include "Frequencies.h"
#include "GainScaling.h"
#include "Notation.h"
#include "Phase.h"
#include "Platform.h"
#include "Realization.h"
#include "RealizeView.h"
#include "Reports.h"
#include "Response.h"
#include "Text.h"
#include "TextFile.h"

namespace zemplo::cli {

namespace {

constexpr std::string_view RealizeUsage =
    "usage: zemplo-calc realize FILE [--topology auto|sallen-key|sallen-key-equal|mfb|biquad] [--r-series E24]\n"
    "                   [--c-series E12] [--r-range 1k,1M] [--c-range 1n,1u] [--gbw HZ] [--scale]\n"
    "                   [--json | --bom | --spice FILE.cir | (--sweep FMIN FMAX N [--lin] | --freqs FILE) [--phase]]\n";

[[noreturn]] void Usage(const std::string& reason)
{
    // The usage text ends in a line break, which is dropped here so that the message does not.
    throw UsageError(reason + "\n" + std::string(RealizeUsage.substr(0, RealizeUsage.size() - 1)));
}

// The options as typed, not yet read as values. An empty optional means the option was not given,
// which is also how a repeated one is noticed.
struct RealizeLine {
    std::optional<std::string> file;
    std::optional<std::string> topology, rSeries, cSeries, rRange, cRange, gbw, spicePath, freqsPath;
    std::optional<SweepTexts> sweep;
    bool json = false, bom = false, linear = false, scale = false, phase = false;
};

// Sorts the arguments into their slots in any order, then checks the combinations once all are
// known. Usage does not return, so each failed check ends the parse.
RealizeLine Parse(const std::vector<std::string>& args)
{
    RealizeLine line;
    // Moves `i` on to the value, and the loop's own step then passes it: "--gbw" at index 0 leaves
    // i at 1, and the loop goes on at 2. The value is taken unseen, even if it looks like an
    // option.
    auto take = [&](std::size_t& i, std::optional<std::string>& slot, const char* what) {
        const std::string& option = args[i];
        if (i + 1 >= args.size())
            Usage(option + " needs " + what);
        if (slot)
            Usage(option + " given twice");
        slot = args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") line.json = true;
        else if (arg == "--bom") line.bom = true;
        else if (arg == "--lin") line.linear = true;
        else if (arg == "--scale") line.scale = true;
        else if (arg == "--phase") line.phase = true;
        else if (arg == "--topology") take(i, line.topology, "a topology");
        else if (arg == "--r-series") take(i, line.rSeries, "a series name");
        else if (arg == "--c-series") take(i, line.cSeries, "a series name");
        else if (arg == "--series") {
            // A local slot, so the "given twice" test in `take` cannot fire; the check below
            // covers a repeated --series as well as one after --r-series or --c-series. The other
            // order fails in `take`, as both slots are filled by then.
            std::optional<std::string> both;
            take(i, both, "a series name");
            if (line.rSeries || line.cSeries)
                Usage("--series sets both series: give it alone");
            line.rSeries = line.cSeries = both;
        }
        else if (arg == "--r-range") take(i, line.rRange, "MIN,MAX");
        else if (arg == "--c-range") take(i, line.cRange, "MIN,MAX");
        else if (arg == "--gbw") take(i, line.gbw, "a frequency");
        else if (arg == "--spice") take(i, line.spicePath, "a file name");
        else if (arg == "--freqs") take(i, line.freqsPath, "a file name");
        else if (arg == "--sweep") {
            // The last of the three values sits at i + 3, so that index must exist: with --sweep
            // at index 1, at least five arguments are needed.
            if (i + 3 >= args.size())
                Usage("--sweep needs FMIN FMAX N");
            if (line.sweep)
                Usage("--sweep given twice");
            line.sweep = SweepTexts{args[i + 1], args[i + 2], args[i + 3]};
            i += 3;
        } else if (arg.size() > 1 && arg.front() == '-') {
            // A lone "-" does not come here: it is one character long and falls through to the
            // file name.
            Usage("unknown option " + Quoted(arg));
        } else {
            if (line.file)
                Usage("one cascade file at a time (" + Quoted(arg) + " is a second)");
            line.file = arg;
        }
    }
    if (!line.file)
        Usage("no cascade file given (- reads standard input)");
    // At most one of these may be chosen; with none the plain report is printed.
    const int outputs = int(line.json) + int(line.bom) + int(line.spicePath.has_value()) +
                        int(line.sweep.has_value()) + int(line.freqsPath.has_value());
    if (outputs > 1)
        Usage("--json, --bom, --spice, --sweep and --freqs exclude each other");
    if (line.linear && !line.sweep)
        Usage("--lin goes with --sweep");
    if (line.phase && !line.sweep && !line.freqsPath)
        Usage("--phase adds to the level table: give --sweep or --freqs");
    return line;
}

// Turns the topology and the window texts into search options. No --topology, or "auto", leaves
// options.topology at its default.
RealizeOptions Options(const RealizeLine& line)
{
    RealizeOptions options;
    if (line.topology && *line.topology != "auto") {
        bool found = false;
        // Topologies() is matched by name, but only these four may be asked for; any other name in
        // the list ends as unknown.
        for (const TopologyInfo& t : Topologies())
            if (LowerAscii(*line.topology) == t.name &&
                (t.id == Topology::SallenKey || t.id == Topology::SallenKeyEqual || t.id == Topology::MultipleFeedback ||
                 t.id == Topology::TowThomas)) {
                options.topology = t.id;
                found = true;
            }
        if (!found)
            Usage("unknown topology " + Quoted(*line.topology) + " (auto sallen-key sallen-key-equal mfb biquad)");
    }
    PartWindows& windows = options.windows;
    ReadWindows(WindowOptionTexts(windows.resistors.series, windows.capacitors.series, line.rSeries, line.cSeries,
                                  line.rRange, line.cRange),
                windows.resistors, windows.capacitors);
    return options;
}

// Without --gbw the model stays as constructed.
OpAmpModel ModelOf(const RealizeLine& line)
{
    OpAmpModel model;
    if (line.gbw) {
        model.gbwHz = ParseValue(ToUtf16(*line.gbw));
        // Written as "not above zero" because NaN, from an unreadable text, fails every comparison
        // and so is refused too. Infinity passes the first test and needs the second.
        if (!(model.gbwHz > 0.0) || !std::isfinite(model.gbwHz))
            throw InputError("--gbw " + Quoted(*line.gbw) + " must be a positive frequency");
    }
    return model;
}

// ---- Output ---------------------------------------------------------------------------------

std::string KindName(int kind)
{
    return ToUtf8(ElementKindName(kind));
}

// fo and h are always written, q and fn only for kinds that use them, so a reader must expect
// those two keys to be absent.
std::string ValuesJson(const SectionValues& v, int kind)
{
    std::string text = "{\"fo\": " + JsonNumber(v.fo);
    if (ElementKindUsesQ(kind))
        text += ", \"q\": " + JsonNumber(v.q);
    if (ElementKindUsesFn(kind))
        text += ", \"fn\": " + JsonNumber(v.fn);
    return text + ", \"h\": " + JsonNumber(v.h) + "}";
}

const char* TypeName(PartType t) { return t == PartType::Resistor ? "R" : t == PartType::Capacitor ? "C" : "opamp"; }

// Writes one section as a JSON object without a line end; the caller adds the comma or the break.
// The target's H goes out as a magnitude, with the stage's sign reported under "inverting".
std::string SectionJson(const RealizedSection& s)
{
    const SectionValues target{std::fabs(s.target.h), s.target.fo, s.target.q, s.target.fn};
    const SectionValues error{s.error.h, s.error.fo, s.error.q, s.error.fn};
    std::string text = "    {\"index\": " + std::to_string(s.index) + ", \"kind\": \"" + KindName(s.target.kind) +
                       "\", \"topology\": \"" + std::string(TopologyAt(s.topology).name) + "\", \"inverting\": " +
                       (s.inverting ? "true" : "false") + ", \"input\": \"" + s.input + "\", \"output\": \"" +
                       s.output + "\",\n     \"target\": " + ValuesJson(target, s.target.kind) +
                       ", \"built\": " + ValuesJson(s.built, s.target.kind) +
                       ", \"error\": " + ValuesJson(error, s.target.kind) +
                       ", \"gbw_min_hz\": " + JsonNumber(s.gbwMinHz) +
                       ",\n     \"parts\": {";
    // A flag rather than an index decides the comma, since op-amps are skipped and the first
    // element written need not be the first in the circuit.
    bool first = true;
    for (const NetlistElement& e : s.circuit)
        if (e.type != PartType::OpAmp) {
            text += (first ? "\"" : ", \"") + e.name + "\": " + JsonNumber(e.value);
            first = false;
        }
    text += "},\n     \"circuit\": [";
    // The full circuit, op-amps included, with the nodes each element joins. Op-amps carry no
    // "value" key.
    for (std::size_t i = 0; i < s.circuit.size(); ++i) {
        const NetlistElement& e = s.circuit[i];
        text += std::string(i ? ", " : "") + "{\"name\": \"" + e.name + "\", \"type\": \"" + TypeName(e.type) +
                "\", \"nodes\": [";
        for (std::size_t n = 0; n < e.nodes.size(); ++n)
            text += (n ? ", \"" : "\"") + e.nodes[n] + "\"";
        text += "]";
        if (e.type != PartType::OpAmp)
            text += ", \"value\": " + JsonNumber(e.value);
        text += "}";
    }
    return text + "]}";
}

}  // namespace

const std::string_view RealizeHelpText =
    "\n"
    "zemplo-calc realize FILE builds each section of a cascade file (as synth writes it; -\n"
    "reads standard input) as an op-amp stage with parts from standard series, each section's\n"
    "parts chosen by an exact search over every combination in the value windows.\n"
    "\n"
    "  --topology T   auto (default), sallen-key, sallen-key-equal, mfb or biquad (Tow-Thomas);\n"
    "                 a section it does not cover takes the automatic choice\n"
    "  --r-series E24 --c-series E12   the resistor and capacitor series (--series: both)\n"
    "  --r-range 1k,1M --c-range 1n,1u the value windows\n"
    "  --gbw HZ       op-amps with one pole at this gain-bandwidth (default: gain 10^6)\n"
    "  --scale        first spread the gain over the sections so that each one's output\n"
    "                 peaks at 0 dB, the cascade's response unchanged (synth writes it so);\n"
    "                 without it each section keeps the file's H\n"
    "  --json         the sections, their parts and circuits, the cascade's sign\n"
    "  --bom          the parts list as CSV: designator,type,value,series,count\n"
    "  --spice F.cir  the built circuit as a SPICE netlist (ngspice, LTspice)\n"
    "  --sweep FMIN FMAX N [--lin] | --freqs FILE   the built level beside the ideal one\n"
    "  --phase        adds phase_deg and delay_s of the built circuit: the phase continuous\n"
    "                 from 0 Hz (each stage's about its section's; unwrapped along a sweep),\n"
    "                 and the exact group delay\n";

void RunRealize(const std::vector<std::string>& args)
{
    const RealizeLine line = Parse(args);
    const RealizeOptions options = Options(line);
    // The model enters only the netlist and the level table; the parts are chosen without it, so
    // --gbw does not change them.
    const OpAmpModel model = ModelOf(line);
    std::vector<ElementLine> elements = ReadElementFile(*line.file);
    // The gains are changed in place, so both the realization and the ideal level computed later
    // see the scaled values. An empty reason means success.
    if (line.scale) {
        if (const std::string reason = DistributeGains(elements); !reason.empty())
            throw InputError("--scale: " + reason);
    }
    Realization realization;
    try {
        realization = RealizeCascade(elements, options);
    } catch (const RealizeError& e) {
        // Rethrown as an input error, so that a cascade that cannot be built is reported like any
        // other bad input.
        throw InputError(e.what());
    }

    if (line.json) {
        std::string text = "{\"sections\": [\n";
        for (std::size_t i = 0; i < realization.sections.size(); ++i)
            text += SectionJson(realization.sections[i]) + (i + 1 < realization.sections.size() ? ",\n" : "\n");
        text += "  ],\n \"bom\": [";
        // The JSON list is made from the CSV text itself, so the two outputs cannot disagree. The
        // first row holds the column names and is skipped.
        const std::string bom = RealizationBom(realization, options.windows);
        // The BOM's CSV rows as JSON objects.
        std::size_t start = bom.find('\n') + 1;
        bool first = true;
        while (start < bom.size()) {
            // Relies on every row ending in a line break and on no cell holding a comma.
            const std::size_t end = bom.find('\n', start);
            std::vector<std::string> cells;
            std::size_t cell = start;
            // Runs up to and including the line break, which closes the last cell as a comma
            // closes the others: "a,b" yields "a" at the comma and "b" at the end.
            for (std::size_t c = start; c <= end; ++c)
                if (c == end || bom[c] == ',') {
                    cells.push_back(bom.substr(cell, c - cell));
                    cell = c + 1;
                }
            // The count stays unquoted to be a JSON number; the other four cells are strings.
            text += std::string(first ? "" : ", ") + "{\"designator\": \"" + cells[0] + "\", \"type\": \"" + cells[1] +
                    "\", \"value\": \"" + cells[2] + "\", \"series\": \"" + cells[3] + "\", \"count\": " + cells[4] + "}";
            first = false;
            start = end + 1;
        }
        text += "],\n \"sign\": " + std::to_string(realization.sign) + "}\n";
        WriteOut(text);
        return;
    }
    if (line.bom) {
        WriteOut(RealizationBom(realization, options.windows));
        return;
    }
    if (line.spicePath) {
        const std::string text = RealizationSpice(realization, model);
        if (const std::error_code error = WriteFileAtomically(PathFromUtf8(*line.spicePath), text))
            throw OutputError("cannot write " + Quoted(*line.spicePath) + ": " + error.message());
        return;
    }
    if (line.sweep || line.freqsPath) {
        // TotalLevel takes only a frequency, so the elements must be in the table before the first
        // row is written.
        LoadElementTable(elements);
        // Filled only for --phase; the plain table asks BuiltResponse for each frequency instead.
        std::optional<BuiltSampler> sampler;
        if (line.phase)
            sampler.emplace(realization, model);
        // Kept outside the lambda so that unwrapping carries on from one chunk to the next; NaN
        // stands for no point before.
        double lastOffset = NAN;  // along a sweep the stages' offsets are unwrapped
        // Called once per chunk. The column names go out with the first chunk, and the rows below
        // must match them: five columns with --phase, three without.
        const auto write = [&](const std::vector<double>& frequencies, bool header) {
            std::string text = !header     ? ""
                               : line.phase ? "f_Hz,level_dB,phase_deg,delay_s,ideal_level_dB\n"
                                            : "f_Hz,level_dB,ideal_level_dB\n";
            for (double f : frequencies) {
                std::string built;
                if (line.phase) {
                    std::optional<BuiltPoint> point = sampler->At(f);
                    // Only a sweep is sure to run in order. The frequencies of a file may jump
                    // about, so each point there keeps its own offset.
                    if (point && line.sweep)
                        UnwrapPhase(std::span(&point->offsetDeg, 1), lastOffset);
                    // The magnitude in decibels: 0.5 gives about -6.02. A frequency without a
                    // solution fills all three columns with nan, so the row keeps its width.
                    built = point ? FormatRoundTrip(20.0 * std::log10(std::abs(point->h))) + "," +
                                        FormatRoundTrip(point->PhaseDeg()) + "," + FormatRoundTrip(point->delayS)
                                  : "nan,nan,nan";
                } else {
                    const auto h = BuiltResponse(realization, f, model);
                    built = h ? FormatRoundTrip(20.0 * std::log10(std::abs(*h))) : "nan";
                }
                text += FormatRoundTrip(f) + "," + built + "," + FormatRoundTrip(TotalLevel(f)) + "\n";
            }
            WriteOut(text);
        };
        if (line.freqsPath) {
            // Checked whole, then streamed: memory does not grow with the file.
            FrequencyStream stream(*line.freqsPath);
            // Comes after the stream's checking pass, so a bad line stops the run first, and
            // before the first level is computed.
            PrepareDerivedTables();
            WriteStream(stream, write);
            return;
        }
        // Faults are on just for the constructor, which computes every frequency of the sweep
        // once. They are off again before the tables and levels are computed, so those do not
        // raise them.
        SetArithmeticFaults(true);
        SweepStream stream(*line.sweep, line.linear);  // the sweep's faults arise here
        SetArithmeticFaults(false);
        PrepareDerivedTables();
        WriteStream(stream, write);
        return;
    }
    // No output option was given: a text for each section, then the sign of the whole cascade.
    std::string text;
    for (const RealizedSection& s : realization.sections)
        text += RealizedSectionText(s);
    text += "sign: " + std::string(realization.sign < 0 ? "-1 (an odd number of inverting stages)" : "+1") + "\n";
    WriteOut(text);
}

}  // namespace zemplo::cli
