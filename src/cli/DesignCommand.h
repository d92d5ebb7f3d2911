#pragma once
// zemplo-calc design: the parts to buy from a standard series for a circuit to meet a
// target frequency (and Q), as text lines or JSON.

#include <string>
#include <string_view>
#include <vector>

namespace zemplo::cli {

// `args` are the words after "design". Writes standard output; what is wrong throws
// UsageError, InputError or OutputError as the other modes do (see Exit.h).
void RunDesign(const std::vector<std::string>& args);

// The design lines of --help.
extern const std::string_view DesignHelpText;

}  // namespace zemplo::cli
