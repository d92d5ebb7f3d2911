#pragma once
// The element entry window. Created hidden at start-up; nothing in the main window opens it.

#include <QWidget>

namespace zemplo::ui {

class TFormDataIn : public QWidget {
    Q_OBJECT
public:
    explicit TFormDataIn(QWidget* parent = nullptr);
};

}  // namespace zemplo::ui
