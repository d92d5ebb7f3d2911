// A Qt Widgets hello-world: a window with one label, shown and painted once, then an exit.
// The yardstick for the program's start-up in time and peak memory.
#include <QApplication>
#include <QLabel>

#include "FirstPaintWatch.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Hello, world"));
    zemplo::bench::QuitAfterFirstPaint(&label);
    label.show();
    label.activateWindow();
    return app.exec();
}
