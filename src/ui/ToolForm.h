#pragma once
// What the resizable tool windows (phase and delay, design) share: shown without modality
// beside the main window the first time (off its plot, wholly on screen) and where they were
// left after that (kept on screen), closed by Escape, their place kept in the settings.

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

}  // namespace zemplo::ui
