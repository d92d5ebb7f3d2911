/*
 * Edits one row of the element list: the editor's request opens the window on a row, the row's
 * texts fill the fields, and the buttons or Enter in a value field send them back through the
 * shared editor_. A full apply goes from fields to grid, from grid to element list, then to the
 * notice that redraws; OK does the first step alone and closes. Cancel instead brings back the
 * editor's backup and reloads the list from it. The two key helpers report whether they used a
 * key, and eventFilter turns that into whether the field still gets it.
 */
#include "DataIn.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>

#include "Dialogs.h"
#include "ElementGrid.h"
#include "ElementTable.h"

namespace zemplo::ui {

namespace {

std::u16string ToU16(const QString& text) { return text.toStdU16String(); }

// Qt names the main keyboard's key Key_Return and the keypad's Key_Enter; both have to count.
bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

// The order matters: FormCreate measures ButtonCan, which CreateControls makes.
TFormDataIn::TFormDataIn(TElementEditor& editor, QWidget* parent) : TForm(parent), editor_(editor)
{
    setObjectName(QStringLiteral("FormDataIn"));
    CreateControls();
    FormCreate();
}

void TFormDataIn::CreateControls()
{
    SetFixedWindowStyle(false);
    setWindowTitle(QStringLiteral("Data modify"));

    GroupBoxData = new QGroupBox(QString::fromUtf8(" 伝達関数 "), this);
    GroupBoxData->setObjectName(QStringLiteral("GroupBoxData"));
    GroupBoxData->setGeometry(8, 8, 425, 65);

    Label1 = new QLabel(QStringLiteral("Type"), GroupBoxData);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(QRect(QPoint(48, 17), QSize(Label1->sizeHint().width(), 13)));

    ComboBoxType = new QComboBox(GroupBoxData);
    ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
    ComboBoxType->setEditable(true);
    ComboBoxType->setInsertPolicy(QComboBox::NoInsert);  // a typed text is a choice, never a new item
    // The items stand in kind order, which LoadElementEntry relies on when it turns a kind into an
    // index.
    for (std::u16string_view kind : ElementKindItems)
        ComboBoxType->addItem(ToQString(kind));
    // Done before the signals are connected: ComboBoxTypeChange would reach for value fields that
    // do not exist yet.
    ComboBoxType->setCurrentIndex(0);
    ComboBoxType->setGeometry(24, 32, 95, 21);

    LabeledEditH = MakeLabeledEdit(GroupBoxData, "LabeledEditH", "     H", {120, 32, 70, 21});
    LabeledEditFo = MakeLabeledEdit(GroupBoxData, "LabeledEditFo", "     fo", {192, 32, 70, 21});
    LabeledEditQ = MakeLabeledEdit(GroupBoxData, "LabeledEditQ", "     Q", {264, 32, 70, 21});
    LabeledEditFn = MakeLabeledEdit(GroupBoxData, "LabeledEditFn", "     fn", {336, 32, 70, 21});

    Button1 = MakeButton(this, "Button1", "Draw", "グラフを更新", {32, 88, 50, 25});
    ButtonOK = MakeButton(this, "ButtonOK", "OK", "データを確定して閉じる", {264, 88, 50, 25});
    ButtonDel = MakeButton(this, "ButtonDel", "Delete", "このエレメントを削除する", {324, 88, 50, 25});
    ButtonCan = MakeButton(this, "ButtonCan", "Cancel", "変更取り消し", {384, 88, 50, 25});

    // The caption sits on the frame line, as the layout's coordinates expect. Set once the
    // box's controls exist: they then keep the window's font.
    GroupBoxData->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #a0a0a0; border-radius: 2px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 6px; padding: 0px 1px; }"));

    // The box has to be editable by now, since lineEdit() is null for one that is not.
    for (QObject* watched : {static_cast<QObject*>(LabeledEditH), static_cast<QObject*>(LabeledEditFo),
                             static_cast<QObject*>(LabeledEditQ), static_cast<QObject*>(LabeledEditFn),
                             static_cast<QObject*>(ComboBoxType),
                             static_cast<QObject*>(ComboBoxType->lineEdit())})
        watched->installEventFilter(this);

    ConnectGuarded(ComboBoxType, &QComboBox::editTextChanged, this, &TFormDataIn::ComboBoxTypeChange);
    ConnectGuarded(Button1, &QPushButton::clicked, this, &TFormDataIn::Button1Click);
    ConnectGuarded(ButtonOK, &QPushButton::clicked, this, &TFormDataIn::ButtonOKClick);
    ConnectGuarded(ButtonDel, &QPushButton::clicked, this, &TFormDataIn::ButtonDelClick);
    ConnectGuarded(ButtonCan, &QPushButton::clicked, this, &TFormDataIn::ButtonCanClick);

    editor_.Connect(&TElementEditor::entryRequested, this, &TFormDataIn::OpenEntry);
    editor_.Connect(&TElementEditor::editingEnded, this, &QWidget::close);

    SetTabOrder();
}

void TFormDataIn::SetTabOrder()
{
    SetTabChain({ComboBoxType, LabeledEditH, LabeledEditFo, LabeledEditQ, LabeledEditFn, ButtonOK,
                 ButtonCan, ButtonDel, Button1});
}

void TFormDataIn::FormCreate()
{
    // Fits the window to its bottom right button with a margin of 10: 384 + 50 + 10 = 444 wide and
    // 88 + 25 + 10 = 123 high. Left plus width is used because QRect::right() is one less.
    const QRect cancel = ButtonCan->geometry();
    setFixedSize(cancel.left() + cancel.width() + 10, cancel.top() + cancel.height() + 10);
}

void TFormDataIn::FormShow()
{
    // Centred on the list window, wherever that puts it.
    if (Opener())
        CentreOn(*Opener());
}

void TFormDataIn::OpenEntry(int row)
{
    // The window may already be open on another row: its fields are then overwritten, text not yet
    // stored included, and raise and activateWindow bring it to the front.
    LoadElementEntry(row);
    show();
    raise();
    activateWindow();
}

void TFormDataIn::LoadElementEntry(int row)
{
    const TElementGrid& grid = editor_.Grid();
    GroupBoxData->setTitle(ToQString(ElementEntryCaption(grid, row)));
    // Qualified because the member function of the same name hides the free one.
    const ElementEntryTexts entry = zemplo::LoadElementEntry(grid, row);
    // Kinds count from 1 and items from 0, so kind 3 selects item 2; a kind of 0 would give -1,
    // which selects nothing. Selecting also writes the item's text into the edit line, so the
    // row's own text has to be set after it.
    ComboBoxType->setCurrentIndex(ElementKindOf(entry.Type) - 1);  // the list opens at the row's kind
    ComboBoxType->setEditText(ToQString(entry.Type));
    LabeledEditH->setText(ToQString(entry.H));
    LabeledEditFo->setText(ToQString(entry.Fo));
    LabeledEditQ->setText(ToQString(entry.Q));
    LabeledEditFn->setText(ToQString(entry.Fn));
    // editTextChanged stays silent when the text does not change, so the fields are brought into
    // line here in any case.
    ShowEntryFields();
}

// Hiding a field does not empty it: its text is still there when the kind changes back, and
// StoreElementEntry passes it on along with the others. H and fo are shown for every kind; fo
// changes only its caption.
void TFormDataIn::ShowEntryFields()
{
    const auto look = EntryFieldsFor(ToU16(ComboBoxType->currentText()));
    if (!look)
        return;  // no kind name: the fields stay as they are
    LabeledEditQ->setVisible(look->qShown);
    LabeledEditFn->setVisible(look->fnShown);
    LabeledEditFo->EditLabel()->setText(ToQString(look->foCaption));
}

bool TFormDataIn::StoreElementEntry()
{
    const ElementEntryTexts entry{ToU16(ComboBoxType->currentText()), ToU16(LabeledEditH->text()),
                                  ToU16(LabeledEditFo->text()), ToU16(LabeledEditQ->text()),
                                  ToU16(LabeledEditFn->text())};
    // The texts go over unconverted and the editor judges them. A message is shown whenever the
    // check has one, while the result depends on Stored alone.
    const EntryCheck check = editor_.StoreElementEntry(entry);
    const std::u16string_view warning = EntryCheckMessage(check);
    if (!warning.empty())
        ShowMessageAt(ToQString(warning), MsgDlgType::Warning, MsgDlgBtn::OK, 0, this);
    return check == EntryCheck::Stored;
}

void TFormDataIn::ApplyElementEntry()
{
    StoreElementEntry();  // a failed check still draws what was written
    // Takes up the grid just written, so it has to follow the store and come before the notice
    // that leads to the redraw.
    editor_.ReadElementList();
    editor_.NotifyTableChanged();
}

void TFormDataIn::ComboBoxTypeChange() { ShowEntryFields(); }

void TFormDataIn::Button1Click() { ApplyElementEntry(); }

void TFormDataIn::ButtonOKClick()
{
    StoreElementEntry();  // closes after a failed check too; the warning has been shown
    close();
}

void TFormDataIn::ButtonDelClick()
{
    const int answer = ShowMessageAt(ToQString(DeleteConfirmMessage), MsgDlgType::Confirmation,
                                     MsgDlgBtn::Yes | MsgDlgBtn::No, 0, this);
    // Any other answer, a dismissed box included, leaves the row and the window as they are.
    if (answer != mrYes)
        return;
    editor_.RemoveGridRow(editor_.CurrentRow());
    close();
}

void TFormDataIn::ButtonCanClick()
{
    // Every change read into the table since the list window was loaded goes, not only this entry.
    editor_.RestoreBackup();
    // The list is filled from the restored table, so the restore comes first and the notice last.
    editor_.ReloadList();
    editor_.NotifyTableChanged();
    close();
}

// Enter in the kind box is swallowed without applying the entry; other keys go on to the box.
bool TFormDataIn::ComboBoxTypeKeyPress(int key) { return IsEnter(key); }

// Serves all four value fields. True means the key is used up, even where the focus stays put.
// Enter in fn does not move on, yet the entry is still applied, because eventFilter calls
// LabeledEditHKeyPress whatever this returns.
bool TFormDataIn::LabeledEditHKeyDown(const QObject* sender, int key)
{
    // No field before the first one and none after the last.
    if (sender == LabeledEditH && key == Qt::Key_Up)
        return true;
    if (sender == LabeledEditFn && (key == Qt::Key_Down || IsEnter(key)))
        return true;
    return MoveFocus(key);
}

bool TFormDataIn::LabeledEditHKeyPress(int key)
{
    if (!IsEnter(key))
        return false;
    ApplyElementEntry();
    return true;
}

bool TFormDataIn::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are judged here; releases, focus changes and the rest take the normal way.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    bool handled = false;
    // Enter both moves the focus on and applies the entry: the move first.
    Guarded([&] {
        // The box passes its keys on to its edit line; either may be the one that gets them.
        if (watched == ComboBoxType || watched == ComboBoxType->lineEdit()) {
            handled = ComboBoxTypeKeyPress(key);
        } else {
            handled = LabeledEditHKeyDown(watched, key);
            // The call stands left of the || on purpose: the other way round, a move that used the
            // key would skip it and Enter would never apply. Enter in H thus moves and applies;
            // Down in H moves, gets false here and still counts as handled.
            handled = LabeledEditHKeyPress(key) || handled;
        }
    });
    // True keeps the key from the field, so a key that moved the focus does nothing more there.
    return handled;
}

}  // namespace zemplo::ui
