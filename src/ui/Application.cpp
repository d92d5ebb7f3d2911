#include "Application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include "Dialogs.h"
#include "Fonts.h"
#include "Main.h"
#include "ProgramWindows.h"
#include "Settings.h"

namespace zemplo::ui {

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
    int result = 0;
    {
        TProgramWindows windows(IniPath());
        windows.Main().show();
        windows.Main().activateWindow();  // without a window manager a new window is not activated
        result = app.exec();
    }
    SetSaveFailureReport(nullptr);
    return result;
}

}  // namespace zemplo::ui
