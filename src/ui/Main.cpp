/*
 * Runs the main window: the user picks a circuit, types its part values and gets results and a
 * plot. Button1Click parses the fields and passes them to Calculate, which reports back through
 * FieldSink into the result fields, the range fields and the plot. Drawing goes through DrawPlot,
 * which reads the range from the edit fields, so code that changes the range writes those fields
 * before it redraws. InputTexts remembers the inputs per circuit and is stored in the settings on
 * closing. Start-up order matters: controls first, then settings, then the circuit's display, and
 * arithmetic faults last.
 */
#include "Main.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>

#include "Application.h"
#include "Calculation.h"
#include "Capture.h"
#include "Circuits.h"
#include "Diagrams.h"
#include "Dialogs.h"
#include "ElementEditor.h"
#include "ElementTable.h"
#include "FileDialogs.h"
#include "FpFault.h"
#include "MainLayout.h"
#include "Navigation.h"
#include "Network.h"
#include "Notation.h"
#include "Plot.h"
#include "PlotImage.h"
#include "PlotMath.h"
#include "Presentation.h"
#include "QtCanvas.h"
#include "RealizeView.h"
#include "Settings.h"
#include "TextFile.h"
#include "Version.h"

namespace zemplo::ui {

TFormMain::TFormMain(TElementEditor& editor, QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    CreateControls();
    // Connected through the editor's own Connect, so a fault in the redraw returns to the editor
    // operation that announced the change.
    editor.Connect(&TElementEditor::tableChanged, this, &TFormMain::RedrawPlot);
    // The range is kept as field texts, not numbers, so going back restores exactly what was
    // typed.
    editor.Connect(&TElementEditor::backupTaken, this, [this] {
        rangeAtBackup_ = {EditSf->text(), EditEf->text(), EditMinL->text(), EditMaxL->text()};
    });
    editor.Connect(&TElementEditor::backupRestored, this, [this] {
        EditSf->setText(rangeAtBackup_[0]);
        EditEf->setText(rangeAtBackup_[1]);
        EditMinL->setText(rangeAtBackup_[2]);
        EditMaxL->setText(rangeAtBackup_[3]);
    });
    // Comes last because it measures, fills and draws on the controls created above.
    FormCreate();
}

void TFormMain::CreateControls()
{
    // A fixed single border with system menu and minimise box, no maximise box.
    SetFixedWindowStyle(true);
    setAcceptDrops(true);

    // The control pointers used in the rest of this function must be set once this returns.
    BuildMainWindowLayout(*this);

    // What the controls show from the plot and the circuit catalogue.
    ImageGraph->SetPicture(render::NewPlotImage());
    for (const CircuitInfo& circuit : Circuits)
        ComboBox1->addItem(ToQString(circuit.itemText));
    ComboBox1->setCurrentIndex(-1);  // no selection until the settings choose one
    // The index is captured by value, so each image keeps its own diagram number after the loop
    // has ended.
    for (int i = 0; i < DiagramCount; ++i)
        Images[i]->SetPictureSource([i] { return CircuitDiagram(i); });
    // The order must match the Field enumeration: the code below finds a field's control with
    // valueFields_[int(field)].
    valueFields_ = {LabeledEditR1, LabeledEditR2, LabeledEditR3, LabeledEditC1,
                    LabeledEditC2, LabeledEditC3, LabeledEditK};

    // Both groups share one event filter, which tells these four range fields from the value
    // fields by comparing pointers.
    for (QLineEdit* edit : {EditMaxL, EditMinL, EditEf, EditSf})
        edit->installEventFilter(this);
    for (TLabeledEdit* edit : {LabeledEditR1, LabeledEditR2, LabeledEditR3, LabeledEditC1,
                               LabeledEditC2, LabeledEditC3, LabeledEditK, LabeledEditH,
                               LabeledEditFaFo, LabeledEditQ, LabeledEditFn})
        edit->installEventFilter(this);

    // Qt emits activated for a choice by the user, not for setCurrentIndex, so code that selects a
    // circuit has to run ComboBox1Change itself, as FormCreate does.
    ConnectGuarded(ComboBox1, &QComboBox::activated, this, &TFormMain::ComboBox1Change);
    for (TBitBtn* button : BitBtnF)
        ConnectGuarded(button, &QToolButton::clicked, this, [this, button] { BitBtnF1Click(button); });
    for (TBitBtn* button : BitBtnL)
        ConnectGuarded(button, &QToolButton::clicked, this, [this, button] { BitBtnL1Click(button); });
    // Likewise clicked is not emitted by setChecked, so ticking the box from code does not redraw
    // the plot.
    ConnectGuarded(CheckBoxLog, &QCheckBox::clicked, this, &TFormMain::CheckBoxLogClick);
    ConnectGuarded(ImageGraph, &TImage::MouseEnter, this, &TFormMain::ImageGraphMouseEnter);
    ConnectGuarded(ImageGraph, &TImage::MouseLeave, this, &TFormMain::ImageGraphMouseLeave);
    ConnectGuarded(ImageGraph, &TImage::MouseMove, this, [this](QPoint p) { ImageGraphMouseMove(p.x(), p.y()); });
    ConnectGuarded(ImageGraph, &TImage::Click, this, &TFormMain::ImageGraphClick);
    ConnectGuarded(Button1, &QPushButton::clicked, this, &TFormMain::Button1Click);
    ConnectGuarded(ButtonExit, &QPushButton::clicked, this, &TFormMain::ButtonExitClick);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Cm1 = PopupMenu1->addAction(QString::fromUtf8("フォームをコピー(&C)"));
    Cm1->setObjectName(QStringLiteral("Cm1"));
    Pm1 = PopupMenu1->addAction(QString::fromUtf8("フォームを印刷(&P)"));
    Pm1->setObjectName(QStringLiteral("Pm1"));
    PopupMenu1->addSeparator();
    Em1 = PopupMenu1->addAction(QString::fromUtf8("素子一覧(&E)…"));
    Em1->setObjectName(QStringLiteral("Em1"));
    Gm1 = PopupMenu1->addAction(QString::fromUtf8("位相・群遅延(&G)…"));
    Gm1->setObjectName(QStringLiteral("Gm1"));
    Dm1 = PopupMenu1->addAction(QString::fromUtf8("定数設計(&D)…"));
    Dm1->setObjectName(QStringLiteral("Dm1"));
    Rm1 = PopupMenu1->addAction(QString::fromUtf8("回路実現(&R)…"));
    Rm1->setObjectName(QStringLiteral("Rm1"));
    Nm1 = PopupMenu1->addAction(QString::fromUtf8("ネットリストを保存(&N)…"));
    Nm1->setObjectName(QStringLiteral("Nm1"));
    ConnectGuarded(Cm1, &QAction::triggered, this, &TFormMain::Cm1Click);
    ConnectGuarded(Nm1, &QAction::triggered, this, &TFormMain::Nm1Click);
    ConnectGuarded(Pm1, &QAction::triggered, this, &TFormMain::Pm1Click);
}

void TFormMain::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
}

// The flag picks the action: true copies the window, false prints it (Pm1Click).
void TFormMain::Cm1Click() { CopyOrPrintWindow(this, true); }

// Exports the texts now in the fields, not the remembered InputTexts, so no calculation has to
// come first. The first unusable value stops the export with a message naming its field, before
// any file name is asked for.
void TFormMain::Nm1Click()
{
    const int index = CircuitIndex();
    if (index < 0 || index >= CircuitCount)
        return;
    const CircuitInfo& circuit = Circuits[index];
    CircuitValues parts;
    // NaN marks a part as not given; fields the circuit does not take as input, and a load left
    // out below, keep it.
    parts.fill(std::numeric_limits<double>::quiet_NaN());
    for (int i = 0; i < circuit.inputTextCount; ++i) {
        const Field field = circuit.remembered[i];
        const QString text = valueFields_[int(field)]->text();
        const double value = ParseValue(text.toStdU16String());
        // Each remembered field must also have an entry in the circuit's table, because the result
        // of Entry is used without a check.
        const bool load = circuit.Entry(field)->role == FieldRole::OptionalLoad;
        if (load && std::isnan(value))
            continue;  // an empty or infinite load is left out, as the calculation does
        // Written as a negated comparison so that NaN is refused too: NaN > 0.0 is false. Zero,
        // negative and infinite values also end here, and so does a load of 0, since only a NaN
        // load was skipped above.
        if (!(value > 0.0) || !std::isfinite(value)) {
            ShowMessageAt(QString::fromStdU16String(std::u16string(FieldLabel(field))) + QString::fromUtf8(" の値「") +
                              text.trimmed() + QString::fromUtf8("」では回路を書き出せません。"),
                          MsgDlgType::Warning, MsgDlgBtn::OK, 0, this);
            return;
        }
        parts[int(field)] = value;
    }
    // The loop read only the typed inputs; the derived parts are computed from them here because
    // their fields may still show "--".
    if (circuit.twinT)
        parts = TwinTParts(parts);
    const std::string text =
        CircuitSpice(circuit.id, parts, 0.0, PlotState.FreqMin, PlotState.FreqMax);
    const FileDialogAnswer answer = AskFileName({FileDialogRequest::Save, this, QString::fromUtf8("ネットリストを保存"),
                                                 QStringLiteral("circuit.cir"),
                                                 {QString::fromUtf8("SPICE ネットリスト (*.cir)")}, {}});
    if (answer.file.isEmpty())
        return;
    QString path = answer.file;
    // Only a name without any suffix is extended: "amp" becomes "amp.cir", while "amp.txt" and
    // "amp.v2" stay as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".cir");
    // An error code converts to true when it holds a failure, so the message appears only then.
    // The UTF-16 path keeps names with non-ASCII characters intact.
    if (const std::error_code error = WriteFileAtomically(std::filesystem::path(path.toStdU16String()), text))
        ShowMessageAt(QDir::toNativeSeparators(path) + QString::fromUtf8("\nファイルに保存できません（") +
                          QString::fromLocal8Bit(error.message().c_str()) + QStringLiteral("）。"),
                      MsgDlgType::Error, MsgDlgBtn::OK, 0, this);
}
void TFormMain::Pm1Click() { CopyOrPrintWindow(this, false); }

void TFormMain::FormCreate()
{
    setWindowTitle(QStringLiteral("Zemplo Ver") + QString::fromStdString(VersionText()));

    // The client size follows from the Exit button, the bottom-right control.
    const QRect exit = ButtonExit->geometry();
    // With the button at left 400 and 75 wide, the client width is 400 + 75 + 11 = 486; moving the
    // button in the layout therefore resizes the window.
    setFixedSize(exit.left() + exit.width() + 11, exit.top() + exit.height() + 10);

    PlotState.ResultInvalid = true;
    ResetPlot();

    const QRect graph = ImageGraph->geometry();
    // Centres the label under the graph: for a graph at left 10, width 400, and a label 100 wide,
    // x is 10 + 200 - 50 = 160.
    LabelFreq->move(graph.left() + graph.width() / 2 - LabelFreq->width() / 2,
                    graph.top() + graph.height() + 3);

    LoadSettings();
    // Runs whether or not settings were loaded. Without them no circuit is selected, and this
    // leaves an empty plot with no diagram.
    ComboBox1Change();

    // From here on an invalid operation, a division by zero or an overflow is an error.
    SetArithmeticFaults(true);
}

void TFormMain::FormActivate()
{
    setAcceptDrops(true);
    // Runs on every activation, so coming back to the window takes the focus away from the field
    // that had it.
    ButtonExit->setFocus(Qt::ActiveWindowFocusReason);
}

void TFormMain::FormClose() { SaveSettings(); }

bool TFormMain::LoadSettings()
{
    const std::optional<StoredSettings> stored = LoadSettingsFile(IniPath(), CheckBoxRev->isChecked());
    if (!stored)
        return false;  // the file could not even be created: apply nothing
    CheckBoxRev->setChecked(stored->reverse);
    // Copies as many texts as the settings hold, so InputTexts must have room for all of them.
    std::copy(stored->inputTexts.begin(), stored->inputTexts.end(), InputTexts.begin());
    // Selecting by program fills nothing; the caller runs ComboBox1Change next.
    const bool known = stored->itemIndex >= 0 && stored->itemIndex < CircuitCount;
    // An index outside the catalogue, from a damaged or foreign settings file, becomes "no
    // selection" instead of reaching the table lookups.
    ComboBox1->setCurrentIndex(known ? stored->itemIndex : -1);

    // Remembered so that FrameKnown can repeat the placement; it stays unset when no settings were
    // loaded.
    storedPlace_ = {stored->top, stored->left};
    PlaceFrom(stored->top, stored->left);
    return true;
}

void TFormMain::FrameKnown()
{
    // Placed before the window had a frame, with its inner size: now the real outer size
    // (title bar and border) decides how it is centred or kept on screen.
    if (storedPlace_)
        PlaceFrom(storedPlace_->first, storedPlace_->second);
}

void TFormMain::SaveSettings()
{
    StoredSettings settings;
    settings.reverse = CheckBoxRev->isChecked();
    // These are the texts of the last successful calculation for each circuit; values typed since
    // then and not calculated are not stored.
    std::copy(InputTexts.begin(), InputTexts.end(), settings.inputTexts.begin());
    settings.itemIndex = ComboBox1->currentIndex();
    // The frame's top-left, whatever state the window manager left the window in.
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // geometry() leaves out the frame, so its margins are taken off: a client top of 131 under a
    // 31-pixel title bar is stored as 100. Before a native window exists the margins are zero.
    settings.top = geometry().top() - margins.top();
    settings.left = geometry().left() - margins.left();
    SaveSettingsFile(IniPath(), settings);
}

void TFormMain::ButtonExitClick() { close(); }

int TFormMain::ShowInvalidInput()
{
    return ShowMessageAt(ToQString(InvalidInputMessage), MsgDlgType::Error,
                         MsgDlgBtn::OK, 0, this);
}

// Rebuilds the window for the selected circuit: it first clears everything the previous one left,
// then shows the fields, remembered texts and diagram of the new one. No calculation is run, so
// the results stay empty until Button1Click.
void TFormMain::ComboBox1Change()
{
    PlotState.ResultInvalid = true;
    ResetPlot();
    for (TImage* image : Images)
        image->hide();
    LabeledEditQ->hide();
    LabeledEditFn->hide();
    LabeledEditK->hide();
    for (TLabeledEdit* result : {LabeledEditH, LabeledEditFaFo, LabeledEditQ, LabeledEditFn})
        result->clear();
    // The previous circuit may have locked these as derived fields; unlock them before the new
    // circuit's roles are applied.
    for (TLabeledEdit* field : {LabeledEditR2, LabeledEditR3, LabeledEditC2, LabeledEditC3})
        field->setReadOnly(false);

    // Without a selection there is no row, and the window stays in the cleared state reached so
    // far.
    const CircuitInfo* row = CircuitAt(CircuitIndex());
    if (!row)
        return;
    const CircuitInfo& circuit = *row;

    for (int field = 0; field < FieldCount; ++field) {
        const bool shown = circuit.Shows(Field(field));
        // K was already hidden above and is only ever switched on here; the other fields are
        // switched both ways.
        if (Field(field) != Field::K || shown)
            valueFields_[field]->setVisible(shown);
    }
    // InputTexts is one flat array in which each circuit owns a run of entries: with
    // firstInputText 5, remembered[2] is filled from entry 7. Button1Click writes back with the
    // same indexing.
    for (int i = 0; i < circuit.inputTextCount; ++i)
        valueFields_[int(circuit.remembered[i])]->setText(
            ToQString(InputTexts[circuit.firstInputText + i]));
    for (int i = 0; i < circuit.shownCount; ++i) {
        // Derived values are results, so they are locked against typing and show a placeholder
        // until ShowDerived fills them.
        if (circuit.shown[i].role == FieldRole::Derived) {
            TLabeledEdit* derived = valueFields_[int(circuit.shown[i].field)];
            derived->setText(QStringLiteral("--"));
            derived->setReadOnly(true);
        }
    }
    // Images must be ordered by circuit id, since the id is used directly as the index.
    Images[int(circuit.id)]->show();
    LabeledEditQ->setVisible(circuit.secondOrder);
    LabeledEditFn->setVisible(circuit.twinT);
    LabeledEditFaFo->EditLabel()->setText(ToQString(circuit.FrequencyLabel()));
}

void TFormMain::ShowResult(TLabeledEdit* field, double value)
{
    field->setText(QString::fromStdString(ResultText(value)));
}

// Shows one calculation in the window's fields and plot.
class TFormMain::FieldSink : public CalculationSink {
public:
    explicit FieldSink(TFormMain& form) : form_(form) {}
    void ShowDerived(const TwinTComponents& parts) override
    {
        form_.ShowResult(form_.LabeledEditR2, parts.R2);
        form_.ShowResult(form_.LabeledEditR3, parts.R3);
        form_.ShowResult(form_.LabeledEditC2, parts.C2);
        form_.ShowResult(form_.LabeledEditC3, parts.C3);
    }
    void ShowQ(double q) override { form_.ShowResult(form_.LabeledEditQ, q); }
    void ShowFn(double fn) override { form_.ShowResult(form_.LabeledEditFn, fn); }
    void ShowInvalid(bool twinT) override
    {
        // Only for a twin-T are these four fields results; in other circuits they hold the user's
        // own input, which has to survive for correction.
        if (twinT) {
            for (TLabeledEdit* derived : {form_.LabeledEditR2, form_.LabeledEditR3,
                                          form_.LabeledEditC2, form_.LabeledEditC3})
                derived->clear();
        }
        form_.ResetPlot();
        for (TLabeledEdit* field : {form_.LabeledEditH, form_.LabeledEditFaFo, form_.LabeledEditQ,
                                    form_.LabeledEditFn})
            field->clear();
        // The message comes last, so the old curve and results are already gone while it is on
        // show.
        form_.ShowInvalidInput();
    }
    void ShowMain(double h, double f) override
    {
        form_.ShowResult(form_.LabeledEditH, h);
        form_.ShowResult(form_.LabeledEditFaFo, f);
    }
    void ApplyRange(const PlotRange& range) override
    {
        // The range fields are the plot's single source of truth: write them, then redraw.
        const RangeFieldTexts texts = RangeTexts(range);
        form_.EditSf->setText(QString::fromStdString(texts.freqMin));
        form_.EditEf->setText(QString::fromStdString(texts.freqMax));
        form_.EditMinL->setText(QString::fromStdString(texts.levelMin));
        form_.EditMaxL->setText(QString::fromStdString(texts.levelMax));
        form_.RedrawPlot();
    }

private:
    TFormMain& form_;
};

// Borrows a temporary sink so that a range from outside takes the same path as one from a
// calculation.
void TFormMain::ApplyRange(const PlotRange& range) { FieldSink(*this).ApplyRange(range); }

// Fills the fields of the circuit already selected, with texts in Field order, and calculates as
// if the button had been pressed. An empty text leaves its field unchanged rather than clearing
// it.
void TFormMain::ApplyValues(const std::array<std::u16string, FieldCount>& texts)
{
    for (int i = 0; i < FieldCount; ++i)
        if (!texts[i].empty())
            ValueField(i)->setText(ToQString(texts[i]));
    Button1Click();
}

void TFormMain::Button1Click()
{
    const int index = CircuitIndex();
    const CircuitInfo* row = CircuitAt(index);
    CircuitValues values;
    // Fields the circuit does not show stay NaN, so leftovers in hidden controls cannot enter the
    // calculation.
    values.fill(std::numeric_limits<double>::quiet_NaN());
    if (row) {
        for (int i = 0; i < row->shownCount; ++i) {
            const int field = int(row->shown[i].field);
            values[field] = ParseValue(valueFields_[field]->text().toStdU16String());
        }
    }
    FieldSink sink(*this);
    // On failure InputTexts is left alone, so selecting the circuit again brings back its last
    // good values. Calculate must also return false when there is no row, because the row is
    // dereferenced below.
    if (!Calculate(index, values, sink))
        return;
    // Only a successful calculation makes the typed texts the remembered ones.
    const CircuitInfo& circuit = *row;
    for (int i = 0; i < circuit.inputTextCount; ++i)
        InputTexts[circuit.firstInputText + i] =
            valueFields_[int(circuit.remembered[i])]->text().toStdU16String();
}

// Runs one drawing function over the graph's picture with the range now in the fields. Shared by
// ResetPlot and RedrawPlot, which differ only in what they draw and in the curve flag.
template <class Draw>
void TFormMain::DrawPlot(Draw&& draw)
{
    const std::u16string levelMin = EditMinL->text().toStdU16String();
    const std::u16string levelMax = EditMaxL->text().toStdU16String();
    const std::u16string freqMin = EditSf->text().toStdU16String();
    const std::u16string freqMax = EditEf->text().toStdU16String();
    const PlotRangeTexts ranges{levelMin, levelMax, freqMin, freqMax, CheckBoxLog->isChecked()};
    // The drawing code only sets this flag. A message box runs its own event loop, which could
    // repaint the image while the canvas is still drawing on it, so it waits until the canvas is
    // gone.
    bool warned = false;
    const auto showWarning = [&] {
        if (warned)
            ShowMessageAt(ToQString(ZeroFrequencyMessage),
                          MsgDlgType::Error, MsgDlgBtn::OK, 0, this);
    };
    try {
        {
            // The inner block ends the canvas's life before the picture is shown again.
            render::QtCanvas canvas(ImageGraph->Picture(), ImageGraph->font());
            draw(canvas, ranges, [&] { warned = true; });
        }
        ImageGraph->update();
    } catch (...) {
        // What was drawn before a fault stays; the warning still precedes the fault report.
        ImageGraph->update();
        showWarning();
        throw;
    }
    showWarning();
}

void TFormMain::ResetPlot()
{
    // The zemplo:: prefix is needed: inside the class the bare name would find this member
    // function instead of the free one.
    DrawPlot([](Canvas& canvas, const PlotRangeTexts& ranges, const ZeroFrequencyWarning& warn) {
        zemplo::ResetPlot(canvas, ranges, warn);
    });
    plotHasCurve_ = false;
    emit plotRedrawn(false);
}

void TFormMain::RedrawPlot()
{
    DrawPlot([](Canvas& canvas, const PlotRangeTexts& ranges, const ZeroFrequencyWarning& warn) {
        zemplo::RedrawPlot(canvas, ranges, warn);
    });
    // Reached only when the drawing did not fault; after a fault the flag keeps its old value and
    // plotRedrawn is not emitted.
    plotHasCurve_ = true;
    emit plotRedrawn(true);
}

bool TFormMain::LabeledEditR1KeyPress(int key)
{
    // Enter does nothing in these fields (and must not beep or trigger a default button).
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool TFormMain::EditMaxLKeyDown(int key) { return MoveFocus(key); }

bool TFormMain::EditSfKeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    RedrawPlot();  // Enter makes the typed range current
    return true;
}

void TFormMain::WriteBounds(QLineEdit* upper, const std::string& upperText, QLineEdit* lower,
                            const std::string& lowerText)
{
    // A range with a bound that does not read (text typed into the field) has nowhere to move:
    // the fields keep what the user typed rather than asterisks.
    if (upperText.find('*') != std::string::npos || lowerText.find('*') != std::string::npos)
        return;
    upper->setText(QString::fromStdString(upperText));
    lower->setText(QString::fromStdString(lowerText));
}

void TFormMain::BitBtnF1Click(const TBitBtn* sender)
{
    // The reverse box is read at each click, so changing it takes effect at once without touching
    // the buttons' tags.
    const FrequencyRange range = FrequencyButton(DirectionCode(sender->Tag(), CheckBoxRev->isChecked()));
    WriteBounds(EditEf, RangeBoundText(range.max), EditSf, RangeBoundText(range.min));
    // Also runs when WriteBounds refused the new texts; the plot is then redrawn from what the
    // user typed.
    RedrawPlot();
}

void TFormMain::BitBtnL1Click(const TBitBtn* sender)
{
    const LevelRange range = LevelButton(DirectionCode(sender->Tag(), CheckBoxRev->isChecked()));
    WriteBounds(EditMaxL, LevelBoundText(range.max), EditMinL, LevelBoundText(range.min));
    RedrawPlot();
}

void TFormMain::CheckBoxLogClick()
{
    // A logarithmic axis has no place for zero or negative frequencies, so the lower bound moves
    // to 1. The field must change along with the state, because the redraw reads the field.
    // Unticking the box does not bring the old bound back.
    if (CheckBoxLog->isChecked() && PlotState.FreqMin <= 0.0) {
        PlotState.FreqMin = 1.0;
        EditSf->setText(QStringLiteral("1.0"));
    }
    RedrawPlot();
}

void TFormMain::ImageGraphMouseEnter() { ImageGraph->setCursor(Qt::CrossCursor); }

void TFormMain::ImageGraphMouseLeave()
{
    ImageGraph->unsetCursor();
    {
        render::QtCanvas canvas(ImageGraph->Picture(), ImageGraph->font());
        EraseCrossHair(canvas);
    }
    ImageGraph->update();
    LabelFreq->clear();
}

bool TFormMain::FaultedRange::operator==(const FaultedRange& other) const
{
    // Compares the bytes rather than the numbers, because NaN == NaN is false: a range with a NaN
    // bound would never match itself, and its fault would be reported again on every mouse move.
    return std::memcmp(bounds.data(), other.bounds.data(), sizeof bounds) == 0 && logScale == other.logScale;
}

void TFormMain::ImageGraphMouseMove(int x, int y)
{
    TPlotState& s = PlotState;
    // Stored before the early return below, because ImageGraphClick needs the position even when
    // there is no curve to read.
    s.MouseX = x;
    s.MouseY = y;
    ImageGraph->setCursor(InRightStrip(x, y, ImageGraph->width()) ? Qt::ArrowCursor : Qt::CrossCursor);
    // The readout depends on x alone, so a purely vertical move has nothing to redraw.
    if (ElementCount() <= 0 || x == s.CursorX || s.ReadoutBusy)
        return;

    const FaultedRange range{{s.FreqMin, s.FreqMax, s.LevelMin, s.LevelMax}, s.LogScale};
    try {
        {
            render::QtCanvas canvas(ImageGraph->Picture(), ImageGraph->font());
            MoveCrossHair(canvas, x, [this](const std::string& text) { LabelFreq->setText(QString::fromStdString(text)); });
        }
        ImageGraph->update();
        // A readout that succeeds forgets the reported fault, so a later one is reported again
        // even for the same range.
        readoutFaultRange_.reset();
    } catch (const ArithmeticFault&) {
        ImageGraph->update();
        // An empty optional never equals a range, so the first fault falls through and is
        // reported. A second at the same four bounds and scale stops here, which avoids one
        // message per mouse move.
        if (readoutFaultRange_ == range)
            return;  // already reported for this range
        readoutFaultRange_ = range;
        throw;
    }
}

void TFormMain::ImageGraphClick()
{
    // The click signal is handled without coordinates, so the position of the last mouse move
    // decides; clicks outside the strip do nothing.
    if (InRightStrip(PlotState.MouseX, PlotState.MouseY, ImageGraph->width()))
        RedrawPlot();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Declared outside the guarded code so that the filter still has an answer if that code ends
    // early; true keeps the key from the edit field.
    bool handled = false;
    Guarded([&] {
        if (watched == EditMaxL || watched == EditMinL || watched == EditEf || watched == EditSf) {
            // Enter moves the focus on and also redraws: both happen, the move first.
            handled = EditMaxLKeyDown(key);
            // The call must stand on the left of ||: the other way round, a handled focus move
            // would short-circuit it and Enter would no longer redraw.
            handled = EditSfKeyPress(key) || handled;
        }
        else
            handled = LabeledEditR1KeyPress(key);
    });
    return handled;
}

void TFormMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The event arrives both when the window gains and when it loses activation; only the gain
    // counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Guarded([this] { FormActivate(); });
}

// The Exit button gets here too, through close(), so settings are saved the same way however the
// window is closed.
void TFormMain::closeEvent(QCloseEvent* event)
{
    Guarded([this] { FormClose(); });
    event->accept();
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();  // files are accepted and nothing is done with them
}

}  // namespace zemplo::ui
