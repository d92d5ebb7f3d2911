#include "ToolForm.h"

#include <QKeyEvent>
#include <QWindow>
#include <algorithm>

#include "Dialogs.h"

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
            CentreOn(*Opener());
    }
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

WindowPlace TToolForm::Place() const
{
    if (!shown_)
        return stored_;
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    return {geometry().left() - margins.left(), geometry().top() - margins.top(), width(), height()};
}

void TToolForm::FrameKnown()
{
    if (placedFromStore_)
        PlaceFrom(stored_.top, stored_.left);
    else
        TForm::FrameKnown();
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
