#pragma once
// The design window: parts from standard series for the circuit selected in the main window.
// Targets (fa or fo, Q; fn and k for the twin-T; H for the band-pass ladders), parts fixed at
// the main window's values, the series and value windows of the resistors and the capacitors,
// tolerances; 探索 lists the best candidates (the search runs beside the windows, which stay
// usable, and 中止 stops it), choosing one shows it as built on a small plot against the ideal
// response with its tolerance band, 適用 writes it into the main window and computes.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DesignView.h"
#include "ToolForm.h"

namespace zemplo::ui {

// The small plot of the chosen candidate.
class TDesignPlotView : public QWidget {
    Q_OBJECT
public:
    explicit TDesignPlotView(QWidget* parent);
    void SetCurves(DesignCurves curves);
    const DesignCurves& Curves() const { return curves_; }
    void SetMode(DesignChartMode mode);
    DesignChartMode Mode() const { return mode_; }
    // The plot at the control's size, as paintEvent draws it.
    void Draw(VectorCanvas& canvas) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DesignCurves curves_;
    DesignChartMode mode_ = DesignChartMode::Level;
};

// What the design window reads from the main window: the selected circuit (-1: none) and
// the texts of its value fields, by Field.
struct MainCircuitState {
    int circuit = -1;
    std::array<std::u16string, FieldCount> texts;
};

class TFormDesign : public TToolForm {
    Q_OBJECT
public:
    explicit TFormDesign(QWidget* parent = nullptr);
    ~TFormDesign() override;  // stops a search still running and waits for it

    QLabel* LabelCircuit;
    QLabel* LabelTarget;
    QLineEdit* EditTarget;
    QLabel* LabelQ;
    QLineEdit* EditQ;
    QLabel* LabelK;
    QLineEdit* EditK;
    QLabel* LabelGain;
    QLineEdit* EditGain;  // the band-pass ladders' H; empty: the highest reached
    std::array<QCheckBox*, FieldCount> CheckFix{};  // by Field; k has none
    QComboBox* ComboSeriesR;
    QLineEdit* EditMinR;
    QLineEdit* EditMaxR;
    QLineEdit* EditToleranceR;
    QComboBox* ComboSeriesC;
    QLineEdit* EditMinC;
    QLineEdit* EditMaxC;
    QLineEdit* EditToleranceC;
    QPushButton* ButtonSearch;  // 中止 while a search runs
    QTableWidget* TableCandidates;
    TDesignPlotView* PlotView;
    QCheckBox* CheckDeviation;  // the plot as deviations from the ideal
    QLabel* LabelStatus;
    QProgressBar* ProgressSearch;  // busy while a search runs
    QPushButton* ButtonApply;
    QPushButton* ButtonClose;

    // Where the main window's state comes from.
    void SetMainSource(std::function<MainCircuitState()> source) { mainSource_ = std::move(source); }

    // The main window selected another circuit: the fields follow it, the candidates go.
    void CircuitChanged();

    // 探索 starts a search; while one runs, 中止 stops it.
    void ButtonSearchClick();
    // Enter in a field: a search, unless one runs.
    void StartSearch();
    // Stops a search that runs: it delivers no candidates. Closing the window does it too.
    void StopSearch();
    void ButtonApplyClick();
    void ShowCandidate(int row);

    bool Searching() const { return searching_; }
    const std::vector<DesignCandidate>& Candidates() const { return candidates_; }

    // The fields the settings keep, as typed.
    struct Remembered {
        std::u16string target, q, k, gain, toleranceR, toleranceC;
        std::u16string seriesR, seriesC, minR, maxR, minC, maxC;
    };
    Remembered RememberedFields() const;
    void RestoreFields(const Remembered& fields);

signals:
    void searchFinished();
    // 適用: the chosen candidate's texts, by Field (empty: leave the field), to be written into
    // the main window and computed.
    void candidateApplied(const std::array<std::u16string, FieldCount>& texts);

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Outcome {
        std::vector<DesignCandidate> candidates;
        double gainTarget = 0.0;  // what the band-pass ladders aimed at
        bool cancelled = false;
        std::exception_ptr error;
    };
    MainCircuitState MainState() const;
    void ShowCircuitFields(std::optional<Circuit> circuit);
    void ClearCandidates();
    void FinishSearch(const std::shared_ptr<Outcome>& outcome);
    void Warn(const std::string& text);
    void ShowSearching(bool searching);
    void ShowProgress();
    void ResetGainHint();

    std::function<MainCircuitState()> mainSource_;
    std::optional<Circuit> circuit_;  // the circuit the fields are laid out for
    DesignRequest request_;            // of the candidates listed
    DesignFields fields_;
    Tolerances tolerances_;
    std::vector<DesignCandidate> candidates_;
    std::thread worker_;
    bool searching_ = false;
    // The running search's hold: read by the worker, so they outlive it (the destructor
    // joins it).
    std::atomic<bool> cancel_{false};
    std::atomic<long long> progress_{0};
    QTimer progressTimer_;
};

}  // namespace zemplo::ui
