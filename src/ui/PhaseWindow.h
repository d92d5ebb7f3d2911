#pragma once
// The phase and delay window: the cascade's phase and group delay over the main plot's
// frequency range, following every redraw of the main plot; a cross-hair with the readout of
// frequency, level, phase and delay; on demand, below them, the step and impulse responses
// with their own cross-hair and readout; the picture copied or saved as PNG or SVG, the samples
// as CSV. Resizable; drawn as vectors at the window's size and pixel density.

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QWidget>
#include <optional>

#include "PhaseChart.h"
#include "StepChart.h"
#include "ToolForm.h"

namespace zemplo::ui {

// Paints the chart and follows the mouse with its cross-hair. The chart is drawn once per
// change (samples, size, pixel density) into a picture; a move of the mouse paints the
// picture again where the cross-hair was and where it goes, and the cross-hair over it.
class TPhaseChartView : public QWidget {
    Q_OBJECT
public:
    TPhaseChartView(QWidget* parent, const PhaseChart& chart);

    // The frequency under the cross-hair; nothing while the mouse is off the plots.
    std::optional<double> CursorFrequency() const;
    // Puts the cross-hair where the mouse is (nothing: takes it away).
    void SetMouse(std::optional<QPointF> position);

    // The chart has changed: it is drawn again at the next paint.
    void ChartChanged();

    // The picture as the view shows it (without the cross-hair), at `dpr` device pixels per unit.
    QImage Picture(qreal dpr) const;
    std::string Svg() const;

signals:
    void CursorMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const PhaseChart::Layout& CurrentLayout() const;
    // Where the cross-hair at the mouse is drawn, in whole units; empty without one.
    QRegion CrossHairRegion() const;

    const PhaseChart& chart_;
    std::optional<QPointF> mouse_;
    // The chart without the cross-hair as last painted, and where its plots went.
    QImage picture_;
    QPointF pictureShift_;  // where the view begins within its first device pixel
    PhaseChart::Layout pictureLayout_;
    mutable std::optional<PhaseChart::Layout> layout_;  // measured for the mouse at layoutSize_
    mutable QSize layoutSize_;
};

// The step chart as TPhaseChartView shows the phase chart: drawn once per change into a
// picture, a move of the mouse painting only where the cross-hair was and goes.
class TStepChartView : public QWidget {
    Q_OBJECT
public:
    TStepChartView(QWidget* parent, const StepChart& chart);

    // The time under the cross-hair; nothing while the mouse is off the plot.
    std::optional<double> CursorTime() const;
    void SetMouse(std::optional<QPointF> position);
    void ChartChanged();

signals:
    void CursorMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const StepChart::Layout& CurrentLayout() const;
    QRegion CrossHairRegion() const;

    const StepChart& chart_;
    std::optional<QPointF> mouse_;
    QImage picture_;
    QPointF pictureShift_;
    StepChart::Layout pictureLayout_;
    mutable std::optional<StepChart::Layout> layout_;
    mutable QSize layoutSize_;
};

class TFormPhase : public TToolForm {
    Q_OBJECT
public:
    explicit TFormPhase(QWidget* parent = nullptr);

    TPhaseChartView* ChartView;
    TStepChartView* StepView;  // hidden until CheckStep is checked
    QLabel* LabelReadout;
    QCheckBox* CheckStep;
    QPushButton* ButtonCopy;
    QPushButton* ButtonSave;
    QPushButton* ButtonClose;

    // The main plot has been drawn again, with the element table's curve or (after a reset)
    // without: the chart takes its range from the plot's state and follows.
    void PlotRedrawn(bool curve);
    const PhaseChart& Chart() const { return chart_; }
    const StepChart& Step() const { return step_; }

    // The step plot shown or hidden as the settings keep it, before the window is first shown.
    void RestoreStepShown(bool shown);
    bool StepShown() const { return CheckStep->isChecked(); }

    void ButtonCopyClick();
    void ButtonSaveClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void FormShow() override;

private:
    // Samples the cascade once per device pixel of the plots' width.
    void Resample();
    void ShowReadout();
    // The check box changed: the window grows by the step plot or gives its room back.
    void StepToggled(bool shown);
    void FollowStep();

    PhaseChart chart_;
    StepChart step_;
    bool stepStale_ = true;
    ChartFrame frame_;
    bool curve_ = false;
    bool stale_ = true;  // the plot changed while the window was hidden
    QString folder_;     // where the last picture was saved
};

}  // namespace zemplo::ui
