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
#include <string>
#include <vector>

#include "PhaseChart.h"
#include "StepChart.h"
#include "ToolForm.h"

namespace zemplo::ui {

// Paints a chart and follows the mouse with its cross-hair. The chart is drawn once per
// change (samples, size, pixel density) into a picture; a move of the mouse paints the
// picture again where the cross-hair was and where it goes, and the cross-hair over it.
// What is particular to a chart (its layout, where the cursor falls, the cross-hair) comes
// from TChartViewOf below.
class TCachedChartView : public QWidget {
    Q_OBJECT
public:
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
    explicit TCachedChartView(QWidget* parent) : QWidget(parent) {}

    // The value under the mouse (a frequency, a time); nothing off the plots or without a mouse.
    virtual std::optional<double> CursorValue(QPointF mouse) const = 0;
    // The whole chart, without a cross-hair (a picture or a document to hand out).
    virtual void DrawChart(VectorCanvas& canvas, double width, double height) const = 0;
    // The same as the view's picture, remembering where its plots went for the cross-hair.
    virtual void DrawPicture(VectorCanvas& canvas, double width, double height) = 0;
    virtual void DrawCrossHair(VectorCanvas& canvas, double value) const = 0;
    virtual std::vector<RectF> CrossHairBoxes(double value) const = 0;
    virtual void ForgetLayout() = 0;

    std::optional<double> CursorValue() const { return mouse_ ? CursorValue(*mouse_) : std::nullopt; }

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Where the cross-hair at the mouse is drawn, in whole units; empty without one.
    QRegion CrossHairRegion() const;

    std::optional<QPointF> mouse_;
    // The chart without the cross-hair as last painted.
    QImage picture_;
    QPointF pictureShift_;  // where the view begins within its first device pixel
};

// The view of one kind of chart: `CursorOf` is the chart's member that finds the value under
// a point of its layout.
template <class Chart, std::optional<double> (Chart::*CursorOf)(const typename Chart::Layout&, double, double) const>
class TChartViewOf : public TCachedChartView {
protected:
    TChartViewOf(QWidget* parent, const Chart& chart) : TCachedChartView(parent), chart_(chart) {}

    std::optional<double> CursorValue(QPointF mouse) const override
    {
        return (chart_.*CursorOf)(CurrentLayout(), mouse.x(), mouse.y());
    }
    void DrawChart(VectorCanvas& canvas, double width, double height) const override
    {
        chart_.Draw(canvas, width, height);
    }
    void DrawPicture(VectorCanvas& canvas, double width, double height) override
    {
        pictureLayout_ = chart_.Draw(canvas, width, height);
    }
    void DrawCrossHair(VectorCanvas& canvas, double value) const override
    {
        chart_.DrawCrossHair(canvas, pictureLayout_, value);
    }
    std::vector<RectF> CrossHairBoxes(double value) const override
    {
        return chart_.CrossHairBoxes(pictureLayout_, value);
    }
    void ForgetLayout() override { layout_.reset(); }

    using TCachedChartView::CursorValue;

private:
    // Measured for the mouse as the painter measures (at layoutSize_).
    const typename Chart::Layout& CurrentLayout() const;

    const Chart& chart_;
    typename Chart::Layout pictureLayout_;  // where the plots went in the picture
    mutable std::optional<typename Chart::Layout> layout_;
    mutable QSize layoutSize_;
};

using PhaseChartViewBase = TChartViewOf<PhaseChart, &PhaseChart::FrequencyAt>;
using StepChartViewBase = TChartViewOf<StepChart, &StepChart::TimeAt>;

class TPhaseChartView : public PhaseChartViewBase {
    Q_OBJECT
public:
    TPhaseChartView(QWidget* parent, const PhaseChart& chart);

    // The frequency under the cross-hair; nothing while the mouse is off the plots.
    std::optional<double> CursorFrequency() const { return CursorValue(); }
};

// The step and impulse responses, with the measures' definitions as the tooltip.
class TStepChartView : public StepChartViewBase {
    Q_OBJECT
public:
    TStepChartView(QWidget* parent, const StepChart& chart);

    // The time under the cross-hair; nothing while the mouse is off the plot.
    std::optional<double> CursorTime() const { return CursorValue(); }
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
