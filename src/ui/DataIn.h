#pragma once
// The element entry window: edits the grid row named by the editor's CurrentRow (kind, H,
// fo or fa, Q, fn), keeps the grid's element rows free of gaps, and can draw the list at once.
// Created hidden at start-up; a double click in the list opens it, without modality.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ElementEditor.h"
#include "Widgets.h"

namespace zemplo::ui {

class TFormDataIn : public TForm {
    Q_OBJECT
public:
    explicit TFormDataIn(TElementEditor& editor, QWidget* parent = nullptr);  // runs FormCreate

    // Controls, named as in the window's layout.
    QGroupBox* GroupBoxData;
    QLabel* Label1;
    QComboBox* ComboBoxType;
    TLabeledEdit* LabeledEditH;
    TLabeledEdit* LabeledEditFo;
    TLabeledEdit* LabeledEditQ;
    TLabeledEdit* LabeledEditFn;
    QPushButton* Button1;
    QPushButton* ButtonOK;
    QPushButton* ButtonDel;
    QPushButton* ButtonCan;

    // Fills the window from grid row `row`.
    void LoadElementEntry(int row);
    // Shows the value fields of the kind typed or chosen.
    void ShowEntryFields();
    // Checks the fields and writes them into grid row CurrentRow; false when a check failed
    // (after its warning).
    bool StoreElementEntry();
    // StoreElementEntry, then the list into ElementTable, then the plot.
    void ApplyElementEntry();

    void ComboBoxTypeChange();
    void Button1Click();
    void ButtonOKClick();
    void ButtonDelClick();
    void ButtonCanClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void SetTabOrder();
    void FormCreate();
    void FormShow() override;
    bool ComboBoxTypeKeyPress(int key);
    bool LabeledEditHKeyDown(const QObject* sender, int key);
    bool LabeledEditHKeyPress(int key);
    // Loads row `row` and shows the window over the list.
    void OpenEntry(int row);

    TElementEditor& editor_;
};

}  // namespace zemplo::ui
