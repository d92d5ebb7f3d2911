/*
 * Searches standard series for the part values that bring the main window's circuit closest to the
 * typed targets, then lists, plots and applies what it found. StartSearch turns the fields into a
 * request and runs it on a worker thread; the outcome returns to FinishSearch on the window's
 * thread, which fills the table and selects its first row, and the selection drives the plot and
 * the apply button. request_, fields_ and tolerances_ stay as they were when the search began, so
 * candidates are drawn and applied with the targets they were found for, whatever is typed later.
 * The worker reaches back into the window through cancel_ and progress_, while searching_ is the
 * window's own mark that lets one search run at a time.
 */
#include "DesignWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Dialogs.h"
#include "Format.h"
#include "FpFault.h"
#include "PainterCanvas.h"
#include "PlotImage.h"

namespace zemplo::ui {

namespace {

constexpr int CandidateCount = 10;
// The range counts both of its ends: 2 x 120 steps need 241 points.
constexpr int PlotPoints = 241;  // two decades, 120 points a decade

}  // namespace

TDesignPlotView::TDesignPlotView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlotView"));
    // Qt then does not erase the background first, so each paint has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(250, 160);  // the key and the level axis's unit side by side
}

void TDesignPlotView::SetCurves(DesignCurves curves)
{
    curves_ = std::move(curves);
    // update() only schedules a paint, so new curves and a new mode set in one go are painted
    // once.
    update();
}

void TDesignPlotView::SetMode(DesignChartMode mode)
{
    mode_ = mode;
    update();
}

// Not tied to the screen: any VectorCanvas gets the chart at the widget's present size, and
// paintEvent is just one caller.
void TDesignPlotView::Draw(VectorCanvas& canvas) const { DrawDesignChart(canvas, curves_, width(), height(), mode_); }

void TDesignPlotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    render::PainterCanvas canvas(painter, font());
    Draw(canvas);
}

TFormDesign::TFormDesign(QWidget* parent) : TToolForm(parent)
{
    setObjectName(QStringLiteral("FormDesign"));
    setWindowTitle(QString::fromUtf8("定数設計"));
    setFont(render::WindowFont());

    LabelCircuit = new QLabel(this);
    LabelCircuit->setObjectName(QStringLiteral("LabelCircuit"));
    LabelTarget = new QLabel(this);
    EditTarget = MakeToolEdit(this, "EditTarget", "目標の周波数（Hz）。Enter で探索");
    LabelQ = new QLabel(QStringLiteral("Q"), this);
    EditQ = MakeToolEdit(this, "EditQ", "目標の Q（空: Q は問わない）。Enter で探索");
    LabelK = new QLabel(QStringLiteral("k"), this);
    EditK = MakeToolEdit(this, "EditK", "ツインT の k（空: 1）。Enter で探索");
    LabelGain = new QLabel(QStringLiteral("H"), this);
    EditGain = MakeToolEdit(this, "EditGain", "目標の fo での利得 H（倍）。空: 届く最大。Enter で探索");
    // A default-made DesignFields supplies the first series and limits, so the window holds no
    // second set of defaults.
    const DesignFields defaults;
    ComboSeriesR = MakeSeriesBox(this, "ComboSeriesR", defaults.resistorSeries);
    EditMinR = MakeToolEdit(this, "EditMinR", "抵抗の下限（Ω）", defaults.resistorMin);
    EditMaxR = MakeToolEdit(this, "EditMaxR", "抵抗の上限（Ω）", defaults.resistorMax);
    EditToleranceR = MakeToolEdit(this, "EditToleranceR", "抵抗の許容差（%）。空: なし");
    ComboSeriesC = MakeSeriesBox(this, "ComboSeriesC", defaults.capacitorSeries);
    EditMinC = MakeToolEdit(this, "EditMinC", "コンデンサの下限（F）", defaults.capacitorMin);
    EditMaxC = MakeToolEdit(this, "EditMaxC", "コンデンサの上限（F）", defaults.capacitorMax);
    EditToleranceC = MakeToolEdit(this, "EditToleranceC", "コンデンサの許容差（%）。空: なし");
    ButtonSearch = MakeButton(this, "ButtonSearch", SearchText, "系列の値から目標に最も近い組み合わせを探す（探索中は中止）");

    // Targets on the first row (k and H share a place: no circuit takes both), then a row
    // for each kind of part: its series, the window its values come from, its tolerance.
    auto* targets = new QGridLayout;
    targets->addWidget(LabelTarget, 0, 0);
    targets->addWidget(EditTarget, 0, 1);
    targets->addWidget(LabelQ, 0, 2);
    targets->addWidget(EditQ, 0, 3);
    targets->addWidget(LabelK, 0, 4);
    targets->addWidget(EditK, 0, 5);
    targets->addWidget(LabelGain, 0, 4);
    targets->addWidget(EditGain, 0, 5);
    const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    targets->addWidget(label("R 系列"), 1, 0);
    targets->addWidget(ComboSeriesR, 1, 1);
    targets->addWidget(label("下限"), 1, 2);
    targets->addWidget(EditMinR, 1, 3);
    targets->addWidget(label("上限"), 1, 4);
    targets->addWidget(EditMaxR, 1, 5);
    targets->addWidget(label("許容差 R (%)"), 1, 6);
    targets->addWidget(EditToleranceR, 1, 7);
    targets->addWidget(label("C 系列"), 2, 0);
    targets->addWidget(ComboSeriesC, 2, 1);
    targets->addWidget(label("下限"), 2, 2);
    targets->addWidget(EditMinC, 2, 3);
    targets->addWidget(label("上限"), 2, 4);
    targets->addWidget(EditMaxC, 2, 5);
    targets->addWidget(label("許容差 C (%)"), 2, 6);
    targets->addWidget(EditToleranceC, 2, 7);
    // Spans the three rows of targets, R and C in a column of its own.
    targets->addWidget(ButtonSearch, 0, 8, 3, 1);

    auto* fixedBox = new QGroupBox(QString::fromUtf8("主ウィンドウの値で固定する部品"), this);
    auto* fixedRow = new QHBoxLayout(fixedBox);
    // k is a number and not a part, so it gets no box. Its place in CheckFix stays empty, which is
    // why the loops over the array test each entry before using it.
    for (int i = 0; i < FieldCount; ++i) {
        if (Field(i) == Field::K)
            continue;
        const QString label = ToQString(FieldLabel(Field(i)));
        CheckFix[i] = new QCheckBox(label, fixedBox);
        CheckFix[i]->setObjectName(QStringLiteral("CheckFix") + label);
        fixedRow->addWidget(CheckFix[i]);
    }
    fixedRow->addStretch(1);

    TableCandidates = new QTableWidget(this);
    TableCandidates->setObjectName(QStringLiteral("TableCandidates"));
    TableCandidates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableCandidates->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableCandidates->setSelectionMode(QAbstractItemView::SingleSelection);
    TableCandidates->verticalHeader()->setDefaultSectionSize(18);
    TableCandidates->horizontalHeader()->setMinimumSectionSize(36);
    PlotView = new TDesignPlotView(this);
    CheckDeviation = new QCheckBox(QString::fromUtf8("理想との差 (dB) で表示"), this);
    CheckDeviation->setObjectName(QStringLiteral("CheckDeviation"));
    CheckDeviation->setToolTip(QString::fromUtf8("実装と許容差の幅を、理想の特性からのずれ（dB）で描く"));

    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setWordWrap(true);  // 適用 of a twin-T says two sentences
    ProgressSearch = new QProgressBar(this);
    ProgressSearch->setObjectName(QStringLiteral("ProgressSearch"));
    ProgressSearch->setRange(0, 0);  // busy: an exact search cannot tell how far it is
    ProgressSearch->setTextVisible(false);
    ProgressSearch->setMaximumWidth(120);
    ProgressSearch->hide();
    ButtonApply = MakeButton(this, "ButtonApply", "適用(&A)", "選んだ候補の値を主ウィンドウに書き、計算実行する");
    ButtonClose = MakeButton(this, "ButtonClose", "閉じる", "このウィンドウを閉じる（Esc）");

    auto* plotColumn = new QVBoxLayout;
    plotColumn->addWidget(PlotView, 1);
    plotColumn->addWidget(CheckDeviation);
    auto* results = new QHBoxLayout;
    results->addWidget(TableCandidates, 3);
    results->addLayout(plotColumn, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabelStatus, 1);
    bottom->addWidget(ProgressSearch);  // after the text, which so stays where it was
    bottom->addWidget(ButtonApply);
    bottom->addWidget(ButtonClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(LabelCircuit);
    layout->addLayout(targets);
    layout->addWidget(fixedBox);
    layout->addLayout(results, 1);
    layout->addLayout(bottom);
    resize(780, 480);

    for (QLineEdit* edit : {EditTarget, EditQ, EditK, EditGain, EditMinR, EditMaxR, EditToleranceR, EditMinC, EditMaxC,
                            EditToleranceC})
        ConnectGuarded(edit, &QLineEdit::returnPressed, this, &TFormDesign::StartSearch);
    ConnectGuarded(ButtonSearch, &QPushButton::clicked, this, &TFormDesign::ButtonSearchClick);
    ConnectGuarded(ButtonApply, &QPushButton::clicked, this, &TFormDesign::ButtonApplyClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
    // The signal carries the new row first, and ShowCandidate takes only that. It also fires when
    // code sets the current cell, which is how FinishSearch gets its first candidate drawn.
    ConnectGuarded(TableCandidates, &QTableWidget::currentCellChanged, this, &TFormDesign::ShowCandidate);
    // Only the way of drawing changes; the curves already held are used again, with nothing
    // recomputed.
    connect(CheckDeviation, &QCheckBox::toggled, this, [this](bool on) {
        PlotView->SetMode(on ? DesignChartMode::Deviation : DesignChartMode::Level);
    });
    // Five looks a second at the shared counter, so the worker never has to signal the window
    // while it counts.
    progressTimer_.setInterval(200);
    connect(&progressTimer_, &QTimer::timeout, this, &TFormDesign::ShowProgress);
    // Top to bottom, left to right, as the controls are seen (探索 after the fields it reads).
    SetTabChain({EditTarget, EditQ, EditK, EditGain, ComboSeriesR, EditMinR, EditMaxR, EditToleranceR, ComboSeriesC,
                 EditMinC, EditMaxC, EditToleranceC, ButtonSearch});
    // Threads the existing boxes into the tab order between the search button and the table; last
    // ends as the final box, or as the button if there were none.
    QWidget* last = ButtonSearch;
    for (QCheckBox* check : CheckFix) {
        if (check) {
            QWidget::setTabOrder(last, check);
            last = check;
        }
    }
    SetTabChain({last, TableCandidates, CheckDeviation, ButtonApply, ButtonClose});

    // No source for the main window's state can have been set during construction, so the window
    // starts without a circuit; FormShow asks for the real one.
    ShowCircuitFields(std::nullopt);
}

TFormDesign::~TFormDesign()
{
    // The worker uses cancel_ and progress_ of this object, so it has to end before they go. A
    // std::thread destroyed while joinable would also terminate the program. A search that has
    // finished but was not joined is joinable too; with none ever started, the join is skipped.
    cancel_ = true;  // its outcome has nobody left to see it
    if (worker_.joinable())
        worker_.join();
}

void TFormDesign::closeEvent(QCloseEvent* event)
{
    // Asks the search to stop but does not wait for it, so closing is not held up; FinishSearch
    // still runs later.
    StopSearch();
    TToolForm::closeEvent(event);
}

// Without a source the callers get a default state and need no test of their own.
MainCircuitState TFormDesign::MainState() const { return mainSource_ ? mainSource_() : MainCircuitState{}; }

void TFormDesign::FormShow() { CircuitChanged(); }

void TFormDesign::CircuitChanged()
{
    const MainCircuitState state = MainState();
    const CircuitInfo* info = CircuitAt(state.circuit);
    const std::optional<Circuit> circuit = info ? std::optional(info->id) : std::nullopt;
    // Only a real change of circuit drops the list: hiding the window and showing it again keeps
    // the candidates. Going from a circuit to none counts as a change as well.
    if (circuit != circuit_)
        ClearCandidates();
    ShowCircuitFields(circuit);
}

void TFormDesign::ShowCircuitFields(std::optional<Circuit> circuit)
{
    circuit_ = circuit;
    if (!circuit) {
        LabelCircuit->setText(QString::fromUtf8("回路: （主ウィンドウで回路を選んでください）"));
        LabelTarget->setText(QString::fromUtf8("目標 (Hz)"));
    } else {
        LabelCircuit->setText(QString::fromUtf8("回路: ") + ToQString(CircuitOf(*circuit).itemText));
        LabelTarget->setText(ToQString(TargetName(*circuit)) + QString::fromUtf8(" (Hz)"));
    }
    const bool q = circuit && TakesQTarget(*circuit), k = circuit && TakesK(*circuit);
    const bool gain = circuit && TakesGainTarget(*circuit);
    LabelQ->setVisible(q);
    EditQ->setVisible(q);
    LabelK->setVisible(k);
    EditK->setVisible(k);
    LabelGain->setVisible(gain);
    EditGain->setVisible(gain);
    const std::vector<Field> parts = circuit ? DesignParts(*circuit) : std::vector<Field>{};
    for (int i = 0; i < FieldCount; ++i) {
        if (!CheckFix[i])
            continue;
        // Without a circuit parts is empty, so shown is false for each box, and the && below keeps
        // *circuit from being read when it holds nothing.
        const bool shown = std::find(parts.begin(), parts.end(), Field(i)) != parts.end();
        // A hidden box keeps its check mark for when its part returns, so StartSearch asks for
        // visibility as well.
        CheckFix[i]->setVisible(shown);
        const bool load = shown && CircuitOf(*circuit).Entry(Field(i))->role == FieldRole::OptionalLoad;
        CheckFix[i]->setText(ToQString(FieldLabel(Field(i))) + (load ? QString::fromUtf8("（負荷）") : QString()));
        CheckFix[i]->setToolTip(load ? QString::fromUtf8("負荷を主ウィンドウの値で入れる（外すと負荷なし）")
                                     : QString::fromUtf8("主ウィンドウの値で固定し、探索しない"));
    }
}

void TFormDesign::ClearCandidates()
{
    // Emptied before the table: should clearing that signal a change of current cell,
    // ShowCandidate finds no candidate for it and leaves the plot blank.
    candidates_.clear();
    TableCandidates->clear();
    TableCandidates->setRowCount(0);
    TableCandidates->setColumnCount(0);
    PlotView->SetCurves({});
    ButtonApply->setEnabled(false);
    ResetGainHint();
    if (!searching_)
        LabelStatus->clear();  // it told what the list held; "探索中…" stays while a search runs
}

// Empty H aims at the highest gain reached; a search tells how high that is.
void TFormDesign::ResetGainHint() { EditGain->setPlaceholderText(QString::fromUtf8("最大")); }

void TFormDesign::Warn(const std::string& text)
{
    ShowMessageAt(ToQString(text), MsgDlgType::Warning, MsgDlgBtn::OK, 0, this);
}

void TFormDesign::ButtonSearchClick()
{
    if (searching_)
        StopSearch();
    else
        StartSearch();
}

// Only a request: the worker sees the flag through its pointer and DesignCircuit leaves by
// throwing DesignCancelled. searching_ stays true until FinishSearch has run, so no new search can
// start in between, and a second stop does nothing.
void TFormDesign::StopSearch()
{
    if (!searching_ || cancel_)
        return;
    cancel_ = true;
    ButtonSearch->setEnabled(false);  // until the search has stopped, soon
    LabelStatus->setText(QString::fromUtf8("中止しています…"));
}

void TFormDesign::ShowSearching(bool searching)
{
    ButtonSearch->setText(QString::fromUtf8(searching ? StopText : SearchText));
    // Needed for both states: StopSearch had disabled the button, and the end of the search gives
    // it back.
    ButtonSearch->setEnabled(true);
    ProgressSearch->setVisible(searching);
    if (searching) {
        setCursor(Qt::BusyCursor);
        progressTimer_.start();
    } else {
        unsetCursor();
        progressTimer_.stop();
    }
}

// "探索中… 1,234,567 通り": the count of combinations scored, grouped for reading.
void TFormDesign::ShowProgress()
{
    // Once a stop is asked for, a late tick must not write over the text that says so.
    if (!searching_ || cancel_)
        return;
    // Relaxed is enough, as the number is only shown and no other data is read on the strength of
    // it.
    const long long done = progress_.load(std::memory_order_relaxed);
    // The locale is fixed so that the grouping does not follow the system's settings.
    LabelStatus->setText(QString::fromUtf8("探索中… %1 通り評価")
                             .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(qlonglong(done))));
}

void TFormDesign::StartSearch()
{
    if (searching_)
        return;  // one search at a time: Enter in a field never stops one
    // Brings circuit_ up to the main window's choice before the tests below, and drops candidates
    // that belonged to another circuit.
    CircuitChanged();
    const MainCircuitState state = MainState();
    if (!circuit_) {
        Warn("主ウィンドウで回路を選んでください。");
        return;
    }
    // The fields as the settings keep them; the series as the boxes choose them.
    const Remembered typed = RememberedFields();
    DesignFields fields{.frequency = typed.target,
                        .q = typed.q,
                        .k = typed.k,
                        .gain = typed.gain,
                        .toleranceR = typed.toleranceR,
                        .toleranceC = typed.toleranceC,
                        .resistorSeries = SeriesOf(ComboSeriesR),
                        .capacitorSeries = SeriesOf(ComboSeriesC),
                        .resistorMin = typed.minR,
                        .resistorMax = typed.maxR,
                        .capacitorMin = typed.minC,
                        .capacitorMax = typed.maxC};
    for (int i = 0; i < FieldCount; ++i)
        fields.fixed[i] = CheckFix[i] && CheckFix[i]->isVisible() && CheckFix[i]->isChecked();
    // The main window's texts go in for the parts held fixed. Nothing has been cleared so far, so
    // a refused field leaves the earlier candidates on show.
    const DesignReading reading = ReadDesign(*circuit_, fields, state.texts, CandidateCount);
    if (!reading.request) {
        Warn(reading.message);
        return;
    }

    ClearCandidates();
    request_ = *reading.request;
    fields_ = fields;
    tolerances_ = reading.tolerances;
    // All three are set before the thread starts: after a stopped search cancel_ is still true and
    // would end the new one at once, and the count would go on from the old total.
    searching_ = true;
    cancel_ = false;
    progress_ = 0;
    ShowSearching(true);
    LabelStatus->setText(QString::fromUtf8("探索中…"));
    // The search is exact and may take seconds with the fine series: it runs beside the
    // windows, on a copy of the request, and hands its outcome back to this window's thread.
    DesignRequest request = request_;
    // These go into the worker's copy and not into request_, which serves the plot and messages
    // later. They point into this window, which is why the destructor waits for the thread.
    request.cancel = &cancel_;
    request.progress = &progress_;
    RunBeside(
        worker_, this,
        [request] {
            // An exception does not cross from one thread to another by itself, so the outcome
            // carries it and FinishSearch throws it again on the window's thread.
            Outcome outcome;
            try {
                outcome.candidates = DesignCircuit(request);
                if (TakesGainTarget(request.circuit))
                    outcome.gainTarget = GainTarget(request);
            } catch (const DesignCancelled&) {
                // Has to stand before the general handler, or a stop by the user would be kept as
                // an error. A stop that comes while GainTarget runs can end here too, and the
                // candidates already found are then not shown.
                outcome.cancelled = true;
            } catch (...) {
                outcome.error = std::current_exception();
            }
            return outcome;
        },
        [this](const std::shared_ptr<Outcome>& outcome) { FinishSearch(outcome); });
}

void TFormDesign::FinishSearch(const std::shared_ptr<Outcome>& outcome)
{
    // Reset before anything else, so that every way out below leaves the window ready for the next
    // search. A stop pressed too late for the worker to notice leaves cancelled false, and the
    // results are shown as usual.
    searching_ = false;
    ShowSearching(false);
    LabelStatus->clear();
    struct Finished {
        TFormDesign* form;
        // Emitted from a destructor so that each early return, and an exception on its way out,
        // still announces the end. On the normal way it comes last, when the table is filled and
        // the first candidate selected.
        ~Finished() { emit form->searchFinished(); }
    } finished{this};

    if (outcome->cancelled) {
        LabelStatus->setText(QString::fromUtf8("探索を中止しました（%1 通り評価）")
                                 .arg(QLocale(QLocale::English, QLocale::UnitedStates)
                                          .toString(qlonglong(progress_.load(std::memory_order_relaxed)))));
        return;
    }
    // An empty circuit_ is unequal to any circuit, so a choice withdrawn in the main window counts
    // as well. Tested before the error, so a failure for a circuit no longer chosen brings up no
    // warning.
    if (circuit_ != request_.circuit) {
        // The main window chose another circuit meanwhile: these parts are not for it.
        LabelStatus->setText(QString::fromUtf8("回路が変わったため、探索の結果は表示しません"));
        return;
    }
    if (outcome->error) {
        try {
            std::rethrow_exception(outcome->error);
        } catch (const DesignError& error) {
            const std::string message = DesignFailureMessage(request_, error, MessageAudience::Window);
            LabelStatus->setText(QString::fromUtf8("候補なし"));
            Warn(message);
            return;
        }  // anything else (an arithmetic fault) is the guard's to report
    }
    candidates_ = outcome->candidates;
    // NaN in the request stands for no Q target. Headings and cells get the same flag, which keeps
    // their columns in step.
    const bool qTarget = !std::isnan(request_.q);
    const std::vector<std::string> headings = CandidateHeadings(request_.circuit, qTarget);
    // The columns have to exist before the labels: a table ignores labels beyond its column count.
    // The same goes for the rows and setItem below.
    TableCandidates->setColumnCount(int(headings.size()));
    QStringList labels;
    for (const std::string& heading : headings)
        labels << ToQString(heading);
    TableCandidates->setHorizontalHeaderLabels(labels);
    TableCandidates->setRowCount(int(candidates_.size()));
    for (int row = 0; row < int(candidates_.size()); ++row) {
        const std::vector<std::string> cells = CandidateCells(request_.circuit, candidates_[row], qTarget);
        for (int col = 0; col < int(cells.size()); ++col) {
            auto* item = new QTableWidgetItem(ToQString(cells[col]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it when cleared.
            TableCandidates->setItem(row, col, item);
        }
    }
    TableCandidates->resizeColumnsToContents();
    LabelStatus->setText(QString::fromUtf8("候補 %1 件（R %2・C %3）")
                             .arg(candidates_.size())
                             .arg(ToQString(ESeriesName(request_.resistors.series)),
                                  ToQString(ESeriesName(request_.capacitors.series))));
    // Only when H was left empty and a finite gain came back does the hint give the figure
    // reached; otherwise it stays as ClearCandidates reset it.
    if (TakesGainTarget(request_.circuit) && std::isnan(request_.gain) && std::isfinite(outcome->gainTarget))
        EditGain->setPlaceholderText(QString::fromUtf8("最大 ") +
                                     QString::fromStdString(FormatSignificant(outcome->gainTarget, 4)));
    if (!candidates_.empty())
        TableCandidates->setCurrentCell(0, 0);  // the best, shown at once
}

void TFormDesign::ShowCandidate(int row)
{
    // The row is -1 when the table has no current cell, as after clearing.
    if (row < 0 || row >= int(candidates_.size())) {
        PlotView->SetCurves({});
        ButtonApply->setEnabled(false);
        return;
    }
    ButtonApply->setEnabled(true);
    // Worked out anew at each selection, from the request and tolerances of the search and not
    // from the fields as they now read.
    PlotView->SetCurves(CandidateCurves(request_, candidates_[row], tolerances_, PlotPoints));
}

void TFormDesign::ButtonApplyClick()
{
    const int row = TableCandidates->currentRow();
    if (row < 0 || row >= int(candidates_.size()))
        return;
    const MainCircuitState state = MainState();
    // Asks the main window itself and not circuit_, which is only as fresh as the last
    // CircuitChanged. Values found for one circuit must not be written into another's fields.
    if (state.circuit != static_cast<int>(request_.circuit)) {
        Warn("主ウィンドウの回路が探索のときと違います。もう一度探索してください。");
        return;
    }
    // fields_ dates from the search, but state.texts was read just now, so edits made in the main
    // window since then are the ones passed on.
    emit candidateApplied(AppliedTexts(request_.circuit, candidates_[row], fields_, state.texts));
    if (TakesK(request_.circuit))
        LabelStatus->setText(QString::fromUtf8(
            "主ウィンドウは R1・C1・k から理想のツインTを計算します。"
            "右のグラフは候補の実装値（R2・R3・C2・C3 を E 系列に丸めたもの）です。"));
}

TFormDesign::Remembered TFormDesign::RememberedFields() const
{
    // Filled by position, so the order has to match the struct's members: nearly all are plain
    // texts, and two swapped ones would still compile. StartSearch reads the fields through here
    // too, so a search and the settings see the same texts.
    return {EditText(EditTarget),
            EditText(EditQ),
            EditText(EditK),
            EditText(EditGain),
            EditText(EditToleranceR),
            EditText(EditToleranceC),
            ComboSeriesR->currentText().toStdU16String(),
            ComboSeriesC->currentText().toStdU16String(),
            EditText(EditMinR),
            EditText(EditMaxR),
            EditText(EditMinC),
            EditText(EditMaxC)};
}

// Setting a text does not emit returnPressed, so restoring starts no search; candidates already
// listed stay as they are.
void TFormDesign::RestoreFields(const Remembered& fields)
{
    EditTarget->setText(ToQString(fields.target));
    EditQ->setText(ToQString(fields.q));
    EditK->setText(ToQString(fields.k));
    EditGain->setText(ToQString(fields.gain));
    EditToleranceR->setText(ToQString(fields.toleranceR));
    EditToleranceC->setText(ToQString(fields.toleranceC));
    ChooseSeries(ComboSeriesR, fields.seriesR);
    ChooseSeries(ComboSeriesC, fields.seriesC);
    EditMinR->setText(ToQString(fields.minR));
    EditMaxR->setText(ToQString(fields.maxR));
    EditMinC->setText(ToQString(fields.minC));
    EditMaxC->setText(ToQString(fields.maxC));
}

}  // namespace zemplo::ui
