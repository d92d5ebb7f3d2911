#pragma once
// Program start-up: the settings file, the fonts, the windows, the message loop.

#include <filesystem>

namespace zemplo::ui {

// The settings file (ProgramIniPath): beside the executable, named after it with ".ini", when
// that file exists or the folder is writable, else the per-user file; empty (no settings
// file at all) when neither can be found. Tests point it elsewhere so that they never read or
// write a file of the program's.
std::filesystem::path IniPath();
void SetIniPath(std::filesystem::path path);

// Prepares a QApplication the way the program needs it (number locale, fonts).
void PrepareApplication();

// The program: creates the windows (TProgramWindows), shows the main window, runs until it closes.
int RunProgram(int argc, char** argv);

}  // namespace zemplo::ui
