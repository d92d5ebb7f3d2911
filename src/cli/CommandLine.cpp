/*
 * Turns the argument list into a CommandLine and refuses combinations that make no sense together.
 * ParseCommandLine first looks for help and version, then finds out whether --elements is present,
 * since that decides how --sweep is read. One pass over the arguments then fills the options and
 * sets NAME=VALUE words aside; these are matched to fields once the circuit and its options are
 * known. Values stay text here and are read later by the code that uses them. The functions at the
 * end read part series and ranges into windows.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cmath>

#include "Analysis.h"
#include "Exit.h"
#include "Notation.h"
#include "Text.h"

namespace zemplo::cli {

namespace {

// Options followed by a file name.
bool TakesFile(std::string_view option)
{
    // ElementMode and ParseCommandLine both rely on this list to step over the file name. A new
    // option here also needs its own branch in ParseCommandLine, because the last branch there
    // stores the name as the elements file.
    return option == "--freqs" || option == "--plot" || option == "--svg" || option == "--elements" ||
           option == "--spice";
}

// Options followed by a value.
bool TakesValue(std::string_view option)
{
    // ParseCommandLine stores whatever is neither --tolerance nor --samples as the seed, so an
    // option added here needs a slot there too.
    return option == "--tolerance" || option == "--samples" || option == "--seed";
}

// A lone "-" is not an option. Asked after the known options have been tried, so a yes means an
// unknown one; a negative number such as "-5" counts as well.
bool IsOption(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

// A word that starts like a number ("1", "-5", ".5", "1M"; "1st-lpf" too).
bool StartsWithDigit(std::string_view arg)
{
    // A sign is skipped only when something follows it, then one decimal point: "-.5" is judged by
    // its 5. A word with '=' is an assignment and gives false. "2nd-bef" gives true, so the caller
    // also has to ask FindCircuit.
    std::size_t i = arg.size() > 1 && (arg[0] == '-' || arg[0] == '+') ? 1 : 0;
    if (i < arg.size() && arg[i] == '.')
        ++i;
    return i < arg.size() && arg[i] >= '0' && arg[i] <= '9' && arg.find('=') == std::string_view::npos;
}

// The command names and the window's item texts, whatever the case of their letters.
int FindCircuit(std::string_view name)
{
    // Only the typed name and the item text are lowered, so the command names in Circuits have to
    // be in lower case to match. "2ND-BEF" finds 2nd-bef.
    const std::string wanted = LowerAscii(name);
    for (int i = 0; i < CircuitCount; ++i) {
        if (wanted == Circuits[i].commandName || wanted == LowerAscii(ToUtf8(Circuits[i].itemText)))
            return i;
    }
    // The other results are indices into Circuits, so a caller has to test for a negative value
    // before indexing.
    return -1;
}

// The labels separated by blanks, for the message about an unknown name: "R1 C1 k" for the
// 2nd-bef.
std::string ValueNames(int circuit)
{
    std::string names;
    for (const Field field : InputFields(circuit))
        names += (names.empty() ? "" : " ") + ToUtf8(FieldLabel(field));
    return names;
}

// Whether --elements is among the options: it decides how --sweep reads its arguments.
bool ElementMode(const std::vector<std::string>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--elements")
            return true;
        // The operand is stepped over so that a file that happens to be called "--elements", as in
        // "--plot --elements", does not switch the mode.
        if (TakesFile(args[i]) || TakesValue(args[i]) || args[i] == "--time" || args[i] == "--points")
            ++i;
    }
    return false;
}

void SetOnce(std::optional<std::string>& slot, std::string_view option, const std::string& value)
{
    // A repeated option is refused instead of letting the last one win. The name is a parameter
    // because the source resistance, which is an assignment and not an option, is stored through
    // here too.
    if (slot)
        throw UsageError(std::string(option) + " given twice");
    slot = value;
}

}  // namespace

std::string CommandNameList()
{
    // Used in both the usage and the help text, so a circuit added to Circuits appears in each.
    std::string names;
    for (const CircuitInfo& circuit : Circuits) {
        if (!names.empty())
            names += ' ';
        names += circuit.commandName;
    }
    return names;
}

std::string UsageText()
{
    // The text ends in a newline after the circuit names; Run writes it as it is, to standard
    // output for help and to standard error after a usage error.
    std::string usage =
        "usage: zemplo-calc CIRCUIT [NAME=VALUE]... [--json] [--freqs FILE] [--sweep]\n"
        "                   [--plot FILE.png] [--svg FILE.svg] [--spice FILE.cir]\n"
        "                   [--phase] [--network] [--tolerance R=P%,C=P% [--samples N] [--seed S]]\n"
        "                   [--step [--time T] [--points N]]\n"
        "       zemplo-calc --elements FILE [--phase] (--freqs FILE | --sweep FMIN FMAX N [--lin]) [--spice FILE.cir]\n"
        "       zemplo-calc --elements FILE --spice FILE.cir\n"
        "       zemplo-calc --elements FILE --step [--time T] [--points N] [--json]\n"
        "       zemplo-calc synth TYPE CHARACTERISTIC [NAME=VALUE]... [--json | --sweep FMIN FMAX N [--lin] [--phase]]\n"
        "       zemplo-calc design CIRCUIT TARGET=VALUE... [NAME=VALUE]... [--r-series E24] [--c-series E12]\n"
        "                   [--r-range 100,1M] [--c-range 100p,10u] [--series E] [--top N] [--json]\n"
        "       zemplo-calc --help | --version\n"
        "CIRCUIT: ";
    usage += CommandNameList();
    usage += '\n';
    return usage;
}

std::vector<Field> InputFields(int circuit)
{
    // The remembered fields are exactly those the user types: the twin-T derives the rest.
    const CircuitInfo& info = Circuits[circuit];
    // Relies on the typed fields standing first in `remembered`, and on `circuit` being a valid
    // index, which FindCircuit's -1 is not.
    return {info.remembered.begin(), info.remembered.begin() + info.inputTextCount};
}

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    // Searched before anything is checked, so help is given wherever the word stands and whatever
    // else is wrong with the line. It also wins over --version, which has its own loop below.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            line.mode = Mode::Help;
            return line;
        }
    }
    for (const std::string& arg : args) {
        if (arg == "--version") {
            line.mode = Mode::Version;
            return line;
        }
    }

    const bool elements = ElementMode(args);
    line.mode = elements ? Mode::Elements : Mode::Circuit;
    // Held back until the loop is done: which names are allowed depends on the circuit, --network,
    // --tolerance and --spice, and each of these may come after the assignment.
    std::vector<std::string> assignments;
    bool circuitGiven = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (TakesFile(arg)) {
            if (i + 1 >= args.size())
                throw UsageError(arg + " needs a file name");
            // The next word is taken whatever it looks like, so "-" for standard input or a name
            // with a leading dash does not reach the option tests below.
            const std::string& file = args[++i];
            if (arg == "--freqs")
                SetOnce(line.freqsPath, arg, file);
            else if (arg == "--plot")
                SetOnce(line.plotPath, arg, file);
            else if (arg == "--svg")
                SetOnce(line.svgPath, arg, file);
            else if (arg == "--spice")
                SetOnce(line.spicePath, arg, file);
            else
                SetOnce(line.elementsPath, arg, file);
        } else if (arg == "--sweep") {
            // A circuit name may follow --sweep directly: "--sweep 2nd-bef" starts with a digit
            // but is found as a circuit, while "--sweep 10 1k 100" is refused at the 10.
            if (!elements) {
                // FMIN FMAX N belong to --elements and synth: a circuit sweeps its automatic range.
                if (i + 1 < args.size() && StartsWithDigit(args[i + 1]) && FindCircuit(args[i + 1]) < 0)
                    throw UsageError("--sweep takes no bounds in circuit mode (" + Quoted(args[i + 1]) +
                                     "): it sweeps the automatic range");
                line.sweep = true;
                continue;
            }
            // Taken as they are: a linear sweep may start at a negative frequency.
            if (i + 3 >= args.size())
                throw UsageError("--sweep needs FMIN FMAX N with --elements");
            if (line.sweepRange)
                throw UsageError("--sweep given twice");
            // Kept as text; SweepStream receives the three words when the sweep is run.
            line.sweepRange = SweepTexts{args[i + 1], args[i + 2], args[i + 3]};
            // Steps over the three operands, and the loop's own ++i then moves to the next
            // argument. Otherwise a negative FMIN would be taken for an unknown option.
            i += 3;
        } else if (TakeStepOption(args, i, line.step)) {
            // The step options have to be offered before the IsOption test, which would refuse
            // them as unknown.
            continue;
        } else if (TakesValue(arg)) {
            if (i + 1 >= args.size())
                throw UsageError(arg + " needs a value");
            // `arg` was bound to its element before ++i, so it still names the option while the
            // value comes from the next argument.
            SetOnce(arg == "--tolerance" ? line.tolerance : arg == "--samples" ? line.samples : line.seed, arg,
                    args[++i]);
        } else if (arg == "--phase") {
            line.phase = true;
        } else if (arg == "--network") {
            line.network = true;
        } else if (arg == "--json") {
            line.json = true;
        } else if (arg == "--lin") {
            line.linear = true;
        } else if (IsOption(arg)) {
            throw UsageError("unknown option " + Quoted(arg));
        } else if (arg.find('=') != std::string::npos) {
            // Tested after the options, so "--samples=5" is an unknown option and not a value
            // called "--samples".
            assignments.push_back(arg);
        } else {
            if (elements)
                throw UsageError("a circuit is not calculated with --elements");
            // Comes before the name is looked up, so a stray second word is reported as a second
            // circuit even when no circuit has that name.
            if (circuitGiven)
                throw UsageError("one circuit at a time (" + Quoted(arg) + " is a second)");
            line.circuit = FindCircuit(arg);
            if (line.circuit < 0)
                throw UsageError("unknown circuit " + Quoted(arg));
            circuitGiven = true;
        }
    }

    CheckStepOptions(line.step);
    // Both kinds of output would go into one run with different axes, time here and frequency
    // there. The test covers circuits and elements alike and so stands before the two part.
    if (line.step.requested &&
        (line.freqsPath || line.sweep || line.sweepRange || line.plotPath || line.svgPath || line.spicePath))
        throw UsageError("--step writes the responses over time: not with --freqs, --sweep, --plot, --svg or --spice");
    if (line.step.requested && (line.phase || line.network || line.tolerance))
        throw UsageError("--step is the response of the element: not with --phase, --network or --tolerance");

    // The element line is checked here in full and returned, so the circuit checks further down,
    // CheckAnalysisOptions among them, see circuit lines only.
    if (elements) {
        if (!assignments.empty())
            throw UsageError("values are given to a circuit, not with --elements");
        // --json is allowed with --elements for one output, the step response.
        if ((line.json && !line.step.requested) || line.plotPath || line.svgPath)
            throw UsageError("--json, --plot and --svg show a circuit, not --elements");
        if (line.freqsPath && line.sweepRange)
            throw UsageError("--elements needs either --freqs FILE or --sweep FMIN FMAX N");
        // --step and --spice are complete jobs without frequencies; RunElements counts on a source
        // being present in the remaining cases.
        if (!line.step.requested && !line.spicePath && !line.freqsPath && !line.sweepRange)
            throw UsageError("--elements needs either --freqs FILE or --sweep FMIN FMAX N (or --spice FILE)");
        if (line.linear && !line.sweepRange)
            throw UsageError("--lin belongs to --sweep");
        // Needed beside the test above, which lets "--spice FILE" through without frequencies: a
        // netlist alone has no columns for the phase to join.
        if (line.phase && !line.freqsPath && !line.sweepRange)
            throw UsageError("--phase adds to a level table: give --freqs FILE or --sweep FMIN FMAX N");
        if (*line.elementsPath == "-" && line.freqsPath == "-")
            throw UsageError("standard input can hold only one of the files");
        if (line.network || line.tolerance || line.samples || line.seed)
            throw UsageError("--network, --tolerance, --samples and --seed evaluate a circuit, not --elements");
        return line;
    }

    if (!circuitGiven)
        throw UsageError("no circuit given");
    if (line.linear)
        throw UsageError("--lin belongs to --sweep of --elements");
    if (line.freqsPath && line.sweep)
        throw UsageError("--freqs and --sweep both choose the frequencies: give one");
    if (line.json && (line.freqsPath || line.sweep))
        throw UsageError("--json and a level table both write standard output: give one");

    CheckAnalysisOptions(line);
    // A tolerance varies the parts of the drawn circuit and so implies --network. Set after
    // CheckAnalysisOptions, which sees the flags as typed, and before asDrawn, so that --tolerance
    // also admits Rs and the extra fields.
    line.network = line.network || line.tolerance;
    // The netlist is the circuit as drawn: it takes what --network takes.
    const bool asDrawn = line.network || line.spicePath;
    std::vector<Field> inputs = InputFields(line.circuit);
    const std::vector<Field> networkFields = NetworkFields(line.circuit);
    if (asDrawn)
        inputs.insert(inputs.end(), networkFields.begin(), networkFields.end());
    for (const std::string& assignment : assignments) {
        // Splits at the first '=', which is present in every word collected above. "R1=" gives an
        // empty value that still counts as given.
        const std::size_t eq = assignment.find('=');
        const std::string name = assignment.substr(0, eq);
        // Handled apart from the search below because the source resistance is not a Field and has
        // its own slot. Case does not matter, so "rs=50" works.
        if (LowerAscii(name) == LowerAscii(SourceResistanceName)) {
            if (!asDrawn)
                throw UsageError(std::string(SourceResistanceName) +
                                 " belongs to the circuit as drawn: give --network or --spice");
            SetOnce(line.sourceResistance, SourceResistanceName, assignment.substr(eq + 1));
            continue;
        }
        // Labels are compared without regard to ASCII case: "r1=1k" sets R1.
        const auto field = std::find_if(inputs.begin(), inputs.end(), [&](Field f) {
            return LowerAscii(name) == LowerAscii(ToUtf8(FieldLabel(f)));
        });
        if (field == inputs.end()) {
            // Asks whether the name would fit with --network. If the drawn circuit had been
            // chosen, these fields would be among the inputs and found already, so the hint
            // appears just when it helps, as for R2=1k on a plain 2nd-bef.
            const bool asDrawn = std::ranges::any_of(networkFields, [&](Field f) {
                return LowerAscii(name) == LowerAscii(ToUtf8(FieldLabel(f)));
            });
            throw UsageError(std::string(Circuits[line.circuit].commandName) + " has no value " + Quoted(name) +
                             " (its values: " + ValueNames(line.circuit) + ")" +
                             (asDrawn ? "; it takes it as drawn with --network" : ""));
        }
        // Indexed by the field's number, the same index under which CalculateCircuit looks the
        // text up and parses it.
        auto& slot = line.values[static_cast<int>(*field)];
        if (slot)
            throw UsageError(ToUtf8(FieldLabel(*field)) + " given twice");
        slot = assignment.substr(eq + 1);
    }
    return line;
}

ESeries SeriesOption(const std::string& option, const std::string& text)
{
    // An unknown series is an InputError, not a UsageError, so Run reports it as invalid input and
    // does not print the usage text.
    const std::optional<ESeries> series = FindESeries(text);
    if (!series)
        throw InputError(option + " " + Quoted(text) + " is not one of E3 E6 E12 E24 E48 E96 E192");
    return *series;
}

namespace {

// A range option's two texts; MIN,MAX is read with the request.
void SplitRange(const std::string& option, const std::optional<std::string>& text,
                std::optional<std::u16string>& min, std::optional<std::u16string>& max)
{
    // An option not given leaves both texts unset, so min and max are either both filled or both
    // untouched.
    if (!text)
        return;
    const std::size_t comma = text->find(',');
    if (comma == std::string::npos)
        throw InputError(option + " " + Quoted(*text) + " is not MIN,MAX with 0 < MIN <= MAX");
    // "100,1M" becomes "100" and "1M". Just the comma is checked here; whether the two are numbers
    // in the right order is settled when ReadWindows reads them.
    min = ToUtf16(text->substr(0, comma));
    max = ToUtf16(text->substr(comma + 1));
}

}  // namespace

WindowTexts WindowOptionTexts(ESeries resistors, ESeries capacitors, const std::optional<std::string>& rSeries,
                              const std::optional<std::string>& cSeries, const std::optional<std::string>& rRange,
                              const std::optional<std::string>& cRange)
{
    WindowTexts texts;
    // The series passed in are the caller's defaults and apply when the option is missing. The
    // ranges have no default here and stay unset.
    texts.resistorSeries = rSeries ? SeriesOption("--r-series", *rSeries) : resistors;
    texts.capacitorSeries = cSeries ? SeriesOption("--c-series", *cSeries) : capacitors;
    SplitRange("--r-range", rRange, texts.resistorMin, texts.resistorMax);
    SplitRange("--c-range", cRange, texts.capacitorMin, texts.capacitorMax);
    return texts;
}

// Has the UTF-16 parameter that RequestMessage's quoting callback is given, so typed texts are
// quoted in its messages as elsewhere on the command line.
std::string QuotedText(std::u16string_view text) { return Quoted(ToUtf8(text)); }

void ReadWindows(const WindowTexts& texts, PartWindow& resistors, PartWindow& capacitors)
{
    // A fault that tests true stops the run with its message as an InputError. ReadPartWindows is
    // given no circuit, so LowPass1 merely fills the parameter that RequestMessage has for one.
    if (const RequestFault fault = ReadPartWindows(texts, resistors, capacitors))
        throw InputError(RequestMessage(fault, Circuit::LowPass1, texts, MessageAudience::CommandLine, QuotedText));
}

}  // namespace zemplo::cli
