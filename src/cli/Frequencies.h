#pragma once
// The frequencies a level table is computed at: read from a file, or spaced over a range.

#include <string>
#include <vector>

#include "CommandLine.h"
#include "PlotMath.h"

namespace zemplo::cli {

// FILE ("-" for standard input): the first column of each line (up to a comma, semicolon
// or tab) read as a value field reads it, so "1k", "2.5e3" and "1.5kHz" all work. Lines
// that do not start with a number (optional sign or point, then a digit) are skipped:
// headers, comments, blank lines. One that starts with a number but does not read as
// one, or a file with no frequency at all, throws InputError naming the file and line.
std::vector<double> ReadFrequencyFile(const std::string& path);

// N frequencies from FMIN to FMAX, evenly spaced on a logarithmic axis (or a linear one):
// the columns of a plot N - 1 pixels wide, through the plot's own mapping. Unreadable
// texts, N outside 2 ... MaxSweepPoints, or a bound <= 0 on a logarithmic axis throw
// InputError. Arithmetic faults throw where they arise.
std::vector<double> SweepFrequencies(const SweepTexts& texts, bool linear);

inline constexpr int MaxSweepPoints = 1000000;

// The frequencies of a mapping's columns 0 ... PlotWidth.
std::vector<double> ColumnFrequencies(const PlotMapping& map);

}  // namespace zemplo::cli
