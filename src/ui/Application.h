#pragma once
// Program start-up: the settings file, the fonts, the windows, the message loop.

#include <filesystem>

namespace zemplo::ui {

// The settings file (ProgramIniPath): the user's own file, or the one beside a copy of their
// own that is not installed; empty (no settings file at all) when neither can be found. Tests point it elsewhere so that they never read or
// write a file of the program's.
std::filesystem::path IniPath();
void SetIniPath(std::filesystem::path path);

// Prepares a QApplication the way the program needs it (number locale, fonts).
void PrepareApplication();

// The program: creates the windows (TProgramWindows), shows the main window, runs until it closes.
int RunProgram(int argc, char** argv);

}  // namespace zemplo::ui
