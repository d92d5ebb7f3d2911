#pragma once
// Runs zemplo-calc as a separate program, with the system's own process calls (no Qt), so
// that its text paths are tested wherever it builds: on Linux and, under wine, on Windows.

#include <filesystem>
#include <string>
#include <vector>

namespace zemplo::calc::testing {

struct Outcome {
    int exitCode = -1;
    bool crashed = false;  // ended by a signal (POSIX) or an exception (Windows)
    std::string out, err;
};

// zemplo-calc with `args` (UTF-8), `input` on its standard input.
Outcome RunCalc(const std::vector<std::string>& args, const std::string& input = {});

// A fresh folder for the files of one test, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // A file `name` (UTF-8) holding `content`; returns its path as zemplo-calc takes it (UTF-8).
    std::string Write(const std::string& name, const std::string& content) const;
    std::string Path(const std::string& name) const;

private:
    std::filesystem::path folder_;
};

}  // namespace zemplo::calc::testing
