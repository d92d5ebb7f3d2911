#pragma once
// The tool windows reached from the main window's right-click menu (the element list, the
// phase and delay window, the design window) and what ties them to the main window: the menu commands, the
// plot they follow, the range a new cascade sets. Each window is modeless; closing the main
// window ends the program whatever else is open.

namespace zemplo::ui {

class TFormDesign;
class TFormPhase;

// The phase and delay window and the design window, created hidden with the others; null
// before and after.
extern TFormPhase* FormPhase;
extern TFormDesign* FormDesign;

// Creates the tool windows and connects them; called once the program's windows exist.
void CreateToolWindows();
void DestroyToolWindows();

}  // namespace zemplo::ui
