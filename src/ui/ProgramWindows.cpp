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
#include "ToolForm.h"

namespace zemplo::ui {

TProgramWindows::TProgramWindows(std::filesystem::path settingsFile)
    : settingsFile_(std::move(settingsFile)), editor_(std::make_unique<TElementEditor>())
{
    main_ = std::make_unique<TFormMain>(*editor_);
    SetApplicationMainWindow(main_.get());
    stored_ = LoadToolWindowSettings(settingsFile_);
    ConnectWindows();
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

void TProgramWindows::PrepareToolWindow(TToolForm& tool, const WindowPlace& place) const
{
    tool.SetOpener(main_.get());
    tool.SetKeepClear(main_->ImageGraph);
    tool.SetStoredPlace(place);
    tool.setAttribute(Qt::WA_QuitOnClose, false);  // closing the main window ends the program
}

// The list and entry windows show the editor's state, which lives on without them: the list
// loads itself from ElementTable each time it opens, and the entry window is reached only from
// the list. So both are made together when the list is first asked for.
TFormEdit& TProgramWindows::Edit() const
{
    if (!edit_) {
        dataIn_ = std::make_unique<TFormDataIn>(*editor_);
        edit_ = std::make_unique<TFormEdit>(*editor_);
        // Each element window opens over the one it is reached from; closing either leaves
        // the program running.
        edit_->SetOpener(main_.get());
        dataIn_->SetOpener(edit_.get());
        for (QWidget* window : {static_cast<QWidget*>(dataIn_.get()), static_cast<QWidget*>(edit_.get())})
            window->setAttribute(Qt::WA_QuitOnClose, false);
        ConnectGuarded(edit_.get(), &TFormEdit::circuitRequested, this, [this] { Circuit().ShowWindow(); });
    }
    return *edit_;
}

TFormDataIn& TProgramWindows::DataIn() const
{
    Edit();
    return *dataIn_;
}

TFormPhase& TProgramWindows::Phase() const
{
    if (!phase_) {
        phase_ = std::make_unique<TFormPhase>();
        PrepareToolWindow(*phase_, stored_.phase);
        phase_->RestoreStepShown(stored_.phaseStep);
        // It follows the main window's plot from the one shown now.
        phase_->PlotRedrawn(main_->PlotHasCurve());
        ConnectGuarded(main_.get(), &TFormMain::plotRedrawn, phase_.get(), &TFormPhase::PlotRedrawn);
    }
    return *phase_;
}

TFormDesign& TProgramWindows::Design() const
{
    if (!design_) {
        design_ = std::make_unique<TFormDesign>();
        PrepareToolWindow(*design_, stored_.design);
        design_->RestoreFields({stored_.designTarget, stored_.designQ, stored_.designK, stored_.designGain,
                                stored_.designToleranceR, stored_.designToleranceC, stored_.designSeriesR,
                                stored_.designSeriesC, stored_.designMinR, stored_.designMaxR, stored_.designMinC,
                                stored_.designMaxC});
        // It works on the circuit selected in the main window; a candidate it applies is
        // written into the main window's value fields and computed as 計算実行 does.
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
    return *design_;
}

TFormCircuit& TProgramWindows::Circuit() const
{
    if (!circuit_) {
        circuit_ = std::make_unique<TFormCircuit>();
        PrepareToolWindow(*circuit_, stored_.circuit);
        circuit_->RestoreFields({stored_.circuitSeriesR, stored_.circuitSeriesC, stored_.circuitMinR,
                                 stored_.circuitMaxR, stored_.circuitMinC, stored_.circuitMaxC, stored_.circuitGbw});
        circuit_->PlotRedrawn(main_->PlotHasCurve());
        ConnectGuarded(main_.get(), &TFormMain::plotRedrawn, circuit_.get(), &TFormCircuit::PlotRedrawn);
    }
    return *circuit_;
}

void TProgramWindows::ConnectWindows()
{
    main_->installEventFilter(this);
    editor_->Connect(&TElementEditor::cascadeShown, main_.get(), &TFormMain::ApplyRange);
    ConnectGuarded(main_->Em1, &QAction::triggered, this, [this] { Edit().ShowList(); });
    // A fault while a tool window follows is reported here, once; the main window's handler goes on.
    ConnectGuarded(main_->Gm1, &QAction::triggered, this, [this] { Phase().ShowWindow(); });
    ConnectGuarded(main_->Dm1, &QAction::triggered, this, [this] { Design().ShowWindow(); });
    ConnectGuarded(main_->Rm1, &QAction::triggered, this, [this] { Circuit().ShowWindow(); });
}

bool TProgramWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched == main_.get()) {
        Guarded([this] { SaveToolWindows(); });
        // The program ends: nobody waits for candidates or parts.
        if (design_)
            design_->StopSearch();
        if (circuit_)
            circuit_->StopRealize();
    }
    return false;
}

// Saves the tool windows' section when the main window closes, once any of them has been
// used; a run that never opened one leaves the settings file as the main window writes it.
void TProgramWindows::SaveToolWindows() const
{
    const auto shown = [](const auto& tool) { return tool && tool->WasShown(); };
    if (!shown(phase_) && !shown(design_) && !shown(circuit_))
        return;
    ToolWindowSettings settings = LoadToolWindowSettings(settingsFile_);
    // A window never made keeps its place as the file holds it.
    if (phase_) {
        settings.phase = phase_->Place();
        settings.phaseStep = phase_->StepShown();
    }
    if (design_)
        settings.design = design_->Place();
    if (circuit_)
        settings.circuit = circuit_->Place();
    if (shown(circuit_)) {
        const TFormCircuit::Remembered fields = circuit_->RememberedFields();
        settings.circuitSeriesR = fields.seriesR;
        settings.circuitSeriesC = fields.seriesC;
        settings.circuitMinR = fields.minR;
        settings.circuitMaxR = fields.maxR;
        settings.circuitMinC = fields.minC;
        settings.circuitMaxC = fields.maxC;
        settings.circuitGbw = fields.gbw;
    }
    if (shown(design_)) {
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
