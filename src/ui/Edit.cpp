/*
 * Shows a filter's header values and element rows for editing, and lets the user reorder, design,
 * load, save, confirm or undo them. ElementTable is the state behind the window: FillElementList
 * copies its header into the controls and has the editor fill the grid. Designing and opening a
 * file both replace the table and then go through ShowCascade. OK has the editor read the list,
 * while Cancel has it restore the backup asked for by FillElementList(false), so code that changes
 * the table refreshes with true.
 */
#include "Edit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>
#include <filesystem>

#include "CascadeFile.h"
#include "Dialogs.h"
#include "ElementGrid.h"
#include "ElementListTools.h"
#include "ElementTable.h"
#include "FileDialogs.h"
#include "Synthesis.h"
#include "TextFile.h"

namespace zemplo::ui {

namespace {

std::u16string ToU16(const QString& text) { return text.toStdU16String(); }

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, QPoint place)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    // The width follows the text in the current font; only the height is fixed.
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
    // Choosing an index writes that item's own text into the edit line, so the wanted text has to
    // go in after it.
    box->setCurrentIndex(ItemPosition(items, text));
    box->setEditText(ToQString(text));  // also when the index stays and only the case differed
}

// A cascade file holds at most 30 element lines; comments aside, anything this long is not one.
constexpr qint64 MaxCascadeFileBytes = qint64(16) << 20;

// The text filter must stay first: ButtonSaveClick compares the chosen filter with front() to
// decide whether to add ".txt".
const QStringList CascadeFileFilters{QString::fromUtf8("素子一覧 (*.txt)"), QString::fromUtf8("すべてのファイル (*)")};

// For messages only; the files themselves are opened and written by the path the dialog gave.
QString NativePath(const QString& file) { return QDir::toNativeSeparators(file); }

}  // namespace

// The controls must exist before FormCreate, which takes the window's size from the Cancel button.
TFormEdit::TFormEdit(TElementEditor& editor, QWidget* parent) : TForm(parent), editor_(editor)
{
    setObjectName(QStringLiteral("FormEdit"));
    CreateControls();
    FormCreate();
}

// The header source captures this window; left in place, it would read controls that no longer
// exist.
TFormEdit::~TFormEdit() { editor_.SetHeaderSource({}); }  // the editor outlives the window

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

    QFont gridFont(QString::fromUtf8("ＭＳ ゴシック"));
    // In pixels, like the fixed geometry around it, so the text does not grow with the font
    // resolution and outgrow the grid.
    gridFont.setPixelSize(12);
    StringGrid1 = new TStringGrid(this, QStringLiteral("StringGrid1"), {17, 91, 411, 155}, gridFont, editor_.Grid());
    StringGrid1->setToolTip(QString::fromUtf8("ダブルクリックでデータ編集"));

    ButtonOK = MakeButton(this, "ButtonOK", "OK", "変更を確定する", {321, 252, 50, 25});
    ButtonCan = MakeButton(this, "ButtonCan", "Cancel", "変更取り消し", {377, 252, 50, 25});
    ButtonUp = MakeButton(this, "ButtonUp", "↑", "選択したエレメントを１つ上に移動する",
                          {16, 254, 20, 25});
    ButtonDown = MakeButton(this, "ButtonDown", "↓", "選択したエレメントを１つ下に移動する",
                            {40, 254, 20, 25});
    // In the free space of the bottom row, clear of the arrows and of OK.
    ButtonSynth = MakeButton(this, "ButtonSynth", "設計", "フィルタ形式・振幅特性・Ap・As・Ws・周波数から素子を設計する",
                             {76, 252, 50, 25});
    ButtonOpen = MakeButton(this, "ButtonOpen", "開く…", "素子一覧をファイルから読み込む", {140, 252, 50, 25});
    ButtonSave = MakeButton(this, "ButtonSave", "保存…", "素子一覧をファイルに保存する", {196, 252, 50, 25});
    // In the free space between the file buttons and OK.
    ButtonCircuit = MakeButton(this, "ButtonCircuit", "回路…",
                               "主プロットのカスケードを OP アンプの回路で実現する（回路実現）", {256, 252, 50, 25});

    // The fields whose keys go through eventFilter first. ComboBoxAt is not among them, so its
    // keys take their usual way. The edit line of ComboBoxFtype exists only because MakeComboBox
    // makes the box editable.
    for (QObject* watched : {static_cast<QObject*>(LabeledEditAp), static_cast<QObject*>(LabeledEditAs),
                             static_cast<QObject*>(LabeledEditWs), static_cast<QObject*>(LabeledEditFo),
                             static_cast<QObject*>(LabeledEditFb), static_cast<QObject*>(ComboBoxFtype),
                             static_cast<QObject*>(ComboBoxFtype->lineEdit())})
        watched->installEventFilter(this);

    StringGrid1->SetOnDrawCell([this](QPainter& painter, int col, int row, const QRect& rect, bool selected) {
        StringGrid1DrawCell(painter, col, row, rect, selected);
    });
    ConnectGuarded(StringGrid1, &TStringGrid::Click, this, &TFormEdit::StringGrid1Click);
    ConnectGuarded(StringGrid1, &TStringGrid::DblClick, this, &TFormEdit::StringGrid1DblClick);
    // A typed change is handled once the key is done with, so that the box's completion of the
    // typed letters to an item name is part of the text that the handler reads.
    ConnectGuarded(ComboBoxFtype->lineEdit(), &QLineEdit::textEdited, this, &TFormEdit::ComboBoxFtypeChange,
                   Qt::QueuedConnection);
    // Both activated and textEdited come from the user's actions alone, not from setCurrentIndex
    // or setEditText. That lets FillElementList write to the box from within this handler without
    // starting it again.
    ConnectGuarded(ComboBoxFtype, &QComboBox::activated, this, &TFormEdit::ComboBoxFtypeChange);
    ConnectGuarded(ButtonOK, &QPushButton::clicked, this, &TFormEdit::ButtonOKClick);
    ConnectGuarded(ButtonCan, &QPushButton::clicked, this, &TFormEdit::ButtonCanClick);
    ConnectGuarded(ButtonUp, &QPushButton::clicked, this, &TFormEdit::ButtonUpClick);
    ConnectGuarded(ButtonDown, &QPushButton::clicked, this, &TFormEdit::ButtonDownClick);
    ConnectGuarded(ButtonSynth, &QPushButton::clicked, this, &TFormEdit::ButtonSynthClick);
    ConnectGuarded(ButtonOpen, &QPushButton::clicked, this, &TFormEdit::ButtonOpenClick);
    ConnectGuarded(ButtonSave, &QPushButton::clicked, this, &TFormEdit::ButtonSaveClick);
    connect(ButtonCircuit, &QPushButton::clicked, this, &TFormEdit::circuitRequested);

    // The editor asks for the texts when it needs them, so it sees what is in the fields at that
    // moment, typed values included.
    editor_.SetHeaderSource([this] { return HeaderTexts(); });
    editor_.Connect(&TElementEditor::gridChanged, StringGrid1, &TStringGrid::CellsChanged);
    // A reload asked for by the editor counts as a fresh start: the filter type comes from the
    // table and a new backup is taken.
    editor_.Connect(&TElementEditor::listReloadRequested, this, [this] { FillElementList(false); });

    SetTabOrder();
}

void TFormEdit::SetTabOrder()
{
    // The grid is reached by the mouse only.
    // The header fields in the order Enter walks them (the frequency field leads on to the
    // filter type when the bandwidth field is hidden), then the bottom row left to right.
    SetTabChain({LabeledEditAp, LabeledEditAs, LabeledEditWs, LabeledEditFo, LabeledEditFb, ComboBoxFtype,
                 ComboBoxAt, ButtonUp, ButtonDown, ButtonSynth, ButtonOpen, ButtonSave, ButtonCircuit, ButtonOK,
                 ButtonCan});
}

void TFormEdit::FormCreate()
{
    const QRect cancel = ButtonCan->geometry();
    // The window ends 20 pixels right of and 10 below the Cancel button: 377 + 50 + 20 = 447 wide
    // and 252 + 25 + 10 = 287 high. Moving that button resizes the window.
    setFixedSize(cancel.left() + cancel.width() + 20, cancel.top() + cancel.height() + 10);
}

// Without an opener the position is left as it is.
void TFormEdit::FormShow()
{
    // Centred on the main window, wherever that puts it.
    if (Opener())
        CentreOn(*Opener());
}

// With false the list starts afresh: a backup is taken and the table's filter type is shown. With
// true the type in the box stays and no backup is taken, so Cancel can still go back to the state
// before the current edits.
void TFormEdit::FillElementList(bool KeepFilterType)
{
    if (!KeepFilterType)
        editor_.TakeBackup();
    // The box may name a type the table does not have yet, because the user has just picked it.
    // Captions and values then follow the box.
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
    // A type without an entry leaves the caption and the bandwidth field as they were.
    if (const auto look = FrequencyFieldFor(filterType)) {
        LabeledEditFo->EditLabel()->setText(ToQString(look->caption));
        LabeledEditFb->setVisible(look->bandwidthShown);
    }
    // The note belongs to the normalized low-pass alone; any other type clears it, or it would
    // linger after a change of type.
    const bool normalized = filterType == int(FilterType::NormalizedLowPass);
    LabeledEditFo->setToolTip(normalized ? QString::fromUtf8(NormalizedFrequencyNote) : QString());
    // setText leaves the cursor at the end, which would scroll a long number so that its leading
    // digits are out of sight.
    LabeledEditFo->setCursorPosition(0);
    editor_.FillGridRows();
}

void TFormEdit::ShowList()
{
    // A window already open is only brought forward. Filling it again would discard typed values
    // and take a new backup, and Cancel could no longer undo the edits made so far.
    if (!isVisible()) {
        FillElementList(false);
        show();
    }
    raise();
    activateWindow();
}

// The raw texts as they stand in the fields, neither parsed nor checked. The values are given by
// position, so their order must match ElementHeaderTexts.
ElementHeaderTexts TFormEdit::HeaderTexts() const
{
    return {ToU16(ComboBoxFtype->currentText()), ToU16(ComboBoxAt->currentText()),
            ToU16(LabeledEditAp->text()),        ToU16(LabeledEditAs->text()),
            ToU16(LabeledEditWs->text()),        ToU16(LabeledEditFo->text()),
            ToU16(LabeledEditFb->text())};
}

void TFormEdit::ReadElementList() { editor_.ReadElementList(); }

void TFormEdit::StringGrid1Click()
{
    // Row 0 and column 0 stand for no element; a click there keeps the current choice.
    if (StringGrid1->Row() > 0 && StringGrid1->Col() > 0)
        editor_.SetCurrentRow(StringGrid1->Row());
}

void TFormEdit::StringGrid1DblClick()
{
    if (StringGrid1->Row() <= 0 || StringGrid1->Col() <= 0)
        return;
    editor_.EditRow(StringGrid1->Row());  // the entry window loads the row and opens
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
    // The fill has to come before the text, or it would cover it.
    painter.fillRect(rect, colours.base());
    painter.setFont(StringGrid1->font());
    // The cell is addressed by row and then column, the reverse of this handler's parameters.
    DrawCellText(painter, rect, ToQString(StringGrid1->Cells().Cell(row, col)), QPoint(6, 4));
}

// Keeps the type just chosen; with false the table's old type would be put straight back into the
// box.
void TFormEdit::ComboBoxFtypeChange() { FillElementList(true); }

// True swallows the key. Enter therefore does nothing more in the filter type box; other keys
// reach it as usual.
bool TFormEdit::ComboBoxFtypeKeyPress(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

void TFormEdit::ButtonOKClick()
{
    // The edits must be read before the change is announced, so that whoever listens finds the new
    // values.
    ReadElementList();
    editor_.NotifyTableChanged();
    editor_.EndEditing();
    close();
}

void TFormEdit::ButtonCanClick()
{
    // Restored first and then announced, so that listeners which followed the edits return to the
    // old values too. Escape comes here as well.
    editor_.RestoreBackup();
    editor_.NotifyTableChanged();
    editor_.EndEditing();
    close();
}

void TFormEdit::ButtonUpClick()
{
    // Taken before the move, because the new place is counted from it: an element in row 3 ends up
    // in row 2.
    const int row = editor_.CurrentRow();
    if (!editor_.MoveElementUp()) {
        ShowMessageAt(ToQString(MoveNotPossibleMessage), MsgDlgType::Warning, MsgDlgBtn::OK, 0, this);
        return;
    }
    FollowMovedElement(row - 1);
}

void TFormEdit::ButtonDownClick()
{
    // Taken before the move, as in ButtonUpClick: an element in row 3 ends up in row 4.
    const int row = editor_.CurrentRow();
    if (!editor_.MoveElementDown()) {
        ShowMessageAt(ToQString(MoveNotPossibleMessage), MsgDlgType::Warning, MsgDlgBtn::OK, 0, this);
        return;
    }
    FollowMovedElement(row + 1);
}

// Finishes a successful move: shows the new order, keeps the moved element chosen so that the
// button can be pressed repeatedly, and announces the change. Refilling comes first, so the row is
// chosen in the new order.
void TFormEdit::FollowMovedElement(int row)
{
    // The table moved; the grid shows it again, rows not yet read back included.
    FillElementList(true);
    // Column 1 and not 0, because StringGrid1Click takes no row from column 0.
    StringGrid1->SetCurrentCell(row, 1);  // a change of the current cell chooses its row
    StringGrid1->setFocus();
    editor_.NotifyTableChanged();
}

void TFormEdit::Warn(const std::string& text, bool error)
{
    ShowMessageAt(ToQString(text), error ? MsgDlgType::Error : MsgDlgType::Warning, MsgDlgBtn::OK, 0, this);
}

// Shows a table that has just been replaced by a design or a file.
void TFormEdit::ShowCascade()
{
    // FillElementList(true) takes the type from the box, so the box must first be given the new
    // table's type. Calling it with false instead would back up the new cascade, and Cancel could
    // not bring the old one back.
    SetComboText(ComboBoxFtype, FilterTypeItems,
                 FillHeaderTexts(ElementTable, RoundedCode(ElementTable.FilterTypeCode())).FilterType);
    FillElementList(true);
    // With a range the editor takes over and nothing more is done here. Without one the table is
    // still announced, after the warning box has been closed if the cascade is beyond the fields.
    const CascadeFraming framing = FrameCascade(ElementTable);
    if (framing.range) {
        editor_.ShowCascade(*framing.range);
        return;
    }
    if (framing.beyondFields)
        ShowMessageAt(QString::fromUtf8(CascadeBeyondRangeMessage), MsgDlgType::Warning, MsgDlgBtn::OK, 0, this);
    editor_.NotifyTableChanged();
}

void TFormEdit::ButtonSynthClick()
{
    // The requirements come from the fields as typed, not from the table. Both failures return
    // before WriteCascade, so an unreadable value or an impossible design leaves the elements
    // unchanged.
    const RequirementsReading reading = ReadRequirements(HeaderTexts());
    if (!reading.requirements) {
        Warn(reading.message);
        return;
    }
    const SynthesisResult result = Synthesize(*reading.requirements);
    if (!result.cascade) {
        Warn(SynthesisMessage(*reading.requirements, result));
        return;
    }
    WriteCascade(*result.cascade, ElementTable);
    ShowCascade();
    // The field now holds 1/(2 pi), not what was typed: said where the eye is, without a box.
    if (reading.requirements->type == FilterType::NormalizedLowPass)
        QToolTip::showText(LabeledEditFo->mapToGlobal(QPoint(0, LabeledEditFo->height())),
                           QString::fromUtf8(NormalizedFrequencyNote), LabeledEditFo);
}

void TFormEdit::ButtonOpenClick()
{
    const FileDialogAnswer answer = AskFileName(
        {FileDialogRequest::Open, this, QString::fromUtf8("素子一覧を開く"), folder_, CascadeFileFilters, {}});
    // An empty name means that no file was chosen.
    if (answer.file.isEmpty())
        return;
    // Remembered even if reading fails below, so the next dialog starts in the folder the user
    // went to.
    folder_ = QFileInfo(answer.file).absolutePath();
    const QString name = NativePath(answer.file) + QStringLiteral("\n");
    QFile file(answer.file);
    if (!file.open(QIODevice::ReadOnly)) {
        Warn((name + QString::fromUtf8("ファイルを開けません。")).toStdString(), true);
        return;
    }
    // One byte more than the limit is asked for, which tells a file that is too long from one that
    // just fits without loading the rest. The limit is 16,777,216 bytes; getting 16,777,217 means
    // too large.
    const QByteArray bytes = file.read(MaxCascadeFileBytes + 1);
    if (bytes.size() > MaxCascadeFileBytes || file.error() != QFileDevice::NoError) {
        Warn((name + QString::fromUtf8(bytes.size() > MaxCascadeFileBytes ? "素子一覧のファイルではありません（大きすぎます）。"
                                                                           : "ファイルを読めません。"))
                 .toStdString(),
             true);
        return;
    }
    // The length is passed explicitly, so a zero byte in the file does not end the text early. The
    // view points into bytes, which must live through the call.
    const CascadeReadResult read = ReadCascadeText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!read.content) {
        // A line number of 0 or less means the problem has no particular line, and the prefix is
        // left out.
        const std::string where = read.line > 0 ? std::to_string(read.line) + " 行目: " : std::string();
        Warn(name.toStdString() + where + CascadeProblemMessage(read.problem) + "。\n素子一覧は変わりません。", true);
        return;
    }
    // The first change to the table; each failure above has returned with the old list intact.
    ElementTable = CascadeTable(*read.content);
    ShowCascade();
}

void TFormEdit::ButtonSaveClick()
{
    // Built from the grid and the fields as they stand, so edits not yet confirmed with OK are
    // saved too. It is checked before a name is asked for, sparing the user a dialog that could
    // lead to nothing.
    const TElementTable cascade = ListCascade(editor_.Grid(), HeaderTexts(), ElementTable);
    if (const std::optional<std::string> problem = ListCascadeProblem(editor_.Grid(), cascade)) {
        Warn("保存できません。\n" + *problem);
        return;
    }
    const QString start = QDir(folder_.isEmpty() ? QDir::currentPath() : folder_).filePath(QStringLiteral("cascade.txt"));
    const FileDialogAnswer answer = AskFileName(
        {FileDialogRequest::Save, this, QString::fromUtf8("素子一覧を保存"), start, CascadeFileFilters, {}});
    if (answer.file.isEmpty())
        return;
    QString path = answer.file;
    // With the text filter, "list" becomes "list.txt" and "list.dat" stays. With the filter for
    // all files, "list" stays as typed.
    if (QFileInfo(path).suffix().isEmpty() && answer.filter == CascadeFileFilters.front())
        path += QStringLiteral(".txt");
    folder_ = QFileInfo(path).absolutePath();
    const std::string text = CascadeText(cascade, "Zemplo 素子一覧");
    // The path is passed as UTF-16, so Japanese names do not depend on the system's code page. The
    // returned code is true only on failure.
    if (const std::error_code error = WriteFileAtomically(std::filesystem::path(path.toStdU16String()), text))
        Warn((NativePath(path) + QString::fromUtf8("\nファイルに保存できません（") +
              QString::fromLocal8Bit(error.message().c_str()) + QStringLiteral("）。"))
                 .toStdString(),
             true);
}

// Serves all five header edits, whichever one its name suggests. True means the key is used up and
// does not reach the field.
bool TFormEdit::LabeledEditApKeyDown(const QObject* sender, int key)
{
    // No field before the first one and none after the last.
    if (sender == LabeledEditAp && key == Qt::Key_Up)
        return true;
    if (sender == LabeledEditFb && (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter))
        return true;
    return MoveFocus(key);
}

// Enter is swallowed in each of these fields, whether or not LabeledEditApKeyDown moved the focus
// for it.
bool TFormEdit::LabeledEditApKeyPress(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

void TFormEdit::keyPressEvent(QKeyEvent* event)
{
    // Goes through the button, so Escape runs the same guarded handler as a click on Cancel. With
    // a modifier held it is left to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ButtonCan->click();
        return;
    }
    TForm::keyPressEvent(event);
}

bool TFormEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Declared outside the guarded call so that it survives a fault: if a handler throws, the
    // value set so far is returned.
    bool handled = false;
    Guarded([&] {
        // The box passes its keys on to its edit line; either may be the one that gets them.
        if (watched == ComboBoxFtype || watched == ComboBoxFtype->lineEdit()) {
            handled = ComboBoxFtypeKeyPress(key);
        } else {
            // Both steps run for each key, movement first. Either can use the key up, and the call
            // stands before the "or" so that it is not skipped. Enter in the Ap field may move the
            // focus and is then swallowed; a key that neither step claims goes on to the field.
            handled = LabeledEditApKeyDown(watched, key);
            handled = LabeledEditApKeyPress(key) || handled;
        }
    });
    return handled;
}

}  // namespace zemplo::ui
