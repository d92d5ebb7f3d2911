#pragma once
// What the resizable tool windows (phase and delay, design) share: shown without modality
// over the main window the first time and where they were left after that (kept on screen),
// closed by Escape, their place kept in the settings.

#include "Settings.h"
#include "Widgets.h"

namespace zemplo::ui {

class TToolForm : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;

    // Shows the window, in front; the first time at the stored place, or centred on its
    // opener when there is none.
    void ShowWindow();

    // Where the window is (its frame's top-left, its inner size); the stored place until it
    // was first shown.
    WindowPlace Place() const;
    void SetStoredPlace(const WindowPlace& place) { stored_ = place; }
    bool WasShown() const { return shown_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void FrameKnown() override;

private:
    WindowPlace stored_;
    bool shown_ = false;
    bool placedFromStore_ = false;
};

}  // namespace zemplo::ui
