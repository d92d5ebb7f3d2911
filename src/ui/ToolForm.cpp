#include "ToolForm.h"

#include <QKeyEvent>
#include <QWindow>
#include <algorithm>

#include "Dialogs.h"
#include "ScreenGeometry.h"

namespace zemplo::ui {

void TToolForm::ShowWindow()
{
    if (!shown_) {
        shown_ = true;
        const QRect area = GetWorkArea(Opener() ? Opener() : this);
        if (stored_.width > 0 && stored_.height > 0)
            resize(std::clamp(stored_.width, minimumWidth(), std::max(minimumWidth(), area.width())),
                   std::clamp(stored_.height, minimumHeight(), std::max(minimumHeight(), area.height())));
        placedFromStore_ = stored_.left != UnsetPosition && stored_.top != UnsetPosition;
        if (placedFromStore_)
            PlaceFrom(stored_.top, stored_.left);
        else if (Opener())
            PlaceBesideOpener();
    }
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void TToolForm::PlaceBesideOpener()
{
    const auto screenRect = [](const QRect& rect) {
        return ScreenRect{rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
    };
    const QRect plot = keepClear_ ? QRect(keepClear_->mapToGlobal(QPoint(0, 0)), keepClear_->size()) : QRect();
    const QSize size = FrameSize();
    const ScreenPoint at = PlaceBeside(screenRect(Opener()->frameGeometry()), screenRect(plot), size.width(),
                                       size.height(), screenRect(GetWorkArea(Opener())));
    move(at.left, at.top);
}

void TToolForm::closeEvent(QCloseEvent* event)
{
    if (isVisible())
        stored_ = Place();
    TForm::closeEvent(event);
}

WindowPlace TToolForm::Place() const
{
    if (!shown_ || !isVisible())
        return stored_;
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    return {geometry().left() - margins.left(), geometry().top() - margins.top(), width(), height()};
}

void TToolForm::FrameKnown()
{
    if (placedFromStore_)
        PlaceFrom(stored_.top, stored_.left);
    else if (Opener())
        PlaceBesideOpener();
}

void TToolForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    TForm::keyPressEvent(event);
}

}  // namespace zemplo::ui
