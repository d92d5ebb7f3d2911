#pragma once
// The program's windows and what ties them together: one owner creates them in order,
// connects them and frees them. The element windows share the element editor; the tool
// windows (the element list, the phase and delay window, the design window, the circuit window) are reached from
// the main window's right-click menu, follow its plot and circuit, and keep their places in
// the settings. Each tool window is modeless; closing the main window ends the program
// whatever else is open. No window reaches another except through the connections made here.

#include <QObject>
#include <filesystem>
#include <memory>

#include "Settings.h"

namespace zemplo::ui {

class TElementEditor;
class TFormCircuit;
class TFormDataIn;
class TFormDesign;
class TFormEdit;
class TFormMain;
class TFormPhase;
class TToolForm;

class TProgramWindows : public QObject {
public:
    // Creates the element editor and the main window, which reads and keeps its settings in
    // `settingsFile`. Every other window is made when first asked for (its menu item, or the
    // accessors below): a start that opens none of them builds none.
    explicit TProgramWindows(std::filesystem::path settingsFile);
    ~TProgramWindows() override;

    TElementEditor& Editor() const { return *editor_; }
    TFormMain& Main() const { return *main_; }
    TFormDataIn& DataIn() const;
    TFormEdit& Edit() const;
    TFormPhase& Phase() const;
    TFormDesign& Design() const;
    TFormCircuit& Circuit() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectWindows();
    // Places the window made when first asked for beside the main window, with its stored
    // place, as a window that does not keep the program running.
    void PrepareToolWindow(TToolForm& tool, const WindowPlace& place) const;
    void SaveToolWindows() const;

    std::filesystem::path settingsFile_;
    std::unique_ptr<TElementEditor> editor_;
    std::unique_ptr<TFormMain> main_;
    ToolWindowSettings stored_;  // the tool windows' section as the program started
    // Made when first asked for.
    mutable std::unique_ptr<TFormDataIn> dataIn_;
    mutable std::unique_ptr<TFormEdit> edit_;
    mutable std::unique_ptr<TFormPhase> phase_;
    mutable std::unique_ptr<TFormDesign> design_;
    mutable std::unique_ptr<TFormCircuit> circuit_;
};

}  // namespace zemplo::ui
