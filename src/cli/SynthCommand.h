#pragma once
// zemplo-calc synth: a filter from its requirements, written as a cascade file (what
// --elements reads), as JSON, or as its level table.

#include <string>
#include <string_view>
#include <vector>

namespace zemplo::cli {

// `args` are the words after "synth". Writes standard output; what is wrong throws
// UsageError, InputError or OutputError as the other modes do (see Exit.h).
void RunSynth(const std::vector<std::string>& args);

// The synth lines of --help.
extern const std::string_view SynthHelpText;

}  // namespace zemplo::cli
