// The in-process references draw with Qt (fonts, the window itself), so the tests share
// one QApplication on the offscreen platform, defaulted here for runs by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>

#include "Application.h"
#include "Fonts.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    zemplo::render::UseOwnFontConfiguration();  // the program's fonts (zemplo-calc sets them for itself)
    QApplication app(argc, argv);
    zemplo::ui::PrepareApplication();
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
