/*
 * Carries one command line from its arguments to output and an exit status. Run hands synth,
 * design and realize to their own commands and sends the rest through ParseCommandLine to
 * RunCircuit or RunElements. Both turn on arithmetic faults, compute, write any requested files
 * first and standard output last, so a failure in the earlier steps leaves standard output empty.
 * Level tables go out in chunks through the small Write helpers, and the header line comes with
 * the first chunk. Problems travel as exceptions whose type selects the status in Run.
 */
#include "CalcTool.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>
#include <string_view>

#include "Analysis.h"
#include "CircuitRun.h"
#include "CommandLine.h"
#include "DesignCommand.h"
#include "RealizeCommand.h"
#include "ElementFile.h"
#include "ElementTable.h"
#include "Exit.h"
#include "FpFault.h"
#include "Frequencies.h"
#include "PlotFiles.h"
#include "Progress.h"
#include "Phase.h"
#include "Presentation.h"
#include "Network.h"
#include "RealizeView.h"
#include "TextFile.h"
#include "Platform.h"
#include "Reports.h"
#include "SpiceNetlist.h"
#include "StepResponse.h"
#include "SynthCommand.h"
#include "Text.h"
#include "Version.h"

namespace zemplo::cli {

namespace {

// Built at run time because the circuit names come from CommandNameList and the step options from
// StepHelpText.
std::string HelpText()
{
    // The numbers in this text are typed by hand: the 100000000 evaluations repeat
    // MaxToleranceEvaluations in Analysis.h, so a change there has to be made here as well.
    return "\n"
    "Calculates one of the seven RC filter circuits as the Zemplo window does, or the\n"
    "level of a cascade of filter elements.\n"
    "\n"
    "  CIRCUIT        " + CommandNameList() + ", or the\n"
    "                 window's item text (\"2次のBEF\")\n"
    "  NAME=VALUE     a value field of the circuit by its label (R1 R2 R3 C1 C2 k; the\n"
    "                 2nd-bef takes R1 C1 k) in engineering notation: 1k, 0.1u, 100n.\n"
    "                 A field not given is empty: an optional load is then absent.\n"
    "  (no option)    the result fields, one name=text a line, as the window shows them\n"
    "  --json         the calculation as one JSON object\n"
    "  --freqs FILE   CSV f_Hz,level_dB at the frequencies of FILE (- is standard input):\n"
    "                 the first column of each line, in engineering notation; lines that\n"
    "                 do not start with a number are skipped\n"
    "  --sweep        CSV at the plot's columns over the automatic range\n"
    "  --plot FILE    the window's plot image as PNG (497 x 332)\n"
    "  --svg FILE     the same plot as SVG\n"
    "  --elements FILE\n"
    "                 a cascade, one element a line: KIND H FO [Q [FN]], KIND 1-8 or a\n"
    "                 name such as \"2nd-Ord LPF\"; # starts a comment; up to 30 elements\n"
    "  --sweep FMIN FMAX N [--lin]\n"
    "                 N frequencies from FMIN to FMAX, logarithmic unless --lin\n"
    "  --phase        adds the columns phase_deg and delay_s (group delay): the phase\n"
    "                 continuous from 0 Hz, the same at a frequency whatever the others\n"
    "                 (--network: the principal value at --freqs, unwrapped along a sweep)\n"
    "  --network      the circuit as drawn, from its values instead of the formulas; it\n"
    "                 takes Rs=VALUE (source resistance, default 0) and, for the 2nd-bef,\n"
    "                 R2 R3 C2 C3 (each replaces its derived value; with all four, no k)\n"
    "  --spice FILE   the circuit as drawn as a SPICE netlist (ngspice, LTspice): its parts\n"
    "                 between in, out and 0, a 1 V AC source, an .ac sweep over the plot's\n"
    "                 range; it takes Rs= and the 2nd-bef's R2 R3 C2 C3 as --network does.\n"
    "                 With --elements: the ideal cascade as behavioural sections (ngspice's\n"
    "                 XSPICE s_xfer, each section's coefficients in s/(2 pi fo)), an .ac\n"
    "                 sweep a decade either side of the elements' fo\n"
    "  --tolerance R=P%,C=P% [--samples N] [--seed S]\n"
    "                 adds level_min_dB and level_max_dB over every corner of the\n"
    "                 tolerance box and N random values in it (default 1000, 0: corners\n"
    "                 only) from seed S (default 1); every resistor and capacitor varies,\n"
    "                 loads too, Rs not. Implies --network. The network is evaluated\n"
    "                 (N + corners + 1) times at each frequency, at most 100000000\n"
    "                 times in all\n" +
    std::string(StepHelpText) +
    "\n"
    "Exit status: 0 done, 2 invalid input, 3 arithmetic fault, 64 wrong usage,\n"
    "69 the plot renderer could not be loaded, 70 out of memory,\n"
    "73 an output could not be written.\n";
}

// The explicit length is needed because a string_view need not end in a null character. Messages
// go to standard error, so a CSV or JSON on standard output stays free of them.
void Report(std::string_view text) { std::fprintf(stderr, "zemplo-calc: %.*s\n", int(text.size()), text.data()); }

// Standard error gets each line of `detail` indented under the headline.
void ReportInputError(const std::string& detail)
{
    Report(InvalidInputMessage);
    // The detail holds one fault a line, separated by '\n'. When find returns npos, min turns it
    // into the end of the text, and start then becomes size + 1, which ends the loop. "a\nb" gives
    // the ranges 0-1 and 2-3; an empty detail still prints one indented blank line.
    std::size_t start = 0;
    while (start <= detail.size()) {
        const std::size_t end = std::min(detail.find('\n', start), detail.size());
        std::fprintf(stderr, "  %.*s\n", int(end - start), detail.data() + start);
        start = end + 1;
    }
}

// Handed to CalculateCircuit as its callback. The warning may come during a calculation that goes
// on to succeed, so it does not touch the exit status.
void WarnZeroFrequency()
{
    Report(TrimLeadingBlanks(ZeroFrequencyMessage));
}


void WriteLevels(const std::vector<double>& frequencies, bool header = true)
{
    // The levels are read from the derived tables, so they are prepared before each table or chunk
    // is written. AnalyseElements does this for itself, which is why WriteAnalysis has no such
    // call.
    PrepareDerivedTables();
    if (!WriteLevelTable(stdout, frequencies, header))
        throw OutputError("cannot write standard output");
}

void WriteAnalysis(const LevelTable& table, bool header = true)
{
    if (!WriteTable(stdout, table, header))
        throw OutputError("cannot write standard output");
}

// A circuit's analysis along a sweep, written a chunk of frequencies at a time as it is
// computed (the phase unwrapped across chunks), so that a long tolerance run shows how
// far it is (the envelope of each frequency is its own).
void WriteAnalysedSweep(const CircuitAnalysis& analysis, const std::vector<double>& frequencies)
{
    // Progress is counted in frequencies finished. With 150 of them the chunks hold 64, 64 and 22,
    // and the bar is set to 64/150, 128/150 and 1.
    Progress progress("tolerance envelope");
    constexpr std::size_t Chunk = 64;  // the envelope draws every variant once per chunk
    // Carried from chunk to chunk so that the unwrapping continues over the boundary. NaN stands
    // for no earlier phase before the first chunk.
    double lastPhase = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t start = 0; start < frequencies.size(); start += Chunk) {
        const std::vector<double> part(frequencies.begin() + std::ptrdiff_t(start),
                                       frequencies.begin() + std::ptrdiff_t(std::min(start + Chunk, frequencies.size())));
        LevelTable table = AnalyseCircuitAt(analysis, part);
        // AnalyseCircuitAt gives the phase of the network as its principal value, which jumps by
        // whole turns along a sweep. The phase from the formulas' element is written as it comes,
        // and without --phase the column is empty.
        if (analysis.phase && analysis.network)
            UnwrapPhase(table.phase, lastPhase);
        WriteAnalysis(table, start == 0);
        progress.Set(double(start + part.size()) / double(frequencies.size()));
    }
}

// The element table's level table along a sweep, with phase and delay when `phase`: each
// chunk written as it is computed.
void WriteElementSweep(const SweepTexts& sweep, bool linear, bool phase)
{
    SweepStream stream(sweep, linear);
    // The stream decides the chunks and which one carries the header; the callback just picks the
    // kind of table. The choice stays the same for the whole sweep, so the columns match the
    // header.
    WriteStream(stream, [&](const std::vector<double>& chunk, bool header) {
        if (!phase)
            return WriteLevels(chunk, header);
        WriteAnalysis(AnalyseElements(chunk), header);
    });
}

// The circuit as drawn over the plot's range, written beside the file and renamed.
void WriteCircuitNetlist(const std::string& path, const CommandLine& line, const CircuitOutcome& outcome)
{
    // Reading the parts comes first because it throws InputError for a value that does not read,
    // and then no file has been started.
    const BuiltCircuit built = ReadBuiltCircuit(line, outcome);
    const std::string text = CircuitSpice(static_cast<Circuit>(line.circuit), built.parts, built.Rs,
                                          outcome.range.freqMin, outcome.range.freqMax);
    if (const std::error_code error = WriteFileAtomically(PathFromUtf8(path), text))
        throw OutputError("cannot write " + Quoted(path) + ": " + error.message());
}

void RunCircuit(const CommandLine& line)
{
    // Has to come before the calculation, so that a fault in it arrives as ArithmeticFault.
    // CalculateCircuit keeps a fault of the plot in outcome.plotFault once the results have been
    // shown.
    SetArithmeticFaults(true);
    // FormulaLine may set a k that was not typed, and its line serves this calculation alone. The
    // analysis and the netlist below read the original line, where a missing k is still missing.
    const CircuitOutcome outcome = CalculateCircuit(FormulaLine(line), WarnZeroFrequency);
    if (line.step.requested) {
        // The element the calculation wrote; the plot plays no part, its fault comes after.
        WriteStepResponse(line.step, line.json);
        // The response is already written at this point, so the fault changes the exit status but
        // not the output.
        if (outcome.plotFault)
            throw ArithmeticFault(*outcome.plotFault);
        return;
    }
    // Levels and pictures need the plot: its fault ends the run before any output.
    const bool plotOutput = line.freqsPath || line.sweep || line.plotPath || line.svgPath;
    // Without one of these outputs the run goes on: the results are printed first and the same
    // fault is thrown at the end.
    if (outcome.plotFault && plotOutput)
        throw ArithmeticFault(*outcome.plotFault);

    // Everything that can fail is read or drawn before standard output gets a byte: the
    // frequency file is checked whole before its levels are streamed.
    std::optional<FrequencyStream> stream;
    // Stays empty with --freqs, where the stream supplies the frequencies chunk by chunk, and when
    // no table is wanted.
    std::vector<double> frequencies;
    if (line.freqsPath)
        stream.emplace(*line.freqsPath);
    else if (line.sweep)
        frequencies = ColumnFrequencies(outcome.mapping);
    // The number of frequencies is needed up front because a tolerance run is limited by
    // evaluations per frequency times frequencies. With 999 samples and 16 corners one frequency
    // takes 1016 evaluations, so 100000 frequencies exceed the limit of 100000000 and end in
    // InputError before anything is written.
    const std::optional<CircuitAnalysis> analysis =
        PrepareCircuitAnalysis(line, outcome, stream ? stream->Count() : frequencies.size());

    WritePlotFiles(line.plotPath, line.svgPath, outcome.PlotTexts());
    if (line.spicePath)
        WriteCircuitNetlist(*line.spicePath, line, outcome);

    // Frequencies from a file keep the principal value of the network's phase: they may come in
    // any order, so there is no sweep to unwrap along.
    if (stream) {
        WriteStream(*stream, [&](const std::vector<double>& chunk, bool header) {
            if (analysis)
                WriteAnalysis(AnalyseCircuitAt(*analysis, chunk), header);
            else
                WriteLevels(chunk, header);
        });
    } else if (analysis) {
        WriteAnalysedSweep(*analysis, frequencies);
    } else if (line.sweep) {
        WriteLevels(frequencies);
    } else {
        // Reached when no table was asked for. ParseCommandLine refuses --json together with
        // --freqs or --sweep, so the flag cannot be lost in the branches above.
        WriteOut(line.json ? ResultJson(outcome) : ResultLines(outcome));
    }
    // The results are out; the plot's fault is still the run's outcome.
    if (outcome.plotFault)
        throw ArithmeticFault(*outcome.plotFault);
}

void RunElements(const CommandLine& line)
{
    // The parsed lines are kept after loading because CascadeSpice works from them, while levels,
    // phase and step response come from the loaded table.
    const std::vector<ElementLine> elements = ReadElementFile(*line.elementsPath);
    LoadElementTable(elements);
    SetArithmeticFaults(true);
    if (line.step.requested) {
        WriteStepResponse(line.step, line.json);
        return;
    }
    if (line.spicePath) {
        // Beside the file and renamed, before any level is written.
        if (const std::error_code error = WriteFileAtomically(PathFromUtf8(*line.spicePath), CascadeSpice(elements)))
            throw OutputError("cannot write " + Quoted(*line.spicePath) + ": " + error.message());
        // A netlist may be the whole job. When frequencies were given too, the run goes on to the
        // table.
        if (!line.freqsPath && !line.sweepRange)
            return;
    }
    if (line.freqsPath) {
        FrequencyStream stream(*line.freqsPath);
        WriteStream(stream, [&](const std::vector<double>& chunk, bool header) {
            if (line.phase)
                WriteAnalysis(AnalyseElements(chunk), header);
            else
                WriteLevels(chunk, header);
        });
        return;
    }
    // The range is set here: ParseCommandLine demands a frequency source unless --step or --spice
    // is given, and those cases without one have returned above.
    WriteElementSweep(*line.sweepRange, line.linear, line.phase);
}

}  // namespace

int Run(const std::vector<std::string>& args)
{
    try {
        // The three subcommands count only as the first argument and are taken out before
        // ParseCommandLine, so an option such as --help behind them goes to the subcommand's own
        // reader.
        if (!args.empty() && args.front() == "synth") {
            RunSynth({args.begin() + 1, args.end()});
            return ExitSuccess;
        }
        if (!args.empty() && args.front() == "design") {
            RunDesign({args.begin() + 1, args.end()});
            return ExitSuccess;
        }
        if (!args.empty() && args.front() == "realize") {
            RunRealize({args.begin() + 1, args.end()});
            return ExitSuccess;
        }
        const CommandLine line = ParseCommandLine(args);
        switch (line.mode) {
        case Mode::Help:
            WriteOut(UsageText());
            WriteOut(HelpText());
            WriteOut(SynthHelpText);
            WriteOut(DesignHelpText);
            WriteOut(RealizeHelpText);
            break;
        case Mode::Version:
            WriteOut("zemplo-calc " + VersionText() + "\n");
            break;
        case Mode::Circuit:
            RunCircuit(line);
            break;
        case Mode::Elements:
            RunElements(line);
            break;
        }
        return ExitSuccess;
    } catch (const UsageError& e) {
        // A usage error is the one kind that also prints the usage text, to standard error. Help
        // prints the same text to standard output, since there it is the result.
        Report(e.what());
        const std::string usage = UsageText();
        std::fwrite(usage.data(), 1, usage.size(), stderr);
        return ExitUsage;
    } catch (const InputError& e) {
        ReportInputError(e.what());
        return ExitInvalidInput;
    } catch (const ArithmeticFault& e) {
        Report(std::string("arithmetic fault: ") + e.what());
        return ExitFault;
    } catch (const OutputError& e) {
        Report(e.what());
        return ExitCannotWrite;
    } catch (const RendererMissing& e) {
        Report(e.what());
        return ExitNoRenderer;
    } catch (const std::bad_alloc&) {
        // A fixed text, so that reporting the lack of memory does not have to build a string. This
        // handler has to stand before the one for std::exception, which would catch bad_alloc as
        // well.
        Report("out of memory");
        return ExitInternal;
    } catch (const std::exception& e) {
        Report(std::string("internal error: ") + e.what());
        return ExitInternal;
    }
}

}  // namespace zemplo::cli
