#pragma once
// What zemplo-calc writes on standard output: the result fields, the JSON record of a
// calculation, the level table.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "CircuitRun.h"

namespace zemplo::cli {

// `text` on standard output, flushed; OutputError when it cannot be written.
void WriteOut(std::string_view text);

// A number as JSON writes it: 17 significant digits, null for NaN and the infinities
// (JSON has neither).
std::string JsonNumber(double value);

// One "name=text" a line, texts as the window's result fields show them.
std::string ResultLines(const CircuitOutcome& outcome);

// The calculation as one JSON object: circuit, inputs (typed and read), results (number
// and text), the element written into the table, and the automatic range.
std::string ResultJson(const CircuitOutcome& outcome);

// CSV "f_Hz,level_dB" (the header only when asked: the chunks after the first go without):
// the element table's total level at each frequency. The derived tables must be prepared.
// Returns false when `out` could not be written.
bool WriteLevelTable(std::FILE* out, const std::vector<double>& frequencies, bool header = true);

}  // namespace zemplo::cli
