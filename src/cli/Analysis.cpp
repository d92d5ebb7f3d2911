/*
 * Turns the command line's analysis options into a table of level, phase, delay and tolerance
 * bounds over frequency, and writes it as CSV. CheckAnalysisOptions refuses combinations that make
 * no sense, PrepareCircuitAnalysis reads the values and limits the work, and AnalyseCircuitAt
 * fills the table. The numbers come either from the network with its part values or from the
 * formulas, which are read from the shared element table, so that table must hold the circuit
 * beforehand. Wrong form throws UsageError, a wrong value InputError.
 */
#include "Analysis.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ElementTable.h"
#include "Exit.h"
#include "Format.h"
#include "Network.h"
#include "Notation.h"
#include "Phase.h"
#include "Reports.h"
#include "Response.h"
#include "Text.h"
#include "Tolerance.h"

namespace zemplo::cli {

namespace {

// The percentages of --tolerance as typed (without "%"); empty where not given.
struct ToleranceTexts {
    std::string resistor, capacitor;
};

// Takes one or both items in either order and letter case, each at most once: "c=5%,R=1%" gives
// resistor "1" and capacitor "5". The numbers themselves are left unread for ReadPercent. An empty
// entry or a trailing comma yields an empty item, which is refused for its missing "=".
ToleranceTexts SplitTolerance(const std::string& entry)
{
    const std::string wrong = "--tolerance " + Quoted(entry) + " is not of the form R=P%,C=P%";
    ToleranceTexts texts;
    bool seen[2] = {false, false};
    std::size_t start = 0;
    for (;;) {
        // Without a further comma find gives npos, which min turns into the end of the entry.
        const std::size_t end = std::min(entry.find(',', start), entry.size());
        const std::string item = entry.substr(start, end - start);
        const std::size_t eq = item.find('=');
        // At least one character must stand between "=" and "%": "R=%" has eq 1 and size 3, below
        // 4, while "R=5%" just passes.
        if (eq == std::string::npos || item.size() < eq + 3 || item.back() != '%')
            throw UsageError(wrong);
        const std::string name = LowerAscii(item.substr(0, eq));
        const int which = name == "r" ? 0 : name == "c" ? 1 : -1;
        if (which < 0 || seen[which])
            throw UsageError(wrong);
        seen[which] = true;
        (which == 0 ? texts.resistor : texts.capacitor) = item.substr(eq + 1, item.size() - eq - 2);
        if (end == entry.size())
            return texts;
        start = end + 1;
    }
}

// Gives the percentage as a fraction, "5" as 0.05. A part that was not named has empty text and
// counts as exact.
double ReadPercent(const std::string& text, const char* name)
{
    if (text.empty())
        return 0.0;
    const double percent = ParseValue(ToUtf16(text));
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(percent >= 0.0 && percent < 100.0))
        throw InputError(std::string("--tolerance ") + name + "=" + text + "%: not a percentage from 0 to below 100");
    return percent / 100.0;
}

// "NAME = "text": what is wrong", as the check's messages say it.
std::string Problem(std::string_view name, const std::string& text, const char* what)
{
    return std::string(name) + (text.empty() ? ": no value" : " = " + Quoted(text) + ": " + what);
}

}  // namespace

// Starts from the computed values and puts the typed ones over them, so the network is analysed
// with the parts as given. Problems are gathered and thrown together, one to a line, so the user
// sees them all in one run.
BuiltCircuit ReadBuiltCircuit(const CommandLine& line, const CircuitOutcome& outcome)
{
    BuiltCircuit built{outcome.values, 0.0};
    std::string problems;
    auto report = [&](const std::string& problem) { problems += (problems.empty() ? "" : "\n") + problem; };
    for (const Field field : NetworkFields(line.circuit)) {
        const std::optional<std::string>& text = line.values[static_cast<int>(field)];
        if (!text)
            continue;
        const double value = ParseValue(ToUtf16(*text));
        const std::string name = ToUtf8(FieldLabel(field));
        if (std::isnan(value))
            report(Problem(name, *text, "not a number"));
        else if (value == 0.0)
            report(Problem(name, *text, "must not be 0"));
        else if (value < 0.0)
            report(Problem(name, *text, "must not be negative"));
        // Stored even when just reported as wrong; the throw below keeps such a value from leaving
        // the function.
        built.parts[static_cast<int>(field)] = value;
    }
    // Unlike a part, the source resistance may be 0, which is also its value when absent or empty.
    if (line.sourceResistance && !line.sourceResistance->empty()) {
        built.Rs = ParseValue(ToUtf16(*line.sourceResistance));
        if (std::isnan(built.Rs))
            report(Problem(SourceResistanceName, *line.sourceResistance, "not a number"));
        else if (built.Rs < 0.0)
            report(Problem(SourceResistanceName, *line.sourceResistance, "must not be negative"));
    }
    if (!problems.empty())
        throw InputError(problems);
    // Done last, so that the conversion works on the typed values and only on ones that passed the
    // checks.
    if (Circuits[line.circuit].twinT)
        built.parts = TwinTParts(built.parts);
    return built;
}

// The fields with the Derived role are the ones treated as the network's parts, in the order the
// circuit shows them.
std::vector<Field> NetworkFields(int circuit)
{
    std::vector<Field> fields;
    const CircuitInfo& info = Circuits[circuit];
    for (int i = 0; i < info.shownCount; ++i) {
        if (info.shown[i].role == FieldRole::Derived)
            fields.push_back(info.shown[i].field);
    }
    return fields;
}

// Judges only which options stand together and the form of --tolerance; percentages, sample count
// and seed are read later, by PrepareCircuitAnalysis.
void CheckAnalysisOptions(const CommandLine& line)
{
    if ((line.phase || line.network || line.tolerance) && !line.freqsPath && !line.sweep)
        throw UsageError("--phase, --network and --tolerance add to a level table: give --freqs FILE or --sweep");
    if ((line.samples || line.seed) && !line.tolerance)
        throw UsageError("--samples and --seed belong to --tolerance");
    if ((line.network || line.tolerance) && (line.plotPath || line.svgPath))
        throw UsageError("--plot and --svg draw the formulas' curve, not --network or --tolerance");
    // Called only for its UsageError; the texts are split again when the values are read.
    if (line.tolerance)
        SplitTolerance(*line.tolerance);
}

// The line as the formulas should read it: when the network or a SPICE file is asked for and every
// part is given but K is not, K becomes "1". Otherwise the copy is unchanged.
CommandLine FormulaLine(const CommandLine& line)
{
    CommandLine formulas = line;
    const auto given = [&](Field field) { return line.values[static_cast<int>(field)].has_value(); };
    const std::vector<Field> derived = NetworkFields(line.circuit);
    // The emptiness test is needed because all_of is true for an empty list, which would set K for
    // a circuit without such parts.
    if ((line.network || line.spicePath) && !derived.empty() && !given(Field::K) && std::ranges::all_of(derived, given))
        formulas.values[static_cast<int>(Field::K)].emplace(1, '1');
    return formulas;
}

// "R=1%,C=5%" gives 0.01 and 0.05.
ToleranceOption ReadTolerance(const std::string& entry)
{
    const ToleranceTexts texts = SplitTolerance(entry);
    return {ReadPercent(texts.resistor, "R"), ReadPercent(texts.capacitor, "C")};
}

// The whole text must be the number: from_chars stops at the first other character, so "10x" is
// caught by the end test, and a number too large for int by the error code. Zero samples are
// allowed.
int ReadSamples(const std::string& text)
{
    int samples = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), samples);
    if (ec != std::errc() || end != text.data() + text.size() || samples < 0 || samples > MaxToleranceSamples)
        throw InputError("--samples " + Quoted(text) + " is not a whole number from 0 to " +
                         std::to_string(MaxToleranceSamples));
    return samples;
}

// Reading into an unsigned type makes from_chars refuse a minus sign, and anything above 2^64 - 1
// is reported as out of range.
std::uint64_t ReadSeed(const std::string& text)
{
    std::uint64_t seed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (ec != std::errc() || end != text.data() + text.size())
        throw InputError("--seed " + Quoted(text) + " is not a whole number from 0 to 18446744073709551615");
    return seed;
}

// Gives nothing when none of the three options was asked for. With --phase alone the parts stay
// unread, as the formulas supply the table.
std::optional<CircuitAnalysis> PrepareCircuitAnalysis(const CommandLine& line, const CircuitOutcome& outcome,
                                                      std::uint64_t points)
{
    if (!line.phase && !line.network && !line.tolerance)
        return std::nullopt;
    CircuitAnalysis analysis;
    analysis.circuit = Circuits[line.circuit].id;
    // Tolerance varies the parts, so it implies the network even without --network.
    analysis.network = line.network || line.tolerance;
    analysis.phase = line.phase;
    if (!analysis.network)
        return analysis;
    const BuiltCircuit built = ReadBuiltCircuit(line, outcome);
    analysis.parts = built.parts;
    analysis.Rs = built.Rs;
    if (line.tolerance) {
        const ToleranceOption tolerance = ReadTolerance(*line.tolerance);
        analysis.tolerance = true;
        analysis.resistorTolerance = tolerance.resistor;
        analysis.capacitorTolerance = tolerance.capacitor;
        analysis.samples = line.samples ? ReadSamples(*line.samples) : DefaultToleranceSamples;
        analysis.seed = line.seed ? ReadSeed(*line.seed) : DefaultToleranceSeed;
        const std::uint64_t each = ToleranceEvaluations(analysis);
        // Divides instead of multiplying, because points times evaluations could pass 2^64 and
        // wrap to a small number. The divisor is never 0: with a tolerance it is at least 2.
        if (points > MaxToleranceEvaluations / each)
            throw InputError("--tolerance with " + std::to_string(analysis.samples) + " samples and " +
                             std::to_string(each - 1 - std::uint64_t(analysis.samples)) + " corners at " +
                             std::to_string(points) + " frequencies evaluates the network " +
                             (points <= UINT64_MAX / each ? std::to_string(each * points) : "over 2^64") +
                             " times, more than the " +
                             std::to_string(MaxToleranceEvaluations) + " allowed: give fewer --samples or frequencies");
    }
    return analysis;
}

// Evaluations for each frequency: the nominal one, one for each corner (every varying part at its
// low or high end) and one for each sample. Four varying parts and 100 samples make 1 + 16 + 100 =
// 117.
std::uint64_t ToleranceEvaluations(const CircuitAnalysis& analysis)
{
    if (!analysis.tolerance)
        return 1;
    int varying = 0;
    for (const Field part : NetworkParts(analysis.circuit)) {
        const double tolerance = IsResistor(part) ? analysis.resistorTolerance : analysis.capacitorTolerance;
        // A part that is absent (NaN) or exact has no ends to try, so it does not double the
        // corners.
        if (!std::isnan(analysis.parts[static_cast<int>(part)]) && tolerance > 0.0)
            ++varying;
    }
    return 1 + (std::uint64_t{1} << varying) + std::uint64_t(analysis.samples);
}

// The table's vectors run parallel to the frequencies. Those not asked for stay empty, and
// WriteTable leaves out their columns; the formulas' branch fills phase and delay in any case.
LevelTable AnalyseCircuitAt(const CircuitAnalysis& analysis, const std::vector<double>& frequencies)
{
    if (!analysis.network)
        return AnalyseElements(frequencies);
    LevelTable table;
    table.f = frequencies;
    for (const double f : frequencies) {
        if (!analysis.phase) {
            table.level.push_back(NetworkLevel(analysis.circuit, analysis.parts, analysis.Rs, f));
            continue;
        }
        const NetworkPoint point = NetworkResponse(analysis.circuit, analysis.parts, analysis.Rs, f);
        table.level.push_back(point.levelDb);
        table.phase.push_back(point.phaseDeg);
        table.delay.push_back(point.delayS);
    }
    if (analysis.tolerance) {
        LevelEnvelope envelope =
            ToleranceEnvelope(analysis.circuit, analysis.parts, analysis.Rs,
                              {analysis.resistorTolerance, analysis.capacitorTolerance}, frequencies,
                              analysis.samples, analysis.seed);
        table.levelMin = std::move(envelope.minDb);
        table.levelMax = std::move(envelope.maxDb);
    }
    return table;
}

// An empty result means that no analysis option was given, not that the analysis failed.
std::optional<LevelTable> AnalyseCircuit(const CommandLine& line, const CircuitOutcome& outcome,
                                         const std::vector<double>& frequencies)
{
    const std::optional<CircuitAnalysis> analysis = PrepareCircuitAnalysis(line, outcome, frequencies.size());
    if (!analysis)
        return std::nullopt;
    LevelTable table = AnalyseCircuitAt(*analysis, frequencies);
    // The network's phase is a principal value: unwrapped along a sweep. The formulas' is
    // continuous from DC already.
    if (line.phase && line.sweep && analysis->network)
        UnwrapPhase(table.phase);
    return table;
}

// The derived tables must be prepared before the first level is read, since the per-frequency
// calls take only the frequency and draw the rest from shared tables.
LevelTable AnalyseElements(const std::vector<double>& frequencies)
{
    PrepareDerivedTables();
    LevelTable table;
    table.f = frequencies;
    for (const double f : frequencies) {
        table.level.push_back(TotalLevel(f));
        const PhaseDelay pd = CascadePhaseDelay(f);
        table.phase.push_back(pd.phaseDeg);
        table.delay.push_back(pd.delayS);
    }
    return table;
}

// Columns follow from which vectors are filled, so a filled phase or levelMin needs its partner,
// delay or levelMax, at the same length as f. Returns false as soon as a write falls short.
bool WriteTable(std::FILE* out, const LevelTable& table, bool header)
{
    const bool phase = !table.phase.empty(), envelope = !table.levelMin.empty();
    std::string text;
    if (header) {
        text = "f_Hz,level_dB";
        if (phase)
            text += ",phase_deg,delay_s";
        if (envelope)
            text += ",level_min_dB,level_max_dB";
        text += '\n';
    }
    for (std::size_t k = 0; k < table.f.size(); ++k) {
        text += FormatRoundTrip(table.f[k]) + ',' + FormatRoundTrip(table.level[k]);
        if (phase)
            text += ',' + FormatRoundTrip(table.phase[k]) + ',' + FormatRoundTrip(table.delay[k]);
        if (envelope)
            text += ',' + FormatRoundTrip(table.levelMin[k]) + ',' + FormatRoundTrip(table.levelMax[k]);
        text += '\n';
        // Rows are gathered and written once they pass 64 KiB, which keeps memory bounded on a
        // long sweep; the last row forces out the remainder.
        if (text.size() > (std::size_t{1} << 16) || k + 1 == table.f.size()) {
            if (std::fwrite(text.data(), 1, text.size(), out) != text.size())
                return false;
            text.clear();
        }
    }
    // Text is left here only when the table has no rows, and then it is the header alone.
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), out) != text.size())
        return false;
    // Buffered output may fail only when flushed, as on a full disk, so the flush decides the
    // result too.
    return std::fflush(out) == 0 && !std::ferror(out);
}

}  // namespace zemplo::cli
