#include "Application.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include "DataIn.h"
#include "Dialogs.h"
#include "Edit.h"
#include "ElementEditor.h"
#include "Fonts.h"
#include "Main.h"
#include "Settings.h"
#include "ToolWindows.h"

namespace zemplo::ui {

TElementEditor* ElementEditor = nullptr;
TFormMain* FormMain = nullptr;
TFormDataIn* FormDataIn = nullptr;
TFormEdit* FormEdit = nullptr;

namespace {
std::filesystem::path iniPathOverride;
}

std::filesystem::path IniPath()
{
    return iniPathOverride.empty() ? ProgramIniPath() : iniPathOverride;
}

void SetIniPath(std::filesystem::path path) { iniPathOverride = std::move(path); }

void PrepareApplication()
{
    render::PrepareGuiApplication();
    // Qt's own texts (a field's context menu, the file and print dialogs) in Japanese, as the
    // rest of the window. Loaded once; a missing catalogue leaves them in English.
    static QPointer<QTranslator> qtTexts;  // gone with the application that owned it
    if (!qtTexts && QCoreApplication::instance()) {
        qtTexts = new QTranslator(QCoreApplication::instance());
        if (qtTexts->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTexts);
    }
}

void CreateWindows()
{
    ElementEditor = new TElementEditor;
    FormMain = new TFormMain(*ElementEditor);
    SetApplicationMainWindow(FormMain);
    FormDataIn = new TFormDataIn(*ElementEditor);
    FormEdit = new TFormEdit(*ElementEditor);
    // Each element window opens over the one it is reached from.
    FormEdit->SetOpener(FormMain);
    FormDataIn->SetOpener(FormEdit);
    CreateToolWindows();
}

void DestroyWindows()
{
    DestroyToolWindows();
    delete FormEdit;
    delete FormDataIn;
    SetApplicationMainWindow(nullptr);
    delete FormMain;
    delete ElementEditor;
    FormEdit = nullptr;
    FormDataIn = nullptr;
    FormMain = nullptr;
    ElementEditor = nullptr;
}

int RunProgram(int argc, char** argv)
{
    render::UseOwnFontConfiguration();
    QApplication app(argc, argv);
    // Wayland desktops match the window with the installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZEMPLO_APP_ID));
    // The installed icon by its theme name; the program's own copies where none is installed.
    QIcon ownIcon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList({QStringLiteral("*.png")}))
        ownIcon.addFile(file.filePath());
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ZEMPLO_APP_ID), ownIcon));
    // Settings that cannot be saved at closing are told, once, with the file and the reason.
    SetSaveFailureReport([](const std::filesystem::path& path, const std::error_code& reason) {
        ShowMessageAt(QString::fromStdString(SaveFailureText(path, reason)), MsgDlgType::Warning, MsgDlgBtn::OK, 0,
                      nullptr);
    });
    PrepareApplication();
    CreateWindows();
    FormMain->show();
    FormMain->activateWindow();  // without a window manager a new window is not activated
    const int result = app.exec();
    DestroyWindows();
    SetSaveFailureReport(nullptr);
    return result;
}

}  // namespace zemplo::ui
