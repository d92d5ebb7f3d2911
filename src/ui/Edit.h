#pragma once
// The element list window: the filter's header values and its cascade of up to 30 elements,
// one per grid row. The grid (the editor's) is the working copy of the elements while the
// window is open; OK carries it into ElementTable, Cancel puts back the copy taken when the
// window was loaded. Created hidden at start-up; nothing in the main window opens it.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <string>

#include "ElementEditor.h"
#include "StringGrid.h"
#include "Widgets.h"

class QPainter;

namespace zemplo::ui {

class TFormEdit : public TForm {
    Q_OBJECT
public:
    explicit TFormEdit(TElementEditor& editor, QWidget* parent = nullptr);  // runs FormCreate
    ~TFormEdit() override;

    // Controls, named as in the window's layout.
    QLabel* Label1;
    QLabel* Label2;
    QComboBox* ComboBoxFtype;
    QComboBox* ComboBoxAt;
    TLabeledEdit* LabeledEditAp;
    TLabeledEdit* LabeledEditAs;
    TLabeledEdit* LabeledEditWs;
    TLabeledEdit* LabeledEditFo;
    TLabeledEdit* LabeledEditFb;
    TStringGrid* StringGrid1;
    QPushButton* ButtonOK;
    QPushButton* ButtonCan;
    QPushButton* ButtonUp;
    QPushButton* ButtonDown;
    // Beyond the list's own controls: synthesis from the header, and the cascade as a file.
    QPushButton* ButtonSynth;
    QPushButton* ButtonOpen;
    QPushButton* ButtonSave;
    QPushButton* ButtonCircuit;  // the circuit window over the main plot's cascade

    // Loads the window from ElementTable. Without KeepFilterType it first takes the backup
    // that Cancel restores, and the filter type too comes from the table; with it the filter
    // type chosen in ComboBoxFtype stays. Whoever shows the window loads it first.
    void FillElementList(bool KeepFilterType);
    // Shows the window over the current ElementTable, loaded as for every showing; already on
    // show, it only comes to the front (what is typed there stays).
    void ShowList();
    // Stores the header fields and all grid rows into ElementTable.
    void ReadElementList();
    // The header fields as they stand.
    ElementHeaderTexts HeaderTexts() const;

    void StringGrid1Click();
    void StringGrid1DblClick();
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect, bool selected);
    void ComboBoxFtypeChange();
    void ButtonOKClick();
    void ButtonCanClick();
    void ButtonUpClick();
    void ButtonDownClick();
    void ButtonSynthClick();
    void ButtonOpenClick();
    void ButtonSaveClick();

signals:
    void circuitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape is Cancel: the table and the plot's range go back to what the list was opened over.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void SetTabOrder();
    void FormCreate();
    void FormShow() override;
    bool ComboBoxFtypeKeyPress(int key);
    bool LabeledEditApKeyDown(const QObject* sender, int key);
    bool LabeledEditApKeyPress(int key);
    // Puts the current cell on the moved element and redraws; shared by both arrows.
    void FollowMovedElement(int row);
    // Shows the new cascade in ElementTable (filter type included, the backup kept, so that
    // Cancel returns to the table before it) and frames it in the plot.
    void ShowCascade();
    void Warn(const std::string& text, bool error = false);

    TElementEditor& editor_;
    QString folder_;  // where the last cascade file was opened or saved
};

}  // namespace zemplo::ui
