#include "ToolWindows.h"

#include <QAction>
#include <QEvent>

#include "Application.h"
#include "DataIn.h"
#include "DesignWindow.h"
#include "Dialogs.h"
#include "Edit.h"
#include "ElementEditor.h"
#include "Main.h"
#include "PhaseWindow.h"
#include "Settings.h"

namespace zemplo::ui {

TFormPhase* FormPhase = nullptr;
TFormDesign* FormDesign = nullptr;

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
        if (!FormPhase->WasShown() && !FormDesign->WasShown())
            return;
        ToolWindowSettings settings = LoadToolWindowSettings(IniPath());
        settings.phase = FormPhase->Place();
        settings.design = FormDesign->Place();
        if (FormDesign->WasShown()) {
            const TFormDesign::Remembered fields = FormDesign->RememberedFields();
            settings.designTarget = fields.target;
            settings.designQ = fields.q;
            settings.designK = fields.k;
            settings.designToleranceR = fields.toleranceR;
            settings.designToleranceC = fields.toleranceC;
            settings.designSeries = fields.series;
        }
        SaveToolWindowSettings(IniPath(), settings);
    }
};

}  // namespace

void CreateToolWindows()
{
    FormPhase = new TFormPhase;
    FormPhase->SetOpener(FormMain);
    FormDesign = new TFormDesign;
    FormDesign->SetOpener(FormMain);
    const ToolWindowSettings settings = LoadToolWindowSettings(IniPath());
    FormPhase->SetStoredPlace(settings.phase);
    FormDesign->SetStoredPlace(settings.design);
    FormDesign->RestoreFields({settings.designTarget, settings.designQ, settings.designK, settings.designToleranceR,
                               settings.designToleranceC, settings.designSeries});
    FormMain->installEventFilter(new SettingsOnClose(FormPhase));

    // Closing the main window ends the program, whatever else is open.
    for (QWidget* tool : {static_cast<QWidget*>(FormDataIn), static_cast<QWidget*>(FormEdit),
                          static_cast<QWidget*>(FormPhase), static_cast<QWidget*>(FormDesign)})
        tool->setAttribute(Qt::WA_QuitOnClose, false);

    ElementEditor->Connect(&TElementEditor::cascadeShown, FormMain, &TFormMain::ApplyRange);
    // A fault while the chart follows is reported here, once; the main window's handler goes on.
    QObject::connect(FormMain, &TFormMain::plotRedrawn, FormPhase,
                     [](bool curve) { Guarded([curve] { FormPhase->PlotRedrawn(curve); }); });

    QObject::connect(FormMain->Em1, &QAction::triggered, FormEdit, [] { Guarded([] { FormEdit->ShowList(); }); });
    QObject::connect(FormMain->Gm1, &QAction::triggered, FormPhase, [] { Guarded([] { FormPhase->ShowWindow(); }); });
    QObject::connect(FormMain->Dm1, &QAction::triggered, FormDesign, [] { Guarded([] { FormDesign->ShowWindow(); }); });

    // The design window works on the circuit selected in the main window and writes a chosen
    // candidate into its value fields, then computes as 計算実行 does.
    FormDesign->SetMainSource([] {
        MainCircuitState state;
        state.circuit = FormMain->CircuitIndex();
        for (int i = 0; i < FieldCount; ++i)
            state.texts[i] = FormMain->ValueField(i)->text().toStdU16String();
        return state;
    });
    FormDesign->SetApplyTarget([](const std::array<std::u16string, FieldCount>& texts) {
        for (int i = 0; i < FieldCount; ++i)
            if (!texts[i].empty())
                FormMain->ValueField(i)->setText(ToQString(texts[i]));
        FormMain->Button1Click();
    });
    QObject::connect(FormMain->ComboBox1, &QComboBox::currentIndexChanged, FormDesign,
                     [] { Guarded([] { FormDesign->CircuitChanged(); }); });
}

void DestroyToolWindows()
{
    delete FormDesign;
    delete FormPhase;
    FormDesign = nullptr;
    FormPhase = nullptr;
}

}  // namespace zemplo::ui
