#include "ToolWindows.h"

#include <QAction>
#include <QEvent>

#include "Application.h"
#include "DataIn.h"
#include "Dialogs.h"
#include "Edit.h"
#include "ElementEditor.h"
#include "Main.h"
#include "PhaseWindow.h"
#include "Settings.h"

namespace zemplo::ui {

TFormPhase* FormPhase = nullptr;

namespace {

// Saves the tool windows' section when the main window closes, once any of them has been
// used; a run that never opened one leaves the settings file as the main window writes it.
class SettingsOnClose : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched == FormMain)
            Guarded([] { SaveToolWindows(); });
        return false;
    }
    static void SaveToolWindows()
    {
        if (!FormPhase->WasShown())
            return;
        ToolWindowSettings settings = LoadToolWindowSettings(IniPath());
        settings.phase = FormPhase->Place();
        SaveToolWindowSettings(IniPath(), settings);
    }
};

}  // namespace

void CreateToolWindows()
{
    FormPhase = new TFormPhase;
    FormPhase->SetOpener(FormMain);
    const ToolWindowSettings settings = LoadToolWindowSettings(IniPath());
    FormPhase->SetStoredPlace(settings.phase);
    FormMain->installEventFilter(new SettingsOnClose(FormPhase));

    // Closing the main window ends the program, whatever else is open.
    for (QWidget* tool : {static_cast<QWidget*>(FormDataIn), static_cast<QWidget*>(FormEdit),
                          static_cast<QWidget*>(FormPhase)})
        tool->setAttribute(Qt::WA_QuitOnClose, false);

    ElementEditor->Connect(&TElementEditor::cascadeShown, FormMain, &TFormMain::ApplyRange);
    // A fault while the chart follows is reported here, once; the main window's handler goes on.
    QObject::connect(FormMain, &TFormMain::plotRedrawn, FormPhase,
                     [](bool curve) { Guarded([curve] { FormPhase->PlotRedrawn(curve); }); });

    QObject::connect(FormMain->Em1, &QAction::triggered, FormEdit, [] { Guarded([] { FormEdit->ShowList(); }); });
    QObject::connect(FormMain->Gm1, &QAction::triggered, FormPhase, [] { Guarded([] { FormPhase->ShowWindow(); }); });
}

void DestroyToolWindows()
{
    delete FormPhase;
    FormPhase = nullptr;
}

}  // namespace zemplo::ui
