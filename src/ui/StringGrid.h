#pragma once
// A string grid in the manner of the element list: row 0 and column 0 are fixed headings, the
// other cells show the texts of a TElementGrid and are not edited in place.

#include <QPoint>
#include <QRect>
#include <QTableView>
#include <functional>

#include "ElementGrid.h"

class QPainter;

namespace zemplo::ui {

// Where the grid's own drawing puts a cell's text, from the cell's top-left corner.
inline constexpr QPoint DefaultCellTextOffset(2, 2);

// Draws `text` in `cell` with its top-left at `offset`; the default offset centres the line
// vertically, larger ones move it down by the difference. Never outside the cell.
void DrawCellText(QPainter& painter, const QRect& cell, const QString& text, QPoint offset);

// Shows the texts of a TElementGrid that someone else owns and writes. Rows and columns count
// as in the TElementGrid.
class TStringGrid : public QTableView {
    Q_OBJECT
public:
    // The font is the grid's from the start: set later, it would lay out every cell again.
    TStringGrid(QWidget* parent, const QString& objectName, QRect place, const QFont& font, TElementGrid& cells);
    ~TStringGrid() override;

    // The texts shown. Whoever writes them calls CellsChanged so that the grid shows them.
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
    TElementGrid& cells_;
    Model* model_;
    DrawCellHandler onDrawCell_;
};

}  // namespace zemplo::ui
