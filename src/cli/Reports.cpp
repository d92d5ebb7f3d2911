/*
 * Renders a calculation's outcome as text lines or as one JSON object, and a list of frequencies
 * as CSV level rows. The JSON is built from the inside out: small helpers return finished
 * fragments and JsonObject joins and indents them, so a member's body must already be valid JSON.
 * ResultJson takes the element from the global ElementTable, not from the outcome, so the table
 * must still hold that circuit's element when it is called.
 */
#include "Reports.h"

#include <cmath>

#include "CommandLine.h"
#include "Exit.h"
#include "ElementTable.h"
#include "Format.h"
#include "Notation.h"
#include "Response.h"
#include "Text.h"

namespace zemplo::cli {

namespace {

std::string JsonString(std::string_view utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        // Where char is signed, a UTF-8 byte would be negative and pass the test for control
        // characters below; the unsigned copy prevents that.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string ValueAndText(double value, const std::string& text)
{
    return "{\"value\": " + JsonNumber(value) + ", \"text\": " + JsonString(text) + "}";
}

// Members "name": body, one a line at the given indent, in order.
std::string JsonObject(const std::vector<std::pair<std::string, std::string>>& members, int indent)
{
    // Members sit two columns deeper than the closing brace, so a nested object must be built with
    // its own member's indent, as ResultJson does with 2 inside 0.
    const std::string pad(std::size_t(indent) + 2, ' ');
    std::string out = "{\n";
    for (std::size_t i = 0; i < members.size(); ++i)
        out += pad + JsonString(members[i].first) + ": " + members[i].second + (i + 1 < members.size() ? ",\n" : "\n");
    return out + std::string(std::size_t(indent), ' ') + "}";
}

}  // namespace

std::string JsonNumber(double value) { return std::isfinite(value) ? FormatRoundTrip(value) : "null"; }

std::string ResultLines(const CircuitOutcome& outcome)
{
    std::string text;
    for (const ShownResult& result : outcome.results)
        text += std::string(result.label) + "=" + zemplo::ResultText(result.value) + "\n";
    return text;
}

std::string ResultJson(const CircuitOutcome& outcome)
{
    // Vectors of pairs rather than a map, so that the members keep the order in which they are
    // added.
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const Field field : InputFields(outcome.circuit)) {
        const int i = static_cast<int>(field);
        inputs.push_back({ToUtf8(FieldLabel(field)), "{\"text\": " + JsonString(ToUtf8(outcome.texts[i])) +
                                                         ", \"value\": " + JsonNumber(outcome.values[i]) + "}"});
    }

    std::vector<std::pair<std::string, std::string>> results;
    for (const ShownResult& result : outcome.results)
        results.push_back({std::string(result.label), ValueAndText(result.value, zemplo::ResultText(result.value))});

    const int s = FirstElementSlot;
    const int kind = RoundedCode(ElementTable.Type[s]);
    const std::vector<std::pair<std::string, std::string>> element{
        {"kind", std::to_string(kind)},
        {"kindName", JsonString(ToUtf8(ElementKindName(kind)))},
        {"H", JsonNumber(ElementTable.H[s])},
        {"Fo", JsonNumber(ElementTable.Fo[s])},
        {"Q", JsonNumber(ElementTable.Q[s])},
        {"Fn", JsonNumber(ElementTable.Fn[s])},
    };

    const PlotRange& r = outcome.range;
    const std::vector<std::pair<std::string, std::string>> range{
        {"freqMin", ValueAndText(r.freqMin, ToUtf8(outcome.rangeTexts[2]))},
        {"freqMax", ValueAndText(r.freqMax, ToUtf8(outcome.rangeTexts[3]))},
        {"levelMin", ValueAndText(r.levelMin, ToUtf8(outcome.rangeTexts[0]))},
        {"levelMax", ValueAndText(r.levelMax, ToUtf8(outcome.rangeTexts[1]))},
    };

    std::vector<std::pair<std::string, std::string>> members{
        {"circuit", JsonString(Circuits[outcome.circuit].commandName)},
        {"itemText", JsonString(ToUtf8(Circuits[outcome.circuit].itemText))},
        {"inputs", JsonObject(inputs, 2)},
        {"results", JsonObject(results, 2)},
        {"element", JsonObject(element, 2)},
        {"range", outcome.rangeWritten ? JsonObject(range, 2) : "null"},
    };
    // A fault of the automatic range or of its redraw: the results stand, the plot does not.
    if (outcome.plotFault)
        members.push_back({"fault", JsonString(ArithmeticFault(*outcome.plotFault).what())});
    return JsonObject(members, 0) + "\n";
}

// The result of writing the header is not tested at once: a failure there sets the stream's error
// flag, which the final ferror sees. Rows are tested one by one, so a closed output stops the
// calculation early.
bool WriteLevelTable(std::FILE* out, const std::vector<double>& frequencies, bool header)
{
    if (header)
        std::fputs("f_Hz,level_dB\n", out);
    std::string line;
    for (const double f : frequencies) {
        line = FormatRoundTrip(f);
        line += ',';
        line += FormatRoundTrip(TotalLevel(f));
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size())
            return false;
    }
    // Buffered bytes may fail only when they are flushed, so success is decided here.
    return std::fflush(out) == 0 && !std::ferror(out);
}

void WriteOut(std::string_view text)
{
    // The flush belongs to the test: a full disk can show up there after fwrite has accepted all
    // bytes.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw OutputError("cannot write standard output");
}

}  // namespace zemplo::cli
