/*
 * Realises the main plot's cascade as circuits with component values from chosen series, and shows
 * them as a table, a schematic and curves. PlotRedrawn notes a change and Follow decides between a
 * new realisation and a mere redraw. StartRealize copies the fields and the cascade and runs the
 * search on worker_; FinishRealize takes the outcome back on the window's thread. One search runs
 * at a time: a request during a run sets cancel_ and again_, and the next starts when the first
 * has ended. The save and copy commands work from realization_, which is empty during a run.
 */
#include "CircuitWindow.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "Dialogs.h"
#include "ElementKinds.h"
#include "FileDialogs.h"
#include "PainterCanvas.h"
#include "PlotImage.h"
#include "PlotMath.h"
#include "TextFile.h"
#include "TimeResponse.h"

namespace zemplo::ui {

namespace {

constexpr int PlotPoints = 241;
// Left free on all four sides: SetSchematic adds it twice to each dimension, and both drawing
// methods shift the schematic by it once, so the two uses must agree.
constexpr double SchematicMargin = 12.0;

// The table's first columns; the realisation's values follow.
enum Column { ColumnIndex, ColumnKind, ColumnTopology, FirstValueColumn };

}  // namespace

TSchematicView::TSchematicView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SchematicView"));
    // Qt then does not erase the background before painting, so paintEvent has to fill the whole
    // widget itself, also when there is no schematic.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Takes the schematic to show, or nullopt for a blank view. The widget gets a fixed size to fit
// it, from which the surrounding scroll area works out its scroll bars.
void TSchematicView::SetSchematic(std::optional<Schematic> schematic)
{
    schematic_ = std::move(schematic);
    // Rounded up so that no edge is cut: bounds 100.2 wide need 124.2 with both margins and get
    // 125.
    if (schematic_)
        setFixedSize(int(std::ceil(schematic_->bounds.width + 2 * SchematicMargin)),
                     int(std::ceil(schematic_->bounds.height + 2 * SchematicMargin)));
    else
        setFixedSize(10, 10);
    update();
}

QImage TSchematicView::Picture(qreal dpr) const
{
    // The image has device pixels, so a view of 300 by 200 at a ratio of 1.5 gives 450 by 300.
    // Setting the ratio on the image next lets the drawing code keep using the widget's own units.
    QImage image((QSizeF(size()) * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter painter(&image);
    render::PainterCanvas canvas(painter, font());
    if (schematic_)
        DrawSchematic(canvas, *schematic_, SchematicMargin, SchematicMargin);
    return image;
}

void TSchematicView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    render::PainterCanvas canvas(painter, font());
    if (schematic_)
        DrawSchematic(canvas, *schematic_, SchematicMargin, SchematicMargin);
}

TFormCircuit::TFormCircuit(QWidget* parent) : TToolForm(parent)
{
    setObjectName(QStringLiteral("FormCircuit"));
    setWindowTitle(QString::fromUtf8("回路実現"));
    setFont(render::WindowFont());

    // A default-constructed RealizeFields supplies the first contents of the input fields, so the
    // defaults are not repeated here.
    const RealizeFields defaults;
    ComboSeriesR = MakeSeriesBox(this, "ComboSeriesR", defaults.resistorSeries);
    EditMinR = MakeToolEdit(this, "EditMinR", "抵抗の下限（Ω）", defaults.resistorMin);
    EditMaxR = MakeToolEdit(this, "EditMaxR", "抵抗の上限（Ω）", defaults.resistorMax);
    ComboSeriesC = MakeSeriesBox(this, "ComboSeriesC", defaults.capacitorSeries);
    EditMinC = MakeToolEdit(this, "EditMinC", "コンデンサの下限（F）", defaults.capacitorMin);
    EditMaxC = MakeToolEdit(this, "EditMaxC", "コンデンサの上限（F）", defaults.capacitorMax);
    EditGbw = MakeToolEdit(this, "EditGbw", "OP アンプの利得帯域幅積（Hz）。空: 理想（利得 10^6）", defaults.gbw);
    EditGbw->setPlaceholderText(QString::fromUtf8("理想"));
    for (QLineEdit* edit : {EditMinR, EditMaxR, EditMinC, EditMaxC, EditGbw})
        edit->setMaximumWidth(70);
    ButtonSearch = MakeButton(this, "ButtonSearch", SearchText, "系列の値で各段を実現し直す（実現中は中止）");

    auto* fields = new QGridLayout;
    const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    fields->addWidget(label("R 系列"), 0, 0);
    fields->addWidget(ComboSeriesR, 0, 1);
    fields->addWidget(label("下限"), 0, 2);
    fields->addWidget(EditMinR, 0, 3);
    fields->addWidget(label("上限"), 0, 4);
    fields->addWidget(EditMaxR, 0, 5);
    fields->addWidget(label("GBW (Hz)"), 0, 6);
    fields->addWidget(EditGbw, 0, 7);
    fields->addWidget(label("C 系列"), 1, 0);
    fields->addWidget(ComboSeriesC, 1, 1);
    fields->addWidget(label("下限"), 1, 2);
    fields->addWidget(EditMinC, 1, 3);
    fields->addWidget(label("上限"), 1, 4);
    fields->addWidget(EditMaxC, 1, 5);
    fields->addWidget(ButtonSearch, 0, 8, 2, 1);
    // The empty column after the last used one takes the spare width and keeps the fields together
    // on the left.
    fields->setColumnStretch(9, 1);

    TableSections = new QTableWidget(this);
    TableSections->setObjectName(QStringLiteral("TableSections"));
    TableSections->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableSections->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableSections->setSelectionMode(QAbstractItemView::SingleSelection);
    TableSections->verticalHeader()->hide();
    TableSections->setTabKeyNavigation(false);  // Tab leaves the table for its combo boxes and on
    TableSections->verticalHeader()->setDefaultSectionSize(22);
    // Three fixed headings in the order of Column, then those of the realised values. FillTable
    // writes its values from FirstValueColumn on in the same order, so a new fixed column needs an
    // entry in both places.
    QStringList headings{QStringLiteral("#"), QString::fromUtf8("種類"), QString::fromUtf8("回路")};
    for (const std::string& heading : RealizedSectionHeadings())
        headings << ToQString(heading);
    TableSections->setColumnCount(int(headings.size()));
    TableSections->setHorizontalHeaderLabels(headings);

    CheckWhole = new QCheckBox(QString::fromUtf8("全段の回路図(&W)"), this);
    CheckWhole->setObjectName(QStringLiteral("CheckWhole"));
    CheckWhole->setToolTip(QString::fromUtf8("選んだ段に代えて、全段を一列に並べた回路図を描く"));
    SchematicView = new TSchematicView(this);
    ScrollSchematic = new QScrollArea(this);
    ScrollSchematic->setObjectName(QStringLiteral("ScrollSchematic"));
    ScrollSchematic->setWidget(SchematicView);
    ScrollSchematic->setBackgroundRole(QPalette::Base);
    ScrollSchematic->setMinimumHeight(200);
    PlotView = new TDesignPlotView(this);

    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setWordWrap(true);
    ButtonBom = MakeButton(this, "ButtonBom", "部品表保存(&B)…", "部品表を CSV で保存する");
    ButtonNetlist = MakeButton(this, "ButtonNetlist", "ネットリスト保存(&N)…", "回路を SPICE ネットリスト（.cir）で保存する");
    ButtonCopy = MakeButton(this, "ButtonCopy", "コピー(&C)", "回路図を画像で、部品を文字でクリップボードにコピーする");
    ButtonClose = MakeButton(this, "ButtonClose", "閉じる", "このウィンドウを閉じる（Esc）");

    auto* schematicColumn = new QVBoxLayout;
    schematicColumn->addWidget(ScrollSchematic, 1);
    schematicColumn->addWidget(CheckWhole);
    auto* pictures = new QHBoxLayout;
    pictures->addLayout(schematicColumn, 3);
    pictures->addWidget(PlotView, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabelStatus, 1);
    bottom->addWidget(ButtonBom);
    bottom->addWidget(ButtonNetlist);
    bottom->addWidget(ButtonCopy);
    bottom->addWidget(ButtonClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(fields);
    layout->addWidget(TableSections, 2);
    layout->addLayout(pictures, 3);
    layout->addLayout(bottom);
    resize(900, 640);

    for (QLineEdit* edit : {EditMinR, EditMaxR, EditMinC, EditMaxC, EditGbw})
        ConnectGuarded(edit, &QLineEdit::returnPressed, this, &TFormCircuit::StartRealize);
    ConnectGuarded(ButtonSearch, &QPushButton::clicked, this, &TFormCircuit::ButtonSearchClick);
    ConnectGuarded(ButtonBom, &QPushButton::clicked, this, &TFormCircuit::ButtonBomClick);
    ConnectGuarded(ButtonNetlist, &QPushButton::clicked, this, &TFormCircuit::ButtonNetlistClick);
    ConnectGuarded(ButtonCopy, &QPushButton::clicked, this, &TFormCircuit::ButtonCopyClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
    // The lambda drops the signal's cell arguments; ShowSchematic asks the table for its current
    // row itself.
    ConnectGuarded(TableSections, &QTableWidget::currentCellChanged, this, [this] { ShowSchematic(); });
    ConnectGuarded(CheckWhole, &QCheckBox::toggled, this, [this] { ShowSchematic(); });
    // The topology boxes do not exist yet. FillTable puts them into this chain between the table
    // and the schematic when it creates them.
    SetTabChain({ComboSeriesR, EditMinR, EditMaxR, EditGbw, ComboSeriesC, EditMinC, EditMaxC, ButtonSearch, TableSections,
                 ScrollSchematic, CheckWhole, ButtonBom, ButtonNetlist, ButtonCopy, ButtonClose});

    // Starts without a curve but with the plot's present range, and leaves stale_ set so that the
    // first FormShow follows the plot.
    PlotRedrawn(false);
}

TFormCircuit::~TFormCircuit()
{
    cancel_ = true;  // its outcome has nobody left to see it
    // The worker reads cancel_ through a pointer, so it must have ended before the members go; a
    // std::thread destroyed while joinable would also end the program.
    if (worker_.joinable())
        worker_.join();
}

void TFormCircuit::closeEvent(QCloseEvent* event)
{
    // This only asks the worker to stop; its outcome still arrives at FinishRealize later.
    // Clearing again_ keeps that call from starting another search for a closed window.
    StopRealize();
    again_ = false;
    TToolForm::closeEvent(event);
}

// Called with whether the main plot now shows a curve. The range is copied at once, but a hidden
// window only marks itself stale and leaves the work to FormShow, so no search runs for a window
// nobody sees.
void TFormCircuit::PlotRedrawn(bool curve)
{
    frame_ = {PlotState.FreqMin, PlotState.FreqMax, PlotState.LogScale};
    curve_ = curve;
    stale_ = true;
    if (isVisible())
        Follow();
}

void TFormCircuit::FormShow()
{
    if (stale_)
        Follow();
}

// A new cascade is realised again; the same one keeps its parts and takes the new range.
void TFormCircuit::Follow()
{
    stale_ = false;
    // Without a curve the cascade counts as empty, whatever the element table holds.
    const std::vector<CascadeElement> shown = curve_ ? TableElements(ElementTable) : std::vector<CascadeElement>{};
    // Before the first attempt cascade_ is empty too, and an empty plot would look unchanged;
    // attempted_ makes StartRealize run once all the same and put its message in the status line.
    if (shown != cascade_ || !attempted_)
        StartRealize();
    else
        ShowCurves();
}

void TFormCircuit::ButtonSearchClick()
{
    if (realizing_)
        StopRealize();
    else
        StartRealize();
}

// Asks the running search to stop and returns without waiting. realizing_ stays true until
// FinishRealize has the outcome, so a StartRealize in between queues itself instead of starting a
// second worker.
void TFormCircuit::StopRealize()
{
    if (!realizing_ || cancel_)
        return;
    cancel_ = true;
    // A second click could do nothing more. ShowRealizing enables the button again when the run
    // ends.
    ButtonSearch->setEnabled(false);  // until the realisation has stopped, soon
    LabelStatus->setText(QString::fromUtf8("中止しています…"));
}

// Sets one section's topology, nullopt meaning the automatic choice, and realises the whole
// cascade again. Choosing what is already set starts nothing.
void TFormCircuit::ChooseTopology(int row, std::optional<Topology> topology)
{
    if (row < 0 || row >= int(choices_.size()) || choices_[std::size_t(row)] == topology)
        return;
    // A search under way is not disturbed, since it works on its own copy of the choices;
    // StartRealize stops it, and the next run reads the new value from here.
    choices_[std::size_t(row)] = topology;
    StartRealize();
}

// Begins a realisation from the current fields and plot, or queues one if a search is running. The
// window is emptied of old results before the worker starts and is filled again by FinishRealize.
void TFormCircuit::StartRealize()
{
    if (realizing_) {
        // What it realises is out of date: stop it and start again once it has stopped.
        again_ = true;
        StopRealize();
        return;
    }
    // Read before anything is changed: with an unusable field the message appears and the previous
    // realisation stays on show, still matching windows_ and opAmp_.
    const RealizeReading reading = ReadRealizeFields({SeriesOf(ComboSeriesR), SeriesOf(ComboSeriesC), EditText(EditMinR),
                                                      EditText(EditMaxR), EditText(EditMinC), EditText(EditMaxC), EditText(EditGbw)});
    if (!reading.windows) {
        LabelStatus->setText(ToQString(reading.message));
        return;
    }
    const std::vector<CascadeElement> shown = curve_ ? TableElements(ElementTable) : std::vector<CascadeElement>{};
    // A section keeps its topology while its kind stays.
    std::vector<std::optional<Topology>> choices(shown.size());
    // Matched by position. If the kinds go from A, B, C to A, C, C, rows 0 and 2 keep their
    // choices and row 1 returns to automatic, because a topology chosen for B need not exist for
    // C.
    for (std::size_t i = 0; i < shown.size() && i < cascade_.size() && i < choices_.size(); ++i)
        if (shown[i].kind == cascade_[i].kind)
            choices[i] = choices_[i];
    // Has to be compared before cascade_ is overwritten on the next line.
    const bool newCascade = shown != cascade_;
    cascade_ = shown;
    choices_ = choices;
    windows_ = *reading.windows;
    opAmp_ = reading.opAmp;
    // The old parts belong to the old fields or cascade. Without them the calls below blank the
    // values, schematic and curves and disable the save and copy buttons.
    realization_.reset();
    attempted_ = true;
    if (newCascade)
        TableSections->setRowCount(0);  // the table is laid out afresh
    FillTable();
    ShowSchematic();
    ShowCurves();
    if (cascade_.empty()) {
        LabelStatus->setText(QString::fromUtf8("主プロットにカスケードがありません（計算実行か素子一覧で作ってください）。"));
        return;
    }

    realizing_ = true;
    // Still true if the last run was stopped; it must be cleared before the worker starts, or the
    // new search would stop at once.
    cancel_ = false;
    ShowRealizing(true);
    LabelStatus->setText(QString::fromUtf8("実現中…"));
    // The search of each section is exact and may take seconds with fine series: it runs
    // beside the windows and hands its outcome back to this window's thread.
    RealizeOptions options;
    options.windows = windows_;
    options.sectionTopologies = choices_;
    // A pointer and not a copy, so that StopRealize reaches the search while it runs. It stays
    // valid because the destructor joins the worker.
    options.stop = &cancel_;
    // The first function runs on the worker and captures copies of the options and the cascade, so
    // it touches no widget and the window may change cascade_ meanwhile. The second receives the
    // outcome and may use the window.
    RunBeside(
        worker_, this,
        [options, cascade = cascade_] {
            Outcome outcome;
            // Failures travel back as data in the outcome. A requested stop is kept apart from an
            // error because the two get different status texts.
            try {
                outcome.realization = RealizeCascade(cascade, options);
            } catch (const RealizeStopped&) {
                outcome.stopped = true;
            } catch (const std::exception& e) {
                outcome.error = e.what();
            }
            return outcome;
        },
        [this](const std::shared_ptr<Outcome>& outcome) { FinishRealize(outcome); });
}

void TFormCircuit::ShowRealizing(bool realizing)
{
    ButtonSearch->setText(QString::fromUtf8(realizing ? StopText : SearchText));
    // Needed in both directions: StopRealize may have disabled the button during the run that ends
    // here.
    ButtonSearch->setEnabled(true);
    if (realizing)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TFormCircuit::FinishRealize(const std::shared_ptr<Outcome>& outcome)
{
    // Cleared before anything else, since the StartRealize below would otherwise only queue itself
    // again.
    realizing_ = false;
    ShowRealizing(false);
    // Emits the signal from its destructor, so it goes out on each return path and after the rest
    // of the method has run. With a queued restart the next search may already be under way by
    // then.
    struct Finished {
        TFormCircuit* form;
        ~Finished() { emit form->realizeFinished(); }
    } finished{this};
    // Looked at before the outcome: even a search that finished just before the stop reached it
    // has worked from outdated input, so its result is dropped.
    if (again_) {
        again_ = false;
        StartRealize();
        return;
    }
    if (outcome->stopped) {
        LabelStatus->setText(QString::fromUtf8("実現を中止しました。"));
        return;
    }
    if (!outcome->realization) {
        LabelStatus->setText(QString::fromUtf8("実現できません: ") + ToQString(outcome->error));
        FillTable();
        return;
    }
    realization_ = std::move(outcome->realization);
    FillTable();
    // A table laid out afresh has no current row, so the first section is chosen. The explicit
    // ShowSchematic after it covers the case where the row was kept and no change signal comes.
    if (TableSections->currentRow() < 0 && TableSections->rowCount() > 0)
        TableSections->setCurrentCell(0, ColumnIndex);
    ShowSchematic();
    ShowCurves();
    int amps = 0, resistors = 0, capacitors = 0;
    // The conditional picks the counter to raise; a part that is neither an op amp nor a resistor
    // counts as a capacitor.
    for (const NetlistElement& e : CascadeNetlist(*realization_))
        ++(e.type == PartType::OpAmp ? amps : e.type == PartType::Resistor ? resistors : capacitors);
    // The last arg call takes three texts and replaces %5 to %7 in one pass, so a percent sign in
    // one of them is not taken for a place marker. %7 stays empty unless the overall sign is
    // negative.
    LabelStatus->setText(QString::fromUtf8("%1 段: OP アンプ %2・抵抗 %3・コンデンサ %4（R %5・C %6）%7")
                             .arg(realization_->sections.size())
                             .arg(amps)
                             .arg(resistors)
                             .arg(capacitors)
                             .arg(ToQString(ESeriesName(windows_.resistors.series)),
                                  ToQString(ESeriesName(windows_.capacitors.series)),
                                  realization_->sign < 0 ? QString::fromUtf8("。全体の符号は反転") : QString()));
}

// Brings the table in line with cascade_, choices_ and realization_, reusing the items and combo
// boxes already there. It runs at the start of a search, with blank values, and again at its end.
void TFormCircuit::FillTable()
{
    // Must be taken before setRowCount makes the two numbers equal.
    const bool layOut = TableSections->rowCount() != int(cascade_.size());
    TableSections->setRowCount(int(cascade_.size()));
    const auto cell = [this](int row, int col, const QString& text, Qt::Alignment align) {
        QTableWidgetItem* item = TableSections->item(row, col);
        if (!item) {
            item = new QTableWidgetItem;
            TableSections->setItem(row, col, item);
        }
        item->setText(text);
        item->setTextAlignment(align | Qt::AlignVCenter);
    };
    for (int row = 0; row < int(cascade_.size()); ++row) {
        const CascadeElement& e = cascade_[std::size_t(row)];
        cell(row, ColumnIndex, QString::number(row + 1), Qt::AlignRight);
        cell(row, ColumnKind, ToQString(ElementKindName(e.kind)), Qt::AlignLeft);
        auto* box = qobject_cast<QComboBox*>(TableSections->cellWidget(row, ColumnTopology));
        if (!box) {
            box = new QComboBox(TableSections);
            box->setObjectName(QStringLiteral("ComboTopology%1").arg(row + 1));
            box->setToolTip(QString::fromUtf8("この段の回路形式（自動: 種類と H から選ぶ）"));
            TableSections->setCellWidget(row, ColumnTopology, box);
            // Qt sends activated only for a choice made by the user, so filling the box below does
            // not start a realisation. The row is fixed in the lambda, which holds because rows
            // are only added or removed at the end of the table.
            ConnectGuarded(box, &QComboBox::activated, this, [this, row, box](int index) {
                // The item data is the Topology's number, with -1 for automatic, as added below.
                const int code = box->itemData(index).toInt();
                ChooseTopology(row, code < 0 ? std::nullopt : std::optional(Topology(code)));
            });
        }
        // Emptying and refilling the box changes its current index several times; none of that is
        // to be reported as a change.
        const QSignalBlocker quiet(box);
        box->clear();
        // Null while a search runs or after it failed, which leaves the automatic entry without a
        // name and the value cells blank.
        const RealizedSection* built =
            realization_ && row < int(realization_->sections.size()) ? &realization_->sections[std::size_t(row)] : nullptr;
        // 自動 says what it chose once it has.
        QString automatic = QString::fromUtf8(AutomaticTopologyLabel);
        if (built && !choices_[std::size_t(row)])
            automatic += QString::fromUtf8("（") + ToQString(TopologyLabel(built->topology)) + QString::fromUtf8("）");
        box->addItem(automatic, -1);
        for (const Topology t : TopologiesFor(e.kind))
            box->addItem(ToQString(TopologyLabel(t)), int(t));
        // Entry 0 is automatic. findData gives -1 for a topology that is not offered for this
        // kind, and the max in the next line turns that into entry 0 as well.
        const int chosen = choices_[std::size_t(row)] ? box->findData(int(*choices_[std::size_t(row)])) : 0;
        box->setCurrentIndex(std::max(0, chosen));
        // Blank texts, one for each heading, overwrite the values of an earlier realisation.
        const std::vector<std::string> values =
            built ? RealizedSectionCells(*built) : std::vector<std::string>(RealizedSectionHeadings().size());
        for (int i = 0; i < int(values.size()); ++i)
            cell(row, FirstValueColumn + i, ToQString(values[std::size_t(i)]), Qt::AlignRight);
    }
    if (layOut) {
        // Tab walks the sections' combo boxes right after the table, before the schematic.
        QWidget* last = TableSections;
        // Each box is placed after the one before it. With two rows the order becomes table, box
        // 1, box 2, schematic.
        for (int row = 0; row < TableSections->rowCount(); ++row) {
            QWidget* box = TableSections->cellWidget(row, ColumnTopology);
            QWidget::setTabOrder(last, box);
            last = box;
        }
        QWidget::setTabOrder(last, ScrollSchematic);
    }
    // At the start of a repeated search of the same cascade the widths stay, so the columns do not
    // shrink while the cells are blank.
    if (layOut || realization_)
        TableSections->resizeColumnsToContents();
}

// Shows the current section or the whole cascade, and enables the save and copy buttons exactly
// when there is a realised section to write.
void TFormCircuit::ShowSchematic()
{
    const bool any = realization_ && !realization_->sections.empty();
    ButtonBom->setEnabled(any);
    ButtonNetlist->setEnabled(any);
    ButtonCopy->setEnabled(any);
    if (!any) {
        SchematicView->SetSchematic(std::nullopt);
        return;
    }
    if (CheckWhole->isChecked()) {
        SchematicView->SetSchematic(CascadeSchematic(*realization_));
        return;
    }
    // The current row is -1 when none is chosen, which shows section 0. There is at least one
    // section here, so the upper bound is not below the lower one.
    const int row = std::clamp(TableSections->currentRow(), 0, int(realization_->sections.size()) - 1);
    SchematicView->SetSchematic(SectionSchematic(realization_->sections[std::size_t(row)]));
}

void TFormCircuit::ShowCurves()
{
    if (!realization_) {
        PlotView->SetCurves({});
        return;
    }
    // The main plot's range; a linear one from 0 starts three decades below its end.
    const double fMax = frame_.freqMax;
    // A logarithmic scale cannot start at 0: with an end of 20000 the curves start at 20.
    const double fMin = frame_.freqMin > 0.0 ? frame_.freqMin : fMax / 1000.0;
    // opAmp_ was read when the realisation started, so an edit of the field shows in the curves
    // only after the next run.
    PlotView->SetCurves(RealizationCurves(*realization_, fMin, fMax, PlotPoints, opAmp_));
}

// Asks for a file name and writes the text there. Returns false if the dialog is cancelled or the
// write fails, and only the failure is reported to the user.
bool TFormCircuit::SaveText(const char* title, const QString& fileName, const QString& filter, const std::string& text)
{
    const QString start = QDir(folder_.isEmpty() ? QDir::currentPath() : folder_).filePath(fileName);
    const FileDialogAnswer answer =
        AskFileName({FileDialogRequest::Save, this, QString::fromUtf8(title), start, {filter}, {}});
    if (answer.file.isEmpty())
        return false;
    QString path = answer.file;
    // A name typed without a suffix gets that of the suggested name: parts becomes parts.csv when
    // bom.csv was proposed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QFileInfo(fileName).suffix();
    // Remembered before writing, so the next dialog opens in the chosen folder even if this write
    // fails.
    folder_ = QFileInfo(path).absolutePath();
    // Built from UTF-16, so a Japanese file name does not depend on the system's narrow encoding.
    if (const std::error_code error = WriteFileAtomically(std::filesystem::path(path.toStdU16String()), text)) {
        ShowMessageAt(QDir::toNativeSeparators(path) + QString::fromUtf8("\nファイルに保存できません（") +
                          QString::fromLocal8Bit(error.message().c_str()) + QStringLiteral("）。"),
                      MsgDlgType::Error, MsgDlgBtn::OK, 0, this);
        return false;
    }
    return true;
}

void TFormCircuit::ButtonBomClick()
{
    // windows_ holds the limits the parts were searched with, which may differ from what the
    // fields show by now.
    if (realization_)
        SaveText("部品表を保存", QStringLiteral("bom.csv"), QString::fromUtf8("CSV ファイル (*.csv)"),
                 RealizationBom(*realization_, windows_));
}

void TFormCircuit::ButtonNetlistClick()
{
    if (realization_)
        SaveText("ネットリストを保存", QStringLiteral("circuit.cir"), QString::fromUtf8("SPICE ネットリスト (*.cir)"),
                 RealizationSpice(*realization_, opAmp_));
}

void TFormCircuit::ButtonCopyClick()
{
    if (!realization_)
        return;
    // Each section's own text comes first, then a line feed and the parts list, in the same form
    // as the saved one.
    std::string text;
    for (const RealizedSection& s : realization_->sections)
        text += RealizedSectionText(s);
    text += '\n';
    text += RealizationBom(*realization_, windows_);
    auto* data = new QMimeData;
    // Copies the schematic as the view shows it, one section or the whole cascade, at the
    // sharpness of the window's screen.
    data->setImageData(SchematicView->Picture(SchematicView->devicePixelRatioF()));
    data->setText(ToQString(text));
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

TFormCircuit::Remembered TFormCircuit::RememberedFields() const
{
    // Filled by position, so the order must follow the members of Remembered. The series are kept
    // as the text shown in the boxes and not as an index.
    return {ComboSeriesR->currentText().toStdU16String(),
            ComboSeriesC->currentText().toStdU16String(),
            EditText(EditMinR),
            EditText(EditMaxR),
            EditText(EditMinC),
            EditText(EditMaxC),
            EditText(EditGbw)};
}

void TFormCircuit::RestoreFields(const Remembered& fields)
{
    ChooseSeries(ComboSeriesR, fields.seriesR);
    ChooseSeries(ComboSeriesC, fields.seriesC);
    // setText does not emit returnPressed, the signal that starts a realisation, so restoring
    // these fields leaves the current result alone.
    EditMinR->setText(ToQString(fields.minR));
    EditMaxR->setText(ToQString(fields.maxR));
    EditMinC->setText(ToQString(fields.minC));
    EditMaxC->setText(ToQString(fields.maxC));
    EditGbw->setText(ToQString(fields.gbw));
}

}  // namespace zemplo::ui
