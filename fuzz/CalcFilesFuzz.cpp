// zemplo-calc's readers: the element file of --elements, the frequency file of --freqs, the
// texts of --sweep FMIN FMAX N, the command line itself, and the words of synth and design
// run through to their output (discarded). The first byte picks the reader ('e', 'f', 's',
// 'a', 'y' for synth, 'd' for design, 'c' for a circuit run through; any other byte one of
// them), the rest is its input: a
// file, or texts separated by line breaks (sweep) or NULs (arguments).
//
// Beyond "no crash, no undefined behaviour": a reader accepts or throws its own error, what
// it accepts obeys the file's rules, and neither CR LF line ends nor an added comment line
// change what a file means.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "DesignCommand.h"
#include "ESeries.h"
#include "ElementFile.h"
#include "ElementTable.h"
#include "Exit.h"
#include "Format.h"
#include "FpFault.h"
#include "Frequencies.h"
#include "Analysis.h"
#include "CircuitRun.h"
#include "FuzzSupport.h"
#include "Reports.h"
#include "SynthCommand.h"

namespace zemplo::fuzz {
namespace {

using ElementLine = CascadeElement;
using cli::InputError;

const std::filesystem::path& InputPath()
{
    static const ScratchFolder folder;
    static const std::filesystem::path path = folder.File("input.txt");
    return path;
}

std::FILE* Discard()
{
    static std::FILE* const devNull = std::fopen("/dev/null", "w");
    return devNull;
}

// A reader's outcome: what it read, or that it refused.
template <typename Value>
struct Outcome {
    bool accepted = false;
    std::vector<Value> values;
};

template <typename Value, typename Reader>
Outcome<Value> Read(std::string_view content, Reader reader)
{
    WriteBytes(InputPath(), content);
    try {
        return {true, reader(InputPath().string())};
    } catch (const InputError&) {
        return {};
    }
}

bool SameElements(const std::vector<ElementLine>& a, const std::vector<ElementLine>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || !SameBits(a[i].h, b[i].h) || !SameBits(a[i].fo, b[i].fo) ||
            !SameBits(a[i].q, b[i].q) || !SameBits(a[i].fn, b[i].fn))
            return false;
    return true;
}

bool SameNumbers(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameBits(a[i], b[i]))
            return false;
    return true;
}

// Whether the file holds a control character other than tab, a line's LF and the CR
// before it (or at the very end).
bool HasControlCharacter(std::string_view content)
{
    for (std::size_t i = 0; i < content.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(content[i]);
        if (c == '\t' || c == '\n' || (c == '\r' && (i + 1 == content.size() || content[i + 1] == '\n')))
            continue;
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

std::string WithCrLf(std::string_view content)
{
    std::string out;
    for (char c : content) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// A comment line in front (where no byte-order mark must stay first).
std::string WithLeadingComment(std::string_view content)
{
    return "# a comment, and a header: f_Hz,level_dB\n" + std::string(content);
}

// The same file with CR LF line ends, and with a comment line in front, means the same;
// only line numbers in messages move.
template <typename Value, typename Reader, typename Same>
void CheckLineEndsAndComments(std::string_view content, const Outcome<Value>& read, Reader reader, Same same)
{
    if (content.find('\r') == std::string_view::npos) {
        const Outcome<Value> crlf = Read<Value>(WithCrLf(content), reader);
        FUZZ_CHECK(crlf.accepted == read.accepted && same(crlf.values, read.values));
    }
    if (!content.starts_with("\xEF\xBB\xBF")) {
        const Outcome<Value> commented = Read<Value>(WithLeadingComment(content), reader);
        FUZZ_CHECK(commented.accepted == read.accepted && same(commented.values, read.values));
    }
}

void ElementFile(std::string_view content)
{
    const auto reader = [](const std::string& path) { return cli::ReadElementFile(path); };
    const Outcome<ElementLine> read = Read<ElementLine>(content, reader);
    CheckLineEndsAndComments(content, read, reader, SameElements);
    if (!read.accepted)
        return;

    FUZZ_CHECK(!HasControlCharacter(content));
    FUZZ_CHECK(!read.values.empty() && read.values.size() <= std::size_t(MaxElements));
    for (const ElementLine& e : read.values) {
        const int order = ElementKindOrder(e.kind);
        FUZZ_CHECK(order == 1 || order == 2);
        FUZZ_CHECK(!std::isnan(e.h) && !std::isnan(e.fo) && !std::isnan(e.q) && !std::isnan(e.fn));
        FUZZ_CHECK(e.fo != 0.0);
        FUZZ_CHECK(order == 1 || e.q != 0.0);
    }

    // Then as zemplo-calc goes on: the table, faults on, a level table.
    cli::LoadElementTable(read.values);
    FUZZ_CHECK(ElementCount() == int(read.values.size()));
    SetArithmeticFaults(true);
    try {
        PrepareDerivedTables();
        FUZZ_CHECK(cli::WriteLevelTable(Discard(), {0.0, 1.0, 1000.0, 1e9, 1e300, read.values[0].fo}));
    } catch (const ArithmeticFault&) {
    }
    SetArithmeticFaults(false);
}

void FrequencyFile(std::string_view content)
{
    const auto reader = [](const std::string& path) { return cli::ReadFrequencyFile(path); };
    const Outcome<double> read = Read<double>(content, reader);
    CheckLineEndsAndComments(content, read, reader, SameNumbers);
    if (!read.accepted)
        return;

    FUZZ_CHECK(!HasControlCharacter(content));
    FUZZ_CHECK(!read.values.empty());
    for (double f : read.values) {
        FUZZ_CHECK(std::isfinite(f));
        // Written with 17 digits, every frequency reads back to its bits.
        const std::string text = FormatRoundTrip(f);
        double back = 0.0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        FUZZ_CHECK(ec == std::errc() && end == text.data() + text.size() && SameBits(back, f));
    }
    ElementTable = {};
    FUZZ_CHECK(cli::WriteLevelTable(Discard(), read.values));

    // Streamed, the file gives the same frequencies in the same order, in chunks.
    cli::FrequencyStream stream(InputPath().string());
    FUZZ_CHECK(stream.Count() == read.values.size());
    std::vector<double> streamed;
    for (;;) {
        const std::vector<double>& chunk = stream.Next();
        if (chunk.empty())
            break;
        FUZZ_CHECK(chunk.size() <= cli::FrequencyStream::ChunkSize);
        streamed.insert(streamed.end(), chunk.begin(), chunk.end());
    }
    FUZZ_CHECK(SameNumbers(streamed, read.values));
}

std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

void Sweep(std::string_view content)
{
    std::vector<std::string> parts = Split(content, '\n');
    parts.resize(std::max<std::size_t>(parts.size(), 3));
    const bool linear = parts.size() > 3;
    const cli::SweepTexts texts{parts[0], parts[1], parts[2]};
    SetArithmeticFaults(true);  // as zemplo-calc reads them
    try {
        const std::vector<double> frequencies = cli::SweepFrequencies(texts, linear);
        int count = 0;
        std::from_chars(texts.count.data(), texts.count.data() + texts.count.size(), count);
        FUZZ_CHECK(frequencies.size() == std::size_t(count));
        for (double f : frequencies)
            FUZZ_CHECK(std::isfinite(f));
    } catch (const InputError&) {
    } catch (const ArithmeticFault&) {
    }
    SetArithmeticFaults(false);
}

void Arguments(std::string_view content)
{
    try {
        const cli::CommandLine line = cli::ParseCommandLine(Split(content, '\0'));
        FUZZ_CHECK(line.mode != cli::Mode::Elements || line.elementsPath.has_value());
    } catch (const cli::UsageError&) {
    }
}

// Circuit mode run through as zemplo-calc runs it, the circuit as drawn and the tolerance
// envelope computed, not only parsed. Pictures and tolerance runs of more than 1000 samples
// are left out (the one is a renderer's, the other the user's to ask for).
void CircuitMode(std::string_view content)
{
    std::vector<std::string> args = Split(content, '\0');
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--freqs" && i + 1 < args.size()) {
            WriteBytes(InputPath(), "0\n100\n1k\n# a comment\n10k;x\n1e308\n-5\n");
            args[++i] = InputPath().string();
        } else if (args[i] == "--samples" && i + 1 < args.size()) {
            int samples = 0;
            std::from_chars(args[i + 1].data(), args[i + 1].data() + args[i + 1].size(), samples);
            if (samples > 1000)
                return;
        } else if (args[i] == "--plot" || args[i] == "--svg" || args[i] == "--elements") {
            return;
        }
    }
    SetArithmeticFaults(true);
    try {
        const cli::CommandLine line = cli::ParseCommandLine(args);
        if (line.mode != cli::Mode::Circuit)
            throw cli::UsageError("not circuit mode");
        const cli::CircuitOutcome outcome = cli::CalculateCircuit(cli::FormulaLine(line), [] {});
        std::vector<double> frequencies = line.sweep ? cli::ColumnFrequencies(outcome.mapping) : std::vector<double>{};
        if (line.freqsPath)
            frequencies = cli::ReadFrequencyFile(*line.freqsPath);
        const std::optional<cli::CircuitAnalysis> analysis =
            cli::PrepareCircuitAnalysis(line, outcome, frequencies.size());
        if (analysis) {
            const cli::LevelTable table = cli::AnalyseCircuitAt(*analysis, frequencies);
            FUZZ_CHECK(table.f.size() == frequencies.size() && table.level.size() == frequencies.size());
            FUZZ_CHECK(table.levelMin.size() == (analysis->tolerance ? frequencies.size() : 0));
            for (std::size_t k = 0; k < table.levelMin.size(); ++k) {
                // The envelope holds the nominal level wherever both are numbers.
                if (!std::isnan(table.level[k]) && !std::isnan(table.levelMin[k]))
                    FUZZ_CHECK(table.levelMin[k] <= table.level[k] && table.level[k] <= table.levelMax[k]);
            }
            FUZZ_CHECK(cli::WriteTable(Discard(), table));
        }
    } catch (const cli::UsageError&) {
    } catch (const InputError&) {
    } catch (const ArithmeticFault&) {
    }
    SetArithmeticFaults(false);
}

// synth and design as zemplo-calc runs them, standard output discarded. A --freqs file is
// always the scratch file (the fuzzer must not open /dev/tty). Work that is the user's to
// ask for is left out: a sweep of more than 10000 points, and the exact search over E48, E96
// or E192, which takes 0.2 to 3 s by design (several times that under the sanitizers); the
// tests compare those searches with a brute force instead.
void Subcommand(std::string_view content, void (*run)(const std::vector<std::string>&))
{
    std::vector<std::string> args = Split(content, '\0');
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--freqs" && i + 1 < args.size()) {
            WriteBytes(InputPath(), "100\n1k\n# a comment\n10k;x\n");
            args[++i] = InputPath().string();
        } else if (args[i] == "--sweep" && i + 3 < args.size()) {
            int count = 0;
            std::from_chars(args[i + 3].data(), args[i + 3].data() + args[i + 3].size(), count);
            if (count > 10000)
                return;
        } else if (args[i] == "--series" && i + 1 < args.size()) {
            const std::optional<ESeries> series = FindESeries(args[i + 1]);
            if (series && ESeriesDecade(*series).size() > 24)
                return;
        }
    }
    try {
        run(args);
    } catch (const cli::UsageError&) {
    } catch (const InputError&) {
    } catch (const ArithmeticFault&) {
    }
    SetArithmeticFaults(false);
}

}  // namespace
}  // namespace zemplo::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Results go nowhere, and nothing waits for a terminal.
    FUZZ_CHECK(std::freopen("/dev/null", "w", stdout) && std::freopen("/dev/null", "r", stdin));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zemplo::fuzz;
    if (size == 0)
        return 0;
    const std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);
    constexpr std::string_view readers = "efsaydc";
    const char reader = readers.find(char(data[0])) != std::string_view::npos ? char(data[0]) : readers[data[0] % readers.size()];
    switch (reader) {
    case 'e': ElementFile(content); break;
    case 'f': FrequencyFile(content); break;
    case 's': Sweep(content); break;
    case 'a': Arguments(content); break;
    case 'y': Subcommand(content, zemplo::cli::RunSynth); break;
    case 'c': CircuitMode(content); break;
    default: Subcommand(content, zemplo::cli::RunDesign); break;
    }
    return 0;
}
