/*
 * Runs the design subcommand: a list of words goes in, and ranked part choices come out as text
 * lines or one JSON object. Parse sorts the words into options, a circuit word and assignments
 * without reading a number. Request then matches the assignments against the circuit's targets and
 * parts, has the values read, and yields the request that DesignCircuit searches with. The
 * formatting functions turn each candidate into a line or a JSON object, and RunDesign writes the
 * joined text once. Throughout, NaN marks a quantity that was not asked for or a part that is
 * absent, so output is chosen by isnan tests.
 */
#include "DesignCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "Design.h"
#include "DesignView.h"
#include "ESeries.h"
#include "Exit.h"
#include "Format.h"
#include "Notation.h"
#include "Presentation.h"
#include "Progress.h"
#include "Reports.h"
#include "RequestReader.h"
#include "Text.h"

namespace zemplo::cli {

namespace {

// Must end in a newline: RunDesign prints the help text directly after it, and Usage cuts off
// exactly that last character.
constexpr std::string_view DesignUsage =
    "usage: zemplo-calc design CIRCUIT TARGET=VALUE... [NAME=VALUE]... [--series E] [--r-series E24]\n"
    "       [--c-series E12] [--r-range 100,1M] [--c-range 100p,10u] [--top N] [--json]\n";

// The upper bound of --top. DesignHelpText spells the same 1000 out by hand, so the two have to
// change together.
constexpr int MostCandidates = 1000;

// The reason with the design usage under it; the general usage follows it in the report.
[[noreturn]] void Usage(const std::string& reason)
{
    // The final newline is dropped so that the message ends without one.
    throw UsageError(reason + "\n" + std::string(DesignUsage.substr(0, DesignUsage.size() - 1)));
}

// The words sorted but not interpreted. Each option is an optional so that "not given" stays
// distinct from an empty text, which Parse needs to detect repeats and Request needs to apply
// defaults.
struct DesignLine {
    std::optional<std::string> circuitWord;
    std::vector<std::pair<std::string, std::string>> assignments;  // name, text as typed
    std::optional<std::string> series, top, rSeries, cSeries, rRange, cRange;
    bool json = false;
};

// Goes through the words once, in any order. The tests run from specific to general: known
// options, then anything else starting with a dash, then assignments, and what remains is the
// circuit. Only the shape is checked, so "R1=abc" passes here and is refused when Request has the
// values read.
DesignLine Parse(const std::vector<std::string>& args)
{
    DesignLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            line.json = true;
        } else if (std::optional<std::string>* slot = arg == "--series"     ? &line.series
                                                      : arg == "--top"      ? &line.top
                                                      : arg == "--r-series" ? &line.rSeries
                                                      : arg == "--c-series" ? &line.cSeries
                                                      : arg == "--r-range"  ? &line.rRange
                                                      : arg == "--c-range"  ? &line.cRange
                                                                            : nullptr) {
            // Must come before args[++i] below, which would otherwise read past the end. The next
            // word is taken whatever it looks like: "--top --json" makes "--json" the count, which
            // Request then refuses.
            if (i + 1 >= args.size())
                Usage(arg + (arg == "--top"                              ? " needs a count"
                             : arg == "--r-range" || arg == "--c-range" ? " needs MIN,MAX"
                                                                          : " needs a series name"));
            if (*slot)
                Usage(arg + " given twice");
            *slot = args[++i];
        } else if (arg.size() > 1 && arg.front() == '-') {
            // Tested before the equals sign, so "-x=1" is an unknown option and not an assignment.
            // A lone "-" is too short for this branch and ends up as the circuit word.
            Usage("unknown option " + Quoted(arg));
        } else if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            // Split at the first equals sign; later ones stay in the value. "R1=" gives an empty
            // text, which is kept because an optional load may be left empty.
            line.assignments.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
        } else {
            if (line.circuitWord)
                Usage("one circuit at a time (" + Quoted(arg) + " is a second)");
            line.circuitWord = arg;
        }
    }
    if (!line.circuitWord)
        Usage("no circuit given");
    return line;
}

// The command names and the window's item texts, whatever the case of their letters.
const CircuitInfo& FindCircuit(const std::string& word)
{
    // Only the typed word and the item text are lowered. The command name is compared as it
    // stands, so it has to be in lower case in the catalogue to be found.
    const std::string wanted = LowerAscii(word);
    for (const CircuitInfo& info : Circuits)
        if (wanted == info.commandName || wanted == LowerAscii(ToUtf8(info.itemText)))
            return info;
    // Usage never returns, which is why the function can end here without a value.
    Usage("unknown circuit " + Quoted(word) + " (" + CommandNameList() + ")");
}

// The targets a circuit takes: its frequency's name, and Q where it has one to aim at.
std::string FrequencyName(const CircuitInfo& info) { return std::string(info.DesignTargetLabel()); }
bool TakesQ(const CircuitInfo& info) { return info.designsQ; }

// The first inputTextCount entries of the remembered fields are the ones a user types; the entries
// after them are not accepted as assignments. The same list fixes the order of the parts in the
// output.
std::vector<Field> TypedFields(const CircuitInfo& info)
{
    return {info.remembered.begin(), info.remembered.begin() + info.inputTextCount};
}

std::string Label(Field field) { return ToUtf8(FieldLabel(field)); }

// Files each assignment under a target or a part as text, adds the windows and the count, then
// lets ReadDesignRequest read all the numbers together. A name that does not fit the circuit
// throws UsageError; a value that does not read throws InputError.
DesignRequest Request(const DesignLine& line, const CircuitInfo& info)
{
    DesignTexts texts;
    texts.circuit = info.id;
    const std::vector<Field> typed = TypedFields(info);
    std::vector<std::string> seen;
    for (const auto& [name, text] : line.assignments) {
        const std::string lower = LowerAscii(name);
        // Compared in lower case, so "R1=1k r1=2k" is a repeat. The name is recorded before it is
        // sorted, so targets count as well as parts, and so does a load that is skipped further
        // down.
        for (const std::string& earlier : seen)
            if (earlier == lower)
                Usage(name + " given twice");
        seen.push_back(lower);

        if (lower == "fa" || lower == "fo" || lower == "fn") {
            // All three frequency names are recognised for every circuit, so that giving fo= to a
            // circuit that takes fa= gets a message naming the right target and not "has no part".
            if (lower != FrequencyName(info))
                Usage(std::string(info.commandName) + " takes the target " + FrequencyName(info) + "=, not " + name + "=");
            texts.frequency = ToUtf16(text);
            continue;
        }
        if (lower == "q") {
            if (!TakesQ(info))
                Usage(std::string(info.commandName) + " takes no Q target");
            texts.q = ToUtf16(text);
            continue;
        }
        if (lower == "h") {
            if (!info.designsGain)
                Usage(std::string(info.commandName) + " takes no gain target");
            texts.gain = ToUtf16(text);
            continue;
        }
        std::optional<Field> field;
        // Labels are lowered as the typed name was, so "c1" finds C1. Only typed fields are
        // searched: a derived part cannot be fixed by name.
        for (const Field f : typed)
            if (lower == LowerAscii(Label(f)))
                field = f;
        if (!field) {
            std::string names;
            for (const Field f : typed)
                names.append(" ").append(Label(f));
            Usage(std::string(info.commandName) + " has no part " + Quoted(name) + " (its parts:" + names + ")");
        }
        // An optional load left empty or infinite is absent, as in the window.
        const FieldEntry* entry = info.Entry(*field);
        if (entry && entry->role == FieldRole::OptionalLoad && (text.empty() || text == "∞"))
            continue;
        // Indexed by the field's number, the same indexing PartValues uses on the candidate's
        // values.
        texts.fixed[static_cast<int>(*field)] = ToUtf16(text);
    }

    // --series is the fallback for both kinds, and --r-series or --c-series overrides it for its
    // own: "--series E96 --c-series E12" gives E96 resistors and E12 capacitors. The E24 here is
    // never used, since without --series the defaults already in texts.windows are passed on.
    const ESeries both = line.series ? SeriesOption("--series", *line.series) : ESeries::E24;
    texts.windows = WindowOptionTexts(line.series ? both : texts.windows.resistorSeries,
                                      line.series ? both : texts.windows.capacitorSeries, line.rSeries, line.cSeries,
                                      line.rRange, line.cRange);
    if (line.top) {
        const std::string& text = *line.top;
        int top = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), top);
        // The whole text must be consumed: "1e3" reads as 1 and stops at the e, so it is refused,
        // as are an empty text, a leading plus and a number too large for int.
        if (ec != std::errc() || end != text.data() + text.size() || top < 1 || top > MostCandidates)
            throw InputError("--top " + Quoted(text) + " must be a whole number from 1 to " +
                             std::to_string(MostCandidates));
        texts.top = top;
    }

    const DesignRequestReading reading = ReadDesignRequest(texts);
    if (!reading.request) {
        const std::string message =
            RequestMessage(reading.fault, info.id, texts.windows, MessageAudience::CommandLine, QuotedText);
        // A missing target is a word left out of the command line, so it is reported with the
        // usage; the other faults concern values that were given.
        if (reading.fault.error == RequestError::NoFrequency)
            Usage(message);
        throw InputError(message);
    }
    return *reading.request;
}

// ---- Output ---------------------------------------------------------------------------------

// A value as the result field shows it; beyond the prefixes p ... T, where the field would
// show "0.000p" or asterisks, with its exponent ("9.947e-14").
std::string CandidateValueText(double value)
{
    const double magnitude = std::abs(value);
    // The magnitude is tested so that negative values choose the same way. 5e-13 lies below a pico
    // and gets four significant digits with an exponent, while 4.7e-12 goes to BareResultText.
    // Zero and infinity would pass one of the range tests and are kept out explicitly.
    if (std::isfinite(value) && value != 0.0 && (magnitude < 1e-12 || magnitude >= 999.9995e12))
        return FormatSignificant(value, 4);
    return BareResultText(value);
}

// {"A": 1, "B": 2} from names and values.
std::string JsonMembers(const std::vector<std::pair<std::string, double>>& members)
{
    // Names are written without escaping, so they must contain no quote or backslash. An empty
    // list gives "{}".
    std::string text = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i)
            text += ", ";
        text.append("\"").append(members[i].first).append("\": ").append(JsonNumber(members[i].second));
    }
    return text + "}";
}

// The parts the user types, present ones only (an absent load is no part), in field order.
std::vector<std::pair<std::string, double>> PartValues(const CircuitInfo& info, const DesignCandidate& c)
{
    std::vector<std::pair<std::string, double>> parts;
    for (const Field field : TypedFields(info))
        if (!std::isnan(c.values[static_cast<int>(field)]))
            parts.emplace_back(Label(field), c.values[static_cast<int>(field)]);
    return parts;
}

// Reads c.derived without testing it; callers check that it is there first.
std::vector<std::pair<std::string, double>> DerivedValues(const DesignCandidate& c)
{
    return {{"R2", c.derived->R2}, {"R3", c.derived->R3}, {"C2", c.derived->C2}, {"C3", c.derived->C3}};
}

// Builds one line: typed parts, derived parts if present, what the circuit then does with its
// errors, and the count of copies. Groups are set apart by two blanks, members within a group by
// one.
std::string CandidateLine(const CircuitInfo& info, const DesignRequest& request, const DesignCandidate& c)
{
    std::string line;
    // Puts a blank before each name except at the start of the line or after a group's double
    // blank, so the same lambda serves both the typed and the derived parts.
    const auto add = [&line](const std::vector<std::pair<std::string, double>>& values) {
        for (const auto& [name, value] : values)
            line.append(line.empty() || line.back() == ' ' ? "" : " ")
                .append(name)
                .append("=")
                .append(CandidateValueText(value));
    };
    add(PartValues(info, c));
    if (c.derived) {
        line += "  ";
        add(DerivedValues(c));
    }
    if (info.twinT && c.notch) {
        // Ranked by the notch as built; fn is what the formulas give.
        line.append("  notch=").append(CandidateValueText(c.notch->f));
        // The frequency error stands beside the notch and not beside the calculated frequency,
        // which is printed without one.
        line.append(" (").append(FormatSignedPercent(c.frequencyError, 3)).append(")");
        line.append(" depth=").append(FormatDecimals(c.notch->depthDb, 2)).append("dB");
        line.append(" ").append(FrequencyName(info)).append("=").append(CandidateValueText(c.built.F));
    } else {
        line.append("  ").append(FrequencyName(info)).append("=").append(CandidateValueText(c.built.F));
        line.append(" (").append(FormatSignedPercent(c.frequencyError, 3)).append(")");
        if (info.secondOrder) {
            line.append(" Q=").append(CandidateValueText(c.built.Q));
            // Q is shown for every second-order circuit, but its error only when a Q was asked
            // for, since without a target there is nothing to measure it against.
            if (!std::isnan(request.q))
                line.append(" (").append(FormatSignedPercent(c.qError, 3)).append(")");
        }
    }
    // A gain error of NaN means no gain was compared, and then H is left out altogether.
    if (!std::isnan(c.gainError))
        line.append(" H=").append(CandidateValueText(c.built.H)).append(" (").append(FormatSignedPercent(c.gainError, 3)).append(")");
    if (c.copies > 1)
        line.append(" copies=").append(std::to_string(c.copies));
    return line + "\n";
}

// Carries what CandidateLine shows, but with plain numbers: errors stay fractions and are not
// turned into percent. Members that do not apply are omitted and not written as null, so a reader
// has to test for "derived", "notch", "Q" and "H".
std::string CandidateJson(const CircuitInfo& info, const DesignRequest& request, const DesignCandidate& c)
{
    const std::string f = FrequencyName(info);
    std::vector<std::pair<std::string, double>> built{{f, c.built.F}}, error{{f, c.frequencyError}};
    if (info.secondOrder)
        built.emplace_back("Q", c.built.Q);
    if (!std::isnan(request.q))
        error.emplace_back("Q", c.qError);
    if (!std::isnan(c.gainError)) {
        built.emplace_back("H", c.built.H);
        error.emplace_back("H", c.gainError);
    }
    std::string text = "    {\"values\": " + JsonMembers(PartValues(info, c));
    if (c.derived)
        text += ", \"derived\": " + JsonMembers(DerivedValues(c));
    text += ", \"built\": " + JsonMembers(built);
    if (c.notch)
        text += ", \"notch\": " + JsonMembers({{"f", c.notch->f}, {"depthDb", c.notch->depthDb}});
    text += ", \"error\": " + JsonMembers(error);
    return text + ", \"score\": " + JsonNumber(c.score) + ", \"copies\": " + std::to_string(c.copies) + "}";
}

std::string DesignJson(const CircuitInfo& info, const DesignRequest& request,
                       const std::vector<DesignCandidate>& candidates)
{
    std::vector<std::pair<std::string, double>> target{{FrequencyName(info), request.frequency}};
    if (!std::isnan(request.q))
        target.emplace_back("Q", request.q);
    // Written even when no H= was typed: GainTarget supplies the gain that was aimed at.
    if (info.designsGain)
        target.emplace_back("H", GainTarget(request));
    const auto window = [](const PartWindow& w) {
        return "{\"series\": \"" + std::string(ESeriesName(w.series)) + "\", \"min\": " + JsonNumber(w.min) +
               ", \"max\": " + JsonNumber(w.max) + "}";
    };
    // "series" stays for readers of the single series: the resistors'.
    std::string text = "{\n  \"circuit\": \"" + std::string(info.commandName) + "\",\n  \"series\": \"" +
                       std::string(ESeriesName(request.resistors.series)) + "\",\n  \"resistors\": " +
                       window(request.resistors) + ",\n  \"capacitors\": " + window(request.capacitors) +
                       ",\n  \"target\": " + JsonMembers(target) + ",\n  \"candidates\": [\n";
    // The comma follows every candidate but the last, as JSON allows no trailing one; no
    // candidates leave an empty array.
    for (std::size_t i = 0; i < candidates.size(); ++i)
        text += CandidateJson(info, request, candidates[i]) + (i + 1 < candidates.size() ? ",\n" : "\n");
    return text + "  ]\n}\n";
}


}  // namespace

// External linkage comes from the extern declaration in the header; without that include a const
// at namespace scope would be private to this source. The opening newline sets the text apart from
// the usage printed before it.
const std::string_view DesignHelpText =
    "\n"
    "zemplo-calc design CIRCUIT TARGET=VALUE... [NAME=VALUE]... chooses the parts from a\n"
    "standard series that bring a circuit closest to its target, searching every\n"
    "combination; each line a candidate, best first, with its errors.\n"
    "\n"
    "  TARGET         fa= (1st-lpf 1st-hpf); fo= and optionally Q= (2nd-lpf 2nd-hpf\n"
    "                 2nd-bpf 2nd-bpf2); fn= (2nd-bef); H= the gain at fo (2nd-bpf\n"
    "                 2nd-bpf2; linear), the highest they reach at the Q when not given\n"
    "  NAME=VALUE     fixes a part, used as given (R1 R2 R3 C1 C2; the 2nd-bef's R1 C1 k,\n"
    "                 k 1 unless given); an optional load not given stays absent\n"
    "  --r-series E24 --c-series E12   the resistors' and the capacitors' series (E3 E6\n"
    "                 E12 E24 E48 E96 E192); --series sets both\n"
    "  --r-range 100,1M --c-range 100p,10u   the windows their values come from\n"
    "  --top 5        how many candidates (1 ... 1000)\n"
    "  --json         the candidates as one JSON object, errors as fractions\n"
    "Choices that are the same ratios scaled by powers of ten (resistors up, capacitors\n"
    "down) have the same errors: one line stands for them all (copies=N), with the\n"
    "resistors nearest the middle of their window. The 2nd-bef's derived R2 R3 C2 C3 are\n"
    "snapped to the series; it is ranked by its notch as built (the lowest level of the\n"
    "network so built), equal ones by the depth, its level at fn.\n";

void RunDesign(const std::vector<std::string>& args)
{
    // Searched for before Parse, so help is given even on a line that would be refused, such as
    // "design --top --help".
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            WriteOut(std::string(DesignUsage) + std::string(DesignHelpText));
            return;
        }
    }
    const DesignLine line = Parse(args);
    const CircuitInfo& info = FindCircuit(*line.circuitWord);
    const DesignRequest request = Request(line, info);
    std::vector<DesignCandidate> candidates;
    try {
        // Needs its name: an unnamed temporary would be destroyed at the end of its own statement,
        // before the search starts. This one lives until the try block ends, so it is gone before
        // the results are written.
        const Progress progress("design search");
        candidates = DesignCircuit(request);
    } catch (const DesignError& e) {
        throw InputError(DesignFailureMessage(request, e, MessageAudience::CommandLine));
    }
    std::string text;
    if (line.json) {
        text = DesignJson(info, request, candidates);
    } else {
        // Said once above the candidates because it holds for all of them. The remark in brackets
        // appears only when H= was not typed, and mentions the Q only when one was.
        if (info.designsGain)
            text += "H target=" + CandidateValueText(GainTarget(request)) +
                    (std::isnan(request.gain) ? " (the highest the windows reach" +
                                                    std::string(std::isnan(request.q) ? "" : " at the Q") + ")\n"
                                              : "\n");
        for (const DesignCandidate& c : candidates)
            text += CandidateLine(info, request, c);
    }
    // The output is assembled in full first, so an exception while formatting leaves no partial
    // result behind.
    WriteOut(text);
}

}  // namespace zemplo::cli
