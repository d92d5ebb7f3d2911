#pragma once
// zemplo-calc realize: a cascade file's sections as op-amp stages with parts from standard
// series, as text, JSON, a bill of materials, a level table or a SPICE netlist.

#include <string>
#include <string_view>
#include <vector>

namespace zemplo::cli {

// `args` are the words after "realize". Writes standard output (or the netlist file);
// what is wrong throws UsageError, InputError or OutputError as the other modes do.
void RunRealize(const std::vector<std::string>& args);

// The realize lines of --help.
extern const std::string_view RealizeHelpText;

}  // namespace zemplo::cli
