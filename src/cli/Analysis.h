#pragma once
// More than the level: phase and group delay columns, the circuit as drawn (--network) and
// the tolerance envelope, on the level tables of both modes.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CircuitRun.h"
#include "CommandLine.h"

namespace zemplo::cli {

// The values a circuit takes beyond its inputs with --network: the twin-T's R2 R3 C2 C3.
// Every circuit also takes the source resistance, which is not a field.
std::vector<Field> NetworkFields(int circuit);
inline constexpr std::string_view SourceResistanceName = "Rs";

// The shape of the options of this file on a circuit's command line: a level table to put
// them in, --samples and --seed only with --tolerance, no plot of the formulas beside the
// network, a --tolerance LIST of the form R=P%,C=P% (either may be left out). Throws
// UsageError.
void CheckAnalysisOptions(const CommandLine& line);

// The parts of the circuit as drawn: the values the formulas read, the twin-T's R2 R3 C2
// C3 where given (the rest derived from k), and the source resistance. InputError names
// each value that does not read.
struct BuiltCircuit {
    CircuitValues parts;
    double Rs = 0.0;
};
BuiltCircuit ReadBuiltCircuit(const CommandLine& line, const CircuitOutcome& outcome);

// The line the formulas are calculated from: a twin-T given all of R2 R3 C2 C3 with
// --network needs no k, so k = 1 then frames the automatic range.
CommandLine FormulaLine(const CommandLine& line);

// A level table and the columns it has beyond f_Hz and level_dB.
struct LevelTable {
    std::vector<double> f, level;
    std::vector<double> phase, delay;        // empty without --phase
    std::vector<double> levelMin, levelMax;  // empty without --tolerance
};

// The options of this file as read and checked, ready for the frequencies.
struct CircuitAnalysis {
    Circuit circuit{};
    bool network = false, phase = false, tolerance = false;
    CircuitValues parts{};  // as drawn (with --network)
    double Rs = 0.0;
    double resistorTolerance = 0.0, capacitorTolerance = 0.0;
    int samples = 0;
    std::uint64_t seed = 0;
};

// Reads every option of this file before the work starts (nullopt when the line asks for
// no more than the level). A value that does not read, or a tolerance run of more than
// MaxToleranceEvaluations at `points` frequencies, throws InputError.
std::optional<CircuitAnalysis> PrepareCircuitAnalysis(const CommandLine& line, const CircuitOutcome& outcome,
                                                      std::uint64_t points);

// The table at `frequencies`: the phase as its principal value.
LevelTable AnalyseCircuitAt(const CircuitAnalysis& analysis, const std::vector<double>& frequencies);

// How often a tolerance run evaluates the network at one frequency: the nominal parts,
// every corner of the box and the samples.
std::uint64_t ToleranceEvaluations(const CircuitAnalysis& analysis);

// The most network evaluations a tolerance run may take, (samples + corners + 1) times the
// frequencies: some tens of seconds of work.
inline constexpr std::uint64_t MaxToleranceEvaluations = 100000000;

// The circuit's table when the line asks for more than the level (nullopt otherwise):
// from the formulas' element or, with --network, from the circuit as drawn; the phase
// unwrapped along a sweep, the principal value at the frequencies of a file. A value of
// these options that does not read throws InputError.
std::optional<LevelTable> AnalyseCircuit(const CommandLine& line, const CircuitOutcome& outcome,
                                         const std::vector<double>& frequencies);

// The element table's levels with phase (continuous from DC: the same at a frequency
// whatever the others) and delay. The derived tables are prepared here.
LevelTable AnalyseElements(const std::vector<double>& frequencies);

// CSV with a header naming its columns: f_Hz,level_dB[,phase_deg,delay_s][,level_min_dB,
// level_max_dB] (without it for the chunks after the first). Returns false when `out` could
// not be written.
bool WriteTable(std::FILE* out, const LevelTable& table, bool header = true);

// --tolerance R=P%,C=P% read: relative tolerances (0.01 for 1 %).
struct ToleranceOption {
    double resistor = 0.0, capacitor = 0.0;
};
ToleranceOption ReadTolerance(const std::string& entry);  // UsageError for the shape, InputError for a number
int ReadSamples(const std::string& text);                  // 0 ... MaxToleranceSamples, else InputError
std::uint64_t ReadSeed(const std::string& text);           // a whole number 0 ... 2^64 - 1, else InputError

inline constexpr int MaxToleranceSamples = 1000000;

}  // namespace zemplo::cli
