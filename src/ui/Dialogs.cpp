#include "Dialogs.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "ScreenGeometry.h"

namespace zemplo::ui {

namespace {

QPointer<QWidget> mainWindow;
ModalHook modalHook;

// The monitor that holds most of the window, as the system picks it; the nearest one
// when the window lies outside every monitor.
QScreen* ScreenOfWindow(QWidget* window)
{
    const QRect frame = window->frameGeometry();
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    if (best)
        return best;
    qint64 bestDistance = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const qint64 dx = std::max({0, g.left() - frame.right(), frame.left() - g.right()});
        const qint64 dy = std::max({0, g.top() - frame.bottom(), frame.top() - g.bottom()});
        const qint64 distance = dx * dx + dy * dy;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = screen;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

struct ButtonRow {
    MsgDlgBtn button;
    QMessageBox::StandardButton standard;  // NoButton: a button of our own
    ModalResult result;
};

constexpr ButtonRow ButtonRows[] = {
    {MsgDlgBtn::Yes, QMessageBox::Yes, mrYes},
    {MsgDlgBtn::No, QMessageBox::No, mrNo},
    {MsgDlgBtn::OK, QMessageBox::Ok, mrOk},
    {MsgDlgBtn::Cancel, QMessageBox::Cancel, mrCancel},
    {MsgDlgBtn::Abort, QMessageBox::Abort, mrAbort},
    {MsgDlgBtn::Retry, QMessageBox::Retry, mrRetry},
    {MsgDlgBtn::Ignore, QMessageBox::Ignore, mrIgnore},
    {MsgDlgBtn::All, QMessageBox::NoButton, mrAll},
    {MsgDlgBtn::NoToAll, QMessageBox::NoToAll, mrNoToAll},
    {MsgDlgBtn::YesToAll, QMessageBox::YesToAll, mrYesToAll},
    {MsgDlgBtn::Help, QMessageBox::Help, mrHelp},
    {MsgDlgBtn::Close, QMessageBox::Close, mrClose},
};

const char* const ModalResultProperty = "modalResult";

void BuildMessageBox(QMessageBox& box, const QString& text, MsgDlgType type, MsgDlgButtons buttons)
{
    static const struct { QMessageBox::Icon icon; const char* title; } looks[] = {
        {QMessageBox::Warning, "警告"},
        {QMessageBox::Critical, "エラー"},
        {QMessageBox::Information, "情報"},
        {QMessageBox::Question, "確認"},
        {QMessageBox::NoIcon, "Zemplo"},
    };
    const auto& look = looks[static_cast<int>(type)];
    box.setIcon(look.icon);
    box.setWindowTitle(QString::fromUtf8(look.title));
    box.setText(text);
    for (const ButtonRow& entry : ButtonRows) {
        if (!buttons.testFlag(entry.button))
            continue;
        QAbstractButton* button = entry.standard != QMessageBox::NoButton
            ? static_cast<QAbstractButton*>(box.addButton(entry.standard))
            : box.addButton(QStringLiteral("すべて"), QMessageBox::AcceptRole);
        button->setProperty(ModalResultProperty, int(entry.result));
    }
    if (box.buttons().isEmpty())  // a dialog without a button could never be closed
        box.addButton(QMessageBox::Ok)->setProperty(ModalResultProperty, int(mrOk));
}

int ResultOf(const QMessageBox& box)
{
    if (const QAbstractButton* clicked = box.clickedButton())
        return clicked->property(ModalResultProperty).toInt();
    return mrCancel;  // closed without a button (Esc or the close box)
}

ScreenRect ToScreenRect(const QRect& r)
{
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

}  // namespace

void SetApplicationMainWindow(QWidget* window) { mainWindow = window; }
QWidget* ApplicationMainWindow() { return mainWindow; }

QRect GetWorkArea(QWidget* window)
{
    if (!window)
        window = mainWindow;
    QScreen* screen = window ? ScreenOfWindow(window) : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void SetModalHook(ModalHook hook) { modalHook = std::move(hook); }

int RunModal(QDialog& dialog)
{
    return modalHook ? modalHook(dialog) : dialog.exec();
}

int ShowMessageAt(const QString& text, MsgDlgType type, MsgDlgButtons buttons, int /*helpContext*/,
                  QWidget* owner)
{
    if (!owner)
        owner = mainWindow;
    QMessageBox box(owner);
    BuildMessageBox(box, text, type, buttons);
    // A tool window's box blocks that window only: the main window stays usable meanwhile.
    if (owner && owner->window() != mainWindow)
        box.setWindowModality(Qt::WindowModal);
    if (owner) {
        const QRect ownerRect = owner->frameGeometry();
        // Centred by its outer size: the box is not framed yet, and will be framed as the
        // owner's window is (title bar and border).
        const QWindow* ownerWindow = owner->window()->windowHandle();
        const QMargins frame = ownerWindow ? ownerWindow->frameMargins() : QMargins();
        const QSize size = box.sizeHint().grownBy(frame);
        const ScreenPoint place = PlaceMessageDialog(ToScreenRect(ownerRect), size.width(),
                                                     size.height(), ToScreenRect(GetWorkArea(owner)));
        // An unframed platform window is placed by its inner corner.
        box.winId();
        box.move(place.left + frame.left(), place.top + frame.top());
    }
    const QPointer<QWidget> ownerWindow = owner ? owner->window() : nullptr;
    RunModal(box);
    if (ownerWindow && ownerWindow->isVisible()) {
        // The owner's window becomes active again when a modal box closes. Not every platform
        // takes the activation away for a child dialog, so tell the window it is back.
        if (!QGuiApplication::focusWindow())
            ownerWindow->activateWindow();
        if (ownerWindow->isActiveWindow()) {
            QEvent activated(QEvent::ActivationChange);
            QCoreApplication::sendEvent(ownerWindow, &activated);
        }
    }
    return ResultOf(box);
}

void ShowDefaultErrorReport(const std::exception& error)
{
    const char* what = error.what();
    const QString text = what && *what ? QString::fromUtf8(what) : QStringLiteral("Unknown error");
    ShowMessageAt(text, MsgDlgType::Error, MsgDlgBtn::OK, 0, nullptr);
}

}  // namespace zemplo::ui
