#pragma once
// The main window's controls as data: one row per control (kind, name, place, text, hint,
// tab position, font...), built by one loop. The window's handlers live in Main.cpp; what the
// controls show from the circuit catalogue and the plot (items, pictures) is filled in there.

namespace zemplo::ui {

class TFormMain;

// Creates the main window's controls in `form`, sets their tab order and binds each one to
// the form's member of the same name.
void BuildMainWindowLayout(TFormMain& form);

}  // namespace zemplo::ui
