/*
 * Turns a synth command line into a filter cascade and writes it in one of several forms. Parse
 * sorts the words and refuses contradictory options, Requirements has the request reader turn the
 * texts into numbers, and Synthesize designs the cascade. The cascade file and the JSON come
 * straight from that result. Level tables and step responses are computed from the global
 * ElementTable, so RunSynth copies the cascade into it first.
 */
#include "SynthCommand.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "Analysis.h"
#include "CascadeFile.h"
#include "CommandLine.h"
#include "ElementGrid.h"
#include "ElementTable.h"
#include "Exit.h"
#include "Format.h"
#include "FpFault.h"
#include "Frequencies.h"
#include "Notation.h"
#include "Phase.h"
#include "Reports.h"
#include "StepResponse.h"
#include "Synthesis.h"
#include "SynthesisRequest.h"
#include "Text.h"

namespace zemplo::cli {

namespace {

// Ends in a line break because the help prints it as it stands; Usage cuts that last character
// off.
constexpr std::string_view SynthUsage =
    "usage: zemplo-calc synth TYPE CHARACTERISTIC [NAME=VALUE]...\n"
    "                   [--json | (--sweep FMIN FMAX N [--lin] | --freqs FILE) [--phase]]\n"
    "                   [--step [--time T] [--points N] [--json]]\n";

// Command names in the order of the header codes (1-based), beside the window's item texts.
constexpr std::array<std::string_view, 7> TypeNames{"lpf", "hpf", "bpf", "bef", "equalizer", "normalized-lpf", "other"};
// The position is the code: Code returns index + 1, so "elliptic" at index 3 gives 4. Reordering
// the names changes what is requested.
constexpr std::array<std::string_view, 6> CharacteristicNames{"butterworth", "chebyshev", "inverse-chebyshev",
                                                              "elliptic",    "bessel",    "other"};

// The values a requirement takes, by name on the command line, in the request's order.
constexpr int ValueCount = SynthesisValueCount;
// The index found here is also the index into SynthLine::values and SynthesisTexts::values, so the
// order must stay that of the request. Matching ignores case.
constexpr std::array<std::string_view, ValueCount> ValueNames{"Ap", "As", "Ws", "f", "bw", "n"};

// Command-line names win, whatever their case: "HPF" matches "hpf" at index 1 and gives 2. A word
// not in the list falls back to windowCode, which the caller has looked up among the window's
// texts.
template <std::size_t N>
int Code(const std::array<std::string_view, N>& names, int windowCode, const std::string& word)
{
    const std::string lower = LowerAscii(word);
    for (std::size_t i = 0; i < N; ++i)
        if (lower == names[i])
            return int(i) + 1;
    return windowCode;
}

// The reason with the synth usage under it; the general usage follows it in the report.
[[noreturn]] void Usage(const std::string& reason)
{
    throw UsageError(reason + "\n" + std::string(SynthUsage.substr(0, SynthUsage.size() - 1)));
}

// The command line sorted but not yet read as numbers. An empty optional means not given, which is
// how Parse notices a repeated option and how Requirements knows which values to leave untouched.
struct SynthLine {
    std::vector<std::string> words;  // TYPE CHARACTERISTIC
    std::array<std::optional<std::string>, ValueCount> values;
    bool json = false, linear = false, phase = false;
    std::optional<SweepTexts> sweep;
    std::optional<std::string> freqsPath;
    StepTexts step;
};

// Sorts the words in one pass, then checks combinations once all are known, so the order of the
// options does not matter. Errors leave through Usage, except those TakeStepOption throws itself,
// which lack the synth usage text.
SynthLine Parse(const std::vector<std::string>& args)
{
    SynthLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            line.json = true;
        } else if (arg == "--lin") {
            line.linear = true;
        } else if (arg == "--phase") {
            line.phase = true;
        } else if (arg == "--sweep") {
            // Taken as they are: a linear sweep may start at a negative frequency.
            if (i + 3 >= args.size())
                Usage("--sweep needs FMIN FMAX N");
            if (line.sweep)
                Usage("--sweep given twice");
            // The three texts are at i + 1 to i + 3, which the size test above has shown to exist.
            // Moving i by 3 leaves it on N, and the loop steps past that.
            line.sweep = SweepTexts{args[i + 1], args[i + 2], args[i + 3]};
            i += 3;
        } else if (arg == "--freqs") {
            if (i + 1 >= args.size())
                Usage("--freqs needs a file name");
            if (line.freqsPath)
                Usage("--freqs given twice");
            line.freqsPath = args[++i];
        } else if (TakeStepOption(args, i, line.step)) {
            // TakeStepOption has already moved i onto the option's value, if it has one.
            continue;
        } else if (arg.size() > 1 && arg.front() == '-') {
            // Tested before the '=' form, so "-Ap=3" is an unknown option rather than a value. A
            // lone "-" does not land here and counts as a word.
            Usage("unknown option " + Quoted(arg));
        } else if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            // The first '=' splits name from value, so anything after it, further '=' signs
            // included, belongs to the value. "f=" stores an empty text, which still counts as
            // given.
            const std::string name = LowerAscii(arg.substr(0, eq));
            int value = 0;
            // Ends at ValueCount when no name matches.
            while (value < ValueCount && name != LowerAscii(ValueNames[value]))
                ++value;
            if (value == ValueCount)
                Usage("synth has no value " + Quoted(arg.substr(0, eq)) + " (its values: Ap As Ws f bw n)");
            if (line.values[value])
                Usage(std::string(ValueNames[value]) + " given twice");
            line.values[value] = arg.substr(eq + 1);
        } else {
            if (line.words.size() == 2)
                Usage("one TYPE and one CHARACTERISTIC (" + Quoted(arg) + " is a third word)");
            line.words.push_back(arg);
        }
    }
    if (line.words.size() < 2)
        Usage(line.words.empty() ? "no TYPE and CHARACTERISTIC given" : "no CHARACTERISTIC given");
    // The same rule as CheckStepOptions, repeated here so that the message carries the synth
    // usage.
    if ((line.step.time || line.step.points) && !line.step.requested)
        Usage("--time and --points belong to --step");
    if (line.step.requested && (line.sweep || line.freqsPath || line.phase))
        Usage("--step writes the responses over time: not with --sweep, --freqs or --phase");
    // --json with --step passes this test: it selects the step's measures instead of the cascade.
    if (line.json && (line.sweep || line.freqsPath))
        Usage("--json and a level table both write standard output: give one");
    if (line.sweep && line.freqsPath)
        Usage("--freqs and --sweep both choose the frequencies: give one");
    if (line.linear && !line.sweep)
        Usage("--lin belongs to --sweep");
    if (line.phase && !line.sweep && !line.freqsPath)
        Usage("--phase belongs to a level table (--sweep or --freqs)");
    return line;
}

// Gathers codes and original words into one request and returns the requirements read from it, or
// throws. The words go along beside their codes, and values not given keep the default state of
// SynthesisTexts.
SynthesisRequirements Requirements(const SynthLine& line)
{
    SynthesisTexts texts;
    texts.filterType = Code(TypeNames, FilterTypeOf(ToUtf16(line.words[0])), line.words[0]);
    texts.approximation = Code(CharacteristicNames, ApproximationOf(ToUtf16(line.words[1])), line.words[1]);
    texts.filterTypeText = ToUtf16(line.words[0]);
    texts.approximationText = ToUtf16(line.words[1]);
    for (int value = 0; value < ValueCount; ++value)
        if (line.values[value])
            texts.values[value] = ToUtf16(*line.values[value]);
    const SynthesisRequestReading reading = ReadSynthesisRequest(texts);
    if (reading.requirements)
        return *reading.requirements;
    const std::string message =
        SynthesisRequestMessage(reading, MessageAudience::CommandLine, Quoted(ToUtf8(reading.text)));
    // A word that names no type or characteristic is a wrong command line, not wrong values.
    if (reading.error == SynthesisRequestError::NoFilterType ||
        reading.error == SynthesisRequestError::NoCharacteristic)
        Usage(message);
    // The type and characteristic were understood but the request still could not be read, so the
    // usage text would not help.
    throw InputError(message);
}


// The header slots by name, in the table's order.
std::vector<std::pair<std::string, double>> HeaderValues(const SynthesisCascade& c)
{
    // This order is also the order of the header members in the JSON.
    return {{"TotalOrder", c.totalOrder},   {"ElementCount", c.elementCount},
            {"ApproximationCode", c.approximationCode}, {"Ap", c.ap},
            {"FilterTypeCode", c.filterTypeCode}, {"As", c.as},
            {"ReferenceFrequency", c.referenceFrequency}, {"Ws", c.ws},
            {"Bandwidth", c.bandwidth}};
}

std::string CascadeFile(const SynthesisCascade& c, const SynthLine& line)
{
    // A local table, so writing the file form leaves the global ElementTable untouched.
    TElementTable table;
    WriteCascade(c, table);
    return CascadeText(table, "zemplo-calc synth " + line.words[0] + " " + line.words[1] + ": order " +
                                  std::to_string(c.order));
}

// The keys are fixed plain names and need no escaping. Elements go one to a line, the last without
// a comma, as JSON requires.
std::string CascadeJson(const SynthesisCascade& c)
{
    std::string text = "{\n  \"order\": " + std::to_string(c.order) + ",\n  \"header\": {";
    const auto header = HeaderValues(c);
    for (std::size_t i = 0; i < header.size(); ++i)
        text += std::string(i ? ", " : "") + "\"" + header[i].first + "\": " + FormatRoundTrip(header[i].second);
    text += "},\n  \"elements\": [\n";
    for (std::size_t i = 0; i < c.sections.size(); ++i) {
        const SynthesisSection& s = c.sections[i];
        text += "    {\"kind\": " + std::to_string(s.kind) + ", \"H\": " + FormatRoundTrip(s.h) +
                ", \"Fo\": " + FormatRoundTrip(s.fo) + ", \"Q\": " + FormatRoundTrip(s.q) +
                ", \"Fn\": " + FormatRoundTrip(s.fn) + "}" +
                (i + 1 < c.sections.size() ? ",\n" : "\n");
    }
    return text + "  ]\n}\n";
}

}  // namespace

// External linkage comes from the extern declaration in the header; without it a const at
// namespace scope would be private to this source. The leading blank line separates the text from
// SynthUsage when both are printed.
const std::string_view SynthHelpText =
    "\n"
    "zemplo-calc synth TYPE CHARACTERISTIC [NAME=VALUE]... designs a filter from its\n"
    "requirements, the smallest order that meets them (or n=), as a cascade of elements\n"
    "whose gains put the peak of every element's output at 0 dB.\n"
    "\n"
    "  TYPE           lpf hpf bpf bef normalized-lpf, or the window's \"LPF\" ... \"Normalized LPF\"\n"
    "  CHARACTERISTIC butterworth chebyshev inverse-chebyshev elliptic bessel, or the\n"
    "                 window's W-W T-W W-T T-T Bessel\n"
    "  Ap=3.0103      dB at the passband edge(s)\n"
    "  As=40          dB at least in the stopband\n"
    "  Ws=2           stopband edge over passband edge (lpf: Ws fc, hpf: fc/Ws, bpf: a\n"
    "                 stopband Ws bw wide, bef: bw/Ws wide)\n"
    "  f=             corner frequency (lpf, hpf) or geometric centre (bpf, bef), Hz;\n"
    "                 normalized-lpf is at 1 rad/s\n"
    "  bw=            bpf, bef: width between the two frequencies of attenuation Ap, Hz\n"
    "  n=             the order of the low-pass prototype instead of the smallest\n"
    "  (no option)    the cascade as an --elements file, the header in # lines\n"
    "  --json         the order, the header and the elements as one JSON object\n"
    "  --sweep FMIN FMAX N [--lin], --freqs FILE\n"
    "                 the cascade's level table, as with --elements\n"
    "  --step [--time T] [--points N] [--json]\n"
    "                 the cascade's step and impulse responses, or their measures, as\n"
    "                 with --elements\n";

void RunSynth(const std::vector<std::string>& args)
{
    // Looked for before anything is parsed, so help appears even when the rest of the line is
    // wrong.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            WriteOut(std::string(SynthUsage) + std::string(SynthHelpText));
            return;
        }
    }
    const SynthLine line = Parse(args);
    // Synthesize can still fail on requirements that read correctly; its own reason then becomes
    // the InputError.
    const SynthesisResult result = Synthesize(Requirements(line));
    if (!result.cascade)
        throw InputError(result.error);
    const SynthesisCascade& cascade = *result.cascade;

    if (line.step.requested) {
        // WriteStepResponse takes no cascade and reads ElementTable, so the table has to be filled
        // first.
        WriteCascade(cascade, ElementTable);
        SetArithmeticFaults(true);
        WriteStepResponse(line.step, line.json);
        return;
    }
    if (!line.sweep && !line.freqsPath) {
        WriteOut(line.json ? CascadeJson(cascade) : CascadeFile(cascade, line));
        return;
    }
    // The element mode's level table, from the table the cascade fills.
    WriteCascade(cascade, ElementTable);
    // Switched on after the design is finished and the table filled, so it applies to the level
    // calculation that follows.
    SetArithmeticFaults(true);
    // Writes one batch of frequencies, with the header line when asked. The phase table comes from
    // AnalyseElements; the plain one from WriteLevelTable, which needs the derived tables prepared
    // beforehand. Either reports a failed write as false, which becomes an OutputError here.
    const auto write = [&](const std::vector<double>& frequencies, bool header) {
        bool written = false;
        if (line.phase) {
            written = WriteTable(stdout, AnalyseElements(frequencies), header);
        } else {
            PrepareDerivedTables();
            written = WriteLevelTable(stdout, frequencies, header);
        }
        if (!written)
            throw OutputError("cannot write standard output");
    };
    // Parse has refused both sources together and the return above handles neither, so without a
    // file the sweep is certain to be set.
    if (line.freqsPath) {
        FrequencyStream stream(*line.freqsPath);
        WriteStream(stream, write);
    } else {
        SweepStream stream(*line.sweep, line.linear);
        WriteStream(stream, write);
    }
}

}  // namespace zemplo::cli
