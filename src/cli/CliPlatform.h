#pragma once
// What zemplo-calc needs from the system beyond the core's files: its arguments in UTF-8,
// standard streams that carry bytes unchanged, and the picture renderer module.
// CliPlatformPosix.cpp for POSIX systems, CliPlatformWindows.cpp for Windows.

#include <filesystem>
#include <string>
#include <vector>

#include "RenderPluginApi.h"

namespace zemplo::cli {

// The arguments after the program's name, in UTF-8 (POSIX: as given; Windows: the UTF-16
// command line converted, so that any file name comes through). Also puts standard input and
// output into binary mode: what zemplo-calc writes is the same bytes on every system, and
// a Ctrl-Z or CR in piped input is read as it is.
std::vector<std::string> PrepareConsole(int argc, char** argv);

// Whether standard error is a terminal (a person watching) rather than a file or a pipe.
bool StandardErrorIsTerminal();

// The render function of the module at `path`; nullptr with the reason in `error`.
ZemploRenderFunction LoadRenderModule(const std::filesystem::path& path, std::string& error);

}  // namespace zemplo::cli
