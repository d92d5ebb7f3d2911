/*
 * Shows the phase and group delay plots, with an optional step response plot below them, and
 * copies or saves the results. PlotRedrawn takes over the main plot's frame and marks both charts
 * stale; a visible window resamples at once, a hidden one when it is shown. Each view caches its
 * drawn chart and paints the cross-hair over it, so a mouse move repaints little, and CursorMoved
 * then refreshes the readout. After a chart's data changes, ChartChanged must be called on its
 * view, or the old picture and layout stay in use.
 */
#include "PhaseWindow.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Dialogs.h"
#include "FileDialogs.h"
#include "PainterCanvas.h"
#include "PlotImage.h"
#include "PlotMath.h"
#include "SvgVectorCanvas.h"
#include "TextFile.h"

namespace zemplo::ui {

namespace {

// One sample per device pixel across the plots, within reason.
constexpr int MostSamples = 4096;

// The order is significant: ButtonSaveClick turns the index of the chosen filter into a file
// extension, counting StepCsvFilter as the fourth entry.
const QStringList PictureFilters{QString::fromUtf8("PNG 画像 (*.png)"), QString::fromUtf8("SVG 画像 (*.svg)"),
                                 QString::fromUtf8("CSV ファイル (*.csv)")};
const QString StepCsvFilter = QString::fromUtf8("ステップ応答 CSV (*.csv)");

// How much the window grows when the step plot is shown.
constexpr int StepViewHeight = 220;

}  // namespace

// Computes the layout on demand and keeps it until the view's size changes or the layout is
// forgotten. The reference points into that cache, so it should not be held across a resize or a
// ChartChanged.
template <class Chart, std::optional<double> (Chart::*CursorOf)(const typename Chart::Layout&, double, double) const>
const typename Chart::Layout& TChartViewOf<Chart, CursorOf>::CurrentLayout() const
{
    if (!layout_ || layoutSize_ != size()) {
        render::SvgVectorCanvas measure(width(), height(), font());  // measures as the painter does
        layout_ = chart_.LayoutFor(width(), height(), measure);
        layoutSize_ = size();
    }
    return *layout_;
}

// The member template is defined in this source file, so each chart type needs an explicit
// instantiation here for other files to link against it.
template class TChartViewOf<PhaseChart, &PhaseChart::FrequencyAt>;
template class TChartViewOf<StepChart, &StepChart::TimeAt>;

// The region is empty when the cursor has no value. Boxes are rounded outwards so that partly
// covered pixels are repainted too: one from 10.3 to 11.3 becomes the pixels 10 and 11.
QRegion TCachedChartView::CrossHairRegion() const
{
    QRegion region;
    if (const std::optional<double> value = CursorValue())
        for (const RectF& box : CrossHairBoxes(*value))
            region += QRectF(box.x, box.y, box.width, box.height).toAlignedRect();
    return region;
}

void TCachedChartView::SetMouse(std::optional<QPointF> position)
{
    // Without a cached picture the whole view has to be drawn anyway, so all of it is invalidated.
    if (picture_.isNull()) {
        mouse_ = position;
        update();
    } else {
        // Only where the cross-hair was and where it goes: the rest of the picture stands.
        QRegion changed = CrossHairRegion();
        mouse_ = position;
        changed += CrossHairRegion();
        update(changed);
    }
    // Sent after the position is stored, so that listeners asking for the cursor get the new
    // value.
    emit CursorMoved();
}

// The layout has to be dropped explicitly, since new data leaves the size unchanged and
// CurrentLayout would otherwise keep the old one.
void TCachedChartView::ChartChanged()
{
    picture_ = QImage();
    ForgetLayout();
    update();
}

// Gives the chart without the cross-hair. The cached picture serves only if ratio and size match
// and it was drawn without a sub-pixel shift; otherwise a fresh one is drawn and the cache is left
// alone. A view of 401 x 300 at ratio 1.5 gives 602 x 450 pixels.
QImage TCachedChartView::Picture(qreal dpr) const
{
    if (!picture_.isNull() && picture_.devicePixelRatio() == dpr && pictureShift_.isNull() &&
        picture_.size() == (QSizeF(size()) * dpr).toSize())
        return picture_;
    QImage image((QSizeF(size()) * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter painter(&image);
    render::PainterCanvas canvas(painter, font());
    DrawChart(canvas, width(), height());
    return image;
}

std::string TCachedChartView::Svg() const
{
    render::SvgVectorCanvas canvas(width(), height(), font());
    DrawChart(canvas, width(), height());
    return canvas.Document();
}

void TCachedChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal dpr = devicePixelRatioF();
    // At a fractional ratio the view may begin between device pixels: the picture is drawn
    // with the same offset and copied onto whole pixels, so that it is what painting the chart
    // here draws.
    const QPointF origin = painter.deviceTransform().map(QPointF(0.0, 0.0));
    // The fractional part of the view's origin in device pixels: an origin at 151.5 gives a shift
    // of 0.5.
    const QPointF shift(origin.x() - std::floor(origin.x()), origin.y() - std::floor(origin.y()));
    // Rounded up after adding the shift, so that the last partial pixel is covered: a width of 400
    // at ratio 1.5 with shift 0.5 is 600.5, hence 601 pixels.
    const QSize pixels(int(std::ceil(width() * dpr + shift.x())), int(std::ceil(height() * dpr + shift.y())));
    if (picture_.isNull() || picture_.devicePixelRatio() != dpr || picture_.size() != pixels || pictureShift_ != shift) {
        picture_ = QImage(pixels, QImage::Format_RGB32);
        picture_.setDevicePixelRatio(dpr);
        picture_.fill(Qt::white);
        pictureShift_ = shift;
        // This painter lives only inside the block, so it has finished with picture_ before the
        // image is drawn below.
        QPainter picturePainter(&picture_);
        // The painter works in logical units, so the shift in device pixels is divided by the
        // ratio.
        picturePainter.translate(shift / dpr);
        render::PainterCanvas canvas(picturePainter, font());
        DrawPicture(canvas, width(), height());
    }
    // Moving back by the shift puts the image's corner on a whole device pixel, 151 for an origin
    // at 151.5, so its pixels are copied without resampling.
    painter.drawImage(-shift / dpr, picture_);  // within the region to paint
    if (const std::optional<double> value = CursorValue()) {
        render::PainterCanvas canvas(painter, font());
        DrawCrossHair(canvas, *value);
    }
}

void TCachedChartView::mouseMoveEvent(QMouseEvent* event) { SetMouse(event->position()); }

// Clearing the position erases the cross-hair and, through CursorMoved, updates the readout.
void TCachedChartView::leaveEvent(QEvent*) { SetMouse(std::nullopt); }

TPhaseChartView::TPhaseChartView(QWidget* parent, const PhaseChart& chart) : PhaseChartViewBase(parent, chart)
{
    setObjectName(QStringLiteral("ChartView"));
    // Without tracking, Qt sends move events only while a mouse button is held.
    setMouseTracking(true);
    // paintEvent covers the view with an opaque picture, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 200);
    setCursor(Qt::CrossCursor);
}

TStepChartView::TStepChartView(QWidget* parent, const StepChart& chart) : StepChartViewBase(parent, chart)
{
    setObjectName(QStringLiteral("StepView"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 140);
    setCursor(Qt::CrossCursor);
    setToolTip(ToQString(StepMeasureDefinitions()));
}

TFormPhase::TFormPhase(QWidget* parent) : TToolForm(parent)
{
    setObjectName(QStringLiteral("FormPhase"));
    setWindowTitle(QString::fromUtf8("位相・群遅延"));
    setFont(render::WindowFont());

    ChartView = new TPhaseChartView(this, chart_);
    StepView = new TStepChartView(this, step_);
    StepView->setVisible(false);
    LabelReadout = new QLabel(this);
    LabelReadout->setObjectName(QStringLiteral("LabelReadout"));
    QFont mono(QString::fromUtf8("ＭＳ ゴシック"));  // the numbers keep their columns as they change
    mono.setPixelSize(12);
    LabelReadout->setFont(mono);
    // On its own row and never narrower than its widest text, so that it shows whole at
    // any size the window can take.
    LabelReadout->setMinimumWidth(LabelReadout->fontMetrics().horizontalAdvance(
        ToQString(ChartReadoutText({999.9e3, -999.999, -99999.99, -999.9e-3}))));
    // Keeps the row one line high while the text is empty, so that the plots do not change size as
    // the cursor comes and goes.
    LabelReadout->setMinimumHeight(LabelReadout->fontMetrics().height());
    CheckStep = new QCheckBox(QString::fromUtf8("ステップ応答(&T)"), this);
    CheckStep->setObjectName(QStringLiteral("CheckStep"));
    CheckStep->setToolTip(QString::fromUtf8("ステップ応答とインパルス応答を下に表示する"));
    ButtonCopy = MakeButton(this, "ButtonCopy", "コピー(&C)", "図をクリップボードにコピーする");
    ButtonSave = MakeButton(this, "ButtonSave", "保存(&S)…", "図を PNG・SVG で、値を CSV で保存する");
    ButtonClose = MakeButton(this, "ButtonClose", "閉じる", "このウィンドウを閉じる（Esc）");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckStep);
    buttons->addStretch(1);
    buttons->addWidget(ButtonCopy);
    buttons->addWidget(ButtonSave);
    buttons->addWidget(ButtonClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(ChartView, 1);
    layout->addWidget(StepView, 1);
    layout->addWidget(LabelReadout);
    layout->addLayout(buttons);
    resize(600, 500);

    ConnectGuarded(ChartView, &TPhaseChartView::CursorMoved, this, &TFormPhase::ShowReadout);
    ConnectGuarded(StepView, &TStepChartView::CursorMoved, this, &TFormPhase::ShowReadout);
    ConnectGuarded(CheckStep, &QCheckBox::toggled, this, &TFormPhase::StepToggled);
    ConnectGuarded(ButtonCopy, &QPushButton::clicked, this, &TFormPhase::ButtonCopyClick);
    ConnectGuarded(ButtonSave, &QPushButton::clicked, this, &TFormPhase::ButtonSaveClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
    SetTabChain({CheckStep, ButtonCopy, ButtonSave, ButtonClose});

    PlotRedrawn(false);  // the plot as it stands at start: a frame without a curve
}

void TFormPhase::PlotRedrawn(bool curve)
{
    frame_ = {PlotState.FreqMin, PlotState.FreqMax, PlotState.LogScale};
    curve_ = curve;
    stale_ = true;
    stepStale_ = true;
    if (isVisible())
        Resample();
}

void TFormPhase::RestoreStepShown(bool shown)
{
    // Keeps StepToggled from running, which would change the window's height by its own rule. The
    // step chart stays stale and is filled in by FollowStep once the window is shown.
    const QSignalBlocker block(CheckStep);
    CheckStep->setChecked(shown);
    StepView->setVisible(shown);
    if (shown)  // a size kept in the settings, applied when first shown, holds the plot already
        resize(width(), height() + StepViewHeight);
}

void TFormPhase::StepToggled(bool shown)
{
    // The phase and delay plots keep their size: the window takes the step plot's room.
    const int change = shown ? StepViewHeight + layout()->spacing() : -(StepView->height() + layout()->spacing());
    StepView->setVisible(shown);
    // Runs after the visibility change, so that the minimum height is the one for the new set of
    // widgets.
    if (isVisible())
        resize(width(), std::max(minimumSizeHint().height(), height() + change));
    // Must follow setVisible, because FollowStep skips a hidden view. It does nothing if the
    // resize has already updated the chart.
    if (shown)
        FollowStep();
    ShowReadout();
}

void TFormPhase::FollowStep()
{
    // isVisibleTo asks whether the view would show along with this window, so it also holds while
    // the window itself is hidden. Returning early leaves the stale flag set, and the work is done
    // once the plot is shown.
    if (!stepStale_ || !StepView->isVisibleTo(this))
        return;
    stepStale_ = false;
    step_.Follow(curve_);
    StepView->ChartChanged();
}

void TFormPhase::Resample()
{
    stale_ = false;
    const qreal across = ChartView->width() * ChartView->devicePixelRatioF();
    // A view 588 wide at ratio 1.5 asks for 882 samples. The lower bound of 2 leaves at least one
    // interval however narrow the view is.
    chart_.Follow(frame_, curve_, std::clamp(int(across), 2, MostSamples));
    ChartView->ChartChanged();
    // The step chart does not depend on the sample count, so a mere resize passes through here
    // without recomputing it.
    FollowStep();
    ShowReadout();
}

void TFormPhase::ShowReadout()
{
    // The step plot's cursor takes precedence. If it has a time but no readout, the text is
    // cleared instead of falling back to the phase plot.
    if (const std::optional<double> t = StepView->isVisible() ? StepView->CursorTime() : std::nullopt) {
        const std::optional<StepReadout> readout = step_.ReadoutAt(*t);
        LabelReadout->setText(readout ? ToQString(StepReadoutText(*readout)) : QString());
        return;
    }
    const std::optional<double> f = ChartView->CursorFrequency();
    const std::optional<ChartReadout> readout = f ? chart_.ReadoutAt(*f) : std::nullopt;
    LabelReadout->setText(readout ? ToQString(ChartReadoutText(*readout)) : QString());
}

void TFormPhase::FormShow()
{
    if (stale_)
        Resample();
}

void TFormPhase::resizeEvent(QResizeEvent* event)
{
    TToolForm::resizeEvent(event);
    if (isVisible())
        Guarded([this] { Resample(); });
}

void TFormPhase::ButtonCopyClick()
{
    QGuiApplication::clipboard()->setImage(ChartView->Picture(ChartView->devicePixelRatioF()));
}

// Settles the name and extension first, then builds the whole content in memory before writing, so
// a failed PNG encoding returns without touching the file.
void TFormPhase::ButtonSaveClick()
{
    const QString start = QDir(folder_.isEmpty() ? QDir::currentPath() : folder_).filePath(QStringLiteral("phase.png"));
    QStringList filters = PictureFilters;
    if (StepShown())
        filters.append(StepCsvFilter);
    const FileDialogAnswer answer = AskFileName(
        {FileDialogRequest::Save, this, QString::fromUtf8("位相・群遅延を保存"), start, filters, {}});
    if (answer.file.isEmpty())
        return;
    // The kind by the name's extension, else by the filter chosen (whose extension is added).
    QString path = answer.file;
    QString suffix = QFileInfo(path).suffix().toLower();
    // An unknown extension counts as part of the name: "result.v2" with the SVG filter becomes
    // "result.v2.svg".
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg") && suffix != QLatin1String("csv")) {
        // indexOf gives -1 for a filter not in the list; raising that to 0 selects PNG.
        const int chosen = std::max<int>(0, int(filters.indexOf(answer.filter)));
        suffix = QStringList{QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("csv"),
                             QStringLiteral("csv")}[chosen];
        path += QLatin1Char('.') + suffix;
    }
    folder_ = QFileInfo(path).absolutePath();

    std::string bytes;
    if (suffix == QLatin1String("svg")) {
        bytes = ChartView->Svg();
    } else if (suffix == QLatin1String("csv") && answer.filter == StepCsvFilter) {
        // The step values are written only for a .csv name with the step filter chosen; any other
        // .csv gets the phase chart's values. The chart is brought up to date first.
        FollowStep();
        bytes = step_.Csv();
    } else if (suffix == QLatin1String("csv")) {
        bytes = chart_.Csv();
    } else {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(ChartView->Picture(ChartView->devicePixelRatioF()))) {
            ShowMessageAt(QString::fromUtf8("PNG 画像を作れません。"), MsgDlgType::Error, MsgDlgBtn::OK, 0, this);
            return;
        }
        // Copied with an explicit length, since PNG data contains zero bytes.
        bytes.assign(png.constData(), std::size_t(png.size()));
    }
    if (const std::error_code error = WriteFileAtomically(std::filesystem::path(path.toStdU16String()), bytes))
        ShowMessageAt(QDir::toNativeSeparators(path) + QString::fromUtf8("\nファイルに保存できません（") +
                          QString::fromLocal8Bit(error.message().c_str()) + QStringLiteral("）。"),
                      MsgDlgType::Error, MsgDlgBtn::OK, 0, this);
}

}  // namespace zemplo::ui
