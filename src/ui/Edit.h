#pragma once
// The element list window: the filter's header values and its cascade of up to 30 elements,
// one per grid row. The grid is the working copy of the elements while the window is open;
// OK carries it into ElementTable, Cancel puts back the copy taken when the window was loaded.
// Created hidden at start-up; nothing in the main window opens it.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <functional>

#include "ElementGrid.h"
#include "Widgets.h"

class QPainter;

namespace zemplo::ui {

// The grid row of the element last chosen in the list by a click or double click; 0 until
// one is. Shared with the entry window, which writes the row it names.
extern int CurrentRow;

// A string grid: row 0 and column 0 are fixed headings, the other cells show the texts of a
// TElementGrid and are not edited in place. Rows and columns count as in the TElementGrid.
class TStringGrid : public QTableView {
    Q_OBJECT
public:
    TStringGrid(QWidget* parent, const QString& objectName, QRect place);
    ~TStringGrid() override;

    // The texts. Whoever writes them calls CellsChanged so that the grid shows them.
    TElementGrid& Cells() { return cells_; }
    const TElementGrid& Cells() const { return cells_; }
    void CellsChanged();

    // The current cell; 0 when there is none.
    int Row() const;
    int Col() const;
    void SetCurrentCell(int row, int col);

    // Called after the grid has drawn a non-fixed cell, to draw over it.
    using DrawCellHandler =
        std::function<void(QPainter& painter, int col, int row, const QRect& rect, bool selected)>;
    void SetOnDrawCell(DrawCellHandler handler) { onDrawCell_ = std::move(handler); }
    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, bool selected, bool focused);

protected:
    void changeEvent(QEvent* event) override;

signals:
    void Click();     // a click on a cell, or any change of the current cell
    void DblClick();  // a double click on a cell

private:
    class Model;
    class CellPainter;
    TElementGrid cells_;
    Model* model_;
    DrawCellHandler onDrawCell_;
};

class TFormEdit : public TForm {
    Q_OBJECT
public:
    explicit TFormEdit(QWidget* parent = nullptr);  // runs FormCreate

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

    // Loads the window from ElementTable. Without KeepFilterType it first takes the backup
    // that Cancel restores, and the filter type too comes from the table; with it the filter
    // type chosen in ComboBoxFtype stays. Whoever shows the window loads it first.
    void FillElementList(bool KeepFilterType);
    // Stores the header fields and all grid rows into ElementTable.
    void ReadElementList();

    void StringGrid1Click();
    void StringGrid1DblClick();
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect, bool selected);
    void ComboBoxFtypeChange();
    void ButtonOKClick();
    void ButtonCanClick();
    void ButtonUpClick();
    void ButtonDownClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
};

}  // namespace zemplo::ui
