#include "DataIn.h"

namespace zemplo::ui {

TFormDataIn::TFormDataIn(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormDataIn"));
}

}  // namespace zemplo::ui
