#include "DesignWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Dialogs.h"
#include "FpFault.h"
#include "PainterCanvas.h"
#include "PlotImage.h"

namespace zemplo::ui {

namespace {

constexpr int CandidateCount = 10;
constexpr int PlotPoints = 241;  // two decades, 120 points a decade

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, const char* hint)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromUtf8(hint));
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* hint)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(QString::fromUtf8(hint));
    edit->setValidator(new TSingleLineValidator(edit));
    return edit;
}

std::u16string Text(const QLineEdit* edit) { return edit->text().toStdU16String(); }

}  // namespace

TDesignPlotView::TDesignPlotView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlotView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(220, 160);
}

void TDesignPlotView::SetCurves(DesignCurves curves)
{
    curves_ = std::move(curves);
    update();
}

void TDesignPlotView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    render::PainterCanvas canvas(painter, font());
    DrawDesignChart(canvas, curves_, width(), height());
}

TFormDesign::TFormDesign(QWidget* parent) : TToolForm(parent)
{
    setObjectName(QStringLiteral("FormDesign"));
    setWindowTitle(QString::fromUtf8("定数設計"));
    setFont(render::WindowFont());

    LabelCircuit = new QLabel(this);
    LabelCircuit->setObjectName(QStringLiteral("LabelCircuit"));
    LabelTarget = new QLabel(this);
    EditTarget = MakeEdit(this, "EditTarget", "目標の周波数（Hz）。Enter で探索");
    LabelQ = new QLabel(QStringLiteral("Q"), this);
    EditQ = MakeEdit(this, "EditQ", "目標の Q（空: Q は問わない）。Enter で探索");
    LabelK = new QLabel(QStringLiteral("k"), this);
    EditK = MakeEdit(this, "EditK", "ツインT の k（空: 1）。Enter で探索");
    ComboSeries = new QComboBox(this);
    ComboSeries->setObjectName(QStringLiteral("ComboSeries"));
    for (const ESeries series : DesignSeriesChoices)
        ComboSeries->addItem(ToQString(ESeriesName(series)));
    ComboSeries->setCurrentText(QStringLiteral("E24"));
    EditToleranceR = MakeEdit(this, "EditToleranceR", "抵抗の許容差（%）。空: なし");
    EditToleranceC = MakeEdit(this, "EditToleranceC", "コンデンサの許容差（%）。空: なし");
    ButtonSearch = MakeButton(this, "ButtonSearch", "探索(&S)", "系列の値から目標に最も近い組み合わせを探す");

    auto* targets = new QGridLayout;
    targets->addWidget(LabelTarget, 0, 0);
    targets->addWidget(EditTarget, 0, 1);
    targets->addWidget(LabelQ, 0, 2);
    targets->addWidget(EditQ, 0, 3);
    targets->addWidget(LabelK, 0, 4);
    targets->addWidget(EditK, 0, 5);
    targets->addWidget(new QLabel(QString::fromUtf8("系列"), this), 1, 0);
    targets->addWidget(ComboSeries, 1, 1);
    targets->addWidget(new QLabel(QString::fromUtf8("許容差 R (%)"), this), 1, 2);
    targets->addWidget(EditToleranceR, 1, 3);
    targets->addWidget(new QLabel(QString::fromUtf8("C (%)"), this), 1, 4);
    targets->addWidget(EditToleranceC, 1, 5);
    targets->addWidget(ButtonSearch, 0, 6, 2, 1);

    auto* fixedBox = new QGroupBox(QString::fromUtf8("主ウィンドウの値で固定する部品"), this);
    auto* fixedRow = new QHBoxLayout(fixedBox);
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

    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    ButtonApply = MakeButton(this, "ButtonApply", "適用(&A)", "選んだ候補の値を主ウィンドウに書き、計算実行する");
    ButtonClose = MakeButton(this, "ButtonClose", "閉じる", "このウィンドウを閉じる（Esc）");

    auto* results = new QHBoxLayout;
    results->addWidget(TableCandidates, 3);
    results->addWidget(PlotView, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabelStatus, 1);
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

    for (QLineEdit* edit : {EditTarget, EditQ, EditK, EditToleranceR, EditToleranceC})
        ConnectGuarded(edit, &QLineEdit::returnPressed, this, &TFormDesign::ButtonSearchClick);
    ConnectGuarded(ButtonSearch, &QPushButton::clicked, this, &TFormDesign::ButtonSearchClick);
    ConnectGuarded(ButtonApply, &QPushButton::clicked, this, &TFormDesign::ButtonApplyClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
    ConnectGuarded(TableCandidates, &QTableWidget::currentCellChanged, this, &TFormDesign::ShowCandidate);
    // Top to bottom, left to right, as the controls are seen (探索 after the fields it reads).
    SetTabChain({EditTarget, EditQ, EditK, ComboSeries, EditToleranceR, EditToleranceC, ButtonSearch});
    QWidget* last = ButtonSearch;
    for (QCheckBox* check : CheckFix) {
        if (check) {
            QWidget::setTabOrder(last, check);
            last = check;
        }
    }
    SetTabChain({last, TableCandidates, ButtonApply, ButtonClose});

    ShowCircuitFields(std::nullopt);
}

TFormDesign::~TFormDesign()
{
    if (worker_.joinable())
        worker_.join();
}

MainCircuitState TFormDesign::MainState() const { return mainSource_ ? mainSource_() : MainCircuitState{}; }

void TFormDesign::FormShow() { CircuitChanged(); }

void TFormDesign::CircuitChanged()
{
    const MainCircuitState state = MainState();
    const CircuitInfo* info = CircuitAt(state.circuit);
    const std::optional<Circuit> circuit = info ? std::optional(info->id) : std::nullopt;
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
    LabelQ->setVisible(q);
    EditQ->setVisible(q);
    LabelK->setVisible(k);
    EditK->setVisible(k);
    const std::vector<Field> parts = circuit ? DesignParts(*circuit) : std::vector<Field>{};
    for (int i = 0; i < FieldCount; ++i) {
        if (!CheckFix[i])
            continue;
        const bool shown = std::find(parts.begin(), parts.end(), Field(i)) != parts.end();
        CheckFix[i]->setVisible(shown);
        const bool load = shown && CircuitOf(*circuit).Entry(Field(i))->role == FieldRole::OptionalLoad;
        CheckFix[i]->setText(ToQString(FieldLabel(Field(i))) + (load ? QString::fromUtf8("（負荷）") : QString()));
        CheckFix[i]->setToolTip(load ? QString::fromUtf8("負荷を主ウィンドウの値で入れる（外すと負荷なし）")
                                     : QString::fromUtf8("主ウィンドウの値で固定し、探索しない"));
    }
}

void TFormDesign::ClearCandidates()
{
    candidates_.clear();
    TableCandidates->clear();
    TableCandidates->setRowCount(0);
    TableCandidates->setColumnCount(0);
    PlotView->SetCurves({});
    ButtonApply->setEnabled(false);
    if (!searching_)
        LabelStatus->clear();  // it told what the list held; "探索中…" stays while a search runs
}

void TFormDesign::Warn(const std::string& text)
{
    ShowMessageAt(ToQString(text), MsgDlgType::Warning, MsgDlgBtn::OK, 0, this);
}

void TFormDesign::ButtonSearchClick()
{
    if (searching_)
        return;  // one search at a time; the button is off meanwhile
    CircuitChanged();
    const MainCircuitState state = MainState();
    if (!circuit_) {
        Warn("主ウィンドウで回路を選んでください。");
        return;
    }
    DesignFields fields;
    fields.frequency = Text(EditTarget);
    fields.q = Text(EditQ);
    fields.k = Text(EditK);
    fields.toleranceR = Text(EditToleranceR);
    fields.toleranceC = Text(EditToleranceC);
    fields.resistorSeries = fields.capacitorSeries = DesignSeriesChoices[std::max(0, ComboSeries->currentIndex())];
    for (int i = 0; i < FieldCount; ++i)
        fields.fixed[i] = CheckFix[i] && CheckFix[i]->isVisible() && CheckFix[i]->isChecked();
    const DesignReading reading = ReadDesign(*circuit_, fields, state.texts, CandidateCount);
    if (!reading.request) {
        Warn(reading.message);
        return;
    }

    ClearCandidates();
    request_ = *reading.request;
    fields_ = fields;
    tolerances_ = reading.tolerances;
    searching_ = true;
    ButtonSearch->setEnabled(false);
    setCursor(Qt::BusyCursor);
    LabelStatus->setText(QString::fromUtf8("探索中…"));
    if (worker_.joinable())
        worker_.join();  // the last search has delivered its outcome already
    // The search is exact and may take seconds with the fine series: it runs beside the
    // windows, on a copy of the request, and hands its outcome back to this window's thread.
    worker_ = std::thread([this, request = request_] {
        auto outcome = std::make_shared<Outcome>();
        try {
            outcome->candidates = DesignCircuit(request);
        } catch (...) {
            outcome->error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this, [this, outcome] { Guarded([this, &outcome] { FinishSearch(outcome); }); }, Qt::QueuedConnection);
    });
}

void TFormDesign::FinishSearch(const std::shared_ptr<Outcome>& outcome)
{
    searching_ = false;
    ButtonSearch->setEnabled(true);
    unsetCursor();
    LabelStatus->clear();
    struct Finished {
        TFormDesign* form;
        ~Finished() { emit form->searchFinished(); }
    } finished{this};

    if (circuit_ != request_.circuit) {
        // The main window chose another circuit meanwhile: these parts are not for it.
        LabelStatus->setText(QString::fromUtf8("回路が変わったため、探索の結果は表示しません"));
        return;
    }
    if (outcome->error) {
        try {
            std::rethrow_exception(outcome->error);
        } catch (const DesignError& error) {
            const std::string message = DesignFailureMessage(request_, error);
            LabelStatus->setText(QString::fromUtf8("候補なし"));
            Warn(message);
            return;
        }  // anything else (an arithmetic fault) is the guard's to report
    }
    candidates_ = outcome->candidates;
    const bool qTarget = !std::isnan(request_.q);
    const std::vector<std::string> headings = CandidateHeadings(request_.circuit, qTarget);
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
            TableCandidates->setItem(row, col, item);
        }
    }
    TableCandidates->resizeColumnsToContents();
    LabelStatus->setText(QString::fromUtf8("候補 %1 件（%2）")
                             .arg(candidates_.size())
                             .arg(ToQString(ESeriesName(request_.resistors.series))));
    if (!candidates_.empty())
        TableCandidates->setCurrentCell(0, 0);  // the best, shown at once
}

void TFormDesign::ShowCandidate(int row)
{
    if (row < 0 || row >= int(candidates_.size())) {
        PlotView->SetCurves({});
        ButtonApply->setEnabled(false);
        return;
    }
    ButtonApply->setEnabled(true);
    PlotView->SetCurves(CandidateCurves(request_, candidates_[row], tolerances_, PlotPoints));
}

void TFormDesign::ButtonApplyClick()
{
    const int row = TableCandidates->currentRow();
    if (row < 0 || row >= int(candidates_.size()))
        return;
    const MainCircuitState state = MainState();
    if (state.circuit != static_cast<int>(request_.circuit)) {
        Warn("主ウィンドウの回路が探索のときと違います。もう一度探索してください。");
        return;
    }
    emit candidateApplied(AppliedTexts(request_.circuit, candidates_[row], fields_, state.texts));
}

TFormDesign::Remembered TFormDesign::RememberedFields() const
{
    return {Text(EditTarget),     Text(EditQ),          Text(EditK),
            Text(EditToleranceR), Text(EditToleranceC), ComboSeries->currentText().toStdU16String()};
}

void TFormDesign::RestoreFields(const Remembered& fields)
{
    EditTarget->setText(ToQString(fields.target));
    EditQ->setText(ToQString(fields.q));
    EditK->setText(ToQString(fields.k));
    EditToleranceR->setText(ToQString(fields.toleranceR));
    EditToleranceC->setText(ToQString(fields.toleranceC));
    const int series = ComboSeries->findText(ToQString(fields.series), Qt::MatchFixedString);
    if (series >= 0)
        ComboSeries->setCurrentIndex(series);
}

}  // namespace zemplo::ui
