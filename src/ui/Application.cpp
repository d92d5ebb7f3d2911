#include "Application.h"

#include <QApplication>

#include "DataIn.h"
#include "Dialogs.h"
#include "Edit.h"
#include "Fonts.h"
#include "Main.h"
#include "Settings.h"

namespace zemplo::ui {

TFormMain* FormMain = nullptr;
TFormDataIn* FormDataIn = nullptr;
TFormEdit* FormEdit = nullptr;

namespace {
std::filesystem::path iniPathOverride;
}

std::filesystem::path IniPath()
{
    if (!iniPathOverride.empty())
        return iniPathOverride;
    return IniPathFor(QCoreApplication::applicationFilePath().toStdU16String());
}

void SetIniPath(std::filesystem::path path) { iniPathOverride = std::move(path); }

void PrepareApplication() { render::PrepareGuiApplication(); }

void CreateWindows()
{
    FormMain = new TFormMain;
    SetApplicationMainWindow(FormMain);
    FormDataIn = new TFormDataIn;
    FormEdit = new TFormEdit;
}

void DestroyWindows()
{
    delete FormEdit;
    delete FormDataIn;
    SetApplicationMainWindow(nullptr);
    delete FormMain;
    FormEdit = nullptr;
    FormDataIn = nullptr;
    FormMain = nullptr;
}

int RunProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    PrepareApplication();
    CreateWindows();
    FormMain->show();
    FormMain->activateWindow();  // without a window manager a new window is not activated
    const int result = app.exec();
    DestroyWindows();
    return result;
}

}  // namespace zemplo::ui
