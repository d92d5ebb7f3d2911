/*
 * Turns a frequency file or sweep texts into frequencies, handed out as one vector or as a stream
 * of chunks. Both streams run through all their frequencies once in the constructor, so a bad line
 * or an arithmetic fault surfaces before the first chunk leaves. Next then refills one buffer per
 * stream, and an empty chunk marks the end. The file's two passes use the same line test, which
 * keeps Count and the chunks in step. A sweep is treated as the columns of a plot, so it shares
 * the plot's mapping.
 */
#include "Frequencies.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "Exit.h"
#include "Notation.h"
#include "Plot.h"
#include "PlotMath.h"
#include "Presentation.h"
#include "Progress.h"
#include "Text.h"
#include "TextFile.h"
#include "TextLines.h"

namespace zemplo::cli {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decides only whether a line is meant as a number: " -.5k" passes, "-x" and "." do not. Whether
// it reads as one is left to ParseValue.
bool StartsWithNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    return i < text.size() && IsDigit(text[i]);
}

// ParseValue reports an unreadable text as NaN; `name` serves the message alone.
double ReadBound(const std::string& text, const char* name)
{
    const double value = ParseValue(ToUtf16(text));
    if (std::isnan(value))
        throw InputError(std::string("--sweep ") + name + " = " + Quoted(text) + " is not a number");
    return value;
}

// The frequency a line gives; nullopt for a line that holds none (a header, a comment).
std::optional<double> FrequencyOfLine(const TextLines& file, const std::string& line)
{
    // As in the element file: a UTF-16 file (a NUL after every digit) must not read "100" as 1.
    if (const std::string control = ControlCharacterIn(line); !control.empty())
        file.Fail("control character " + control + " (a frequency file is plain text)");
    // Without a separator find_first_of gives npos, and substr then takes the whole line.
    const std::string_view column = std::string_view(line).substr(0, line.find_first_of(",;\t"));
    if (!StartsWithNumber(column))
        return std::nullopt;
    const double f = ParseValue(ToUtf16(column));
    if (std::isnan(f))
        file.Fail(Quoted(column) + " is not a frequency");
    return f;
}

}  // namespace

std::vector<double> ReadFrequencyFile(const std::string& path)
{
    TextLines file(path);
    std::vector<double> frequencies;
    std::string line;
    while (file.Next(line)) {
        if (const std::optional<double> f = FrequencyOfLine(file, line))
            frequencies.push_back(*f);
    }
    if (frequencies.empty())
        file.FailFile("no frequency");
    return frequencies;
}

// A named file is simply opened again for the second pass. Standard input can be read only once,
// so its frequency lines go to copy_ during the count.
FrequencyStream::FrequencyStream(const std::string& path) : path_(path)
{
    TextLines file(path);
    if (path == "-") {
        copy_ = std::tmpfile();
        if (!copy_)
            file.FailFile("no temporary file to hold it");
    }
    std::string line;
    while (file.Next(line)) {
        if (!FrequencyOfLine(file, line))
            continue;
        ++count_;
        // Only the lines with a frequency are kept: the second pass finds them alike.
        if (copy_ && (std::fwrite(line.data(), 1, line.size(), copy_) != line.size() || std::fputc('\n', copy_) == EOF))
            file.FailFile("its temporary copy cannot be written");
    }
    if (count_ == 0)
        file.FailFile("no frequency");
    // The writes left the position at the end of the copy; rewinding also makes the switch from
    // writing to reading valid.
    if (copy_) {
        std::rewind(copy_);
        lines_ = std::make_unique<TextLines>(copy_, "standard input");
    } else {
        lines_ = std::make_unique<TextLines>(path_);
    }
}

FrequencyStream::~FrequencyStream()
{
    // The reader may be working on copy_, so it goes before the file is closed.
    lines_.reset();
    if (copy_)
        std::fclose(copy_);
}

// The reference is to chunk_, which the next call overwrites. Skipped lines do not count towards
// ChunkSize, so a short chunk occurs only at the end.
const std::vector<double>& FrequencyStream::Next()
{
    chunk_.clear();
    std::string line;
    while (chunk_.size() < ChunkSize && lines_->Next(line)) {
        if (const std::optional<double> f = FrequencyOfLine(*lines_, line))
            chunk_.push_back(*f);
    }
    return chunk_;
}

void WriteStream(FrequencyStream& stream,
                 const std::function<void(const std::vector<double>& chunk, bool header)>& write)
{
    Progress progress("levels");
    std::uint64_t done = 0;
    for (bool header = true;; header = false) {
        const std::vector<double>& chunk = stream.Next();
        if (chunk.empty())
            break;
        // The chunk must be used up within this call, since the next turn refills the same vector.
        write(chunk, header);
        done += chunk.size();
        progress.Set(double(done) / double(stream.Count()));
    }
}

namespace {

PlotMapping SweepMapping(const SweepTexts& texts, bool linear)
{
    const double fmin = ReadBound(texts.fmin, "FMIN");
    const double fmax = ReadBound(texts.fmax, "FMAX");
    int count = 0;
    // The end pointer must reach the end of the text, or "12x" would pass as 12. Empty and
    // overflowing texts come back as an error code.
    const auto [end, ec] = std::from_chars(texts.count.data(), texts.count.data() + texts.count.size(), count);
    if (ec != std::errc() || end != texts.count.data() + texts.count.size() || count < 2 ||
        count > MaxSweepPoints)
        throw InputError("--sweep N = " + Quoted(texts.count) + " is not a whole number from 2 to " +
                         std::to_string(MaxSweepPoints));
    if (!linear && (fmin <= 0.0 || fmax <= 0.0)) {
        throw InputError("--sweep " + Quoted(texts.fmin) + " " + Quoted(texts.fmax) + ": " +
                         std::string(TrimLeadingBlanks(ZeroFrequencyMessage)) + " (use --lin)");
    }

    // The columns of a plot count - 1 pixels wide: levels play no part.
    return PlotMapping(fmin, fmax, 0.0, 0.0, count - 1, 0, !linear);
}

}  // namespace

std::vector<double> SweepFrequencies(const SweepTexts& texts, bool linear)
{
    return ColumnFrequencies(SweepMapping(texts, linear));
}

SweepStream::SweepStream(const SweepTexts& texts, bool linear) : SweepStream(SweepMapping(texts, linear)) {}

// A trial run with the results thrown away: only the faults it may raise matter.
SweepStream::SweepStream(const PlotMapping& map) : map_(map)
{
    for (int i = 0; i <= map_.PlotWidth(); ++i)
        (void)map_.ToFreq(i);
}

const std::vector<double>& SweepStream::Next()
{
    chunk_.clear();
    // next_ carries over between calls: 5000 points come as 4096, then 904, then an empty chunk.
    while (chunk_.size() < ChunkSize && next_ <= map_.PlotWidth())
        chunk_.push_back(map_.ToFreq(next_++));
    return chunk_;
}

void WriteStream(SweepStream& stream, const std::function<void(const std::vector<double>& chunk, bool header)>& write)
{
    Progress progress("levels");
    std::uint64_t done = 0;
    for (bool header = true;; header = false) {
        const std::vector<double>& chunk = stream.Next();
        if (chunk.empty())
            break;
        write(chunk, header);
        done += chunk.size();
        // Count is 0 only for a negative width; the first chunk is then empty and the loop ends
        // before this division.
        progress.Set(double(done) / double(stream.Count()));
    }
}

std::vector<double> ColumnFrequencies(const PlotMapping& map)
{
    std::vector<double> frequencies;
    // A width below -1 would turn into a huge size in the reserve below.
    if (map.PlotWidth() < 0)
        return frequencies;
    frequencies.reserve(std::size_t(map.PlotWidth()) + 1);
    for (int i = 0; i <= map.PlotWidth(); ++i)
        frequencies.push_back(map.ToFreq(i));
    return frequencies;
}

}  // namespace zemplo::cli
