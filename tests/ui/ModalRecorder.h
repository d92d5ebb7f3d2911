#pragma once
// Answers modal dialogs in tests through the program's modal seam: records what each
// dialog showed and where, then presses the chosen button. No sleeping, no real event loop.

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <vector>

#include "Dialogs.h"

namespace zemplo::ui::testing {

struct RecordedDialog {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<QString> buttons;
    QRect geometry;  // where the dialog was placed, at the size it is shown
    Qt::WindowModality modality = Qt::NonModal;
    const QWidget* owner = nullptr;  // the window it belongs to
};

class ModalRecorder {
public:
    // `answer` is the button pressed: a standard button of the box (Ok when it is absent).
    explicit ModalRecorder(QMessageBox::StandardButton answer = QMessageBox::Ok) : answer_(answer)
    {
        SetModalHook([this](QDialog& dialog) { return Answer(dialog); });
    }
    ~ModalRecorder() { SetModalHook({}); }
    ModalRecorder(const ModalRecorder&) = delete;
    ModalRecorder& operator=(const ModalRecorder&) = delete;

    const std::vector<RecordedDialog>& dialogs() const { return dialogs_; }

private:
    int Answer(QDialog& dialog)
    {
        RecordedDialog record;
        record.title = dialog.windowTitle();
        record.geometry = QRect(dialog.pos(), dialog.sizeHint());
        record.modality = dialog.windowModality();
        record.owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            record.text = box->text();
            record.icon = box->icon();
            for (QAbstractButton* button : box->buttons())
                record.buttons.push_back(button->text());
            QAbstractButton* button = box->button(answer_);
            if (!button && !box->buttons().isEmpty())
                button = box->buttons().front();
            if (button)
                button->click();
        }
        dialogs_.push_back(record);
        return dialog.result();
    }

    QMessageBox::StandardButton answer_;
    std::vector<RecordedDialog> dialogs_;
};

}  // namespace zemplo::ui::testing
