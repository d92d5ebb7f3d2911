#include "Edit.h"

namespace zemplo::ui {

TFormEdit::TFormEdit(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormEdit"));
}

}  // namespace zemplo::ui
