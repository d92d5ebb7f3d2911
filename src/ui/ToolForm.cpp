/*
 * Opens, places and closes a tool window, and makes and reads the controls of the search windows.
 * ShowWindow sizes and places the window once, before it is first mapped, so SetStoredPlace has to
 * come earlier. FrameKnown repeats that placement once the frame's margins are known, by the flag
 * ShowWindow left. closeEvent saves the place that Place returns while the window is hidden.
 */
#include "ToolForm.h"

#include <QKeyEvent>
#include <QWindow>
#include <algorithm>

#include "DesignView.h"
#include "Dialogs.h"
#include "ScreenGeometry.h"

namespace zemplo::ui {

void TToolForm::ShowWindow()
{
    if (!shown_) {
        shown_ = true;
        const QRect area = GetWorkArea(Opener() ? Opener() : this);
        // The upper bound is never below the minimum, as std::clamp requires: minimum 400 on a 300
        // wide area gives 400.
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
    // Right and bottom lie one past the last pixel: x 10, width 100 gives 110, where
    // QRect::right() says 109.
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
    // geometry() leaves out the frame: a client left of 108 with a margin of 8 gives 100.
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    return {geometry().left() - margins.left(), geometry().top() - margins.top(), width(), height()};
}

void TToolForm::FrameKnown()
{
    // The first placement could only estimate the frame from the opener's.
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

QLineEdit* MakeToolEdit(QWidget* parent, const char* name, const char* hint, const std::u16string& text)
{
    auto* edit = new QLineEdit(ToQString(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(QString::fromUtf8(hint));
    edit->setValidator(new TSingleLineValidator(edit));
    return edit;
}

std::u16string EditText(const QLineEdit* edit) { return edit->text().toStdU16String(); }

QComboBox* MakeSeriesBox(QWidget* parent, const char* name, ESeries chosen)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Items follow the order of DesignSeriesChoices, because SeriesOf uses the box's index in it.
    for (const ESeries series : DesignSeriesChoices)
        box->addItem(ToQString(ESeriesName(series)));
    box->setCurrentText(ToQString(ESeriesName(chosen)));
    return box;
}

// With nothing chosen the index is -1, which gives the first series.
ESeries SeriesOf(const QComboBox* box) { return DesignSeriesChoices[std::max(0, box->currentIndex())]; }

void ChooseSeries(QComboBox* box, const std::u16string& name)
{
    // MatchFixedString compares whole names, ignoring case.
    const int index = box->findText(ToQString(name), Qt::MatchFixedString);
    if (index >= 0)
        box->setCurrentIndex(index);
}

}  // namespace zemplo::ui
