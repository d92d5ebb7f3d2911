#pragma once
// The command line of zemplo-calc, read into what to do. Only its shape is checked here
// (options, circuit, value names); values and files are read later, where a bad one is
// invalid input rather than wrong usage.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Circuits.h"
#include "ESeries.h"
#include "RequestReader.h"
#include "StepResponse.h"

namespace zemplo::cli {

enum class Mode { Help, Version, Circuit, Elements };

// --sweep FMIN FMAX N of the element mode, as typed.
struct SweepTexts {
    std::string fmin, fmax, count;
};

struct CommandLine {
    Mode mode = Mode::Circuit;

    // Circuit mode: the circuit (0..6) and the typed text of each value named, by Field.
    int circuit = -1;
    std::array<std::optional<std::string>, FieldCount> values;
    bool json = false;
    bool sweep = false;  // the plot's columns over the automatic range
    std::optional<std::string> plotPath, svgPath;
    // The circuit as drawn (with Rs= and the twin-T's own parts, as --network takes them) or,
    // with --elements, the ideal cascade, as a SPICE netlist.
    std::optional<std::string> spicePath;

    // Element mode: the cascade file and a sweep of it, or the frequencies of --freqs.
    std::optional<std::string> elementsPath;
    std::optional<SweepTexts> sweepRange;
    bool linear = false;

    std::optional<std::string> freqsPath;  // either mode

    // Beyond the level (Analysis.h): phase and delay (either mode); the circuit as drawn,
    // with its source resistance Rs=; a tolerance envelope, which implies the network.
    bool phase = false;
    bool network = false;
    std::optional<std::string> sourceResistance;
    std::optional<std::string> tolerance, samples, seed;  // as typed

    // The step and impulse responses instead of the level (either mode).
    StepTexts step;
};

// Throws UsageError with a one-line reason.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The circuits' command names, blank-separated, in catalogue order.
std::string CommandNameList();

// The fields a circuit reads from its user, in the panel's order (the twin-T: R1, C1, k).
std::vector<Field> InputFields(int circuit);

// The usage lines, for --help and for usage errors.
std::string UsageText();

// The series an option names ("E24", "e12"); InputError naming the option otherwise.
ESeries SeriesOption(const std::string& option, const std::string& text);

// The value windows' texts from --r-series, --c-series (read here: InputError naming the
// option) and --r-range, --c-range "MIN,MAX" (split here, InputError without a comma; the
// bounds are read with the request), each absent option leaving the given series or the
// window's own bounds.
WindowTexts WindowOptionTexts(ESeries resistors, ESeries capacitors, const std::optional<std::string>& rSeries,
                              const std::optional<std::string>& cSeries, const std::optional<std::string>& rRange,
                              const std::optional<std::string>& cRange);
// The windows from their texts; InputError naming the option when a range does not read or
// holds no value of the series.
void ReadWindows(const WindowTexts& texts, PartWindow& resistors, PartWindow& capacitors);

// A typed text as messages quote it.
std::string QuotedText(std::u16string_view text);

}  // namespace zemplo::cli
