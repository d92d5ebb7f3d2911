/*
 * Shows the texts of a TElementGrid as a Qt table whose headers stand for the grid's fixed row and
 * column. A read-only model fetches each text from the cells when the view asks, and a delegate
 * hands the painting back to the grid, which draws the background, the text, the onDrawCell_
 * callback's additions and the focus frame in that order. Row and column numbers count from 1 in
 * the grid's own methods, 0 being the fixed ones, while Qt's indexes count from 0, so each
 * crossing adds or subtracts 1. After the cells are written, CellsChanged must be called for the
 * view to fetch them again.
 */
#include "StringGrid.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include "Dialogs.h"
#include "Widgets.h"

namespace zemplo::ui {

namespace {

// The grid's cells are 18 pixels high and its columns 70 (the number column 24, the kind
// column 80) wide; each section also holds the one-pixel grid line after its cell.
constexpr int GridLine = 1;
constexpr int RowHeight = 18 + GridLine;
constexpr int DefaultColWidth = 70 + GridLine;
constexpr int NumberColWidth = 24 + GridLine;
constexpr int KindColWidth = 80 + GridLine;

}  // namespace

// The x offset counts from the cell's left edge, but the text is centred vertically, so only the
// difference between the y offset and the default one moves it: the default y gives a shift of 0,
// a y larger by 2 puts the text 2 pixels lower. The clip is the unshifted cell, so moved or long
// text cannot run into its neighbours.
void DrawCellText(QPainter& painter, const QRect& cell, const QString& text, QPoint offset)
{
    painter.save();
    painter.setClipRect(cell);
    const QRect place = cell.adjusted(offset.x(), offset.y() - DefaultCellTextOffset.y(), 0,
                                      offset.y() - DefaultCellTextOffset.y());
    painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

class TStringGrid::Model : public QAbstractTableModel {
public:
    // Keeps a reference, not a copy, so the cells must outlive the model.
    Model(const TElementGrid& cells, QObject* parent) : QAbstractTableModel(parent), cells_(cells) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : LastElementRow; }
    int columnCount(const QModelIndex& parent) const override
    {
        // GridColumnCount includes the fixed column, which the vertical header shows. A valid
        // parent gets 0 because the cells of a table have no children.
        return parent.isValid() ? 0 : GridColumnCount - 1;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return ToQString(cells_.Cell(index.row() + 1, index.column() + 1));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        if (role != Qt::DisplayRole)
            return {};
        // Section 0 of the horizontal header reads Cell(0, 1) and section 0 of the vertical one
        // Cell(1, 0); the corner, Cell(0, 0), is not asked for.
        return orientation == Qt::Horizontal ? ToQString(cells_.Cell(0, section + 1))
                                             : ToQString(cells_.Cell(section + 1, 0));
    }
    void Refresh()
    {
        // Announces changed contents rather than a model reset, which would lose the current cell
        // and the selection.
        emit dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
        emit headerDataChanged(Qt::Horizontal, 0, columnCount({}) - 1);
        emit headerDataChanged(Qt::Vertical, 0, rowCount({}) - 1);
    }

private:
    const TElementGrid& cells_;
};

class TStringGrid::CellPainter : public QStyledItemDelegate {
public:
    explicit CellPainter(TStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        grid_->DrawCell(*painter, index.column() + 1, index.row() + 1, option.rect,
                        option.state.testFlag(QStyle::State_Selected),
                        option.state.testFlag(QStyle::State_HasFocus));
    }

private:
    TStringGrid* grid_;
};

TStringGrid::TStringGrid(QWidget* parent, const QString& objectName, QRect place, const QFont& font,
                         TElementGrid& cells)
    : QTableView(parent), cells_(cells), model_(new Model(cells_, this))
{
    setObjectName(objectName);
    setGeometry(place);
    setFont(font);
    setModel(model_);
    setItemDelegate(new CellPainter(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);  // Tab leaves the grid
    setFocusPolicy(Qt::ClickFocus);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);

    // The fixed row and column: plain face-coloured cells with the grid's lines.
    setStyleSheet(QStringLiteral(
        "QHeaderView::section { background-color: #f0f0f0; color: black; border: none;"
        " border-right: 1px solid #a0a0a0; border-bottom: 1px solid #a0a0a0; padding: 0px 0px 0px 1px; }"
        "QTableCornerButton::section { background-color: #f0f0f0; border: none;"
        " border-right: 1px solid #a0a0a0; border-bottom: 1px solid #a0a0a0; }"));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);

    QHeaderView* columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setMinimumSectionSize(1);
    columns->setDefaultSectionSize(DefaultColWidth);
    // Section 0 is the grid's column 1. The model must already be set, or there is no section to
    // resize, and the default width must come first, as it is applied to the existing sections
    // too.
    columns->resizeSection(0, KindColWidth);
    columns->setFixedHeight(RowHeight);
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Without this the smallest height allowed comes from the style and the font, and could exceed
    // the 19 pixels of a row.
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(RowHeight);
    rows->setFixedWidth(NumberColWidth);
    rows->setSectionsClickable(false);
    rows->setHighlightSections(false);

    // The first element's cell is current from the start, though no element is chosen yet.
    selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);

    // Connected after the first cell was made current, so construction does not run Click. A press
    // on another cell reaches Click through both signals, a press on the current cell only through
    // pressed, and a move by keyboard only through currentChanged.
    connect(this, &QAbstractItemView::pressed, this, &TStringGrid::Click);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TStringGrid::Click);
    connect(this, &QAbstractItemView::doubleClicked, this, &TStringGrid::DblClick);
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // The fixed cells use the grid's font. A style sheet keeps the headers from inheriting it.
    if (event->type() == QEvent::FontChange) {
        horizontalHeader()->setFont(font());
        verticalHeader()->setFont(font());
    }
}

void TStringGrid::CellsChanged() { model_->Refresh(); }

int TStringGrid::Row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

int TStringGrid::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + 1 : 0;
}

void TStringGrid::SetCurrentCell(int row, int col)
{
    // A row or column of 0 makes an invalid index, which leaves no current cell, and Row and Col
    // then return 0.
    selectionModel()->setCurrentIndex(model_->index(row - 1, col - 1), QItemSelectionModel::ClearAndSelect);
}

void TStringGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, bool selected, bool focused)
{
    painter.save();
    painter.fillRect(rect, selected ? palette().highlight() : palette().base());
    painter.setPen(selected ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text));
    painter.setFont(font());
    DrawCellText(painter, rect, ToQString(cells_.Cell(row, col)), DefaultCellTextOffset);
    painter.restore();
    if (onDrawCell_) {
        painter.save();
        Guarded([&] { onDrawCell_(painter, col, row, rect, selected); });
        painter.restore();
    }
    // Drawn last so that nothing the callback paints covers the frame.
    if (focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect;
        focus.backgroundColor = palette().color(selected ? QPalette::Highlight : QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

}  // namespace zemplo::ui
