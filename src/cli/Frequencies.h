#pragma once
// The frequencies a level table is computed at: read from a file, or spaced over a range.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "PlotMath.h"
#include "TextLines.h"

namespace zemplo::cli {

// FILE ("-" for standard input): the first column of each line (up to a comma, semicolon
// or tab) read as a value field reads it, so "1k", "2.5e3" and "1.5kHz" all work. Lines
// that do not start with a number (optional sign or point, then a digit) are skipped:
// headers, comments, blank lines. One that starts with a number but does not read as
// one, or a file with no frequency at all, throws InputError naming the file and line.
std::vector<double> ReadFrequencyFile(const std::string& path);

// The frequencies of FILE as ReadFrequencyFile reads them, without holding them: every line
// is checked and counted first, so that a bad line fails before anything is written, and then
// handed out a chunk at a time. Standard input is kept in a temporary file in between.
// Memory does not grow with the file.
class FrequencyStream {
public:
    explicit FrequencyStream(const std::string& path);  // the checking pass; throws InputError
    ~FrequencyStream();
    FrequencyStream(const FrequencyStream&) = delete;
    FrequencyStream& operator=(const FrequencyStream&) = delete;

    std::uint64_t Count() const { return count_; }
    // The next frequencies in file order, at most ChunkSize of them; empty at the end.
    const std::vector<double>& Next();

    static constexpr std::size_t ChunkSize = 4096;

private:
    std::string path_;
    std::FILE* copy_ = nullptr;  // standard input as read
    std::unique_ptr<TextLines> lines_;
    std::vector<double> chunk_;
    std::uint64_t count_ = 0;
};

// Hands `write` each chunk of the stream in turn (`header` true for the first), with the
// share done on a progress line.
void WriteStream(FrequencyStream& stream,
                 const std::function<void(const std::vector<double>& chunk, bool header)>& write);

// N frequencies from FMIN to FMAX, evenly spaced on a logarithmic axis (or a linear one):
// the columns of a plot N - 1 pixels wide, through the plot's own mapping. Unreadable
// texts, N outside 2 ... MaxSweepPoints, or a bound <= 0 on a logarithmic axis throw
// InputError. Arithmetic faults throw where they arise.
std::vector<double> SweepFrequencies(const SweepTexts& texts, bool linear);

inline constexpr int MaxSweepPoints = 1000000;

// The frequencies of SweepFrequencies without holding them: a chunk at a time, each
// computed as it is handed out. The constructor checks the texts as SweepFrequencies does
// and computes every frequency once, so that a fault arises before anything is written.
class SweepStream {
public:
    SweepStream(const SweepTexts& texts, bool linear);
    explicit SweepStream(const PlotMapping& map);  // the columns of a mapping, as ColumnFrequencies

    std::uint64_t Count() const { return std::uint64_t(map_.PlotWidth() < 0 ? 0 : map_.PlotWidth() + 1); }
    // The next frequencies in order, at most ChunkSize of them; empty at the end.
    const std::vector<double>& Next();

    static constexpr std::size_t ChunkSize = 4096;

private:
    PlotMapping map_;
    int next_ = 0;
    std::vector<double> chunk_;
};

// Hands `write` each chunk of the sweep in turn (`header` true for the first), with the
// share done on a progress line.
void WriteStream(SweepStream& stream, const std::function<void(const std::vector<double>& chunk, bool header)>& write);

// The frequencies of a mapping's columns 0 ... PlotWidth.
std::vector<double> ColumnFrequencies(const PlotMapping& map);

}  // namespace zemplo::cli
