#pragma once
// Program start-up: the fonts, the three windows, the message loop.

#include <filesystem>

class QApplication;

namespace zemplo::ui {

class TElementEditor;
class TFormMain;
class TFormDataIn;
class TFormEdit;

// The element editor that the windows share, created before them.
extern TElementEditor* ElementEditor;

// The program's windows, created in this order at start-up and alive until it ends.
extern TFormMain* FormMain;
extern TFormDataIn* FormDataIn;
extern TFormEdit* FormEdit;

// The settings file (ProgramIniPath): the user's own file, or the one beside a copy of their
// own that is not installed; empty (no settings file at all) when neither can be found. Tests point it elsewhere so that they never read or
// write a file of the program's.
std::filesystem::path IniPath();
void SetIniPath(std::filesystem::path path);

// Prepares a QApplication the way the program needs it (number locale, fonts).
void PrepareApplication();

// Creates ElementEditor, then FormMain, FormDataIn and FormEdit (the last two hidden).
// DestroyWindows frees them.
void CreateWindows();
void DestroyWindows();

// The program: creates the windows, shows the main window, runs until it closes.
int RunProgram(int argc, char** argv);

}  // namespace zemplo::ui
