#pragma once
// The design window: parts from a standard series for the circuit selected in the main
// window. Targets (fa or fo, Q; fn and k for the twin-T), parts fixed at the main window's
// values, the series, tolerances; 探索 lists the best candidates (the search runs beside the
// windows, which stay usable), choosing one shows it as built on a small plot against the
// ideal response with its tolerance band, 適用 writes it into the main window and computes.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <array>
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DesignCurves curves_;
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
    ~TFormDesign() override;  // waits for a search still running

    QLabel* LabelCircuit;
    QLabel* LabelTarget;
    QLineEdit* EditTarget;
    QLabel* LabelQ;
    QLineEdit* EditQ;
    QLabel* LabelK;
    QLineEdit* EditK;
    std::array<QCheckBox*, FieldCount> CheckFix{};  // by Field; k has none
    QComboBox* ComboSeries;
    QLineEdit* EditToleranceR;
    QLineEdit* EditToleranceC;
    QPushButton* ButtonSearch;
    QTableWidget* TableCandidates;
    TDesignPlotView* PlotView;
    QLabel* LabelStatus;
    QPushButton* ButtonApply;
    QPushButton* ButtonClose;

    // Where the main window's state comes from.
    void SetMainSource(std::function<MainCircuitState()> source) { mainSource_ = std::move(source); }

    // The main window selected another circuit: the fields follow it, the candidates go.
    void CircuitChanged();

    void ButtonSearchClick();
    void ButtonApplyClick();
    void ShowCandidate(int row);

    bool Searching() const { return searching_; }
    const std::vector<DesignCandidate>& Candidates() const { return candidates_; }

    // The fields the settings keep, as typed.
    struct Remembered {
        std::u16string target, q, k, toleranceR, toleranceC, series;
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

private:
    struct Outcome {
        std::vector<DesignCandidate> candidates;
        std::exception_ptr error;
    };
    MainCircuitState MainState() const;
    void ShowCircuitFields(std::optional<Circuit> circuit);
    void ClearCandidates();
    void FinishSearch(const std::shared_ptr<Outcome>& outcome);
    void Warn(const std::string& text);

    std::function<MainCircuitState()> mainSource_;
    std::optional<Circuit> circuit_;  // the circuit the fields are laid out for
    DesignRequest request_;            // of the candidates listed
    DesignFields fields_;
    Tolerances tolerances_;
    std::vector<DesignCandidate> candidates_;
    std::thread worker_;
    bool searching_ = false;
};

}  // namespace zemplo::ui
