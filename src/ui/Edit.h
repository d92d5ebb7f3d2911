#pragma once
// The element list window. Created hidden at start-up; nothing in the main window opens it.

#include <QWidget>

namespace zemplo::ui {

class TFormEdit : public QWidget {
    Q_OBJECT
public:
    explicit TFormEdit(QWidget* parent = nullptr);
};

}  // namespace zemplo::ui
