// The program's start up to the first paint of its main window, then an orderly exit:
// timed and weighed as a whole process by scripts/bench against hello_first_paint. Its
// settings file is its own, beside it, as the program's is: read, once it exists.
#include <QApplication>

#include "Application.h"
#include "FirstPaintWatch.h"
#include "Fonts.h"
#include "Main.h"
#include "ProgramWindows.h"

int main(int argc, char** argv)
{
    // The steps of RunProgram, with the window watched for its first paint.
    zemplo::render::UseOwnFontConfiguration();
    QApplication app(argc, argv);
    zemplo::ui::PrepareApplication();
    zemplo::ui::TProgramWindows windows(zemplo::ui::IniPath());
    zemplo::bench::QuitAfterFirstPaint(&windows.Main());
    windows.Main().show();
    windows.Main().activateWindow();
    return app.exec();
}
