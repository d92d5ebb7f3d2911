#pragma once
// The circuit window: the cascade the main plot shows, realised as op-amp stages with parts
// from standard series. A table of the sections (kind, a topology chosen per section, the
// built fo, Q, fn and H with their errors, the least GBW), the schematic of the chosen
// section or of the whole cascade, the series and value windows of the parts and the op-amps'
// GBW, 探索 to realise again (beside the windows, stopped by 中止), a small plot of the built
// cascade against the ideal over the main plot's range, and the parts list, the netlist and
// the picture saved or copied.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Chart.h"
#include "DesignWindow.h"
#include "RealizeView.h"
#include "Schematic.h"
#include "ToolForm.h"

namespace zemplo::ui {

// Paints a schematic at its own size (in a scroll area when wider than the window).
class TSchematicView : public QWidget {
    Q_OBJECT
public:
    explicit TSchematicView(QWidget* parent);
    void SetSchematic(std::optional<Schematic> schematic);
    const std::optional<Schematic>& Shown() const { return schematic_; }
    // The drawing as the view shows it, at `dpr` device pixels per unit.
    QImage Picture(qreal dpr) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Schematic> schematic_;
};

class TFormCircuit : public TToolForm {
    Q_OBJECT
public:
    explicit TFormCircuit(QWidget* parent = nullptr);
    ~TFormCircuit() override;  // stops a realisation still running and waits for it

    QComboBox* ComboSeriesR;
    QLineEdit* EditMinR;
    QLineEdit* EditMaxR;
    QComboBox* ComboSeriesC;
    QLineEdit* EditMinC;
    QLineEdit* EditMaxC;
    QLineEdit* EditGbw;  // empty: ideal op-amps
    QPushButton* ButtonSearch;  // 中止 while a realisation runs
    QTableWidget* TableSections;
    QCheckBox* CheckWhole;  // the whole cascade's schematic in place of the chosen section's
    QScrollArea* ScrollSchematic;
    TSchematicView* SchematicView;
    TDesignPlotView* PlotView;
    QLabel* LabelStatus;
    QPushButton* ButtonBom;
    QPushButton* ButtonNetlist;
    QPushButton* ButtonCopy;
    QPushButton* ButtonClose;

    // The main plot has been drawn again, with the element table's curve or without: a new
    // cascade is realised again, the plot takes the new range.
    void PlotRedrawn(bool curve);

    // 探索 realises the cascade again; while a realisation runs, 中止 stops it.
    void ButtonSearchClick();
    void StartRealize();
    void StopRealize();
    // The topology of a section (from 0) as its combo box chooses it; nothing: automatic.
    void ChooseTopology(int row, std::optional<Topology> topology);
    void ButtonBomClick();
    void ButtonNetlistClick();
    void ButtonCopyClick();

    bool Realizing() const { return realizing_; }
    const std::optional<Realization>& Current() const { return realization_; }
    const OpAmpModel& OpAmp() const { return opAmp_; }

    // The fields the settings keep, as typed.
    struct Remembered {
        std::u16string seriesR, seriesC, minR, maxR, minC, maxC, gbw;
    };
    Remembered RememberedFields() const;
    void RestoreFields(const Remembered& fields);

signals:
    void realizeFinished();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Outcome {
        std::optional<Realization> realization;
        std::string error;
        bool stopped = false;
    };
    void Follow();
    void FinishRealize(const std::shared_ptr<Outcome>& outcome);
    void FillTable();
    void ShowSchematic();
    void ShowCurves();
    void ShowRealizing(bool realizing);
    bool SaveText(const char* title, const QString& fileName, const QString& filter, const std::string& text);

    std::vector<CascadeElement> cascade_;           // what the table lists
    std::vector<std::optional<Topology>> choices_;  // per section; nothing: automatic
    std::optional<Realization> realization_;       // of cascade_, or nothing (none yet, or an error)
    PartWindows windows_;
    OpAmpModel opAmp_;
    ChartFrame frame_;
    bool curve_ = false;
    bool stale_ = true;   // the plot changed while the window was hidden
    bool again_ = false;  // realise again once the running realisation has stopped
    bool realizing_ = false;
    bool attempted_ = false;  // a realisation was asked for since the window was made
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    QString folder_;  // where the last file was saved
};

}  // namespace zemplo::ui
