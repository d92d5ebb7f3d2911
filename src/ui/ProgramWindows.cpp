#include "ProgramWindows.h"

#include <QAction>
#include <QEvent>

#include "CircuitWindow.h"
#include "DataIn.h"
#include "DesignWindow.h"
#include "Dialogs.h"
#include "Edit.h"
#include "ElementEditor.h"
#include "Main.h"
#include "PhaseWindow.h"
#include "Settings.h"

namespace zemplo::ui {

TProgramWindows::TProgramWindows(std::filesystem::path settingsFile)
    : settingsFile_(std::move(settingsFile)), editor_(std::make_unique<TElementEditor>())
{
    main_ = std::make_unique<TFormMain>(*editor_);
    SetApplicationMainWindow(main_.get());
    dataIn_ = std::make_unique<TFormDataIn>(*editor_);
    edit_ = std::make_unique<TFormEdit>(*editor_);
    // Each element window opens over the one it is reached from.
    edit_->SetOpener(main_.get());
    dataIn_->SetOpener(edit_.get());
    phase_ = std::make_unique<TFormPhase>();
    phase_->SetOpener(main_.get());
    phase_->SetKeepClear(main_->ImageGraph);
    design_ = std::make_unique<TFormDesign>();
    design_->SetOpener(main_.get());
    design_->SetKeepClear(main_->ImageGraph);
    circuit_ = std::make_unique<TFormCircuit>();
    circuit_->SetOpener(main_.get());
    circuit_->SetKeepClear(main_->ImageGraph);
    ConnectToolWindows();
}

TProgramWindows::~TProgramWindows()
{
    main_->removeEventFilter(this);
    circuit_.reset();
    design_.reset();
    phase_.reset();
    edit_.reset();
    dataIn_.reset();
    SetApplicationMainWindow(nullptr);
    main_.reset();
    editor_.reset();
}

void TProgramWindows::ConnectToolWindows()
{
    const ToolWindowSettings settings = LoadToolWindowSettings(settingsFile_);
    phase_->SetStoredPlace(settings.phase);
    phase_->RestoreStepShown(settings.phaseStep);
    design_->SetStoredPlace(settings.design);
    design_->RestoreFields({settings.designTarget, settings.designQ, settings.designK, settings.designGain,
                            settings.designToleranceR, settings.designToleranceC, settings.designSeriesR,
                            settings.designSeriesC, settings.designMinR, settings.designMaxR, settings.designMinC,
                            settings.designMaxC});
    circuit_->SetStoredPlace(settings.circuit);
    circuit_->RestoreFields({settings.circuitSeriesR, settings.circuitSeriesC, settings.circuitMinR,
                             settings.circuitMaxR, settings.circuitMinC, settings.circuitMaxC, settings.circuitGbw});
    main_->installEventFilter(this);

    // Closing the main window ends the program, whatever else is open.
    for (QWidget* tool : {static_cast<QWidget*>(dataIn_.get()), static_cast<QWidget*>(edit_.get()),
                          static_cast<QWidget*>(phase_.get()), static_cast<QWidget*>(design_.get()),
                          static_cast<QWidget*>(circuit_.get())})
        tool->setAttribute(Qt::WA_QuitOnClose, false);

    editor_->Connect(&TElementEditor::cascadeShown, main_.get(), &TFormMain::ApplyRange);
    // A fault while the chart follows is reported here, once; the main window's handler goes on.
    ConnectGuarded(main_.get(), &TFormMain::plotRedrawn, phase_.get(), &TFormPhase::PlotRedrawn);
    ConnectGuarded(main_.get(), &TFormMain::plotRedrawn, circuit_.get(), &TFormCircuit::PlotRedrawn);

    ConnectGuarded(main_->Em1, &QAction::triggered, edit_.get(), &TFormEdit::ShowList);
    ConnectGuarded(main_->Gm1, &QAction::triggered, phase_.get(), &TFormPhase::ShowWindow);
    ConnectGuarded(main_->Dm1, &QAction::triggered, design_.get(), &TFormDesign::ShowWindow);
    ConnectGuarded(main_->Rm1, &QAction::triggered, circuit_.get(), &TFormCircuit::ShowWindow);
    ConnectGuarded(edit_.get(), &TFormEdit::circuitRequested, circuit_.get(), &TFormCircuit::ShowWindow);

    // The design window works on the circuit selected in the main window; a candidate it
    // applies is written into the main window's value fields and computed as 計算実行 does.
    design_->SetMainSource([main = main_.get()] {
        MainCircuitState state;
        state.circuit = main->CircuitIndex();
        for (int i = 0; i < FieldCount; ++i)
            state.texts[i] = main->ValueField(i)->text().toStdU16String();
        return state;
    });
    ConnectGuarded(design_.get(), &TFormDesign::candidateApplied, main_.get(), &TFormMain::ApplyValues);
    ConnectGuarded(main_->ComboBox1, &QComboBox::currentIndexChanged, design_.get(), &TFormDesign::CircuitChanged);
}

bool TProgramWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched == main_.get()) {
        Guarded([this] { SaveToolWindows(); });
        design_->StopSearch();  // the program ends: nobody waits for its candidates
        circuit_->StopRealize();
    }
    return false;
}

// Saves the tool windows' section when the main window closes, once any of them has been
// used; a run that never opened one leaves the settings file as the main window writes it.
void TProgramWindows::SaveToolWindows() const
{
    if (!phase_->WasShown() && !design_->WasShown() && !circuit_->WasShown())
        return;
    ToolWindowSettings settings = LoadToolWindowSettings(settingsFile_);
    settings.phase = phase_->Place();
    settings.phaseStep = phase_->StepShown();
    settings.design = design_->Place();
    settings.circuit = circuit_->Place();
    if (circuit_->WasShown()) {
        const TFormCircuit::Remembered fields = circuit_->RememberedFields();
        settings.circuitSeriesR = fields.seriesR;
        settings.circuitSeriesC = fields.seriesC;
        settings.circuitMinR = fields.minR;
        settings.circuitMaxR = fields.maxR;
        settings.circuitMinC = fields.minC;
        settings.circuitMaxC = fields.maxC;
        settings.circuitGbw = fields.gbw;
    }
    if (design_->WasShown()) {
        const TFormDesign::Remembered fields = design_->RememberedFields();
        settings.designTarget = fields.target;
        settings.designQ = fields.q;
        settings.designK = fields.k;
        settings.designGain = fields.gain;
        settings.designToleranceR = fields.toleranceR;
        settings.designToleranceC = fields.toleranceC;
        settings.designSeriesR = fields.seriesR;
        settings.designSeriesC = fields.seriesC;
        settings.designMinR = fields.minR;
        settings.designMaxR = fields.maxR;
        settings.designMinC = fields.minC;
        settings.designMaxC = fields.maxC;
    }
    SaveToolWindowSettings(settingsFile_, settings);
}

}  // namespace zemplo::ui
