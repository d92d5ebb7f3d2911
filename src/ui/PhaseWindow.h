#pragma once
// The phase and delay window: the cascade's phase and group delay over the main plot's
// frequency range, following every redraw of the main plot; a cross-hair with the readout of
// frequency, level, phase and delay; the picture copied or saved as PNG or SVG, the samples
// as CSV. Resizable; drawn as vectors at the window's size and pixel density.

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "PhaseChart.h"
#include "ToolForm.h"

namespace zemplo::ui {

// Paints the chart and follows the mouse with its cross-hair.
class TPhaseChartView : public QWidget {
    Q_OBJECT
public:
    TPhaseChartView(QWidget* parent, const PhaseChart& chart);

    // The frequency under the cross-hair; nothing while the mouse is off the plots.
    std::optional<double> CursorFrequency() const;
    // Puts the cross-hair where the mouse is (nothing: takes it away).
    void SetMouse(std::optional<QPointF> position);

    // The picture as the view shows it, at `dpr` device pixels per unit.
    QImage Picture(qreal dpr) const;
    std::string Svg() const;

signals:
    void CursorMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    PhaseChart::Layout CurrentLayout() const;

    const PhaseChart& chart_;
    std::optional<QPointF> mouse_;
};

class TFormPhase : public TToolForm {
    Q_OBJECT
public:
    explicit TFormPhase(QWidget* parent = nullptr);

    TPhaseChartView* ChartView;
    QLabel* LabelReadout;
    QPushButton* ButtonCopy;
    QPushButton* ButtonSave;
    QPushButton* ButtonClose;

    // The main plot has been drawn again, with the element table's curve or (after a reset)
    // without: the chart takes its range from the plot's state and follows.
    void PlotRedrawn(bool curve);
    const PhaseChart& Chart() const { return chart_; }

    void ButtonCopyClick();
    void ButtonSaveClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void FormShow() override;

private:
    // Samples the cascade once per device pixel of the plots' width.
    void Resample();
    void ShowReadout();

    PhaseChart chart_;
    ChartFrame frame_;
    bool curve_ = false;
    bool stale_ = true;  // the plot changed while the window was hidden
    QString folder_;     // where the last picture was saved
};

}  // namespace zemplo::ui
