// The program's start up to the first paint of its main window, then an orderly exit:
// timed and weighed as a whole process by scripts/bench against hello_first_paint.
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "Application.h"
#include "Fonts.h"
#include "FirstPaintWatch.h"
#include "Main.h"

int main(int argc, char** argv)
{
    zemplo::render::UseOwnFontConfiguration();
    QApplication app(argc, argv);
    // The settings file is the program's own beside it; here a fresh one each run.
    QTemporaryDir settings;
    zemplo::ui::SetIniPath(settings.filePath(QStringLiteral("zemplo.ini")).toStdString());
    // The steps of RunProgram, with the window watched for its first paint.
    zemplo::ui::PrepareApplication();
    zemplo::ui::CreateWindows();
    zemplo::bench::QuitAfterFirstPaint(zemplo::ui::FormMain);
    zemplo::ui::FormMain->show();
    zemplo::ui::FormMain->activateWindow();
    const int result = app.exec();
    zemplo::ui::DestroyWindows();
    return result;
}
