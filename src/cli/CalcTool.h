#pragma once
// zemplo-calc from arguments to exit status: every error is reported on standard error
// with its status (see Exit.h), never thrown out.

#include <string>
#include <vector>

namespace zemplo::cli {

int Run(const std::vector<std::string>& args);

}  // namespace zemplo::cli
