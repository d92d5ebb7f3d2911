#pragma once
// What ends a run of zemplo-calc early, and the exit status each one gives.

#include <stdexcept>
#include <string>

namespace zemplo::cli {

enum ExitStatus {
    ExitSuccess = 0,
    ExitInvalidInput = 2,   // values or files that cannot be calculated
    ExitFault = 3,          // an arithmetic fault in the calculation or the redraw
    ExitUsage = 64,         // the command line itself is wrong
    ExitNoRenderer = 69,    // a picture was asked for and the plot renderer cannot be loaded
    ExitInternal = 70,      // out of memory or a bug: reported, never a crash
    ExitCannotWrite = 73,   // an output file or standard output could not be written
};

// A command line that cannot be understood: unknown option, missing argument, a value
// name the circuit does not have. Reported with the usage text.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Input that cannot be calculated. The text says what was wrong (which field, which line);
// the report puts the window's message in front of it.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The plot renderer module is missing or cannot be loaded; the text names where it looked.
class RendererMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An output that could not be written; the text names it and the reason.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zemplo::cli
