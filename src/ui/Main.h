#pragma once
// The main window: the circuit panel, the results, the plot with its range fields and
// navigation buttons, and the Exit button. Handlers keep the names of their controls and events.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "AutoRange.h"
#include "Circuits.h"
#include "Widgets.h"

namespace zemplo::ui {

class TElementEditor;

class TFormMain : public TForm {
    Q_OBJECT
public:
    // Runs FormCreate. The plot follows the element table as `editor` changes it.
    explicit TFormMain(TElementEditor& editor, QWidget* parent = nullptr);

    // Controls, named as in the window's layout.
    TImage* ImageGraph;
    QLabel* LabelFreq;
    QLabel* LabelLebel;
    QLabel* LabelFrequ;
    QLabel* LabelUpper;
    QLabel* LabelLower;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* EditMaxL;
    QLineEdit* EditMinL;
    QLineEdit* EditEf;
    QLineEdit* EditSf;
    QCheckBox* CheckBoxLog;
    std::array<TBitBtn*, 4> BitBtnL;  // BitBtnL1 ... BitBtnL4
    std::array<TBitBtn*, 4> BitBtnF;  // BitBtnF1 ... BitBtnF4
    QCheckBox* CheckBoxRev;
    QPushButton* ButtonExit;

    QGroupBox* GroupBox1;
    QLabel* Label3;
    QComboBox* ComboBox1;
    QPushButton* Button1;
    TLabeledEdit* LabeledEditR1;
    TLabeledEdit* LabeledEditR2;
    TLabeledEdit* LabeledEditR3;
    TLabeledEdit* LabeledEditC1;
    TLabeledEdit* LabeledEditC2;
    TLabeledEdit* LabeledEditC3;
    TLabeledEdit* LabeledEditK;
    std::array<TImage*, 7> Images;  // Image0 ... Image6

    QGroupBox* GroupBox2;
    TLabeledEdit* LabeledEditH;
    TLabeledEdit* LabeledEditFaFo;
    TLabeledEdit* LabeledEditQ;
    TLabeledEdit* LabeledEditFn;

    // The selected circuit, 0..6, or -1 when none.
    int CircuitIndex() const { return ComboBox1->currentIndex(); }

    // The value field of the circuit panel that shows `field`.
    TLabeledEdit* ValueField(int field) const { return valueFields_[field]; }

    void BitBtnF1Click(const TBitBtn* sender);
    void BitBtnL1Click(const TBitBtn* sender);
    void CheckBoxLogClick();
    void ImageGraphMouseEnter();
    void ImageGraphMouseLeave();
    void ImageGraphMouseMove(int x, int y);
    void ImageGraphClick();
    bool LoadSettings();
    void SaveSettings();
    void Cm1Click();
    void Pm1Click();
    // The circuit as drawn with the values typed, saved as a SPICE netlist.
    void Nm1Click();

    QMenu* PopupMenu1;
    QAction* Cm1;
    QAction* Pm1;
    // The tool windows' commands, after a separator; whoever owns those windows connects them.
    QAction* Em1;  // 素子一覧
    QAction* Gm1;  // 位相・群遅延
    QAction* Dm1;  // 定数設計
    QAction* Rm1;  // 回路実現
    QAction* Nm1;  // ネットリストを保存
    void ComboBox1Change();
    void Button1Click();
    void ResetPlot();
    void RedrawPlot();
    // Whether the plot as last drawn shows the element table's curve (RedrawPlot) or only
    // its frame (ResetPlot).
    bool PlotHasCurve() const { return plotHasCurve_; }
    // Writes the four range fields for `range` and redraws, as a calculation does.
    void ApplyRange(const PlotRange& range);
    // Writes the given texts into the value fields (by Field; an empty text leaves its field)
    // and computes, as 計算実行 does.
    void ApplyValues(const std::array<std::u16string, FieldCount>& texts);
    void ButtonExitClick();
    int ShowInvalidInput();

signals:
    // The plot has been drawn again: with the element table's curve, or (reset) without.
    void plotRedrawn(bool curve);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void FrameKnown() override;

private:
    class FieldSink;
    void FormCreate();
    void FormActivate();
    void FormClose();
    bool LabeledEditR1KeyPress(int key);
    bool EditSfKeyPress(int key);
    bool EditMaxLKeyDown(int key);
    void CreateControls();
    void ShowResult(TLabeledEdit* field, double value);
    // A navigation button's new bounds, written only when both can be.
    void WriteBounds(QLineEdit* upper, const std::string& upperText, QLineEdit* lower, const std::string& lowerText);

    // Draws on the plot image through a canvas; a zero-frequency warning raised while
    // drawing is shown once the image is no longer being painted.
    template <class Draw>
    void DrawPlot(Draw&& draw);

    std::array<TLabeledEdit*, 7> valueFields_{};  // indexed by Field
    std::optional<std::pair<int, int>> storedPlace_;  // top, left as the settings gave them
    bool plotHasCurve_ = false;
    // The range fields as the element list found them, put back when it is cancelled (a
    // synthesis or an opened file frames the plot anew).
    std::array<QString, 4> rangeAtBackup_;

    // The range a readout fault was last reported for: a degenerate range reports once,
    // not on every mouse move, until the range changes.
    struct FaultedRange {
        std::array<double, 4> bounds;  // compared bit for bit, so NaN bounds match too
        bool logScale;
        bool operator==(const FaultedRange& other) const;
    };
    std::optional<FaultedRange> readoutFaultRange_;
};

}  // namespace zemplo::ui
