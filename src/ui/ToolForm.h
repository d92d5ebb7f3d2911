#pragma once
// What the resizable tool windows (phase and delay, design) share: shown without modality
// beside the main window the first time (off its plot, wholly on screen) and where they were
// left after that (kept on screen), closed by Escape, their place kept in the settings.

#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <memory>
#include <string>
#include <thread>

#include "Dialogs.h"
#include "ESeries.h"
#include "Settings.h"
#include "Widgets.h"

namespace zemplo::ui {

class TToolForm : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;

    // Shows the window, in front; the first time at the stored place, or beside its opener
    // when there is none.
    void ShowWindow();
    // The part of the opener the window keeps clear of when it opens beside it (the plot).
    void SetKeepClear(QWidget* widget) { keepClear_ = widget; }

    // Where the window is (its frame's top-left, its inner size); where it was when last
    // closed, and the stored place until it was first shown.
    WindowPlace Place() const;
    void SetStoredPlace(const WindowPlace& place) { stored_ = place; }
    bool WasShown() const { return shown_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void FrameKnown() override;

private:
    void PlaceBesideOpener();

    // A hidden window has no frame to measure (the platform reports none once it is
    // unmapped), so the place is taken while it is still shown.
    WindowPlace stored_;
    QPointer<QWidget> keepClear_;
    bool shown_ = false;
    bool placedFromStore_ = false;
};

// ---- The controls of the search windows (design, circuit) ------------------------------------

// A field of a tool window: its object name, tooltip (UTF-8) and text.
QLineEdit* MakeToolEdit(QWidget* parent, const char* name, const char* hint, const std::u16string& text = {});
std::u16string EditText(const QLineEdit* edit);

// A box of the series a search takes its values from (DesignSeriesChoices), `chosen` shown.
QComboBox* MakeSeriesBox(QWidget* parent, const char* name, ESeries chosen);
ESeries SeriesOf(const QComboBox* box);
// Shows the series of that name (as the settings keep it); any other name leaves the box.
void ChooseSeries(QComboBox* box, const std::u16string& name);

// The search button's text: it starts a search, and stops the one running.
inline constexpr const char* SearchText = "探索(&S)";
inline constexpr const char* StopText = "中止(&S)";

// Runs `work` on `worker` beside the windows and hands its outcome (what it returns: it
// catches what it throws itself) to `finish` on the thread of `context`, through the fault
// guard; dropped when the context is gone by then. A run before has handed its outcome over
// already when a new one starts, so joining it does not wait for long.
template <class Work, class Finish>
void RunBeside(std::thread& worker, QObject* context, Work work, Finish finish)
{
    if (worker.joinable())
        worker.join();
    worker = std::thread([context, work = std::move(work), finish = std::move(finish)]() mutable {
        auto outcome = std::make_shared<decltype(work())>(work());
        QMetaObject::invokeMethod(
            context, [finish, outcome] { Guarded([&] { finish(outcome); }); }, Qt::QueuedConnection);
    });
}

}  // namespace zemplo::ui
