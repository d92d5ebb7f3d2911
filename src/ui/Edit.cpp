#include "Edit.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include "Application.h"
#include "DataIn.h"
#include "Dialogs.h"
#include "ElementTable.h"
#include "Main.h"

namespace zemplo::ui {

int CurrentRow = 0;

namespace {


std::u16string ToU16(const QString& text) { return text.toStdU16String(); }

// The grid's cells are 18 pixels high and its columns 70 (the number column 24, the kind
// column 80) wide; each section also holds the one-pixel grid line after its cell.
constexpr int GridLine = 1;
constexpr int RowHeight = 18 + GridLine;
constexpr int DefaultColWidth = 70 + GridLine;
constexpr int NumberColWidth = 24 + GridLine;
constexpr int KindColWidth = 80 + GridLine;

// Where the grid's own drawing puts a cell's text, from the cell's top-left corner.
constexpr QPoint DefaultTextOffset(2, 2);

// Draws `text` in `cell` with its top-left at `offset`; the default offset centres the line
// vertically, larger ones move it down by the difference. Never outside the cell.
void DrawCellText(QPainter& painter, const QRect& cell, const QString& text, QPoint offset)
{
    painter.save();
    painter.setClipRect(cell);
    const QRect place = cell.adjusted(offset.x(), offset.y() - DefaultTextOffset.y(), 0,
                                      offset.y() - DefaultTextOffset.y());
    painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, QPoint place)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(QRect(place, QSize(label->sizeHint().width(), 13)));
    return label;
}

QComboBox* MakeComboBox(QWidget* parent, const char* name, std::span<const std::u16string_view> items,
                        QRect place)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);  // a typed text is a choice, never a new item
    for (std::u16string_view item : items)
        box->addItem(ToQString(item));
    box->setCurrentIndex(0);
    box->setGeometry(place);
    return box;
}

// Shows `text` in an item-list box, choosing the item it names.
void SetComboText(QComboBox* box, std::span<const std::u16string_view> items, const std::u16string& text)
{
    box->setCurrentIndex(ItemPosition(items, text));
    box->setEditText(ToQString(text));  // also when the index stays and only the case differed
}

TLabeledEdit* MakeLabeledEdit(QWidget* parent, const char* name, const char* caption, QRect place)
{
    auto* edit = new TLabeledEdit(parent, QString::fromLatin1(name), QString::fromUtf8(caption), place);
    edit->PlaceLabelAbove();
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, const char* hint, QRect place)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setToolTip(QString::fromUtf8(hint));
    return button;
}

void RedrawPlot()
{
    if (FormMain)
        FormMain->RedrawPlot();
}

}  // namespace

// ---- The grid -----------------------------------------------------------------------------

class TStringGrid::Model : public QAbstractTableModel {
public:
    Model(const TElementGrid& cells, QObject* parent) : QAbstractTableModel(parent), cells_(cells) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : LastElementRow; }
    int columnCount(const QModelIndex& parent) const override
    {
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
        return orientation == Qt::Horizontal ? ToQString(cells_.Cell(0, section + 1))
                                             : ToQString(cells_.Cell(section + 1, 0));
    }
    void Refresh()
    {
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

TStringGrid::TStringGrid(QWidget* parent, const QString& objectName, QRect place)
    : QTableView(parent), model_(new Model(cells_, this))
{
    setObjectName(objectName);
    setGeometry(place);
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
    columns->resizeSection(0, KindColWidth);
    columns->setFixedHeight(RowHeight);
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(RowHeight);
    rows->setFixedWidth(NumberColWidth);
    rows->setSectionsClickable(false);
    rows->setHighlightSections(false);

    // The first element's cell is current from the start, though no element is chosen yet.
    selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);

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
    selectionModel()->setCurrentIndex(model_->index(row - 1, col - 1), QItemSelectionModel::ClearAndSelect);
}

void TStringGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, bool selected, bool focused)
{
    painter.save();
    painter.fillRect(rect, selected ? palette().highlight() : palette().base());
    painter.setPen(selected ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text));
    painter.setFont(font());
    DrawCellText(painter, rect, ToQString(cells_.Cell(row, col)), DefaultTextOffset);
    painter.restore();
    if (onDrawCell_) {
        painter.save();
        Guarded([&] { onDrawCell_(painter, col, row, rect, selected); });
        painter.restore();
    }
    if (focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect;
        focus.backgroundColor = palette().color(selected ? QPalette::Highlight : QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

// ---- The window ---------------------------------------------------------------------------

TFormEdit::TFormEdit(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("FormEdit"));
    CreateControls();
    FormCreate();
}

void TFormEdit::CreateControls()
{
    SetFixedWindowStyle(false);
    setWindowTitle(QStringLiteral("Edit"));

    Label1 = MakeLabel(this, "Label1", "フィルタ形式", {32, 8});
    Label2 = MakeLabel(this, "Label2", "振幅特性", {154, 8});
    ComboBoxFtype = MakeComboBox(this, "ComboBoxFtype", FilterTypeItems, {16, 24, 113, 21});
    ComboBoxAt = MakeComboBox(this, "ComboBoxAt", ApproximationItems, {144, 24, 73, 21});

    LabeledEditAp = MakeLabeledEdit(this, "LabeledEditAp", "   Ap(dB)", {17, 64, 70, 21});
    LabeledEditAs = MakeLabeledEdit(this, "LabeledEditAs", "   As(dB)", {102, 64, 70, 21});
    LabeledEditWs = MakeLabeledEdit(this, "LabeledEditWs", "     Ws", {187, 64, 70, 21});
    LabeledEditFo = MakeLabeledEdit(this, "LabeledEditFo", "   fo(Hz)", {272, 64, 70, 21});
    LabeledEditFb = MakeLabeledEdit(this, "LabeledEditFb", "   fb(Hz)", {357, 64, 70, 21});

    StringGrid1 = new TStringGrid(this, QStringLiteral("StringGrid1"), {17, 91, 411, 155});
    StringGrid1->setToolTip(QString::fromUtf8("ダブルクリックでデータ編集"));
    QFont gridFont(QString::fromUtf8("ＭＳ ゴシック"));
    gridFont.setPixelSize(12);
    StringGrid1->setFont(gridFont);

    ButtonOK = MakeButton(this, "ButtonOK", "OK", "変更を確定する", {321, 252, 50, 25});
    ButtonCan = MakeButton(this, "ButtonCan", "Cancel", "変更取り消し", {377, 252, 50, 25});
    ButtonUp = MakeButton(this, "ButtonUp", "↑", "選択したエレメントを１つ上に移動する",
                          {16, 254, 20, 25});
    ButtonDown = MakeButton(this, "ButtonDown", "↓", "選択したエレメントを１つ下に移動する",
                            {40, 254, 20, 25});

    for (QObject* watched : {static_cast<QObject*>(LabeledEditAp), static_cast<QObject*>(LabeledEditAs),
                             static_cast<QObject*>(LabeledEditWs), static_cast<QObject*>(LabeledEditFo),
                             static_cast<QObject*>(LabeledEditFb), static_cast<QObject*>(ComboBoxFtype),
                             static_cast<QObject*>(ComboBoxFtype->lineEdit())})
        watched->installEventFilter(this);

    StringGrid1->SetOnDrawCell([this](QPainter& painter, int col, int row, const QRect& rect, bool selected) {
        StringGrid1DrawCell(painter, col, row, rect, selected);
    });
    connect(StringGrid1, &TStringGrid::Click, this, [this] { Guarded([this] { StringGrid1Click(); }); });
    connect(StringGrid1, &TStringGrid::DblClick, this, [this] { Guarded([this] { StringGrid1DblClick(); }); });
    // A typed change is handled once the key is done with, so that the box's completion of the
    // typed letters to an item name is part of the text that the handler reads.
    connect(ComboBoxFtype->lineEdit(), &QLineEdit::textEdited, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { Guarded([this] { ComboBoxFtypeChange(); }); }, Qt::QueuedConnection);
    });
    connect(ComboBoxFtype, &QComboBox::activated, this, [this] { Guarded([this] { ComboBoxFtypeChange(); }); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] { Guarded([this] { ButtonOKClick(); }); });
    connect(ButtonCan, &QPushButton::clicked, this, [this] { Guarded([this] { ButtonCanClick(); }); });
    connect(ButtonUp, &QPushButton::clicked, this, [this] { Guarded([this] { ButtonUpClick(); }); });
    connect(ButtonDown, &QPushButton::clicked, this, [this] { Guarded([this] { ButtonDownClick(); }); });

    SetTabOrder();
}

void TFormEdit::SetTabOrder()
{
    // The grid is reached by the mouse only.
    SetTabChain({LabeledEditAp, LabeledEditAs, LabeledEditWs, LabeledEditFo, LabeledEditFb,
                 ComboBoxFtype, ComboBoxAt, ButtonOK, ButtonCan, ButtonUp, ButtonDown});
}

void TFormEdit::FormCreate()
{
    const QRect cancel = ButtonCan->geometry();
    setFixedSize(cancel.left() + cancel.width() + 20, cancel.top() + cancel.height() + 10);
}

void TFormEdit::FormShow()
{
    // Centred on the main window, wherever that puts it.
    if (!FormMain)
        return;
    CentreOn(*FormMain);
}

void TFormEdit::FillElementList(bool KeepFilterType)
{
    if (!KeepFilterType)
        SnapshotElementTable();
    const int filterType = KeepFilterType ? FilterTypeOf(ToU16(ComboBoxFtype->currentText()))
                                          : RoundedCode(ElementTable.FilterTypeCode());
    // The header edits always come from the table: values typed but not yet read are replaced.
    const ElementHeaderTexts texts = FillHeaderTexts(ElementTable, filterType);
    SetComboText(ComboBoxFtype, FilterTypeItems, texts.FilterType);
    SetComboText(ComboBoxAt, ApproximationItems, texts.Approximation);
    LabeledEditAp->setText(ToQString(texts.Ap));
    LabeledEditAs->setText(ToQString(texts.As));
    LabeledEditWs->setText(ToQString(texts.Ws));
    LabeledEditFo->setText(ToQString(texts.Fo));
    LabeledEditFb->setText(ToQString(texts.Fb));
    if (const auto look = FrequencyFieldFor(filterType)) {
        LabeledEditFo->EditLabel()->setText(ToQString(look->caption));
        LabeledEditFb->setVisible(look->bandwidthShown);
    }
    FillGridRows(StringGrid1->Cells(), ElementTable);
    StringGrid1->CellsChanged();
}

void TFormEdit::ReadElementList()
{
    const ElementHeaderTexts header{ToU16(ComboBoxFtype->currentText()), ToU16(ComboBoxAt->currentText()),
                                    ToU16(LabeledEditAp->text()),        ToU16(LabeledEditAs->text()),
                                    ToU16(LabeledEditWs->text()),        ToU16(LabeledEditFo->text()),
                                    ToU16(LabeledEditFb->text())};
    zemplo::ReadElementList(StringGrid1->Cells(), header, ElementTable);
}

void TFormEdit::StringGrid1Click()
{
    if (StringGrid1->Row() > 0 && StringGrid1->Col() > 0)
        CurrentRow = StringGrid1->Row();
}

void TFormEdit::StringGrid1DblClick()
{
    if (StringGrid1->Row() <= 0 || StringGrid1->Col() <= 0)
        return;
    CurrentRow = StringGrid1->Row();
    FormDataIn->LoadElementEntry(CurrentRow);
    FormDataIn->show();
    FormDataIn->raise();
    FormDataIn->activateWindow();
}

void TFormEdit::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect, bool /*selected*/)
{
    // The first element's cell is current before any element is chosen; it is drawn in the
    // plain colours whether selected or not, so that the list does not look as if that element
    // were chosen.
    if (col != 1 || row != 1)
        return;
    const QPalette& colours = StringGrid1->palette();
    painter.setPen(colours.color(QPalette::Text));
    painter.fillRect(rect, colours.base());
    painter.setFont(StringGrid1->font());
    DrawCellText(painter, rect, ToQString(StringGrid1->Cells().Cell(row, col)), QPoint(6, 4));
}

void TFormEdit::ComboBoxFtypeChange() { FillElementList(true); }

bool TFormEdit::ComboBoxFtypeKeyPress(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

void TFormEdit::ButtonOKClick()
{
    ReadElementList();
    RedrawPlot();
    FormDataIn->close();
    close();
}

void TFormEdit::ButtonCanClick()
{
    RestoreElementTable();
    RedrawPlot();
    FormDataIn->close();
    close();
}

void TFormEdit::ButtonUpClick()
{
    const int row = CurrentRow;
    if (!MoveElementUp(ElementTable, row)) {
        ShowMessageAt(ToQString(MoveNotPossibleMessage), MsgDlgType::Warning, MsgDlgBtn::OK, 0, this);
        return;
    }
    FollowMovedElement(row - 1);
}

void TFormEdit::ButtonDownClick()
{
    const int row = CurrentRow;
    if (!MoveElementDown(ElementTable, row)) {
        ShowMessageAt(ToQString(MoveNotPossibleMessage), MsgDlgType::Warning, MsgDlgBtn::OK, 0, this);
        return;
    }
    FollowMovedElement(row + 1);
}

void TFormEdit::FollowMovedElement(int row)
{
    // The table moved; the grid shows it again, rows not yet read back included.
    FillElementList(true);
    StringGrid1->SetCurrentCell(row, 1);  // a change of the current cell chooses its row
    StringGrid1->setFocus();
    RedrawPlot();
}

bool TFormEdit::LabeledEditApKeyDown(const QObject* sender, int key)
{
    // No field before the first one and none after the last.
    if (sender == LabeledEditAp && key == Qt::Key_Up)
        return true;
    if (sender == LabeledEditFb && (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter))
        return true;
    return MoveFocus(key);
}

bool TFormEdit::LabeledEditApKeyPress(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

bool TFormEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    bool handled = false;
    Guarded([&] {
        // The box passes its keys on to its edit line; either may be the one that gets them.
        if (watched == ComboBoxFtype || watched == ComboBoxFtype->lineEdit()) {
            handled = ComboBoxFtypeKeyPress(key);
        } else {
            handled = LabeledEditApKeyDown(watched, key);
            handled = LabeledEditApKeyPress(key) || handled;
        }
    });
    return handled;
}

}  // namespace zemplo::ui
